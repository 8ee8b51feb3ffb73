#pragma once

#include <JuceHeader.h>
#include <atomic>
#include <memory>

#include "core/bus/PX_IndexUsageBroadcaster.h"
#include "core/bus/PX_MessageBroadcaster.h"
#include "core/interfaces/IfcAppManager.h"
#include "core/interfaces/IfcProcessor.h"
#include "core/utils/PX_GatedChangeListener.h"
#include "core/utils/PX_GatedMessageListener.h"
#include "midi/PX_MidiInputCallback.h"

class PX_AudioProcessor;
class HL_LookAndFeel;
class PX_ParameterRouter;
class PX_ValueQueueManager;
class PX_CtrlPropertySet;
class PX_MidiInput;
class PX_Program;

/** The controller of one plug-in instance.

    Holds the editing state, owns the parameter router (and through it the value queue
    every parameter change passes), handles everything that arrives on a MIDI input and
    builds the synthesizer's messages.

    Threads: the editing-state setters, activations and posted messages run on the message
    thread; handleMidiInputMessages on the MIDI input threads (the host input's hand-off
    thread among them, never the audio thread) and the message thread; the message builders
    on any thread. The producer entry (setParameterValue) and the value reads go to the
    router and never take the manager lock, so neither the audio thread nor the "Queue
    Thread" can ever wait for an activation that holds it. Its change notices and posted
    messages pass the instance's gate (PX_AudioProcessor::getMessageThreadGate), so none
    reaches it while the instance is built or deleted on a host's thread. */
class PX_ApplicationManager : public IfcAppManager,
                              public PX_MidiInputCallback,
                              public PX_MessageBroadcaster,
                              public juce::ChangeBroadcaster,
                              public juce::Button::Listener,
                              public PX_GatedChangeListener,
                              public PX_GatedMessageListener
{
public:
    /** The processor that owns the manager: its interface for everything, its concrete
        type for the open window, which the interface does not show. */
    explicit PX_ApplicationManager (PX_AudioProcessor& processor);
    ~PX_ApplicationManager() override;

    //==============================================================================
    // IfcAppManager
    bool getShowAllKeyZones() override;
    void setShowAllKeyZones (bool show) override;
    int getActiveFavouriteFolderId() override;
    void setActiveFavouriteFolderId (int id) override;
    const juce::String& getFileNameMask() override;
    void setFileNameMask (const juce::String& mask) override;
    const int& getActiveFileFilterId() const override;
    void setActiveFileFilterId (int id) override;
    juce::String getFileFilterName (int fileFilterId) override;
    int getFileFilterForEditPageId (int editPageId) override;
    bool isFileFilterValidForSaving (PX_ProgramManager* list) override;
    int getEditPageIdForFileFilter (int fileFilterId) override;

    void setHostInputFilter (int flags) override;
    void setHostOutputFilter (int flags) override;

    void setTempo (double bpm, EventType parameterEventType) override;
    double getTempo() override;
    void setKeyboardTranspose (int transpose) override;
    int getKeyboardTranspose() override;

    void setEditMode (int mode) override;
    int getEditMode() override;
    int getActiveSingleProgramId() const override;
    int activateSingleProgram (int index) override;
    int getActiveMultiProgramId() const override;
    int activateMultiProgram (int index) override;
    int getActiveEditPage (int editMode) override;
    void setActiveEditPage (int editMode, int page) override;

    int getMidiChannelFromOneBasedMultipart (int part) override;
    int getMidiChannelOfActiveMultipart() override;
    int getOneBasedMultipart() override;
    void setOneBasedMultipart (int part) override;
    /** The Multi's part last made active, also in Single mode (where getOneBasedMultipart
        says 0): the host state keeps it for the user's return to Multi mode. */
    int getLastOneBasedMultipart() const { return oneBasedMultipart.load(); }
    int getOneBasedMultipartOfMidiChannel (int channel) override;
    void changeHardwareMultipart (int part) override;

    int getMasterVolume() override;
    void setMasterVolume (int volume, bool send) override;
    juce::String getActiveSessionName() override;
    void setActiveSessionName (const juce::String& name) override;
    void setSessionEditState (bool edited) override;
    bool isSessionEdited() override;

    void setParameterValue (const PX_Parameter& parameter) override;
    juce::uint8 getParameterValue (int vstIndex) override;
    juce::uint8 getShownParameterValue (int vstIndex) override;
    bool isVocoderActive() override;

    /** The one look and feel of the instance; the root hands it down to the window and to
        the parts that draw. */
    HL_LookAndFeel& getHLLookAndFeel();
    PX_LockFreeValueQueue* getValueQueue() override;
    PX_IndexUsageBroadcaster& getIndexChecker() override;
    juce::MidiKeyboardState& getMidiKeyboardState() override;
    PX_MessageBroadcaster& getPartSoloResetter() override;

    void outputMidiDefineableValues() override;
    bool isSysExMessageValid (const juce::MidiMessage& message) override;

    void restoreSessionFromBinary (const juce::uint8* data, int size, bool clearUndo, bool loadMultis) override;
    void getSessionDataAsBinary (juce::MemoryBlock& target) override;

    void postMessageToAppManager (juce::Message* message) const override;
    void addMessageListenerToAppManager (PX_MessageListener* listener) override;
    void removeMessageListenerFromAppManager (PX_MessageListener* listener) override;
    void addChangeListenerToAppManager (juce::ChangeListener* listener) override;
    void removeChangeListenerFromAppManager (juce::ChangeListener* listener) override;
    void sendChangeMessageFromAppManager() override;

    bool openKeyboardMidiInput (int deviceIndex, int filter) override;
    bool openDataMidiInput (int deviceIndex, int filter) override;
    bool openDataMidiOutput (int deviceIndex, bool toAllDeviceIds, int filter) override;
    bool openMidiClockOutput (int deviceIndex) override;
    bool openMTCOutput (int deviceIndex) override;

    void createProgramDump (juce::MemoryBlock& block, int type, int bank, int program) override;
    bool checkCheckSum (const juce::uint8* data, size_t length) override;
    juce::MidiMessage createControllerMessage (int number, int channel, int value) override;
    juce::MidiMessage createSysExMessage (const juce::MemoryBlock& body, int deviceId, bool checksum) override;

    void performUndo() override;
    void performRedo() override;

    //==============================================================================
    // PX_MidiInputCallback
    void handleMidiInputMessages (PX_MidiInput* input, const juce::MidiMessage& message) override;

    void buttonClicked (juce::Button* button) override;

    //==============================================================================
    /** From now on the manager hears the change notices of the programs it activates (the
        active Single, the active Multi and its parts), starting with those active now, and
        catches up on a change they made meanwhile. Message thread: the processor's start
        of its message-thread work. */
    void startListeningToPrograms();
    /** Hears no program any more. Any thread (the processor's destructor); the
        registrations are undone only on the message thread, elsewhere they go with the
        programs. */
    void stopListeningToPrograms();

    /** Called by the processor's destructor: writes edited values back, deletes the queue. */
    void prepareShutdown();

    // host parameter conversions over the control's MIDI range
    int vstToMidiValue (int vstIndex, float hostValue);
    float midiToVstValue (int vstIndex, int value);
    double midiValueToDoubleValue (int vstIndex, int value);

    //==============================================================================
    // used by the handlers; public so that the tests can check the bytes
    void sendGlobalMidiChannel (int channel);
    void sendDeviceId (int id);
    void sendPanelDestination (int value);
    void sendKeyboardLocal (int value);
    /** Queues the synthesizer's global setup as send jobs; toAllDeviceIds frames the
        device-id message once for every device id so that any synthesizer takes ours. */
    void prepareHardware (bool toAllDeviceIds);

    PX_Program* getTargetSingleProgramFromSysExDump (int bank, int program, int& index, juce::String& name,
                                                     juce::String& confirmationText, const juce::MemoryBlock& data);
    PX_Program* getTargetMultiProgramFromSysExDump (int bank, int program, int& index, juce::String& name,
                                                    juce::String& confirmationText, const juce::MemoryBlock& data);

    /** A body from one of the hex constants ... */
    static juce::MemoryBlock bodyFromHex (const juce::String& hex);
    /** ... with the low 8 bits of a value appended. */
    static juce::MemoryBlock bodyFromHex (const juce::String& hex, int appendedByte);
    /** Position of the control in the catalogue, -1 when it has none. */
    int findVstIndex (int parameter, int part, int pageCode) const;

    int readSettingsDeviceId();
    int readDataOutputId();
    void sendToHostAndData (const juce::MidiMessage& message, bool toHost, bool toData);

private:
    //==============================================================================
    // program changes made outside the queue (undo, dumps, pastes) refill the queue
    void gatedChangeListenerCallback (juce::ChangeBroadcaster* source) override;
    // posted port-role requests
    void handleGatedMessage (const juce::Message& message) override;

    int numQueuedControls() const;
    bool getControlRange (int vstIndex, int& midiOffset, int& midiMaximum, double& minimum, double& maximum) const;
    int tempoVstIndex();
    int partChannelVstIndex (int part) const;

    void queueSendJob (const juce::MidiMessage& message);
    void startSendJobs();

    void writeBackActiveProgramsForShutdown();
    /** Replaces the queue's values while no producer is inside setParameterValue. */
    void uploadValues (const juce::MemoryBlock& block);
    /** The queue's values, or a zero block of every queued control before the first upload. */
    void downloadValues (juce::MemoryBlock& block);
    /** Stops the "Queue Thread" so that no event queued for one program lands in another. */
    void stopQueueForSwitch();

    /** The five port roles; each holds at most one open of one device at a time. */
    enum class PortRole
    {
        keyboardInput,
        dataInput,
        dataOutput,
        clockOutput,
        timeCodeOutput,
        numRoles
    };
    /** Moves a role to the device of index (negative: to none). The role's own open of its
        previous device is released first, so a device shared with another role stays open
        for that role, and a device no role uses any more is closed. */
    bool moveRole (PortRole role, int index, int filter, bool setsFilter);

    void handleSingleDump (const juce::MidiMessage& message);
    void handleMultiDump (const juce::MidiMessage& message);
    /** Records a Single dump received into a part in the history of the part's Multi
        ("Part # replaced with 'NAME'"); call before the part takes the data. */
    void recordSingleDumpIntoPart (PX_MultipartProgram& part, const juce::MemoryBlock& data, const juce::String& name);
    void handleSpecialAndLookup (PX_MidiInput* input, const juce::MidiMessage& message, int number, int value,
                                 int part, int pageByte, EventType eventType);

    //==============================================================================
    IfcProcessor& processor;
    PX_AudioProcessor& root;

    int editPageSingleMode = 0;
    int editPageMultiModes = 10;
    int activeFileFilterId = 9;
    int activeFavouriteFolderId = 0;
    std::atomic<int> masterVolume { 127 };
    bool showAllKeyZones = false;
    juce::String fileNameMask;
    juce::String sessionName { "newSession" }; // guarded by the manager lock

    std::atomic<int> editMode { editModes::single };
    std::atomic<int> oneBasedMultipart { 0 };
    std::atomic<int> activeSingleProgramId { 0 };
    std::atomic<int> activeMultiProgramId { 0 };
    std::atomic<int> sessionEdited { 0 };
    // whether the queue's share of each program kind was ever loaded from a program: a share
    // that never was holds zeros, which must not be written back over a program
    std::atomic<bool> singleShareLoaded { false };
    std::atomic<bool> multiShareLoaded { false };

    juce::CriticalSection managerLock;
    // Whether activations subscribe to the programs' change notices; guarded by the manager
    // lock. Off until the processor's message-thread work starts, so an instance built on a
    // host's thread registers nothing with the framework's broadcasters there.
    bool listensToPrograms = false;

    // Positions of the controls read on every event (the catalogue never changes once built),
    // so the "Queue Thread" and the audio thread do not search the catalogue each time.
    static constexpr int maxParts = 16;
    int partChannelVst[maxParts + 1] {};
    int singleTempoVst = -1;
    int multiTempoVst = -1;

    // The device each role holds one open of (-1 none); message thread only. The device
    // manager counts opens per device, so a role releases exactly the open it took, even when
    // the settings record's ids were changed by someone else.
    int heldPortIds[(int) PortRole::numRoles] { -1, -1, -1, -1, -1 };

    PX_MessageBroadcaster partSoloResetter;
    PX_IndexUsageBroadcaster indexChecker { 150 };
    juce::MidiKeyboardState keyboardState;
    std::unique_ptr<HL_LookAndFeel> lookAndFeel;
    std::unique_ptr<PX_ParameterRouter> router;   // owns the value queue
    std::unique_ptr<PX_ValueQueueManager> valueQueueManager;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PX_ApplicationManager)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_ApplicationManager)
};
