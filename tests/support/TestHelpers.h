#pragma once

#include <JuceHeader.h>

#include "core/programs/PX_Program.h"

/** Small helpers many test files use alike. */
namespace testHelpers
{
    /** Where the picture tests write what they paint, beside the test program. */
    inline juce::File galleryFolder()
    {
        auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getChildFile ("gallery");
        folder.createDirectory();
        return folder;
    }

    /** Counts the change messages of a broadcaster. */
    struct ChangeCounter : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int count = 0;
    };

    /** A program's data block. */
    inline juce::MemoryBlock dataOf (const PX_Program& p)
    {
        juce::MemoryBlock m;
        p.getDataBlock (m);
        return m;
    }

    /** The rows of a list selection, one range a row. */
    inline juce::SparseSet<int> rows (std::initializer_list<int> values)
    {
        juce::SparseSet<int> set;
        for (auto v : values)
            set.addRange ({ v, v + 1 });
        return set;
    }

    /** The little-endian 32-bit number stored at that offset of a byte block. */
    inline int int32At (const juce::MemoryBlock& block, size_t offset)
    {
        return (int) juce::ByteOrder::littleEndianInt (static_cast<const char*> (block.getData()) + offset);
    }

    /** A single click of the main mouse at a position, with the given buttons and keys. */
    inline juce::MouseEvent clickAt (juce::Point<float> position, juce::ModifierKeys mods)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (source, position, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 nullptr, nullptr, now, position, now, 1, false);
    }
}
