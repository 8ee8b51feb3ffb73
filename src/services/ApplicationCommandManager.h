#pragma once

// Minimal form; the full class replaces this.

#include <JuceHeader.h>

class IfcProcessor;
class IfcAppManager;

namespace lumoApplication
{
    /** The keyboard commands of the window, reached through the hot keys. */
    class ApplicationCommandManager
    {
    public:
        ApplicationCommandManager (IfcProcessor& p, IfcAppManager& m) : processor (p), manager (m) {}

    private:
        IfcProcessor& processor;
        IfcAppManager& manager;

        JUCE_DECLARE_NON_COPYABLE (ApplicationCommandManager)
    };
}
