#include "midi/PX_StatusBroadcaster.h"
#include "midi/PX_MidiMessageUtils.h"

// The listeners go with the broadcaster: removing them here would break the framework's rule
// that listeners change on the message thread only, for an instance the host deletes on its
// own thread; its listener has stopped hearing before any port goes.
PX_StatusBroadcaster::~PX_StatusBroadcaster() = default;

void PX_StatusBroadcaster::updateStatusInformation (const juce::MidiMessage& message) noexcept
{
    updateStatusInformation (message.getRawData(), message.getRawDataSize());
}

void PX_StatusBroadcaster::updateStatusInformation (const juce::uint8* data, int size) noexcept
{
    if (data == nullptr || size <= 0 || writing.exchange (true, std::memory_order_acquire))
        return;

    const int kept = juce::jmin (size, keptBytes);

    const auto s = sequence.load (std::memory_order_relaxed);
    sequence.store (s + 1, std::memory_order_relaxed);
    std::atomic_thread_fence (std::memory_order_release);

    for (int i = 0; i < kept; ++i)
        slotBytes[(size_t) i].store (data[i], std::memory_order_relaxed);

    slotSize.store (size, std::memory_order_relaxed);
    slotStamp.store (++stamp, std::memory_order_relaxed);
    sequence.store (s + 2, std::memory_order_release);

    writing.store (false, std::memory_order_release);
    sendChangeMessage();
}

void PX_StatusBroadcaster::getStatusInformation (juce::String& out) const
{
    std::array<juce::uint8, keptBytes> bytes {};
    int size = 0;
    juce::uint32 messageStamp = 0;

    for (;;)
    {
        const auto before = sequence.load (std::memory_order_acquire);

        if ((before & 1) != 0)
        {
            juce::Thread::yield();
            continue;
        }

        size = slotSize.load (std::memory_order_relaxed);
        messageStamp = slotStamp.load (std::memory_order_relaxed);

        for (int i = 0; i < juce::jmin (size, keptBytes); ++i)
            bytes[(size_t) i] = slotBytes[(size_t) i].load (std::memory_order_relaxed);

        std::atomic_thread_fence (std::memory_order_acquire);

        if (sequence.load (std::memory_order_relaxed) == before)
            break;
    }

    // Empty until the first message passed.
    if (messageStamp == 0)
    {
        out = {};
        return;
    }

    juce::String messageText;
    PX_MidiMessageUtils::toString (bytes.data(), juce::jmin (size, keptBytes), size, messageText);
    out = messageText;
}
