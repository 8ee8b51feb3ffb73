#pragma once

#include <JuceHeader.h>
#include <array>
#include <atomic>
#include <memory>
#include <vector>

#include "catalogue/PX_HLControls.h"
#include "core/interfaces/IfcProcessor.h"
#include "core/programs/PX_MultipartProgram.h"
#include "core/programs/PX_MultiProgram.h"
#include "core/programs/PX_SettingsState.h"
#include "core/programs/PX_SingleProgram.h"
#include "core/utils/PX_CallbackGate.h"
#include "core/utils/PX_GatedChangeListener.h"
#include "core/utils/PX_GatedMessageListener.h"
#include "core/utils/PX_GatedTimer.h"
#include "core/utils/PX_MessageThreadHold.h"
#include "librarian/clipboard/PX_ClipboardManager.h"
#include "librarian/files/PX_FileManager.h"
#include "librarian/files/PX_HL_FileReader.h"
#include "librarian/files/PX_HL_FileWriter.h"
#include "librarian/lists/PX_MultipartManager.h"
#include "librarian/lists/PX_MultiProgramManager.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "librarian/operations/HL_Linker.h"
#include "librarian/operations/PX_BatchProcessor.h"
#include "librarian/operations/PX_ProgramComparer.h"
#include "librarian/undo/PX_UndoCore.h"
#include "midi/PX_MidiClock.h"
#include "midi/PX_MidiDeviceManager.h"
#include "midi/PX_MidiTimecode.h"
#include "midi/PX_SysexDumpManager.h"
#include "platform/PX_FolderSource.h"
#include "platform/PX_HostIdentity.h"
#include "platform/PX_InterProcessLock.h"
#include "platform/PX_MidiBackend.h"
#include "platform/PX_MillisecondClock.h"
#include "platform/PX_PlatformFolders.h"
#include "plugin/PX_ApplicationManager.h"
#include "plugin/PX_SettingsFile.h"
#include "services/commands/ApplicationCommandManager.h"
#include "services/dialogs/PX_DialogHandler.h"
#include "services/hotkeys/HotKeyManager.h"
#include "core/texts/HL_StringResources.h"

class PX_Editor;

/** The plug-in instance: builds and owns every manager, service and program memory of
    one plug-in slot, and is the IfcProcessor through which every part reaches them.

    The members are built in the order they are declared and destroyed in reverse; each
    member that owns a thread stops it (at most 5000 ms) when it is destroyed. The
    constructor and destructor run on whichever thread the host builds or deletes the
    instance on, and neither waits for the message thread to come by, but for one bounded
    wait at the destructor's end: a host may build or delete on a worker while its own
    message thread, which runs the plug-in's messages once a plug-in window is open, waits
    for that worker. Once every thread of the instance has stopped, a destructor off the
    message thread holds the message thread between two messages while the members go
    (PX_MessageThreadHold), waiting for it at most messageThreadHoldBoundMs, so no framework
    delivery still walks a member that goes; a message thread kept waiting by the host is in
    none, and the members go without it. Instead nothing on the message thread
    reaches an instance that is not whole: the work that reaches it there (the link check,
    the file listing, the port and program change notices, the queue's change notice, the
    keep-alive timer) starts as the constructor's last step, on the message thread (posted
    there when the constructor runs elsewhere), and stops as the destructor's first; every
    message-thread callback of the instance, and every message posted to it, passes the
    instance's gate (getMessageThreadGate), which the constructor opens last and the
    destructor closes first: the instance's message listener, change listener and timer
    are the gated ones, whose framework callbacks enter the gate before they reach it.
    handleMessage, timerCallback and createEditor run on the message thread. */
class PX_AudioProcessor : public juce::AudioProcessor,
                          public IfcProcessor,
                          public PX_GatedMessageListener,
                          private PX_GatedChangeListener,
                          private PX_GatedTimer
{
public:
    static constexpr int keepAliveIntervalMs = 300;
    /** The SysEx job thread's timings, set as the instance is built: the wait for a
        requested dump, and the pause after each program request or send. */
    static constexpr int sysExConfirmationTimeoutMs = 2000;
    static constexpr int sysExTransferPauseMs = PX_ProgramTransferJob::transferPauseMs;
    /** The longest a deletion off the message thread waits for it to come by. */
    static constexpr int messageThreadHoldBoundMs = 2000;

    /** settingsFolderName: the first token of the factory's command-line parameter
        string; double quotes are removed. It names an extra folder level of the
        settings file; empty gives none. The clock is the one the instance's undo history
        measures the stillness of a control on, and the wait for the settings file's lock
        its longest time, folders the source the file browser reads
        the folders it shows from, and midiBackend the MIDI system its ports open their
        devices on; these three must outlive the instance. platformFolders holds the
        library folders the settings file is found in, and host tells whether the host
        wants the keep-alive message. The factory passes the program's real ones. */
    PX_AudioProcessor (const juce::String& settingsFolderName, const PX_MillisecondClock& clock, const PX_FolderSource& folders,
                       PX_MidiBackend& midiBackend, const PX_PlatformFolders& platformFolders, PX_HostIdentity host);
    ~PX_AudioProcessor() override;

    const juce::String getName() const override { return JucePlugin_Name; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    bool isMidiEffect() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    bool isBusesLayoutSupported (const BusesLayout&) const override { return true; }

    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;

    //==============================================================================
    // IfcProcessor
    // clang-format off
    const HL_StringResources& getStringResources() const override   { return stringResources; }
    const PX_HLControls& getControls() const override               { return controls; }
    PX_HL_FileReader& getFileReader() override                      { return fileReader; }
    PX_HL_FileWriter& getFileWriter() override                      { return fileWriter; }
    PX_SingleProgramManager& getSingleProgramManager() override     { return singleProgramManager; }
    PX_MultiProgramManager& getMultiProgramManager() override       { return multiProgramManager; }
    PX_MultipartManager& getMultipartManager() override             { return multipartManager; }
    const PX_MultipartManager& getMultipartManager() const override { return multipartManager; }
    PX_ClipboardManager& getClipboardManager() override             { return clipboardManager; }
    // clang-format on

    PX_SingleProgram& getSingleProgram (int bank, int program) override;
    int getSingleProgramIndex (int bank, int program) override;
    PX_SingleProgram& getSingleProgram (int index) override;
    PX_MultiProgram& getMultiProgram (int index) override;
    PX_MultipartProgram& getMultipartProgram (int part, int multi) override;
    PX_MultipartProgram& getMultipartProgram (int index) override;
    const PX_MultiProgram& getMultiProgram (int index) const override;
    const PX_SingleProgram& getSingleProgram (int index) const override;
    const PX_MultipartProgram& getMultipartProgram (int part, int multi) const override;
    const PX_MultipartProgram& getMultipartProgram (int index) const override;

    // clang-format off
    std::vector<PX_SingleProgram>& getSingleProgs() override                { return singlePrograms; }
    std::vector<PX_MultiProgram>& getMultiProgs() override                  { return multiPrograms; }
    std::vector<PX_MultipartProgram>& getMultiparts() override              { return multipartPrograms; }
    const std::vector<PX_SingleProgram>& getSingleProgs() const override    { return singlePrograms; }
    const std::vector<PX_MultiProgram>& getMultiProgs() const override      { return multiPrograms; }
    const std::vector<PX_MultipartProgram>& getMultiparts() const override  { return multipartPrograms; }

    PX_MidiDeviceManager& getMidiDeviceManager() override       { return midiDeviceManager; }
    PX_SettingsState& getSettings() override                    { return settings; }
    const PX_SettingsState& getSettings() const override        { return settings; }
    PX_UndoCore& getUndoCore() override                         { return undoCore; }
    PX_BatchProcessor& getBatchProcessor() override             { return batchProcessor; }
    PX_SysexDumpManager& getSysexDumpManager() override         { return sysexDumpManager; }
    PX_DialogHandler& getDialogHandler() override               { return dialogHandler; }
    PX_FileManager& getFileManager() override                   { return fileManager; }
    PX_ProgramComparer& getProgramComparer() override           { return programComparer; }
    juce::MemoryBlock& getLocalSettings() override              { return localSettings; }
    HL_Linker& getLinker() override                             { return linker; }
    // clang-format on
    /** The open window, or null while the host shows no view of the plug-in; for the
        composition root only, the other parts get what they need of the window handed down. */
    PX_Editor* getActivePluginEditor();
    /** The window's own services, which the processor owns and hands down to the window. */
    lumoApplication::ApplicationCommandManager& getApplicationCommandManager() noexcept { return commandManager; }
    lumoHotKeys::HotKeyManager& getHotKeyManager() noexcept { return hotKeyManager; }

    juce::XmlElement* getXMLDataFromBinary (const void* data, int sizeInBytes) override;
    void copyXmlDataToBinary (const juce::XmlElement& element, juce::MemoryBlock& target) override;

    int getNumMultiparts() const override;
    int getProgramIndexOfMultipart (int part, int multi) const override;
    /** Takes ownership. A host notice (PX_Message kind 0 for a control) is coalesced:
        while one for the same control is still pending, only its value is updated and
        no further message is posted. Any thread. */
    void postMessageToProcessor (juce::Message* message) const override;

    void setSendMTC (bool send) override;
    // clang-format off
    bool getSendMTC() override                                  { return (sendFlags & 1) != 0; }
    void setSendMidiclock (bool send) override;
    bool getSendMidiclock() override                            { return (sendFlags & 2) != 0; }
    void setMidiClockFollowsSong (bool follows) override        { midiClock.setFollowsSong (follows); }
    void setMidiClockOffset (int samples) override              { midiClock.setOffset (samples); }
    void setMidiTimecodeFollowsSong (bool follows) override     { midiTimecode.setFollowsSong (follows); }
    void setMidiTimecodeOffset (int samples) override           { midiTimecode.setOffset (samples); }
    void setFrameRate (int frameRateId) override                { frameRateSetting = frameRateId; }
    int getmFrameRate() override                                { return frameRateSetting; }
    // clang-format on

    bool isProcessorPlayingOrRecording() override;

    bool isControlValidForCurrentSynthType (juce::uint16 parameterNumber, int part, int pageCode) const override;

    //==============================================================================
    /** The application manager, as the parts built by the processor receive it. */
    PX_ApplicationManager& getApplicationManager() noexcept { return appManager; }

    /** Open from the end of the constructor to the start of the destructor: the
        composition root's message-thread callbacks and posted messages enter it first. */
    const PX_CallbackGate& getMessageThreadGate() const noexcept { return messageThreadGate; }

    //==============================================================================
    // Host-facing operations: audio block, host parameters, host state, settings file.
    // Defined in PX_AudioProcessorHost.cpp.
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    /** Hands the host silence in every channel of the block: the plug-in makes no sound. */
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    /** Silence as well; the host's MIDI is left as it came. */
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlockBypassed;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    /** The settings element the host state ends with, as the instance stands now. */
    juce::XmlElement createSettingsElement();

    /** The host sees this many parameters: the first catalogue entries. */
    static constexpr int numHostParameters = 10;

    /** Host-parameter operations over every VST index below the catalogue's Single and
        Multi controls; an index outside gives 0, an empty text or false and changes
        nothing. The host's ten parameter objects call these. */
    float getVstParameter (int vstIndex);
    /** Queues the value as host automation unless it equals what the control holds. */
    void setVstParameter (int vstIndex, float hostValue);
    juce::String getVstParameterName (int vstIndex);
    /** A host value of that control as the window's value field shows it (a value name, or
        the number counted from the control's minimum). */
    juce::String getVstParameterTextForValue (int vstIndex, float hostValue);
    /** The host value of a text a host shows or a user types (PX_CtrlPropertySet::getMidiValueForText). */
    float getVstParameterValueForText (int vstIndex, const juce::String& text);
    bool isVstParameterAutomatable (int vstIndex);

private:
    // Host-facing private steps, defined in PX_AudioProcessorHost.cpp.
    void createHostParameters();
    void setSettingsFileOptions();
    /** What the settings file holds: the editor-state block. */
    static std::vector<PX_SettingsFile::Property> settingsFileProperties();
    /** The lock that guards the settings file, beside it: the settings file's own and the
        process lock (16) are one. */
    static constexpr const char* settingsLockName = "SettingsFileProcessLock";
    void loadLocalSettings();
    void saveLocalSettings();
    // Hands the settings record's clock and time-code choices to the two sync generators.
    void applySyncSettings();
    void restoreSettingsElement (const juce::XmlElement* element, int& activeSingle, int& activeMulti, int& activePart);
    /** Zeroes every sample of every channel; audio thread, no allocation. */
    static void writeSilence (juce::AudioBuffer<float>& audio) noexcept;
    /** The host's MIDI input handled, then the messages queued for the host added. */
    void exchangeHostMidi (juce::MidiBuffer& midi, int numSamples);
    /** Activates the programs through their lists, as the end of a restore does. */
    void activateLastPrograms (int activeSingle, int activeMulti, int activePart);
    /** Tells the host one of its parameters changed inside the plug-in: begin gesture,
        change, end gesture. Message thread only. */
    void tellHostParameterChanged (int vstIndex, float hostValue);
    /** Takes the host parameters' current values as the ones the host knows. */
    void rememberHostParameterValues();
    /** An LV2 host hears every one of the ten values anew, on the message thread. The
        framework's LV2 wrapper passes on only the changes the plug-in reports and answers
        no question for a value (patch:Get), so such a host knows nothing until told: once
        the wrapper listens (it prepares the instance right after attaching its listener)
        and after every restored state, in full. Other hosts read the values themselves and
        keep being told only what differs. Any thread. */
    void tellLv2HostEveryValue();
    /** A posted message (handleMessage, message thread, inside the instance's gate). A
        PX_Message of kind 0 with an index below the Single and Multi controls reaches the
        host as one gesture: begin, change, end, with the newest value posted for that
        control (notices are coalesced, see postMessageToProcessor). Everything else the
        instance did not post itself is ignored. */
    void handleGatedMessage (const juce::Message& message) override;
    /** The value queue's change notice (message thread, inside the instance's gate): every
        host parameter whose value moved away from what the host knows, by an activation, a
        restored state, an undo or a received dump, is reported to the host. */
    void gatedChangeListenerCallback (juce::ChangeBroadcaster*) override;
    int getInputDeviceIdFromXMLState (const juce::String& attribute, const juce::XmlElement& element);
    int getOutputDeviceIdFromXMLState (const juce::String& attribute, const juce::XmlElement& element);

    // Audio thread only: the clock and time-code output ports, refreshed from the settings
    // record whenever its lock is free, so the audio thread never waits for it.
    int cachedClockOutputId = -1;
    int cachedTimecodeOutputId = -1;

    //==============================================================================
    /** The keep-alive tick (message thread, inside the instance's gate). */
    void gatedTimerCallback() override;
    void setDefaultSettings();
    void fillProgramStores();
    /** The constructor's last step, on the message thread (posted there when the
        constructor runs on another): everything is built, so the work that reaches the
        instance on the message thread may start. */
    void startMessageThreadWork();
    /** The destructor's first step, on whichever thread it runs: that work stops before any
        member goes. Registrations with the framework's change broadcasters are undone only
        on the message thread; elsewhere the gates keep their callbacks out and the
        broadcasters go with the instance. */
    void stopMessageThreadWork();

    static juce::MidiMessage makeKeepAliveMessage();

    template <typename Store>
    static int clampIndex (const Store& store, int index) noexcept
    {
        return juce::jlimit (0, juce::jmax (0, (int) store.size() - 1), index);
    }

    //==============================================================================
    // Built first among the members and destroyed last: every message-thread callback of
    // the instance and every message posted to it passes here (the gated bases above hold
    // it). The start of the message-thread work is the only thing that writes the flag after
    // construction (message thread, inside the gate).
    PX_CallbackGate messageThreadGate;
    std::atomic<bool> messageThreadWorkStarted { false };

    // Taken by a destructor that runs off the message thread once every thread of the
    // instance has stopped, and let go after the last member: the framework's delivery of a
    // change notice to the instance may still be walking a member's listeners.
    std::unique_ptr<PX_MessageThreadHold> messageThreadHold;

    // What the instance is built with is kept before every member, so the settings file, the
    // undo history, the file browser's model and the MIDI ports can use it.
    juce::String settingsFolderName;
    const PX_MillisecondClock& millisecondClock;
    const PX_FolderSource& folderSource;
    PX_MidiBackend& midiBackend;
    const PX_PlatformFolders platformFolders;
    const PX_HostIdentity hostIdentity;

    // The members, in the order in which they are built.
    PX_HLControls controls;                                     // 1

    // Host notices posted by the "Queue Thread" (and any thread changing a value): at most
    // one message per control is pending on the message thread. A newer value only
    // replaces the pending slot's value, so a flood of changes can neither grow the
    // message queue nor block its poster. Atomics shared by the posters and the message
    // thread, which clears the flag before it reads the value. Built right after the
    // catalogue, whose size it takes, and before anything that can post.
    struct PendingHostNotice
    {
        std::atomic<bool> pending { false };
        std::atomic<float> value { 0.0f };
    };
    std::unique_ptr<PendingHostNotice[]> pendingHostNotices { new PendingHostNotice[(size_t) juce::jmax (0, controls.numSingleAndMultiControls)] };

    PX_ApplicationManager appManager { *this };                 // 2
    PX_FileManager fileManager { *this, appManager, folderSource };  // 3
    PX_DialogHandler dialogHandler { *this, appManager, appManager.getHLLookAndFeel() };   // 4
    PX_HL_FileReader fileReader { *this, appManager, dialogHandler };   // 5
    PX_HL_FileWriter fileWriter { *this, appManager, dialogHandler };   // 6
    PX_MidiDeviceManager midiDeviceManager { &appManager, settings, midiBackend };   // 7: only stores the record, built next
    // The undo history is built later (24); the dump manager reaches it only when a job runs.
    PX_SysexDumpManager sysexDumpManager { *this, appManager, dialogHandler,
                                           [this] (int index, bool isMulti) { undoCore.clearUndo (index, isMulti); } };  // 8
    PX_SettingsState settings;                                  // 9
    PX_MidiClock midiClock;                                     // 10
    PX_MidiTimecode midiTimecode;                               // 11
    juce::MidiBuffer clockBuffer;                               // 12
    juce::MidiBuffer timecodeBuffer;                            // 13
    juce::MemoryBlock localSettings;                            // 14: the editor-state block
    // The settings file, and the lock that guards it beside it, wherever it was chosen.
    PX_SettingsFile settingsFile { platformFolders.getSettingsFile (settingsFolderName), settingsFileProperties(), settingsLockName,
                                   millisecondClock };  // 15
    PX_InterProcessLock processLock { settingsLockName, settingsFile.getFile().getParentDirectory(), millisecondClock };  // 16
    HL_Linker linker { *this, appManager };                     // 17
    HL_StringResources stringResources;                         // 18
    PX_SingleProgramManager singleProgramManager { 1024, *this, appManager };  // 19
    PX_MultiProgramManager multiProgramManager { 128, *this, appManager };     // 20
    PX_MultipartManager multipartManager { 16, *this, appManager };            // 21
    PX_ClipboardManager clipboardManager { *this, appManager };  // 22
    PX_BatchProcessor batchProcessor { *this, appManager };      // 23
    PX_UndoCore undoCore { *this, appManager, millisecondClock };  // 24
    PX_ProgramComparer programComparer { *this, appManager };    // 25
    std::atomic<int> playingOrRecording { 0 };                  // 26: written by the audio thread
    lumoApplication::ApplicationCommandManager commandManager { *this, appManager, hotKeyManager };  // 27: only keeps the reference to 28
    lumoHotKeys::HotKeyManager hotKeyManager { *this, appManager };                  // 28
    std::vector<PX_SingleProgram> singlePrograms;               // 29
    std::vector<PX_MultiProgram> multiPrograms;                 // 30
    std::vector<PX_MultipartProgram> multipartPrograms;         // 31
    std::atomic<int> keepAliveFlag { 0 };                       // 32: set by the timer, taken by the audio thread
    const juce::MidiMessage keepAliveMessage { makeKeepAliveMessage() };  // 33: F0 F7
    int sendFlags = 0;                                          // 34: bit 0 time code, bit 1 clock
    int frameRateSetting = 99;                                  // 35: 99 takes the host's frame rate

    // The MIDI value of each host parameter as the host last saw it: set by the host's own
    // changes (any thread, the audio thread too) and by the queue change notice's reports
    // (message thread). The notice reports only the parameters that differ, so the host's
    // own automation is never echoed back to it. -1, which no MIDI value is, while an LV2
    // host is to be told the value anew (tellLv2HostEveryValue).
    std::array<std::atomic<int>, (size_t) numHostParameters> hostKnownValues {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_AudioProcessor)
};
