/*
 * Stands between the code under test and a real application manager and splits the interface in
 * two. Parameter batches, the edit mode, the active program ids and the session's edited flag are
 * held here, where a test can set or read them; the other calls go to the inner manager. A test
 * sets the public atomics, runs the code and then collects the batches with takeBatches. Calls
 * that the inner manager makes on itself do not pass through this object and are not recorded.
 */
#pragma once

#include <JuceHeader.h>
#include <atomic>
#include <mutex>
#include <vector>

#include "core/interfaces/IfcAppManager.h"
#include "core/queue/PX_Parameter.h"

/** An application manager for undo tests: forwards to a real one but records the
    parameter batches handed to setParameterValue (instead of queueing them), and lets the
    test choose the edit mode and the active programs. */
class RecordingAppManager : public IfcAppManager
{
public:
    // One parameter of a batch, with plain ints so that a test can write the expected values as
    // literals.
    struct Triple
    {
        int index, value, type;
        // Also lets whole batches be compared, since std::vector compares its elements with this
        // operator.
        bool operator== (const Triple& o) const { return index == o.index && value == o.value && type == o.type; }
    };

    // Only a reference is kept, so the real manager must outlive this object.
    explicit RecordingAppManager (IfcAppManager& m) : inner (m) {}

    // Turns each call into one batch, so the grouping can be checked too: a call with two
    // parameters and then one with a single parameter give batches of sizes 2 and 1. A call
    // without parameters leaves an empty batch.
    void setParameterValue (const PX_Parameter& parameter) override
    {
        // Held until the batch is stored, so calls from several threads are recorded whole and one
        // after the other.
        const std::lock_guard<std::mutex> g (mutex);
        std::vector<Triple> batch;

        for (int i = 0; i < parameter.getNumParameter(); ++i)
        {
            // getParameter fills these in. The index is unsigned and needs the cast below, because
            // a braced initialiser accepts no narrowing from unsigned to int.
            juce::uint32 index = 0;
            juce::int32 value = 0, type = 0;
            parameter.getParameter (i, index, value, type);
            batch.push_back ({ (int) index, value, type });
        }

        batches.push_back (batch);
    }

    // Hands out the batches recorded since the last call, oldest first. Copying and clearing
    // happen under one lock, so a batch recorded meanwhile is neither lost nor returned twice.
    std::vector<std::vector<Triple>> takeBatches()
    {
        const std::lock_guard<std::mutex> g (mutex);
        auto result = batches;
        batches.clear();
        return result;
    }

    // clang-format off
    int getEditMode() override                          { return editMode.load(); }
    // Reports what the test has stored, -1 until then, whatever program is active in the inner
    // manager.
    int getActiveSingleProgramId() const override       { return activeSingle.load(); }
    int getActiveMultiProgramId() const override        { return activeMulti.load(); }
    // Stops here and leaves the real session's flag alone; a test reads sessionEdited to see the
    // last state asked for.
    void setSessionEditState (bool edited) override     { sessionEdited.store (edited); }
    // clang-format on

    std::atomic<int> editMode { 0 }, activeSingle { -1 }, activeMulti { -1 };
    // Atomic like the ids above, so a test may read it while another thread runs the code under
    // test.
    std::atomic<bool> sessionEdited { false };

    // everything else as the real manager does it
    bool getShowAllKeyZones() override { return inner.getShowAllKeyZones(); }
    void setShowAllKeyZones (bool show) override { inner.setShowAllKeyZones (show); }
    int getActiveFavouriteFolderId() override { return inner.getActiveFavouriteFolderId(); }
    void setActiveFavouriteFolderId (int id) override { inner.setActiveFavouriteFolderId (id); }
    // The reference points to whatever the inner manager returns, so it is no copy held here.
    const juce::String& getFileNameMask() override { return inner.getFileNameMask(); }
    void setFileNameMask (const juce::String& mask) override { inner.setFileNameMask (mask); }
    const int& getActiveFileFilterId() const override { return inner.getActiveFileFilterId(); }
    void setActiveFileFilterId (int id) override { inner.setActiveFileFilterId (id); }
    juce::String getFileFilterName (int fileFilterId) override { return inner.getFileFilterName (fileFilterId); }
    int getFileFilterForEditPageId (int editPageId) override { return inner.getFileFilterForEditPageId (editPageId); }
    bool isFileFilterValidForSaving (PX_ProgramManager* list) override { return inner.isFileFilterValidForSaving (list); }
    int getEditPageIdForFileFilter (int fileFilterId) override { return inner.getEditPageIdForFileFilter (fileFilterId); }
    void setHostInputFilter (int flags) override { inner.setHostInputFilter (flags); }
    void setHostOutputFilter (int flags) override { inner.setHostOutputFilter (flags); }
    void setTempo (double bpm, EventType parameterEventType) override { inner.setTempo (bpm, parameterEventType); }
    double getTempo() override { return inner.getTempo(); }
    void setKeyboardTranspose (int transpose) override { inner.setKeyboardTranspose (transpose); }
    int getKeyboardTranspose() override { return inner.getKeyboardTranspose(); }
    // Reaches the inner manager only. getEditMode answers from editMode, so a test changes the
    // mode seen by its code by storing to that member.
    void setEditMode (int mode) override { inner.setEditMode (mode); }
    // Activates in the real manager and returns its result, while activeSingle keeps the value the
    // test gave it. The same holds for activateMultiProgram and activeMulti.
    int activateSingleProgram (int index) override { return inner.activateSingleProgram (index); }
    int activateMultiProgram (int index) override { return inner.activateMultiProgram (index); }
    int getActiveEditPage (int mode) override { return inner.getActiveEditPage (mode); }
    void setActiveEditPage (int mode, int page) override { inner.setActiveEditPage (mode, page); }
    int getMidiChannelFromOneBasedMultipart (int part) override { return inner.getMidiChannelFromOneBasedMultipart (part); }
    int getMidiChannelOfActiveMultipart() override { return inner.getMidiChannelOfActiveMultipart(); }
    int getOneBasedMultipart() override { return inner.getOneBasedMultipart(); }
    void setOneBasedMultipart (int part) override { inner.setOneBasedMultipart (part); }
    int getOneBasedMultipartOfMidiChannel (int channel) override { return inner.getOneBasedMultipartOfMidiChannel (channel); }
    void changeHardwareMultipart (int part) override { inner.changeHardwareMultipart (part); }
    int getMasterVolume() override { return inner.getMasterVolume(); }
    void setMasterVolume (int volume, bool send) override { inner.setMasterVolume (volume, send); }
    juce::String getActiveSessionName() override { return inner.getActiveSessionName(); }
    void setActiveSessionName (const juce::String& name) override { inner.setActiveSessionName (name); }
    // Asks the real session, so it does not reflect what setSessionEditState stored here.
    bool isSessionEdited() override { return inner.isSessionEdited(); }
    // Reads the real value. A batch recorded by setParameterValue is not passed on, so it does not
    // change what this returns.
    juce::uint8 getParameterValue (int vstIndex) override { return inner.getParameterValue (vstIndex); }
    juce::uint8 getShownParameterValue (int vstIndex) override { return inner.getShownParameterValue (vstIndex); }
    bool isVocoderActive() override { return inner.isVocoderActive(); }
    // This is the real queue: values put into it directly go round the recording.
    PX_LockFreeValueQueue* getValueQueue() override { return inner.getValueQueue(); }
    PX_IndexUsageBroadcaster& getIndexChecker() override { return inner.getIndexChecker(); }
    juce::MidiKeyboardState& getMidiKeyboardState() override { return inner.getMidiKeyboardState(); }
    PX_MessageBroadcaster& getPartSoloResetter() override { return inner.getPartSoloResetter(); }
    void outputMidiDefineableValues() override { inner.outputMidiDefineableValues(); }
    bool isSysExMessageValid (const juce::MidiMessage& message) override { return inner.isSysExMessageValid (message); }
    void restoreSessionFromBinary (const juce::uint8* data, int size, bool clearUndo, bool loadMultis) override { inner.restoreSessionFromBinary (data, size, clearUndo, loadMultis); }
    void getSessionDataAsBinary (juce::MemoryBlock& target) override { inner.getSessionDataAsBinary (target); }
    // The raw pointer is passed on as it is; nothing here keeps or deletes the message.
    void postMessageToAppManager (juce::Message* message) const override { inner.postMessageToAppManager (message); }
    // Listeners are registered with the inner manager, which is therefore the sender they hear.
    // Removal has to go the same way, as it does below.
    void addMessageListenerToAppManager (PX_MessageListener* listener) override { inner.addMessageListenerToAppManager (listener); }
    void removeMessageListenerFromAppManager (PX_MessageListener* listener) override { inner.removeMessageListenerFromAppManager (listener); }
    void addChangeListenerToAppManager (juce::ChangeListener* listener) override { inner.addChangeListenerToAppManager (listener); }
    void removeChangeListenerFromAppManager (juce::ChangeListener* listener) override { inner.removeChangeListenerFromAppManager (listener); }
    void sendChangeMessageFromAppManager() override { inner.sendChangeMessageFromAppManager(); }
    bool openKeyboardMidiInput (int deviceIndex, int filter) override { return inner.openKeyboardMidiInput (deviceIndex, filter); }
    bool openDataMidiInput (int deviceIndex, int filter) override { return inner.openDataMidiInput (deviceIndex, filter); }
    bool openDataMidiOutput (int deviceIndex, bool toAllDeviceIds, int filter) override { return inner.openDataMidiOutput (deviceIndex, toAllDeviceIds, filter); }
    bool openMidiClockOutput (int deviceIndex) override { return inner.openMidiClockOutput (deviceIndex); }
    bool openMTCOutput (int deviceIndex) override { return inner.openMTCOutput (deviceIndex); }
    void createProgramDump (juce::MemoryBlock& block, int type, int bank, int program) override { inner.createProgramDump (block, type, bank, program); }
    bool checkCheckSum (const juce::uint8* data, size_t length) override { return inner.checkCheckSum (data, length); }
    juce::MidiMessage createControllerMessage (int number, int channel, int value) override { return inner.createControllerMessage (number, channel, value); }
    juce::MidiMessage createSysExMessage (const juce::MemoryBlock& body, int deviceId, bool checksum) override { return inner.createSysExMessage (body, deviceId, checksum); }
    // Undo runs wholly inside the real manager, so parameters it sets through its own methods
    // leave no batch here.
    void performUndo() override { inner.performUndo(); }
    void performRedo() override { inner.performRedo(); }

private:
    IfcAppManager& inner;
    // Guards batches alone; the test's settings are atomics and need no lock.
    std::mutex mutex;
    // The outer vector has one entry per setParameterValue call, the inner one an entry per
    // parameter of that call.
    std::vector<std::vector<Triple>> batches;
};
