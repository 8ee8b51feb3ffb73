#pragma once

#include <JuceHeader.h>

/** A viewport that owns a set of child components, each filed under an int key, and
    shows exactly one of them once one has been made visible. The window uses one for its
    edit pages and one for its panels (file browser, undo history, Clipboard).

    The change broadcaster sends whenever makeComponentVisible runs. Message thread only. */
class PX_ComponentArray : public juce::Viewport,
                          public juce::ChangeListener,
                          public juce::ChangeBroadcaster
{
public:
    explicit PX_ComponentArray (juce::Component* owner);
    ~PX_ComponentArray() override;

    /** Takes ownership and files the child under the key as a hidden child of the
        viewport. A key already present leaves the first child in place and deletes the
        new one (ownership was passed in). */
    void addComponent (int key, juce::Component* component);
    /** Shows the child under the key as the viewed component and hides every other;
        sends a change message also when no child has the key. */
    void makeComponentVisible (int key);
    juce::Component* findComponent (int key) const;
    /** The child at an index in order of addition, or null when out of range. */
    juce::Component* getComponent (int index) const;
    int getNumComponents() const noexcept { return components.size(); }
    /** The key of the child at an index in order of addition, or -1. */
    int getKey (int index) const noexcept { return keys[index]; }
    /** True when a child has the key and is showing on screen. */
    bool isIndexOfVisibleComponent (int key) const;
    void setWantsKeyboardFocus (bool wantsFocus);

    /** The viewport scrolls only when the wheel turns over one of the children itself,
        never over a control on a child (that control takes the wheel alone). */
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override {}

protected:
    juce::Component* owner;

private:
    juce::OwnedArray<juce::Component> components;
    juce::Array<int> keys;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_ComponentArray)
};
