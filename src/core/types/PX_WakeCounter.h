#pragma once

#include <array>
#include <atomic>
#include <cstdint>

/*  How often each of the plug-in's own timers and waiting threads woke up: one relaxed
    atomic increment a wake-up, always compiled in, read by the idle benchmark. The counts
    are shared by every instance in the process; nothing in the plug-in reads them. */
namespace PX_WakeCounter
{
    enum class Source : int
    {
        linkCheck = 0,      // the link checker's timer
        undoPass,           // a pass of the "Undo Core" thread
        listMeters,         // the Multipart list's activity meters
        listRepaint,        // a program list's delayed repaint
        statusBar,          // the status bar's text and MIDI meters
        caretBlink,         // a text field's cursor
        windowEventCheck,   // the Standalone's look for window events read in behind its loop
        numSources
    };

    constexpr int numSources = (int) Source::numSources;

    inline std::array<std::atomic<std::uint64_t>, (size_t) numSources>& counts() noexcept
    {
        static std::array<std::atomic<std::uint64_t>, (size_t) numSources> all {};
        return all;
    }

    inline void note (Source s) noexcept
    {
        counts()[(size_t) s].fetch_add (1, std::memory_order_relaxed);
    }

    inline std::uint64_t get (Source s) noexcept
    {
        return counts()[(size_t) s].load (std::memory_order_relaxed);
    }

    inline const char* getName (Source s) noexcept
    {
        switch (s)
        {
            // clang-format off
            case Source::linkCheck:        return "link check timer";
            case Source::undoPass:         return "Undo Core thread";
            case Source::listMeters:       return "list meter timer";
            case Source::listRepaint:      return "list repaint timer";
            case Source::statusBar:        return "status bar timer";
            case Source::caretBlink:       return "text cursor timer";
            case Source::windowEventCheck: return "window event check";
            case Source::numSources:       break;
            // clang-format on
        }

        return "";
    }
}
