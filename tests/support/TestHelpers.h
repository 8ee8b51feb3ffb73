#pragma once

#include <JuceHeader.h>
#include <cstdlib>
#include <pthread.h>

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

    /** The framework's binary XML form around the bytes (its marker, their count, the
        bytes, a closing zero byte), as a host state and the editor state carry XML. */
    inline juce::MemoryBlock binaryXmlBlock (const juce::MemoryBlock& text)
    {
        juce::MemoryBlock block;
        const juce::uint32 header[] = { juce::ByteOrder::swapIfBigEndian ((juce::uint32) 0x21324356),
                                        juce::ByteOrder::swapIfBigEndian ((juce::uint32) text.getSize()) };
        block.append (header, sizeof (header));
        block.append (text.getData(), text.getSize());
        block.append ("", 1);
        return block;
    }

    /** A program's data block. */
    inline juce::MemoryBlock dataOf (const PX_Program& p)
    {
        juce::MemoryBlock m;
        p.getDataBlock (m);
        return m;
    }

    /** The names the system gives the threads of this process, as a debugger lists them. */
    inline juce::StringArray systemNamesOfThisProcessThreads()
    {
        juce::StringArray names;

        for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
            names.add (task.getChildFile ("comm").loadFileAsString().trimEnd());

        return names;
    }

    /** The name the system gives the calling thread. */
    inline juce::String systemNameOfThisThread()
    {
        char name[64] = {};
        pthread_getname_np (pthread_self(), name, sizeof (name));
        return name;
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

    /** The pixels where two pictures differ by more than the tolerance in some channel; every
        pixel of the larger when their sizes differ. */
    inline int differingPixels (const juce::Image& a, const juce::Image& b, int tolerance = 0)
    {
        if (a.getBounds() != b.getBounds())
            return juce::jmax (a.getWidth() * a.getHeight(), b.getWidth() * b.getHeight());

        const auto apart = [tolerance] (juce::uint8 x, juce::uint8 y) { return std::abs ((int) x - (int) y) > tolerance; };
        int count = 0;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                count += apart (p.getRed(), q.getRed()) || apart (p.getGreen(), q.getGreen()) || apart (p.getBlue(), q.getBlue())
                                 || apart (p.getAlpha(), q.getAlpha())
                             ? 1
                             : 0;
            }

        return count;
    }

    /** Whether a part paints a flag of its own as on: its picture changes when the flag is
        turned off. The flag is left as it was found. */
    template <typename SetFlag>
    bool paintsFlagOn (juce::Component& part, SetFlag&& setFlag)
    {
        const auto picture = [&part] { return part.createComponentSnapshot (part.getLocalBounds()); };
        const auto shown = picture();
        setFlag (false);
        const bool on = differingPixels (shown, picture()) > 0;
        setFlag (on);
        return on;
    }

    /** The pixels of a picture within the tolerance of a colour in each of red, green and blue. */
    inline int pixelsNear (const juce::Image& image, juce::Colour colour, int tolerance = 24)
    {
        const auto near = [tolerance] (juce::uint8 x, juce::uint8 y) { return std::abs ((int) x - (int) y) <= tolerance; };
        int count = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto p = image.getPixelAt (x, y);
                count += near (p.getRed(), colour.getRed()) && near (p.getGreen(), colour.getGreen()) && near (p.getBlue(), colour.getBlue()) ? 1 : 0;
            }

        return count;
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
