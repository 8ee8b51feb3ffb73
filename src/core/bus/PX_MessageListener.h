#pragma once

#include <JuceHeader.h>

/** Receiver of the event bus. Every callback runs on the message thread and does
    nothing unless overridden. A listener must unregister from every broadcaster before
    it is destroyed; messages already posted to it are then dropped on delivery. */
class PX_MessageListener
{
public:
    virtual ~PX_MessageListener() = default;

    virtual void actionMessageCallback (void* /*pointer*/, int /*value1*/, int /*value2*/) {}
    virtual void controllerMessageCallback (int /*parameter*/, int /*part*/, int /*pageCode*/) {}
    virtual void textMessageCallback (const juce::String& /*text*/) {}
    virtual void doubleValueMessageCallback (double /*value*/) {}
    virtual void intValueMessageCallback (int /*value*/) {}
    virtual void boolMessageCallback (bool /*value*/) {}
    virtual void midiActivityMessageCallback (float /*inLevel*/, float /*outLevel*/, const juce::String& /*text*/) {}
    virtual void meterMessageCallback (int /*part*/, float /*level*/) {}
};
