#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "services/HL_StringResources.h"
#include "services/lumoHLStringDefs.h"

TEST (StringResources, HoldsIdsZeroToFourAndSevenToFiftyThree)
{
    HL_StringResources texts;
    EXPECT_EQ (texts.getNumTexts(), 52);

    for (int id = 0; id <= 53; ++id)
    {
        SCOPED_TRACE (id);
        const bool held = id <= 4 || id >= 7;
        EXPECT_EQ (&texts.getIndexedText (id) != &texts.getIndexedText (0) || id == 0, held);
        EXPECT_TRUE (texts.getIndexedText (id).isNotEmpty());
    }
}

TEST (StringResources, UnknownIdsGiveTextZero)
{
    HL_StringResources texts;
    for (int id : { 5, 6, -1, 54, 1000 })
    {
        SCOPED_TRACE (id);
        EXPECT_EQ (texts.getIndexedText (id), juce::String ("Move the Mouse a bit over a control to read its help text here if available..."));
    }
}

TEST (StringResources, QuotedTextsStandAsGiven)
{
    HL_StringResources texts;
    EXPECT_EQ (texts.getIndexedText (27), texts.getIndexedText (28));
    EXPECT_EQ (texts.getIndexedText (30), juce::String ("Loading MIDI files...\rPlease select a Singleprogram as target first!"));
    EXPECT_EQ (texts.getIndexedText (29), juce::String ("Loading SysEx files...\r\rPlease select a Singleprogram as target first!"));
    EXPECT_TRUE (texts.getIndexedText (44).startsWith ("You are trying to change a parameter of a Multipart that shares\rits Midichannel"));
    EXPECT_TRUE (texts.getIndexedText (44).endsWith ("NOTE: Your action will be cancelled!\r\r"));
    EXPECT_TRUE (texts.getIndexedText (1).startsWith ("SINGLEPROGRAM MANAGER: Here you manage your Single sound patches."));
    EXPECT_TRUE (texts.getIndexedText (1).contains ("[M] = patch only used in 1 Multiprogram "));
    EXPECT_FALSE (texts.getIndexedText (44).contains ("\n"));
}

TEST (StringResources, TemplatesReplaceByPlainSubstitution)
{
    const auto text = HL_StringResources::gMultiPartNameChange.replace ("#", "5").replace ("NEWNAME", "Pad");
    EXPECT_EQ (text, juce::String ("Name changed Part5 to 'Pad'"));
    EXPECT_EQ (lumoHLStringDefs::gSaveSession, lumoHLStringDefs::gSaveSettings);
    EXPECT_EQ (lumoHLStringDefs::gDefaultProgramComment, juce::String ("No Comment"));
    EXPECT_EQ (HL_StringResources::gEndOfList, juce::String ("End of List"));
}
