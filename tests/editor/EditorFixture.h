#pragma once

#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <memory>

#include "controls/buttons/PX_ShapeButton.h"
#include "core/programs/PX_SettingsState.h"
#include "core/types/PX_WakeCounter.h"
#include "editor/window/PX_Editor.h"
#include "plugin/PX_AudioProcessor.h"
#include "support/ComponentLookup.h"
#include "support/ProcessorHarness.h"

/** An instance with its window open the way a host opens it (createEditorIfNeeded) and
    closed the way a host closes it (editorBeingDeleted, then deletion). */
struct EditorFixture
{
    const std::uint64_t linkChecksBefore = PX_WakeCounter::get (PX_WakeCounter::Source::linkCheck);
    ProcessorHarness harness;
    std::unique_ptr<PX_Editor> window;

    explicit EditorFixture (int windowSizeId = 0, int theme = 0, int synthType = 3)
    {
        auto& settings = harness.processor().getSettings();
        settings.setSynthType (synthType, false);
        settings.setAppSizeId (windowSizeId);
        settings.setColorThemeId (theme);
        open();
    }

    ~EditorFixture() { close(); }

    void open()
    {
        window.reset (dynamic_cast<PX_Editor*> (harness.processor().createEditorIfNeeded()));
        // The lists show the programs' links once the instance's first link check has run:
        // waiting for it keeps what a test sees apart from how fast the window opened.
        EXPECT_TRUE (ProcessorHarness::pumpUntil ([this] { return PX_WakeCounter::get (PX_WakeCounter::Source::linkCheck) > linkChecksBefore; }))
            << "the first link check ran";
        ProcessorHarness::pump (10);
    }

    void close()
    {
        if (window == nullptr)
            return;

        harness.processor().editorBeingDeleted (window.get());
        window.reset();
    }

    PX_Editor& editor() { return *window; }
    PX_AudioProcessor& ifc() { return harness.processor(); }

    PX_ShapeButton& button (const juce::String& name)
    {
        auto* b = componentLookup::findNamed<PX_ShapeButton> (*window, name);
        EXPECT_NE (b, nullptr) << name;
        return *b;
    }
};
