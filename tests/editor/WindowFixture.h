#pragma once

#include <memory>

#include "pages/PageFixture.h"

#include "controls/buttons/PX_ShapeButton.h"
#include "editor/window/HL_EditPageArray.h"
#include "editor/window/PX_Editor.h"
#include "support/ComponentLookup.h"

/** An instance with its window open (built as the host builds it) and the synthesizer's
    output open and quiet. */
struct WindowFixture : PageFixture
{
    std::unique_ptr<juce::AudioProcessorEditor> editor;

    explicit WindowFixture (int editMode = 0, int synthType = 3) : PageFixture (synthType)
    {
        manager().activateMultiProgram (0);
        manager().setEditMode (editMode);
        editor.reset (processor().createEditorIfNeeded());
        ProcessorHarness::pump (20);
    }

    ~WindowFixture()
    {
        if (editor != nullptr)
            processor().editorBeingDeleted (editor.get());

        editor.reset();
        ProcessorHarness::pump (10);
    }

    PX_Editor& window() { return *static_cast<PX_Editor*> (editor.get()); }

    /** Puts the window on the screen, where the mouse and the keys reach it. */
    void showOnScreen()
    {
        window().addToDesktop (0);
        window().setVisible (true);
        EXPECT_TRUE (ProcessorHarness::pumpUntil ([this] { return window().isShowing() && window().getPeer() != nullptr; }));
    }

    PX_ShapeButton& button (const char* name)
    {
        auto* b = componentLookup::findNamed<PX_ShapeButton> (window(), name);
        EXPECT_NE (b, nullptr) << name;
        return *b;
    }

    /** A click through the framework's own click path (a lit radio button stays lit and
        still tells its listeners); a momentary button goes off again as on mouse release. */
    void click (const char* name)
    {
        auto& b = button (name);
        b.triggerClick();
        ProcessorHarness::pump (5);

        if (b.momentary)
            b.setToggleState (false, juce::dontSendNotification);
    }

    /** The edit page id of the page on screen, -1 when none. */
    int shownPage()
    {
        auto* page = dynamic_cast<HL_EditPage*> (window().getPageArea().getViewedComponent());
        return page != nullptr ? page->getEditPageId() : -1;
    }

    /** The names of the buttons that are on among those given. */
    juce::StringArray litAmong (std::initializer_list<const char*> names)
    {
        juce::StringArray lit;

        for (auto* name : names)
            if (button (name).getToggleState())
                lit.add (name);

        return lit;
    }
};
