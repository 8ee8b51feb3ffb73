#pragma once

// Minimal form; the full class replaces this.

#include <JuceHeader.h>

class IfcProcessor;
class IfcAppManager;

namespace lumoHotKeys
{
    /** The user-editable hot keys of the keyboard commands; outlives every window. */
    class HotKeyManager
    {
    public:
        HotKeyManager (IfcProcessor& p, IfcAppManager& m) : processor (p), manager (m) {}

    private:
        IfcProcessor& processor;
        IfcAppManager& manager;

        JUCE_DECLARE_NON_COPYABLE (HotKeyManager)
    };
}
