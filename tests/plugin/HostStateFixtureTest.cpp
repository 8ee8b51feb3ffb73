#include "core/programs/PX_MultiProgram.h"
#include "core/programs/PX_SettingsState.h"
#include "core/programs/PX_SingleProgram.h"
#include "plugin/PX_ApplicationManager.h"
#include "support/ProcessorHarness.h"
#include <gtest/gtest.h>
#include "support/TestControls.h"

// A project saved by this version must open in every later one. The fixture beside this file
// is a host state written by this version (gzip-compressed), with programs, names and
// settings that differ from the defaults; it is never regenerated, only read.

namespace
{
    // __FILE__ may be relative to the folder the tests were compiled in, where the test
    // program lives.
    const juce::File fixtureFile = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                                       .getParentDirectory()
                                       .getChildFile (__FILE__)
                                       .getSiblingFile ("HostStateFixture_5_0_0.bin.gz");
    using testControls::cutoff;

    /** How the fixture was made (kept as its record): these changes, then getStateInformation. */
    [[maybe_unused]] void prepareFixtureInstance (PX_AudioProcessor& processor)
    {
        auto& single = processor.getSingleProgram (5);
        single.setName ("Fixture 05");
        single.setParameter (cutoff, 99);
        single.setComment ("written by 5.0.0");
        processor.getMultiProgram (3).setName ("MultiFix");

        auto& settings = processor.getSettings();
        settings.setDeviceId (3);
        settings.setGlobalMidiChannel (2);
        settings.setColorThemeId (4);
        processor.getApplicationManager().setMasterVolume (100, false);
        processor.getApplicationManager().setActiveSessionName ("fixtureSession");
        processor.getApplicationManager().activateSingleProgram (5);
    }
}

TEST (HostStateFixture, AStateWrittenByVersion500OpensWithItsProgramsAndSettings)
{
    ASSERT_TRUE (fixtureFile.existsAsFile()) << fixtureFile.getFullPathName();
    juce::FileInputStream in (fixtureFile);
    juce::GZIPDecompressorInputStream gzip (in);
    juce::MemoryBlock state;
    gzip.readIntoMemoryBlock (state);
    ASSERT_GT (state.getSize(), 20u);

    ProcessorHarness harness;
    auto& processor = harness.processor();
    processor.setStateInformation (state.getData(), (int) state.getSize());
    ProcessorHarness::pump (50);

    EXPECT_EQ (processor.getSingleProgram (5).getName(), "Fixture 05");
    EXPECT_EQ (processor.getSingleProgram (5).getParameter (cutoff), 99);
    EXPECT_EQ (processor.getSingleProgram (5).getComment(), "written by 5.0.0");
    EXPECT_EQ (processor.getMultiProgram (3).getName(), "MultiFix");

    auto& settings = processor.getSettings();
    EXPECT_EQ (settings.getDeviceId(), 3);
    EXPECT_EQ (settings.getGlobalMidiChannel(), 2);
    EXPECT_EQ (settings.getColorThemeId(), 4);

    auto& manager = processor.getApplicationManager();
    EXPECT_EQ (manager.getMasterVolume(), 100);
    EXPECT_EQ (manager.getActiveSessionName(), "fixtureSession");
    EXPECT_EQ (manager.getActiveSingleProgramId(), 5);
    EXPECT_EQ (manager.getParameterValue (manager.findVstIndex (cutoff, 0, 0)), 99);
}
