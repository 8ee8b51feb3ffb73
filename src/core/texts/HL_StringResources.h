#pragma once

#include <JuceHeader.h>

/** The plug-in's numbered help and message texts, and the templates of the info area,
    the undo history and the Multipart change notes.

    A help index, the number a control reports on hover, is a text id of this table. The
    table is filled by the constructor and never changes, so any thread may read it. In
    every text a line break is one carriage-return character. */
class HL_StringResources
{
public:
    HL_StringResources();

    /** Ids of the texts that the program asks for itself rather than through a control's
        own help index. */
    // clang-format off
    static constexpr int quickTipsText            = 0;   // also the answer for an unknown id
    static constexpr int fileBrowserText          = 8;
    static constexpr int editPageText             = 36;
    static constexpr int programSearchText        = 42;
    static constexpr int fileSearchText           = 43;
    static constexpr int sharedMidiChannelWarning = 44;

    // Why a file is not loaded into the list it was given to.
    static constexpr int singleFileNeedsSelectedSingle    = 16;
    static constexpr int singleFileNotIntoMultis          = 17;
    static constexpr int singleFileNeedsActiveMulti       = 18;
    static constexpr int multiFileNotIntoSingles          = 19;
    static constexpr int multiFileNeedsSelectedMulti      = 20;
    static constexpr int multiFileNotIntoParts            = 21;
    static constexpr int collectionNeedsSelectedSingle    = 22;
    static constexpr int collectionNotIntoMultis          = 23;
    static constexpr int collectionNeedsActiveMulti       = 24;
    static constexpr int blockNeedsActiveSingle           = 25;
    static constexpr int blockNotIntoSinglesInMultiSingle = 26;
    static constexpr int blockNeedsActiveMulti            = 28;
    static constexpr int sysExNeedsSelectedSingle         = 29;
    static constexpr int midiFileNeedsSelectedSingle      = 30;
    static constexpr int sysExNeedsSelectedMulti          = 31;
    static constexpr int midiFileNeedsSelectedMulti       = 32;
    static constexpr int sysExNeedsActiveMulti            = 33;
    static constexpr int midiFileNeedsActiveMulti         = 34;
    static constexpr int channelStripNotIntoSingles       = 35;
    // clang-format on

    /** The text of the id; text 0 for an id the table does not hold. */
    const juce::String& getIndexedText (int textId) const;

    static const juce::String gInfoControlSessionName;
    static const juce::String gInfoControlSingleName;
    static const juce::String gInfoControlMultiName;
    static const juce::String gInfoControlTempo;
    static const juce::String gEndOfList;
    static const juce::String gParamChange;
    static const juce::String gParamChangePart;
    static const juce::String gNameChange;
    static const juce::String gCommentChange;
    static const juce::String gMultiPartNameChange;
    static const juce::String gMultiPartCommentChange;
    static const juce::String gPartInitialized;
    static const juce::String gMultiplePartInit;
    static const juce::String gMultiPartReplaced;
    static const juce::String gMultiplePartsReplaced;
    static const juce::String gMultiplePartsReplaceFromFiles;
    static const juce::String gMultiplePartsReplaceFromFile;
    static const juce::String gProgramPartLoad;
    static const juce::String gProgramPartCopy;
    static const juce::String gMultipartPartLoad;
    static const juce::String gMultiPartLoad;
    static const juce::String gPartCopyToMultipart;
    static const juce::String gProgramReplacedSingleFile;
    static const juce::String gMultipartReplaceBySingleFile;
    static const juce::String gProgramInitialize;
    static const juce::String gProgramReplace;
    static const juce::String gMultipartLinkChange;
    static const juce::String gNultiplePartsLinkChange;
    static const juce::String gMultiReplaceFile;

private:
    void add (int textId, const char* utf8Text);

    juce::StringArray texts;
    juce::Array<int> ids;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HL_StringResources)
};
