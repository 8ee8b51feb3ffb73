// Minimal definitions that keep the plug-in linking while the parts this class talks to
// are still being written; each group moves to its own file as they arrive.

#include "core/PX_ApplicationManager.h"

#include "controls/HL_LookAndFeel.h"
#include "core/PX_LockFreeValueQueue.h"
#include "core/PX_Parameter.h"
#include "core/PX_ValueQueueManager.h"

// The queue is created and configured before its pointer is published, and the queue manager comes
// last.
PX_ApplicationManager::PX_ApplicationManager (IfcProcessor& p) : processor (p)
{
    oneBasedMultipart.exchange (1);
    lookAndFeel = std::make_unique<HL_LookAndFeel>();
    valueQueue = std::make_unique<PX_LockFreeValueQueue> (6, this);
    valueQueue->eventSize = 20;
    valueQueue->setListenerCallLapTime (50);
    // Published only after the event size and lap time are set, so getValueQueue cannot hand out a
    // queue that is still being configured.
    queuePointer.store (valueQueue.get());
    // The queue manager stores references to the processor and to this object, so both must
    // outlive it.
    valueQueueManager = std::make_unique<PX_ValueQueueManager> (processor, *this);
}

// The published pointer is cleared before the queue is deleted. In the opposite order
// getValueQueue could return a queue that no longer exists. A pointer fetched earlier is not
// protected by this, so callers should not keep one across shutdown.
PX_ApplicationManager::~PX_ApplicationManager()
{
    queuePointer.store (nullptr);
    valueQueue.reset();
}

bool PX_ApplicationManager::getShowAllKeyZones() { return showAllKeyZones; }
void PX_ApplicationManager::setShowAllKeyZones (bool s) { showAllKeyZones = s; }
int PX_ApplicationManager::getActiveFavouriteFolderId() { return activeFavouriteFolderId; }
void PX_ApplicationManager::setActiveFavouriteFolderId (int id) { activeFavouriteFolderId = id; }
// Returns a reference to the member, so a caller that holds on to it sees the text change with the
// next setFileNameMask. Copy it where the old mask is still needed.
const juce::String& PX_ApplicationManager::getFileNameMask() { return fileNameMask; }
// The argument is the ending without a wildcard: ".syx" is stored as "*.syx", and an empty
// argument gives "*", which matches every name. Passing a mask that already has the star would
// double it.
void PX_ApplicationManager::setFileNameMask (const juce::String& m) { fileNameMask = "*" + m; }
// This too is a reference to the member and follows later calls of setActiveFileFilterId.
const int& PX_ApplicationManager::getActiveFileFilterId() const { return activeFileFilterId; }
void PX_ApplicationManager::setActiveFileFilterId (int id) { activeFileFilterId = id; }
juce::String PX_ApplicationManager::getFileFilterName (int) { return {}; }
int PX_ApplicationManager::getFileFilterForEditPageId (int) { return 0; }
bool PX_ApplicationManager::isFileFilterValidForSaving (PX_ProgramManager*) { return false; }
bool PX_ApplicationManager::isFileFilterForBlockFiles() { return false; }
juce::String PX_ApplicationManager::getEditPageName (int) { return {}; }
int PX_ApplicationManager::getEditPageIdForFileFilter (int) { return -1; }
void PX_ApplicationManager::setHostInputFilter (int) {}
void PX_ApplicationManager::setHostOutputFilter (int) {}
void PX_ApplicationManager::setTempo (double, int) {}
double PX_ApplicationManager::getTempo() { return 0.0; }
void PX_ApplicationManager::setKeyboardTranspose (int) {}
int PX_ApplicationManager::getKeyboardTranspose() { return 0; }
void PX_ApplicationManager::setEditMode (int m) { editMode.exchange (m); }
int PX_ApplicationManager::getEditMode() { return editMode.load(); }
int PX_ApplicationManager::getActiveSingleProgramId() const { return activeSingleProgramId.load(); }
// Returns the id that was active before, not the new one: with 3 active, a call with 7 returns 3
// and leaves 7 active. The exchange does both in one atomic step, so two threads cannot be given
// the same predecessor. activateMultiProgram works the same way.
int PX_ApplicationManager::activateSingleProgram (int i) { return activeSingleProgramId.exchange (i); }
int PX_ApplicationManager::getActiveMultiProgramId() const { return activeMultiProgramId.load(); }
int PX_ApplicationManager::activateMultiProgram (int i) { return activeMultiProgramId.exchange (i); }
int PX_ApplicationManager::getActiveEditPage (int) { return 0; }
void PX_ApplicationManager::setActiveEditPage (int, int) {}
int PX_ApplicationManager::getMidiChannelFromOneBasedMultipart (int) { return 0; }
int PX_ApplicationManager::getMidiChannelOfActiveMultipart() { return 0; }
int PX_ApplicationManager::getMidiChannelFromVstIndex (int) { return 0; }
// Edit mode 0 hides the stored part and answers 0; in other modes the stored number is returned.
// After setOneBasedMultipart (5) the answer is 0 in mode 0 and 5 in mode 1, so the selection
// survives a change of mode. Code that uses the result as a part number has to allow for 0.
int PX_ApplicationManager::getOneBasedMultipart() { return getEditMode() == 0 ? 0 : oneBasedMultipart.load(); }
void PX_ApplicationManager::setOneBasedMultipart (int p) { oneBasedMultipart.exchange (p); }
int PX_ApplicationManager::getOneBasedMultipartOfMidiChannel (int) { return 0; }
void PX_ApplicationManager::changeHardwareMultipart (int) {}
int PX_ApplicationManager::getMasterVolume() { return masterVolume.load(); }
// Only stores the value; the second argument has no effect here.
void PX_ApplicationManager::setMasterVolume (int v, bool) { masterVolume.store (v); }
const juce::String& PX_ApplicationManager::getActiveSessionName() { return sessionName; }
void PX_ApplicationManager::setActiveSessionName (const juce::String& n) { sessionName = n; }
// The flag is stored before listeners are told, so a callback that asks isSessionEdited gets the
// new state. The notice goes out on every call, even when the state stays the same, and JUCE may
// merge several pending notices into one callback.
void PX_ApplicationManager::setSessionEditState (bool e) { sessionEdited.exchange (e ? 1 : 0); sendChangeMessage(); }
bool PX_ApplicationManager::isSessionEdited() { return sessionEdited.load() != 0; }
void PX_ApplicationManager::setParameterValue (const PX_Parameter&) {}
juce::uint8 PX_ApplicationManager::getParameterValue (int) { return 0; }
float PX_ApplicationManager::getParamVstValue (int) { return 0.0f; }
bool PX_ApplicationManager::isVocoderActive() { return false; }
// The object is created in the constructor and owned here. Components that use it must let go of
// it before the manager is destroyed.
HL_LookAndFeel& PX_ApplicationManager::getHLLookAndFeel() { return *lookAndFeel; }
// Null once prepareShutdown or the destructor has run, so callers must test the result.
PX_LockFreeValueQueue* PX_ApplicationManager::getValueQueue() { return queuePointer.load(); }
PX_IndexUsageBroadcaster& PX_ApplicationManager::getIndexChecker() { return indexChecker; }
juce::MidiKeyboardState& PX_ApplicationManager::getMidiKeyboardState() { return keyboardState; }
PX_MessageBroadcaster& PX_ApplicationManager::getPartSoloResetter() { return partSoloResetter; }
void PX_ApplicationManager::outputMidiDefineableValues() {}
bool PX_ApplicationManager::isSysExMessageValid (const juce::MidiMessage&) { return false; }
void PX_ApplicationManager::restoreSessionFromBinary (const juce::uint8*, int, bool, bool) {}
void PX_ApplicationManager::getSessionDataAsBinary (juce::MemoryBlock&) {}
// The message must be allocated with new and not touched afterwards, because the JUCE message
// queue takes it over and deletes it. It is handled later, in handleMessage on the message thread.
void PX_ApplicationManager::postMessageToAppManager (juce::Message* m) const { const_cast<PX_ApplicationManager*> (this)->postMessage (m); }
void PX_ApplicationManager::addMessageListenerToAppManager (PX_MessageListener* l) { addMessageListener (l); }
void PX_ApplicationManager::removeMessageListenerFromAppManager (PX_MessageListener* l) { removeMessageListener (l); }
void PX_ApplicationManager::addChangeListenerToAppManager (juce::ChangeListener* l) { addChangeListener (l); }
void PX_ApplicationManager::removeChangeListenerFromAppManager (juce::ChangeListener* l) { removeChangeListener (l); }
void PX_ApplicationManager::sendChangeMessageFromAppManager() { sendChangeMessage(); }
bool PX_ApplicationManager::openKeyboardMidiInput (int, int) { return false; }
bool PX_ApplicationManager::openDataMidiInput (int, int) { return false; }
bool PX_ApplicationManager::openDataMidiOutput (int, bool, int) { return false; }
bool PX_ApplicationManager::openMidiClockOutput (int) { return false; }
bool PX_ApplicationManager::openMTCOutput (int) { return false; }
void PX_ApplicationManager::createProgramDump (juce::MemoryBlock&, int, int, int) {}
bool PX_ApplicationManager::checkCheckSum (const juce::uint8*, size_t) { return false; }
// A default juce::MidiMessage is an empty SysEx message and not a null object, so callers receive
// something well formed that carries no data.
juce::MidiMessage PX_ApplicationManager::createControllerMessage (int, int, int) { return {}; }
juce::MidiMessage PX_ApplicationManager::createSysExMessage (const juce::MemoryBlock&, int, bool) { return {}; }
void PX_ApplicationManager::performUndo() {}
void PX_ApplicationManager::performRedo() {}
int PX_ApplicationManager::preProcessParemeterValueChange (PX_LockFreeValueQueue*, unsigned int, int, int) { return 0; }
int PX_ApplicationManager::handleParameterValueChange (PX_LockFreeValueQueue*, unsigned int, int, int) { return 4; }
void PX_ApplicationManager::handleUnQueuedParameter (PX_LockFreeValueQueue*, unsigned int, int, int) {}
void PX_ApplicationManager::handleMidiInputMessages (PX_MidiInput*, const juce::MidiMessage&) {}
void PX_ApplicationManager::changeListenerCallback (juce::ChangeBroadcaster*) {}
void PX_ApplicationManager::buttonClicked (juce::Button*) {}
void PX_ApplicationManager::handleMessage (const juce::Message&) {}
// Releases the queue ahead of destruction, in the destructor's order. The destructor can still run
// afterwards, since clearing a null pointer and resetting an empty owner do nothing.
void PX_ApplicationManager::prepareShutdown() { queuePointer.store (nullptr); valueQueue.reset(); }
int PX_ApplicationManager::vstToMidiValue (int, float) { return 0; }
float PX_ApplicationManager::midiToVstValue (int, int) { return 0.0f; }
double PX_ApplicationManager::midiValueToDoubleValue (int, int) { return 0.0; }
