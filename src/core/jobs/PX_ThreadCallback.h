#pragma once

#include "core/types/PX_SharedIds.h"

class PX_CallbackThreadJob;

/** Executes the jobs of a PX_CallbackThread, on that thread. */
class PX_ThreadCallback
{
public:
    virtual ~PX_ThreadCallback() = default;

    /** A job that needs confirmation waits for it after done or sent, and runs again after
        the time-out when none came. */
    virtual JobResult executeJob (PX_CallbackThreadJob* job) = 0;
};
