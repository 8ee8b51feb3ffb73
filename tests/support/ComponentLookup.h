#pragma once

#include <JuceHeader.h>
#include <stdexcept>
#include <vector>

/** Finds a part of a window the way a user tells it apart: by the name the program gave it
    (juce::Component::getName: "btnOsc", "txtSearch", "lblName") or by what it shows (a
    button's, a label's or a text field's text), among the descendants of a root. The search
    goes breadth first, so of two parts alike the one nearer the root is found: the window's
    own "btnClearSearch" before the file browser's. Hidden parts are found too; a test that
    clicks one learns from WindowInput that nothing is there to click.

    The find... calls return null when nothing matches; named, showing and first fail the test
    instead (with an exception the test framework reports, naming what was looked for).
    Message thread only. */
namespace componentLookup
{
    /** Every descendant of root of type T, breadth first; root itself is not among them. */
    template <typename T = juce::Component>
    std::vector<T*> findAll (juce::Component& root)
    {
        std::vector<T*> found;
        std::vector<juce::Component*> level { &root };

        while (! level.empty())
        {
            std::vector<juce::Component*> next;

            for (auto* parent : level)
            {
                for (auto* child : parent->getChildren())
                {
                    if (auto* typed = dynamic_cast<T*> (child))
                        found.push_back (typed);

                    next.push_back (child);
                }
            }

            level = std::move (next);
        }

        return found;
    }

    /** The text a component shows: a button's, a label's or a text field's; empty for
        any other component. */
    inline juce::String shownText (const juce::Component& component)
    {
        if (auto* button = dynamic_cast<const juce::Button*> (&component))
            return button->getButtonText();

        if (auto* label = dynamic_cast<const juce::Label*> (&component))
            return label->getText();

        if (auto* field = dynamic_cast<const juce::TextEditor*> (&component))
            return field->getText();

        return {};
    }

    /** The first descendant of type T with that name, null when none. */
    template <typename T = juce::Component>
    T* findNamed (juce::Component& root, const juce::String& name)
    {
        for (auto* component : findAll<T> (root))
            if (component->getName() == name)
                return component;

        return nullptr;
    }

    /** The first descendant of type T that shows that text, null when none. */
    template <typename T = juce::Component>
    T* findShowing (juce::Component& root, const juce::String& text)
    {
        for (auto* component : findAll<T> (root))
            if (shownText (*component) == text)
                return component;

        return nullptr;
    }

    /** The first descendant of type T with that name; the test fails without one. */
    template <typename T = juce::Component>
    T& named (juce::Component& root, const juce::String& name)
    {
        if (auto* component = findNamed<T> (root, name))
            return *component;

        throw std::runtime_error (("no part named \"" + name + "\" in \"" + root.getName() + "\"").toStdString());
    }

    /** The first descendant of type T that shows that text; the test fails without one. */
    template <typename T = juce::Component>
    T& showing (juce::Component& root, const juce::String& text)
    {
        if (auto* component = findShowing<T> (root, text))
            return *component;

        throw std::runtime_error (("no part showing \"" + text + "\" in \"" + root.getName() + "\"").toStdString());
    }

    /** The first descendant of type T, breadth first: the window's own keyboard before any a
        page holds; the test fails without one. */
    template <typename T>
    T& first (juce::Component& root)
    {
        const auto all = findAll<T> (root);

        if (all.empty())
            throw std::runtime_error (("no part of the type looked for in \"" + root.getName() + "\"").toStdString());

        return *all.front();
    }
}
