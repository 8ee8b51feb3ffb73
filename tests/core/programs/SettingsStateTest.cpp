/*
 * Checks the settings object in three respects: its start values, setters that store what they are
 * given, and a queue of error texts. Texts are added by addErrorMessage or by a change of the
 * synth type, and getErrorMessages hands them to the caller and empties the queue. A listener is
 * told separately, through a change message that arrives only once the message loop runs.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "core/programs/PX_SettingsState.h"
#include "support/ProcessorHarness.h"

TEST (SettingsState, StartsWithItsDefaults)
{
    PX_SettingsState s;
    EXPECT_EQ (s.getFrameRate(), 99);
    EXPECT_EQ (s.getPanelDestination(), 1);
    EXPECT_EQ (s.getKeybLocal(), 1);
    EXPECT_TRUE (s.getEditPagesLinked());
    EXPECT_TRUE (s.getMidiClockFollowsSong());
    EXPECT_FALSE (s.getMidiTimecodeFollowsSong());
    EXPECT_FALSE (s.getFileBrowserLinked());
    EXPECT_FALSE (s.getAdjustInputMidiChannel());
    EXPECT_FALSE (s.isControlScrollingReversed());
    EXPECT_EQ (s.getSettingsName(), juce::String ("newSettings"));

    // The settings whose start value is 0, gathered in one list; those with another default are
    // checked one by one above.
    for (int v : { s.getDeviceId(), s.getDataMidiInputId(), s.getDataMidiOutputId(), s.getKeyboardMidiInputId(),
                   s.getClockMidiOutputId(), s.getMTCMidiOutputId(), s.getSingleManagerRowHeight(),
                   s.getMultiManagerRowHeight(), s.getMultipartManagerRowHeight(), s.getClipboardManagerRowHeight(),
                   s.getUndoManagerRowHeight(), s.getFileManagerRowHeight(), s.getMidiClockOffset(),
                   s.getMidiTimecodeOffset(), s.getAppSizeId(), s.getSliderDragStyle(), s.getColorThemeId(),
                   s.getDef1Mode(), s.getDef2Mode(), s.getDef1Global(), s.getDef2Global(), s.getDef1Midi(),
                   s.getDef2Midi(), s.getkeyboardTranspose(), s.getSynthType(), s.getGlobalMidiChannel() })
        EXPECT_EQ (v, 0);

    // Fetching is how the queue is tested for being empty: false means it had nothing new to hand
    // over.
    juce::StringArray texts;
    EXPECT_FALSE (s.getErrorMessages (texts));
}

TEST (SettingsState, SettersStoreValuesUnchecked)
{
    PX_SettingsState s;
    s.setDeviceId (16);
    s.setGlobalMidiChannel (15);
    // Even a negative height is kept as it is, so whoever uses these values has to check their
    // range.
    s.setSingleManagerRowHeight (-7);
    s.setColorThemeId (42);
    s.reverseControlScrolling (true);
    EXPECT_EQ (s.getDeviceId(), 16);
    EXPECT_EQ (s.getGlobalMidiChannel(), 15);
    EXPECT_EQ (s.getSingleManagerRowHeight(), -7);
    EXPECT_EQ (s.getColorThemeId(), 42);
    EXPECT_TRUE (s.isControlScrollingReversed());
}

TEST (SettingsState, SynthTypeChangeQueuesTheNoticeOnlyWhenAskedAndChanged)
{
    PX_SettingsState s;
    juce::StringArray texts;

    // A new object already has type 0, so this is no change and queues nothing, although the
    // notice was asked for.
    s.setSynthType (0, true);
    EXPECT_FALSE (s.getErrorMessages (texts));

    // Here the type does change, but without the notice. The value must be stored all the same.
    s.setSynthType (1, false);
    EXPECT_EQ (s.getSynthType(), 1);
    EXPECT_FALSE (s.getErrorMessages (texts));

    s.setSynthType (2, true);
    EXPECT_TRUE (s.getErrorMessages (texts));
    // Stops the test if the count is wrong, so the text is compared only when there is exactly
    // one.
    ASSERT_EQ (texts.size(), 1);
    EXPECT_EQ (texts[0], juce::String ("Synth-Type has changed!\r\rYou need to re-open the plugin editor to apply the changes\r"
                                       "NOTE: Please do not re-load the plugin instance!\r\r"
                                       "The Synth-Type will be saved in the host its project file!"));
}

TEST (SettingsState, ErrorQueueHandsOverNewTextsOnceAndEmpties)
{
    PX_SettingsState s;
    // Counts callbacks, to show that adding a text also alerts the listeners.
    struct Counter : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int count = 0;
    } trigger;
    s.addErrorTriggerListener (&trigger);

    s.addErrorMessage ("port failed");
    s.addErrorMessage ("port failed");
    s.addErrorMessage ("other");
    // The target already holds "port failed", so only "other" is added to it and the repeated text
    // appears once.
    juce::StringArray target { "port failed" };
    EXPECT_TRUE (s.getErrorMessages (target));
    EXPECT_EQ (target, juce::StringArray ({ "port failed", "other" }));
    // The first call emptied the queue, including the texts the target already had, so nothing is
    // handed over twice.
    EXPECT_FALSE (s.getErrorMessages (target));

    ProcessorHarness::pump (10);
    // Three texts were added, but their change messages may be merged, so one callback is enough.
    EXPECT_GE (trigger.count, 1);
    // The listener is destroyed before the settings object, being declared after it, and has to be
    // removed first.
    s.removeErrorTriggerListener (&trigger);
}
