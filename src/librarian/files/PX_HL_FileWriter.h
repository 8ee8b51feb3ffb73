#pragma once

#include <JuceHeader.h>

#include "librarian/files/PX_FileDeleteJob.h"
#include "librarian/files/PX_FileHandler.h"
#include "librarian/files/PX_FileJob.h"
#include "librarian/files/PX_FileWriteFormat.h"
#include "core/interfaces/DialogListener.h"

class IfcProcessor;
class IfcAppManager;
class IfcDialogHandler;
class PX_ProgramManager;

/** Every change the plug-in makes on disk: saves programs, collections, SysEx and MIDI
    files, the session and the exports, renames, creates folders, deletes and moves to the
    trash. Each request becomes jobs on "File Writer Thread", usually after the user
    confirmed a question.

    A save job takes its programs' bytes when it is queued, so what is written is what the
    user saw when asking; it writes through a temporary file renamed over the target, and
    the file names come from PX_SafeFileNames, so no program name leads outside the folder.

    Threads: the add and start operations, the listener and the dialogs on the message
    thread; executeJob on the writer's thread. The typed file name and the chosen action
    cross between them under the writer's lock. */
class PX_HL_FileWriter : public PX_FileHandler
{
public:
    /** The answer to a file that exists already. */
    enum Action
    {
        actionNone = 0,
        overwrite = 1,
        overwriteAll = 2,
        skip = 3,
        skipAll = 4
    };

    /** Answers the writer's dialogs and hears its jobs. */
    class FileWriterListener : public DialogListener
    {
    public:
        explicit FileWriterListener (PX_HL_FileWriter& w) : writer (w) {}

        void buttonClicked (juce::Button* button) override;
        void textEditorTextChanged (juce::TextEditor& editor) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void jobDoneMessageCallback (void* sender, PX_JobInfo info) override;
        void jobFailedMessageCallback (void* sender, PX_JobInfo info) override;
        void allJobsDoneMessageCallback (void* sender) override;

    private:
        PX_HL_FileWriter& writer;
    };

    /** One save, rename or new-folder job: the file it creates (or renames) and its bytes. */
    class WriteJob : public PX_FileJob
    {
    public:
        enum Kind
        {
            save,
            renameFile,
            createFolder
        };

        WriteJob (Kind k, const juce::File& target) : kind (k)
        {
            file = target;
            progressText = target.getFileName();
        }

        JobResult runInWriter (PX_HL_FileWriter& writer) override;

        Kind kind;
        juce::MemoryBlock bytes;
        /** The user names the file in the dialog: the typed name replaces the proposed one. */
        bool namedByUser = false;
        /** Set when the file existed: the retry takes the name typed since. */
        bool failedOnce = false;
        /** The session file: once written, the session goes by the file's name and counts
            as saved. */
        bool sessionFile = false;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WriteJob)
    };

    PX_HL_FileWriter (IfcProcessor& processor, IfcAppManager& manager, IfcDialogHandler& dialogHandler);
    ~PX_HL_FileWriter() override;

    bool addSingleProgramsToSave (const juce::String& folder, PX_ProgramManager* list, const juce::SparseSet<int>& rows);
    bool addMultiProgramToSave (const juce::String& folder, const juce::SparseSet<int>& rows);
    /** One block file of the active file type per row: every control of the type's edit
        page with the row's value. */
    bool addBlockFileToSave (const juce::String& folder, PX_ProgramManager* list, const juce::SparseSet<int>& rows);
    void startSaveFileJob (bool ask, const juce::String& question);
    void addCollectionFileToSave (const juce::String& folder, PX_ProgramManager* list, const juce::SparseSet<int>& rows);
    void addSysExFileToSave (const juce::String& folder, PX_ProgramManager* list, const juce::SparseSet<int>& rows);
    void addMidiFileToSave (const juce::String& folder, PX_ProgramManager* list, const juce::SparseSet<int>& rows);
    /** quickSave (the save hot key): the active session's file is written without asking,
        replacing the one saved before; otherwise the user names the file first. */
    void addSessionFileToSave (const juce::String& folder, bool quickSave);
    void addAndStartSaveSettingsFileJob (const juce::String& fileName, const juce::MemoryBlock& data);
    void addAndStartSaveDefineablesFileJob (const juce::String& fileName, const juce::MemoryBlock& data);
    void addAndStartFileRenameJob (const juce::File& file, bool ask);
    void addAndStartCreateFolderJob (bool ask);
    void addFileToDelete (const juce::File& file, bool moveToTrash);
    /** Deleting from disk cannot be undone, so it asks even when ask is false. */
    void startFileDeleteJobs (bool ask);

    JobResult executeJob (PX_CallbackThreadJob* job) override;

    //==============================================================================
    int getAction() const;
    void setAction (int newAction);
    juce::String getFileName() const;
    void setFileName (const juce::String& name);

    /** The bytes of the programs the list's rows name, in the file formats. */
    std::vector<PX_FileWriteFormat::Record> collectRecords (PX_ProgramManager* list, const juce::SparseSet<int>& rows) const;
    /** The program dumps of the rows (a Multi's dump followed by its parts' dumps). */
    juce::Array<juce::MidiMessage> collectDumps (PX_ProgramManager* list, const juce::SparseSet<int>& rows) const;

private:
    friend class PX_FileDeleteJob;

    enum class ListKind
    {
        none,
        singles,
        multis,
        parts
    };
    ListKind getListKind (PX_ProgramManager* list) const;
    juce::String getProgramName (ListKind kind, int row) const;
    /** The name proposed for one file of the selected programs: the program's name for one,
        and for several the list with the first and last row, "Singles A000-A127". */
    juce::String getSelectionFileName (ListKind kind, const juce::SparseSet<int>& rows) const;
    juce::File getShownFolder() const;
    /** The session file of the folder whose name gave the session its name. A session takes
        its file's name with every code point that is no character cleaned, so neither a
        name so cleaned nor one with characters a proposed file name loses finds its file
        again; nor does an extension in capitals. The proposed file when it is such a file,
        or when no other file or several give that name. */
    static juce::File findSessionFile (const juce::File& folder, const juce::String& sessionName, const juce::File& proposed);

    void queueNamedFile (const juce::File& proposed, const juce::MemoryBlock& bytes, FileFilterId fileFilterId, bool ask);
    void showQuestion (const juce::String& title, const juce::String& text, int style, const juce::String& name);
    void startQueuedJobs();
    void cancelJobs();

    JobResult runSaveJob (WriteJob& job);
    JobResult runRenameJob (WriteJob& job);
    JobResult runFolderJob (WriteJob& job);
    JobResult runDeleteJob (PX_FileDeleteJob& job);
    /** The typed name, when it names this job's file anew. */
    juce::File retarget (const juce::File& proposed);

    IfcProcessor& processor;
    IfcAppManager& manager;
    IfcDialogHandler& dialogHandler;
    FileWriterListener listener { *this };
    juce::CriticalSection lock;
    juce::String fileName;
    int action = actionNone;
    /** Reports of drops still on their way (message thread only). */
    int staleAllJobsDoneReports = 0;
    /** Delete jobs queued since the last start, and whether one deletes for good. */
    bool permanentDeleteQueued = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_HL_FileWriter)
};
