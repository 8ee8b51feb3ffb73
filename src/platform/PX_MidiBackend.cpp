/*
 * Builds the one shared system backend on the first call.
 */
#include "platform/PX_MidiBackend.h"
#include "platform/PX_JuceMidiBackend.h"

PX_MidiBackend& PX_MidiBackend::system()
{
    static PX_JuceMidiBackend systemBackend;
    return systemBackend;
}
