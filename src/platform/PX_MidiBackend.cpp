#include "platform/PX_MidiBackend.h"
#include "platform/PX_JuceMidiBackend.h"

#include <atomic>

namespace
{
    std::atomic<PX_MidiBackend*> installedBackend { nullptr };

    PX_MidiBackend& getSystemBackend()
    {
        static PX_JuceMidiBackend systemBackend;
        return systemBackend;
    }
}

PX_MidiBackend& PX_MidiBackend::getCurrent()
{
    if (auto* backend = installedBackend.load())
        return *backend;

    return getSystemBackend();
}

PX_MidiBackend::ScopedCurrent::ScopedCurrent (PX_MidiBackend& backend)
    : previous (installedBackend.exchange (&backend))
{
}

PX_MidiBackend::ScopedCurrent::~ScopedCurrent()
{
    installedBackend.store (previous);
}
