#pragma once

class PX_CallbackThreadJob;

/** Executes the jobs of a PX_CallbackThread, on that thread. */
class PX_ThreadCallback
{
public:
    virtual ~PX_ThreadCallback() = default;

    /** 0 done; 1 failed; 2 sent (a job that needs confirmation then waits for it and runs
        again after the time-out); 3 abort all jobs. */
    virtual int executeJob (PX_CallbackThreadJob* job) = 0;
};
