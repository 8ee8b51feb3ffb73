#include "core/queue/PX_MidiHandOff.h"

PX_MidiHandOff::PX_MidiHandOff (const juce::String& name, Deliver d, ReportLost r)
    : juce::Thread (name), deliver (std::move (d)), reportLost (std::move (r))
{
    // A host's first flood would otherwise meet each page of the FIFO for the first time on
    // the audio thread, which the kernel then stops for each.
    fifo.touchStorage();
    startThread (juce::Thread::Priority::normal);
}

PX_MidiHandOff::~PX_MidiHandOff()
{
    stop();
}

bool PX_MidiHandOff::add (const juce::uint8* data, int numBytes, int samplePosition) noexcept
{
    if (data == nullptr || numBytes <= 0)
        return false;

    if (fifo.addMidiEvent (data, numBytes, samplePosition))
        return true;

    numLost.fetch_add (1, std::memory_order_relaxed);
    return false;
}

void PX_MidiHandOff::wake() noexcept
{
    if (! wakeRequested.exchange (true, std::memory_order_acq_rel))
        notify();
}

void PX_MidiHandOff::stop()
{
    stopThread (stopTimeoutMs);
}

void PX_MidiHandOff::run()
{
    while (! threadShouldExit())
    {
        // Cleared before taking what waits, never after: a block added once the FIFO looked
        // empty (while the loss is reported, say) must wake the thread again, or it would
        // wait for the next block.
        wakeRequested.store (false, std::memory_order_release);

        while (! threadShouldExit())
        {
            // A fresh message for each record: the framework's move assignment of a message
            // does not free the SysEx bytes its target held before.
            juce::MidiMessage message;

            if (! fifo.getNextMessage (message))
                break;

            if (deliver)
                deliver (message);
        }

        if (const int lost = numLost.exchange (0); lost > 0 && reportLost)
            reportLost (lost);

        wait (-1);
    }
}
