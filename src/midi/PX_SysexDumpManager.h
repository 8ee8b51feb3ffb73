#pragma once

// Minimal form; the full class replaces this.

#include <JuceHeader.h>

#include "core/PX_MessageBroadcaster.h"

class IfcProcessor;
class IfcAppManager;
class PX_DialogHandler;

/** Queues the jobs that request, send and initialise programs on the synthesizer. */
class PX_SysexDumpManager : public PX_MessageBroadcaster
{
public:
    PX_SysexDumpManager (IfcProcessor& p, IfcAppManager& m, PX_DialogHandler& d)
        : processor (p), manager (m), dialogHandler (d) {}

    /** The job thread's wait for a confirmation (name spelled so). */
    void setConfimationTimeout (int milliseconds) { confirmationTimeout = milliseconds; }
    int getConfirmationTimeout() const noexcept { return confirmationTimeout; }

private:
    IfcProcessor& processor;
    IfcAppManager& manager;
    PX_DialogHandler& dialogHandler;
    int confirmationTimeout = 500;

    JUCE_DECLARE_NON_COPYABLE (PX_SysexDumpManager)
};
