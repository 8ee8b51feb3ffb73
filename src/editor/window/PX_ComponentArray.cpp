#include "editor/window/PX_ComponentArray.h"

PX_ComponentArray::PX_ComponentArray (juce::Component* ownerComponent)
    : juce::Viewport (juce::String()), owner (ownerComponent)
{
}

PX_ComponentArray::~PX_ComponentArray()
{
    // The viewed child is ours, not the viewport's: take it out before the array deletes it.
    setViewedComponent (nullptr, false);

    // Last added first.
    for (int i = components.size(); --i >= 0;)
        components.remove (i, true);
}

void PX_ComponentArray::addComponent (int key, juce::Component* component)
{
    std::unique_ptr<juce::Component> taken (component);

    if (component == nullptr || keys.contains (key))
        return;

    components.add (taken.release());
    keys.add (key);
    addChildComponent (component);
}

void PX_ComponentArray::makeComponentVisible (int key)
{
    auto* shown = findComponent (key);
    auto* previous = getViewedComponent();

    if (previous != shown)
    {
        setViewedComponent (shown, false);

        // A child that is not viewed stays a hidden child of the viewport, so it keeps the
        // window's look and feel and its place in the component tree.
        if (previous != nullptr && components.contains (previous))
            addChildComponent (previous);
    }

    for (auto* child : components)
        if (child != shown)
            child->setVisible (false);

    if (shown != nullptr)
        shown->setVisible (true);

    sendChangeMessage();
}

juce::Component* PX_ComponentArray::findComponent (int key) const
{
    const auto index = keys.indexOf (key);
    return index >= 0 ? components[index] : nullptr;
}

juce::Component* PX_ComponentArray::getComponent (int index) const
{
    return components[index];
}

bool PX_ComponentArray::isIndexOfVisibleComponent (int key) const
{
    auto* child = findComponent (key);
    return child != nullptr && child->isShowing();
}

void PX_ComponentArray::setWantsKeyboardFocus (bool wantsFocus)
{
    for (auto* child : components)
        child->setWantsKeyboardFocus (wantsFocus);

    juce::Viewport::setWantsKeyboardFocus (wantsFocus);
}

void PX_ComponentArray::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (components.contains (e.originalComponent))
        juce::Viewport::mouseWheelMove (e, wheel);
}
