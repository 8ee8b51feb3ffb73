// What the window does when its own buttons, knobs, search field and keys are used.

#include "editor/PX_Editor.h"

#include "controls/PX_ShapeButton.h"
#include "core/appmanager/IfcAppManager.h"
#include "core/processor/IfcProcessor.h"
#include "editor/HL_EditPageArray.h"

void PX_Editor::mouseEnter (const juce::MouseEvent& e)
{
    // The base class call keeps the standard JUCE handling of the event.
    juce::AudioProcessorEditor::mouseEnter (e);
}

void PX_Editor::mouseDown (const juce::MouseEvent& e)
{
    juce::AudioProcessorEditor::mouseDown (e);
}

// Returning true marks the key as used, so JUCE does not offer it to the parent components.
bool PX_Editor::keyPressed (const juce::KeyPress&)
{
    return true;
}

void PX_Editor::modifierKeysChanged (const juce::ModifierKeys& modifiers)
{
    // Keeps the latest modifier state in the member, replacing the one before it.
    modifierKeys = modifiers;
}

// This is the key listener form; returning false lets a key typed in the component listened to
// travel on to its other handlers.
bool PX_Editor::keyPressed (const juce::KeyPress&, juce::Component*)
{
    return false;
}

void PX_Editor::sliderValueChanged (juce::Slider*)
{
}

void PX_Editor::buttonClicked (juce::Button*)
{
}

void PX_Editor::textEditorTextChanged (juce::TextEditor&)
{
}

void PX_Editor::searchPatch()
{
}

void PX_Editor::searchFile()
{
}

void PX_Editor::updateInfoArea()
{
}

void PX_Editor::saveSession (bool)
{
}

void PX_Editor::showCategoryMenu (PX_ShapeButton&)
{
}

void PX_Editor::categoryMenuItemChosen (PX_ShapeButton&, int)
{
}
