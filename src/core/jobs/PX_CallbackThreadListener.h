#pragma once

#include "core/jobs/PX_JobInfo.h"

/** Receiver of a job thread's reports, always called on the message thread. The sender is
    the address of the reporting thread's PX_CallbackThreadBroadcaster, so a listener of
    several threads can tell them apart. Every callback does nothing unless overridden. */
class PX_CallbackThreadListener
{
public:
    virtual ~PX_CallbackThreadListener() = default;
    virtual void jobDoneMessageCallback (void* /*sender*/, PX_JobInfo /*info*/) {}
    virtual void jobFailedMessageCallback (void* /*sender*/, PX_JobInfo /*info*/) {}
    virtual void allJobsDoneMessageCallback (void* /*sender*/) {}
};
