#pragma once

#include <JuceHeader.h>
#include <atomic>

#include "core/jobs/PX_CallbackThreadJob.h"

struct PX_ProgramKindRow;

/** The jobs of the "SysEx Job Thread". The program index of a transfer job names a row of
    the list it came from: a Single 0 to 1023, a Multi 0 to 127, or for the Multipart list
    the part (0 to 15) in requests and the flat index (Multi x 16 + part) in uploads and
    initialisations. The job keeps that list's kind row, null for a list of no kind. */
class PX_ProgramTransferJob : public PX_CallbackThreadJob
{
public:
    PX_ProgramTransferJob (const PX_ProgramKindRow* programKind, bool useEditBuffer, int index,
                           int waitAfter, bool confirm)
        : PX_CallbackThreadJob (waitAfter, confirm), kind (programKind), editBuffer (useEditBuffer), programIndex (index) {}

    const PX_ProgramKindRow* kind;
    bool editBuffer;
    int programIndex;

    /** The pause after a request or a send: the synthesizer's time to take in a dump or
        answer before the next message reaches it. */
    static constexpr int transferPauseMs = 300;
};

/** Asks the synthesizer for a program and waits for its dump; ten attempts. */
class PX_ProgramRequestJob : public PX_ProgramTransferJob
{
public:
    PX_ProgramRequestJob (const PX_ProgramKindRow* k, bool eb, int index)
        : PX_ProgramTransferJob (k, eb, index, transferPauseMs, true), serial (nextSerial()) {}

    int attemptsLeft = 10;
    /** Tells this request's answer from any other's, even when a job reuses an address. */
    const juce::int64 serial;

private:
    static juce::int64 nextSerial()
    {
        static std::atomic<juce::int64> counter { 0 };
        return ++counter;
    }
};

/** Sends a program to the synthesizer. */
class PX_ProgramSendJob : public PX_ProgramTransferJob
{
public:
    PX_ProgramSendJob (const PX_ProgramKindRow* k, bool eb, int index) : PX_ProgramTransferJob (k, eb, index, transferPauseMs, false) {}
};

/** Resets a program in the plug-in's memory; sends nothing. */
class PX_ProgramInitJob : public PX_ProgramTransferJob
{
public:
    PX_ProgramInitJob (const PX_ProgramKindRow* k, bool eb, int index) : PX_ProgramTransferJob (k, eb, index, 0, false) {}
};

/** Queues requests for the Singles that the selected Multis' parts name, then their copies. */
class PX_LinkedSinglesRequestJob : public PX_ProgramTransferJob
{
public:
    PX_LinkedSinglesRequestJob (const PX_ProgramKindRow* multiKind, const juce::SparseSet<int>& selection)
        : PX_ProgramTransferJob (multiKind, false, 0, 0, false), multiSelection (selection) {}

    juce::SparseSet<int> multiSelection;
};

/** Copies the Singles that a Multi's parts name into its parts. */
class PX_InitMultiFromSinglesJob : public PX_CallbackThreadJob
{
public:
    explicit PX_InitMultiFromSinglesJob (int index, bool afterDownloads = false)
        : PX_CallbackThreadJob (10, false), multiIndex (index), dependsOnDownloads (afterDownloads) {}

    int multiIndex;
    /** Queued behind the requests for the linked Singles: runs only when they all succeeded. */
    bool dependsOnDownloads;
};

/** Sends one MIDI message (the synthesizer's global setup) in order with the others. */
class PX_MidiMessageSendJob : public PX_CallbackThreadJob
{
public:
    explicit PX_MidiMessageSendJob (const juce::MidiMessage& m) : PX_CallbackThreadJob (1, false), message (m) {}
    juce::MidiMessage message;
};

/** Bookmarks the Singles equal to one reference Single. */
class PX_FindDoubleSinglesJob : public PX_CallbackThreadJob
{
public:
    PX_FindDoubleSinglesJob (int index, bool clear) : PX_CallbackThreadJob (0, false), singleIndex (index), clearBookmarksFirst (clear) {}
    int singleIndex;
    bool clearBookmarksFirst;
};
