/*
 * Brackets a run of parameter edits as one gesture of the undo core, from begin() to end() or to
 * destruction.
 */
#include "pages/envelope/HL_EnvelopeUndoGesture.h"

#include "core/interfaces/IfcAppManager.h"
#include "core/interfaces/IfcProcessor.h"
#include "librarian/undo/PX_UndoCore.h"
#include "pages/base/HL_EditPage.h"

HL_EnvelopeUndoGesture::HL_EnvelopeUndoGesture (IfcProcessor& p, IfcAppManager& m, const HL_EditPage& owner)
    : processor (p), appManager (m), page (owner)
{
}

HL_EnvelopeUndoGesture::~HL_EnvelopeUndoGesture()
{
    end();
}

void HL_EnvelopeUndoGesture::begin (int firstControl, int count)
{
    // The positions the page's envelope reports to: those of the part edited now.
    const int part = appManager.getOneBasedMultipart();
    // Looked up once at the start, so the gesture stays with the part that was active when the
    // drag began.
    juce::Array<int> positions;

    for (int i = 0; i < count; ++i)
        positions.add (page.findVstIndex ((unsigned short) (firstControl + i), part, pageCodes::singleParameter));

    processor.getUndoCore().beginParameterGesture (positions);
    held = true;
}

void HL_EnvelopeUndoGesture::end()
{
    // Makes a second end() harmless, including the destructor's call after a normal end.
    if (! held)
        return;

    held = false;
    processor.getUndoCore().endParameterGesture();
}
