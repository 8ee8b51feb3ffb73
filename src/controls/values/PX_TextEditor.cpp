/*
 * Shows an optional picture under the text, sends the help index on mouse moves and accepts drops
 * from registered components. A drop stores its source before the change message goes out, so a
 * listener can call getDropSourceComponent from its callback. Highlighting the text marks the
 * field during a drag, and leaving or dropping clears it.
 */
#include "controls/values/PX_TextEditor.h"

PX_TextEditor::PX_TextEditor (const juce::String& name)
    : PX_LiveTextField (name)
{
    setOpaque (true);
}

PX_TextEditor::~PX_TextEditor() = default;

void PX_TextEditor::mouseMove (const juce::MouseEvent& e)
{
    sendHelpTextIndex();
    PX_LiveTextField::mouseMove (e);
}

void PX_TextEditor::paintUnderText (juce::Graphics& g)
{
    if (backgroundImage.isValid())
        g.drawImageAt (backgroundImage, 0, 0);
}

// Scales once here, so that painting only has to copy pixels. Set the field's size first: with a
// zero width or height the picture is kept unscaled.
void PX_TextEditor::setBackgroundImage (const juce::Image& image)
{
    if (image.isValid() && getWidth() > 0 && getHeight() > 0)
        backgroundImage = image.rescaled (getWidth(), getHeight(), juce::Graphics::mediumResamplingQuality);
    else
        backgroundImage = image;
}

int PX_TextEditor::addDragSourceComponent (juce::Component* source)
{
    const auto before = dragSources.size();
    dragSources.add (source);
    return before;
}

bool PX_TextEditor::isInterestedInDragSource (const SourceDetails& details)
{
    if (! dropTarget || dragSources.isEmpty())
        return false;

    return dragSources.contains (details.sourceComponent.get());
}

void PX_TextEditor::itemDragEnter (const SourceDetails&)
{
    // Marks the field as the place of the drop.
    setHighlightedRegion ({ 0, 1000 });
}

void PX_TextEditor::itemDragExit (const SourceDetails&)
{
    setHighlightedRegion ({ 0, 0 });
}

void PX_TextEditor::itemDropped (const SourceDetails& details)
{
    dropSource = details.sourceComponent.get();
    sendChangeMessage();
    setHighlightedRegion ({ 0, 0 });
}
