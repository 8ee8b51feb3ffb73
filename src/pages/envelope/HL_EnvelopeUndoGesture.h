#pragma once

#include <JuceHeader.h>

class HL_EditPage;
class IfcAppManager;
class IfcProcessor;

/** Makes one drag of an envelope point one undo step: while a point is held, the envelope's
    controls of the part being edited are one gesture of the undo engine, so a point that sets
    a time and a level, or a drag that rests, is undone whole. A gesture still held when the
    page goes away ends with it. */
class HL_EnvelopeUndoGesture
{
public:
    HL_EnvelopeUndoGesture (IfcProcessor& processor, IfcAppManager& appManager, const HL_EditPage& page);
    ~HL_EnvelopeUndoGesture();

    /** Starts the gesture over controls first to first + count - 1 of the page's part. */
    void begin (int firstControl, int count);
    void end();

private:
    IfcProcessor& processor;
    IfcAppManager& appManager;
    const HL_EditPage& page;
    bool held = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HL_EnvelopeUndoGesture)
};
