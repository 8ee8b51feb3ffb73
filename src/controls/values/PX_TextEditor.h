#pragma once

#include <JuceHeader.h>
#include "controls/values/PX_LiveTextField.h"
#include "core/bus/PX_HelpIndexBroadcaster.h"

/** The program's text field: an optional background picture, a help index reported on
    hover, and drops from chosen components announced through a change notice. The field
    never reads the dragged data; its owner decides what a drop means. It holds an editor
    only while in use (see PX_LiveTextField). */
class PX_TextEditor : public PX_LiveTextField,
                      public PX_HelpIndexBroadcaster,
                      public juce::DragAndDropTarget,
                      public juce::ChangeBroadcaster
{
public:
    explicit PX_TextEditor (const juce::String& name);
    ~PX_TextEditor() override;

    void mouseMove (const juce::MouseEvent& e) override;
    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;

    void setBackgroundImage (const juce::Image& image);
    /** Sets whether drops are considered at all. */
    void isDropTarget (bool accept) noexcept { dropTarget = accept; }
    /** Returns the number of sources before the call. */
    int addDragSourceComponent (juce::Component* source);
    juce::Component* getDropSourceComponent() const noexcept { return dropSource.getComponent(); }

private:
    void paintUnderText (juce::Graphics& g) override;

    bool dropTarget = false;
    juce::Component::SafePointer<juce::Component> dropSource;
    juce::Image backgroundImage;
    juce::Array<juce::Component*> dragSources;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_TextEditor)
};
