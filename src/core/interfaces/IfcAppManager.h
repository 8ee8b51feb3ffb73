#pragma once

#include <JuceHeader.h>

#include "core/types/PX_SharedIds.h"

class PX_Parameter;
class PX_ProgramManager;
class PX_LockFreeValueQueue;
class PX_IndexUsageBroadcaster;
class PX_MessageBroadcaster;
class PX_MessageListener;

/** The edit modes as IfcAppManager::setEditMode takes them and getEditMode gives them;
    plain ints, as the host state and the settings store the mode as a number. */
namespace editModes
{
    constexpr int single = 0;
    constexpr int multi = 1;
    constexpr int multiSingle = 2;   // Multi programs with the Single list beside them
}

/** The application manager as every other part of the plug-in sees it: the editing
    state, the producer entry of the value queue, the MIDI port roles, the building
    of the synthesizer's messages and the session binary.

    All channels are zero-based (0..15); parts are one-based (1..16), 0 meaning the
    Single or a Multi-wide value. */
class IfcAppManager
{
public:
    virtual ~IfcAppManager() = default;

    //==============================================================================
    // Editing state of the file browser and the on-screen keyboard
    virtual bool getShowAllKeyZones() = 0;
    virtual void setShowAllKeyZones (bool show) = 0;
    virtual int getActiveFavouriteFolderId() = 0;
    virtual void setActiveFavouriteFolderId (int id) = 0;
    /** The mask is stored with a leading "*". */
    virtual const juce::String& getFileNameMask() = 0;
    virtual void setFileNameMask (const juce::String& mask) = 0;
    virtual const int& getActiveFileFilterId() const = 0;
    virtual void setActiveFileFilterId (int id) = 0;
    virtual juce::String getFileFilterName (int fileFilterId) = 0;
    virtual int getFileFilterForEditPageId (int editPageId) = 0;
    /** Whether the active file type can be saved from that list (Single, Multipart
        or Multi list); null or any other list gives false. */
    virtual bool isFileFilterValidForSaving (PX_ProgramManager* list) = 0;
    /** -1 when the file type belongs to no edit page. */
    virtual int getEditPageIdForFileFilter (int fileFilterId) = 0;

    //==============================================================================
    virtual void setHostInputFilter (int flags) = 0;
    virtual void setHostOutputFilter (int flags) = 0;

    /** Queues the tempo control of the current edit mode, clamped to its range. */
    virtual void setTempo (double bpm, EventType parameterEventType) = 0;
    virtual double getTempo() = 0;
    virtual void setKeyboardTranspose (int transpose) = 0;
    virtual int getKeyboardTranspose() = 0;

    /** One of editModes: single, multi, multiSingle. */
    virtual void setEditMode (int mode) = 0;
    virtual int getEditMode() = 0;

    virtual int getActiveSingleProgramId() const = 0;
    /** Makes the Single the one the value queue mirrors; returns the index active before. */
    virtual int activateSingleProgram (int index) = 0;
    virtual int getActiveMultiProgramId() const = 0;
    /** Makes the Multi and its parts the ones the value queue mirrors; returns the index active before. */
    virtual int activateMultiProgram (int index) = 0;

    virtual int getActiveEditPage (int editMode) = 0;
    virtual void setActiveEditPage (int editMode, int page) = 0;

    //==============================================================================
    // Parts and MIDI channels
    virtual int getMidiChannelFromOneBasedMultipart (int part) = 0;
    virtual int getMidiChannelOfActiveMultipart() = 0;
    /** 0 in edit mode 0, else the active part 1..16. */
    virtual int getOneBasedMultipart() = 0;
    virtual void setOneBasedMultipart (int part) = 0;
    /** The lowest part listening on the channel; 0 in edit mode 0 or when none does. */
    virtual int getOneBasedMultipartOfMidiChannel (int channel) = 0;
    /** Selects the part on the synthesizer (Multi modes only). */
    virtual void changeHardwareMultipart (int part) = 0;

    virtual int getMasterVolume() = 0;
    virtual void setMasterVolume (int volume, bool send) = 0;

    /** A copy: the file jobs name the session on their own thread while the window, the
        host's state and the next save read the name on theirs. */
    virtual juce::String getActiveSessionName() = 0;
    /** Callable from any thread. */
    virtual void setActiveSessionName (const juce::String& name) = 0;
    virtual void setSessionEditState (bool edited) = 0;
    virtual bool isSessionEdited() = 0;

    //==============================================================================
    // Parameter path
    /** The one producer entry of the value queue; callable from any thread. */
    virtual void setParameterValue (const PX_Parameter& parameter) = 0;
    /** The value the handling accepted last; 0 for an index the queue does not hold. */
    virtual juce::uint8 getParameterValue (int vstIndex) = 0;
    /** The value the views show: the last one offered while it is still on its way to the
        handling, else the accepted one; 0 for an index the queue does not hold. */
    virtual juce::uint8 getShownParameterValue (int vstIndex) = 0;
    virtual bool isVocoderActive() = 0;

    /** Null after the manager has been prepared for shutdown. */
    virtual PX_LockFreeValueQueue* getValueQueue() = 0;
    virtual PX_IndexUsageBroadcaster& getIndexChecker() = 0;
    virtual juce::MidiKeyboardState& getMidiKeyboardState() = 0;
    virtual PX_MessageBroadcaster& getPartSoloResetter() = 0;

    virtual void outputMidiDefineableValues() = 0;
    /** True when the message carries the synthesizer's manufacturer and product header. */
    virtual bool isSysExMessageValid (const juce::MidiMessage& message) = 0;

    //==============================================================================
    // Session binary
    virtual void restoreSessionFromBinary (const juce::uint8* data, int size, bool clearUndo, bool loadMultis) = 0;
    virtual void getSessionDataAsBinary (juce::MemoryBlock& target) = 0;

    //==============================================================================
    // Messages and change notices
    /** Ownership of the message passes to the framework; handled on the message thread. */
    virtual void postMessageToAppManager (juce::Message* message) const = 0;
    virtual void addMessageListenerToAppManager (PX_MessageListener* listener) = 0;
    virtual void removeMessageListenerFromAppManager (PX_MessageListener* listener) = 0;
    virtual void addChangeListenerToAppManager (juce::ChangeListener* listener) = 0;
    virtual void removeChangeListenerFromAppManager (juce::ChangeListener* listener) = 0;
    virtual void sendChangeMessageFromAppManager() = 0;

    //==============================================================================
    // MIDI port roles; a negative device index clears the role
    virtual bool openKeyboardMidiInput (int deviceIndex, int filter) = 0;
    virtual bool openDataMidiInput (int deviceIndex, int filter) = 0;
    virtual bool openDataMidiOutput (int deviceIndex, bool toAllDeviceIds, int filter) = 0;
    virtual bool openMidiClockOutput (int deviceIndex) = 0;
    virtual bool openMTCOutput (int deviceIndex) = 0;

    //==============================================================================
    // The synthesizer's messages
    /** Puts type, bank and program in front of the data block, making a dump body. */
    virtual void createProgramDump (juce::MemoryBlock& block, int type, int bank, int program) = 0;
    /** data holds a whole message from 0xF0 to 0xF7. */
    virtual bool checkCheckSum (const juce::uint8* data, size_t length) = 0;
    /** Controller for numbers below 128, polyphonic pressure on number - 128 above. */
    virtual juce::MidiMessage createControllerMessage (int number, int channel, int value) = 0;
    virtual juce::MidiMessage createSysExMessage (const juce::MemoryBlock& body, int deviceId, bool checksum) = 0;

    //==============================================================================
    /** Undo and redo one step of the active program of the current edit mode. */
    virtual void performUndo() = 0;
    virtual void performRedo() = 0;
};
