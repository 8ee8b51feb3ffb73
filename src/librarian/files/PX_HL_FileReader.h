#pragma once

#include <JuceHeader.h>
#include <atomic>
#include <vector>

#include "librarian/files/PX_FileHandler.h"
#include "librarian/files/PX_FileReadJob.h"
#include "librarian/files/PX_SysExFileFormat.h"
#include "core/interfaces/DialogListener.h"

class IfcProcessor;
class IfcAppManager;
class IfcDialogHandler;
class PX_ProgramManager;

/** Loads every file the plug-in knows into its list: checks a chosen target against the
    file type and the editing state, refuses with an info text or queues one read job for
    all the files, asks where the type needs it, and runs the job on "File Reader Thread".

    Each loader reads its file whole into memory (within a size bound), parses it with the
    byte readers of librarian/files, and changes programs only when the whole file is good:
    a damaged file gets a clear text and changes nothing held.

    Threads: createAndAddFileReadJob and the start operations on the message thread; the
    loaders on the job thread; the listener's callbacks on the message thread. The
    load-Multis flag is written before the thread is started and read by the job. */
class PX_HL_FileReader : public PX_FileHandler
{
public:
    /** Answers the reader's dialogs and hears its jobs. */
    class FileReaderListener : public DialogListener
    {
    public:
        explicit FileReaderListener (PX_HL_FileReader& r) : reader (r) {}

        void buttonClicked (juce::Button* button) override;
        void jobDoneMessageCallback (void* sender, PX_JobInfo info) override;
        void jobFailedMessageCallback (void* sender, PX_JobInfo info) override;
        void allJobsDoneMessageCallback (void* sender) override;

    private:
        PX_HL_FileReader& reader;
    };

    /** Which list a job loads into; found from the list's class. */
    enum class TargetKind
    {
        none,
        singleList,
        multiList,
        multipartList,
        clipboard
    };

    PX_HL_FileReader (IfcProcessor& processor, IfcAppManager& manager, IfcDialogHandler& dialogHandler);
    ~PX_HL_FileReader() override;

    /** True when the file's extension is the pattern of the file filter id, and it is no
        folder; also for a name whose bytes are not valid text. */
    bool isFileValid (const juce::File& file, int fileFilterId) const;
    /** True when the name's extension is the pattern of the file filter id, whatever stands
        there: a folder so named is no file of another type, and its load is refused with a
        word rather than passed over. */
    bool hasTypeName (const juce::File& file, int fileFilterId) const;

    /** Checks the target against the type and the editing state; queues one read job for
        the files, or shows the refusal's info text and queues nothing. SysEx and MIDI files
        with a target ask first. */
    void createAndAddFileReadJob (PX_ProgramManager* target, const juce::Array<juce::File>& files, int fileFilterId);
    /** false: starts the queued jobs; true: asks "Load selected files from disk?" first. */
    void startFileReadJobs (bool ask);
    /** Asks whether the session's Multis are to be loaded too; the answer starts the jobs. */
    void startSessionReadJob();
    void startSettingsReadJob();
    void startDefineablesReadJob();

    JobResult executeJob (PX_CallbackThreadJob* job) override;

    //==============================================================================
    juce::String loadSessionFile (PX_FileReadJob* job);
    juce::String loadSingleProgramFile (PX_FileReadJob* job);
    juce::String loadMultiProgramFile (PX_FileReadJob* job);
    juce::String loadSingleCollectionFile (PX_FileReadJob* job);
    juce::String loadBlockFile (PX_FileReadJob* job);
    juce::String loadSettingsFile (PX_FileReadJob* job);
    juce::String loadDefineablesFile (PX_FileReadJob* job);
    juce::String loadSysExFile (PX_FileReadJob* job);
    juce::String loadMidiFile (PX_FileReadJob* job);

    //==============================================================================
    TargetKind getTargetKind (PX_ProgramManager* target) const;
    /** The first row of the list's selection (its active program when nothing is selected);
        0 when the set is empty. */
    int getFirstSelectedRow (PX_ProgramManager* target) const;

    void setLoadMultis (bool shouldLoad) noexcept { loadMultis = shouldLoad; }

    /** Reads the whole file when it is a regular file, without waiting (a FIFO never holds
        the thread) and refusing files above the bound; empty on success, else the file's
        name as shown, " - " and the reason. A name that is not valid text reaches its file. */
    static juce::String readWholeFile (const juce::File& file, juce::int64 maxSize, juce::MemoryBlock& target);
    /** Bound of the program, block and settings files: far above any real one. */
    static constexpr juce::int64 maxProgramFileSize = 64 * 1024 * 1024;

    /** The explanation of a SysEx ("SysEx") or MIDI ("Midi") load into the list. */
    static juce::String getExplanation (TargetKind kind, const juce::String& fileType);

private:
    /** Starts the queued jobs; without a dialog a failure is shown as an info text and the
        run goes on, so one bad file never holds up the loads behind it. A start without the
        dialog does nothing while the reader's dialog is up: its answer starts the jobs. */
    void startQueuedJobs (bool withDialog);
    /** Drops the queued jobs when a SysEx or MIDI question was closed without an answer. */
    void dropUnansweredQuestion();
    /** Drops every queued job and the dialog. */
    void cancelJobs();
    /** Drops every queued job. The thread's "all jobs done" report of the drop is passed
        over when it arrives, so it can never close a dialog opened after it. */
    void dropQueuedJobs();
    int getFirstSelectedPart() const;
    juce::String fileNameOf (PX_FileReadJob* job) const;

    /** What a load took of the programs of a file, or of the files of a job, and why the rest
        stayed out. */
    struct PartLoad
    {
        int given = 0, taken = 0;
        int singlesWithoutRow = 0, multisWithoutRow = 0, filesWithoutRow = 0;
        /** Multi dumps offered to a list of Singles or parts, or to the clipboard. */
        int multisNotTaken = 0;
        /** Single dumps offered to the Multi list that became part of no Multi loaded. */
        int singlesOutsideMultis = 0;
        /** The refusal of each file of the job that was not read (a folder named as the type). */
        juce::StringArray refusedFiles;
    };

    /** The user's note of a load that took less than it was given, empty when it took all.
        source is the file's name as shown, or empty when the job's files are counted. */
    static juce::String describePartLoad (const PartLoad& load, TargetKind kind, const juce::String& source);
    /** Shows the note of a load that took less than it was given (any thread: the text waits
        while the reader's dialog is up and shows when it closes). */
    void tellPartLoad (const PartLoad& load, TargetKind kind, const juce::String& source);
    /** Counts the job's files of the type from firstWithoutRow on, for which the list had no
        row left, as given and left out. */
    void countFilesWithoutRow (PX_FileReadJob& job, int firstWithoutRow, int fileFilterId, PartLoad& told) const;

    /** One Single program bound for a row of the Single or the Multipart list. Its bytes
        are viewed where the file's reader left them, which outlive the load. */
    struct SingleLoad
    {
        int row = 0;
        const void* data = nullptr;
        size_t size = 0;
        juce::String comment;
        juce::String fileName;

        juce::MemoryBlock copyData() const { return size > 0 ? juce::MemoryBlock (data, size) : juce::MemoryBlock(); }
    };

    /** A SysEx or MIDI file's dumps: fails with the invalid-data text when there are none,
        else applies them. */
    juce::String applyFileDumps (const std::vector<PX_SysExFileFormat::Dump>& dumps, PX_FileReadJob* job);
    /** Applies the dumps (their data already cut to one program) to the job's target. */
    juce::String applySysExDumps (const std::vector<PX_SysExFileFormat::Dump>& dumps, PX_FileReadJob* job);
    /** One new clipboard group of the programs, named from the count given. */
    void addSinglesToClipboard (int countInName, const std::vector<SingleLoad>& loads);
    /** Replaces the rows of the Single list (one undo entry each) or of the active Multi's
        parts (one undo entry for all, described by the single-part text or, for several
        parts, by severalPartsText with # and FILENAME replaced). Nothing else. */
    void applySingleLoads (TargetKind kind, PX_ProgramManager* target, const std::vector<SingleLoad>& loads,
                           const juce::String& severalPartsText, const juce::String& fileName);

    IfcProcessor& processor;
    IfcAppManager& manager;
    IfcDialogHandler& dialogHandler;
    FileReaderListener listener { *this };
    std::atomic<bool> loadMultis { true };
    /** Reports of drops still on their way (message thread only). */
    int staleAllJobsDoneReports = 0;
    /** A SysEx or MIDI question was shown and not yet answered (message thread only). */
    bool questionUnanswered = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_HL_FileReader)
};
