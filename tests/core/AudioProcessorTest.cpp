/*
 * Builds a bare processor, without the harness, and checks what it reports about its name, MIDI
 * use and programs.
 */
#include "core/PX_AudioProcessor.h"
#include <gtest/gtest.h>

TEST (AudioProcessor, IsAnInstrumentWithMidiInAndOut)
{
    PX_AudioProcessor processor;
    EXPECT_EQ (processor.getName(), juce::String ("HolvarinVST"));
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_TRUE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_EQ (processor.getNumPrograms(), 1);
}
