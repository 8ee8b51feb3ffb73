#pragma once

#include <JuceHeader.h>

class PX_LockFreeValueQueue;

/** The handler of the value queue's events, called on the "Queue Thread" only, one event at
    a time in time-stamp order. The application manager implements it. */
class PX_ValueQueueCallback
{
public:
    virtual ~PX_ValueQueueCallback() = default;

    /** Decides how an event goes on: 0 done; 1 store the value in the value cache;
        2 call handleParameterValueChange; 3 call handleUnQueuedParameter; anything else: done. */
    virtual int preProcessParemeterValueChange (PX_LockFreeValueQueue* queue, unsigned int controlIndex,
                                                int value, int eventType) = 0;

    /** Handles a queued control's change; 5 stores the value in the value cache, anything else leaves it. */
    virtual int handleParameterValueChange (PX_LockFreeValueQueue* queue, unsigned int controlIndex,
                                            int value, int eventType) = 0;

    /** Handles a change that the value cache does not carry. */
    virtual void handleUnQueuedParameter (PX_LockFreeValueQueue* queue, unsigned int controlIndex,
                                          int value, int eventType) = 0;
};
