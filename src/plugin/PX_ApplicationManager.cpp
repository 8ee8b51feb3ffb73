/*
 * Holds the editing state of one plug-in instance and translates between it, the synthesizer's
 * SysEx messages and the control values kept behind the router. The constructor looks up where the
 * tempo and part-channel controls sit in the catalogue, and the tempo and channel methods then
 * read and write through those positions. Control values travel through setParameterValue() to the
 * router, while mode, part and volume changes go out as SysEx framed with the device id from the
 * settings. The edit mode decides which part, tempo control and undo history the other methods
 * use. The router must exist before a value is read, and edited values are written back before it
 * shuts down.
 */
#include "librarian/lists/PX_ProgramManager.h"
#include "librarian/operations/PX_BatchProcessor.h"
#include "midi/PX_SysexDumpManager.h"
#include "plugin/lumoSynth.h"
#include "plugin/PX_ApplicationManager.h"
#include "plugin/PX_AudioProcessor.h"
#include "plugin/PX_ParameterRouter.h"

#include "catalogue/PX_HLControls.h"
#include "controls/lookandfeel/HL_LookAndFeel.h"
#include "core/programs/PX_Program.h"
#include "core/programs/PX_SettingsState.h"
#include "core/queue/PX_LockFreeValueQueue.h"
#include "core/queue/PX_Parameter.h"
#include "core/queue/PX_ValueQueueManager.h"
#include "core/utils/PX_NameText.h"
#include "librarian/files/PX_FileTypes.h"
#include "librarian/lists/PX_MultipartManager.h"
#include "librarian/lists/PX_MultiProgramManager.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "librarian/operations/PX_ProgramComparer.h"
#include "librarian/undo/PX_UndoCore.h"
#include "midi/PX_MidiDeviceManager.h"
#include "services/dialogs/PX_DialogHandler.h"

namespace
{
    /** The file type of each edit page's own files, by edit page id. */
    constexpr FileFilterId editPageFileFilters[] = {
        FileFilterId::osc,
        FileFilterId::control,
        FileFilterId::assign,
        FileFilterId::filter,
        FileFilterId::common,
        FileFilterId::equalizer,
        FileFilterId::lfo,
        FileFilterId::singleFx,
        FileFilterId::delayReverb,
        FileFilterId::delayReverb,
        FileFilterId::channelStrip,
        FileFilterId::osc,
        FileFilterId::settings,
        FileFilterId::defineables,
    };

    // The row count comes from the table itself, so a new edit page id without a row stops the
    // build at the assertion below. With the 14 rows here, the last id has to be 13.
    constexpr int numEditPageRows = (int) (sizeof (editPageFileFilters) / sizeof (editPageFileFilters[0]));
    static_assert (numEditPageRows == editPages::toInt (EditPageId::last) + 1, "one row per edit page id");
}

//==============================================================================
PX_ApplicationManager::PX_ApplicationManager (PX_AudioProcessor& p)
    : PX_GatedChangeListener (p.getMessageThreadGate()),
      PX_GatedMessageListener (p.getMessageThreadGate()),
      processor (p),
      root (p)
{
    // Parts count from 1, so a new instance starts on the first part. getOneBasedMultipart() still
    // answers 0 until the mode leaves Single.
    oneBasedMultipart.exchange (1);

    // Slot 0 stands for no part and keeps -1, so a part number indexes the table directly and
    // slots 1 to 16 hold the parts.
    for (int part = 0; part <= maxParts; ++part)
        partChannelVst[part] = part == 0 ? -1 : findVstIndex (34, part, pageCodes::multi);

    singleTempoVst = findVstIndex (144, 0, pageCodes::singleParameter);
    multiTempoVst = findVstIndex (144, 0, pageCodes::multiTempo);

    lookAndFeel = std::make_unique<HL_LookAndFeel>();

    // getValueQueue() and the value reads of this object dereference the router, so it is built
    // before the value queue manager, which receives this object.
    router = std::make_unique<PX_ParameterRouter> (processor, root, *this);

    valueQueueManager = std::make_unique<PX_ValueQueueManager> (processor, *this, processor.getControls().getQueuedPositions());
}

PX_ApplicationManager::~PX_ApplicationManager()
{
    // the processor normally calls prepareShutdown first; without it the queue's thread
    // must still stop before the handlers it calls disappear
    router.reset();
    // Left to the member order, this one would be destroyed before the router, because it is
    // declared after it. The explicit resets turn that round.
    valueQueueManager.reset();
    lookAndFeel.reset();
}

//==============================================================================
bool PX_ApplicationManager::getShowAllKeyZones() { return showAllKeyZones; }
void PX_ApplicationManager::setShowAllKeyZones (bool show)
{
    const juce::ScopedLock sl (managerLock);
    showAllKeyZones = show;
}
int PX_ApplicationManager::getActiveFavouriteFolderId() { return activeFavouriteFolderId; }
void PX_ApplicationManager::setActiveFavouriteFolderId (int id)
{
    const juce::ScopedLock sl (managerLock);
    activeFavouriteFolderId = id;
}
const juce::String& PX_ApplicationManager::getFileNameMask() { return fileNameMask; }

// Stores the mask with a leading star, so ".abc" is kept as "*.abc" and an empty mask as "*". Pass
// the bare ending: a mask read back from getFileNameMask() would gain a second star.
void PX_ApplicationManager::setFileNameMask (const juce::String& mask)
{
    const juce::ScopedLock sl (managerLock);
    fileNameMask = "*" + mask;
}

const int& PX_ApplicationManager::getActiveFileFilterId() const { return activeFileFilterId; }
void PX_ApplicationManager::setActiveFileFilterId (int id)
{
    const juce::ScopedLock sl (managerLock);
    activeFileFilterId = id;
}

// An id that has no row in the file type table gives an empty name.
juce::String PX_ApplicationManager::getFileFilterName (int id)
{
    if (auto* row = fileTypes::find (id))
        return row->name;

    return {};
}

// A negative id or one past the table falls back to the osc type instead of reading outside the
// array. The relation is not one to one: ids 8 and 9 both give delayReverb, and ids 0 and 11 both
// give osc.
int PX_ApplicationManager::getFileFilterForEditPageId (int editPageId)
{
    return fileFilters::toInt (juce::isPositiveAndBelow (editPageId, numEditPageRows) ? editPageFileFilters[editPageId]
                                                                                      : FileFilterId::osc);
}

// Saving needs a known active type and a list of the kind that type is saved from, so an unknown
// filter id is refused for every list.
bool PX_ApplicationManager::isFileFilterValidForSaving (PX_ProgramManager* list)
{
    auto* row = fileTypes::find (activeFileFilterId);
    return row != nullptr && row->isSavedFrom (fileTypes::listOf (list));
}

int PX_ApplicationManager::getEditPageIdForFileFilter (int id)
{
    auto* row = fileTypes::find (id);

    if (row == nullptr)
        return -1;

    // One file type serves both delay/reverb pages, but its row can name just the Single's. The
    // edit mode picks the page here, and both Multi modes get the Multi's.
    if (row->editPage == EditPageId::singleDelRev)
        return editPages::toInt (getEditMode() == editModes::single ? EditPageId::singleDelRev : EditPageId::multiDelRev);

    return editPages::toInt (row->editPage);
}

//==============================================================================
// clang-format off
int PX_ApplicationManager::getEditMode()                       { return editMode.load(); }
int PX_ApplicationManager::getActiveSingleProgramId() const    { return activeSingleProgramId.load(); }
int PX_ApplicationManager::getActiveMultiProgramId() const     { return activeMultiProgramId.load(); }
// clang-format on

int PX_ApplicationManager::getActiveEditPage (int mode)
{
    // The multi and multiSingle modes share one remembered page, so switching between these two
    // keeps the page. An unknown mode reads as page 0.
    if (mode == editModes::single) return editPageSingleMode;
    if (mode == editModes::multi || mode == editModes::multiSingle) return editPageMultiModes;
    return 0;
}

void PX_ApplicationManager::setActiveEditPage (int mode, int page)
{
    const juce::ScopedLock sl (managerLock);

    if (mode == editModes::single)
        editPageSingleMode = page;
    else if (mode == editModes::multi || mode == editModes::multiSingle)
        editPageMultiModes = page;
}

void PX_ApplicationManager::setEditMode (int mode)
{
    auto& singles = processor.getSingleProgramManager();
    auto& multis = processor.getMultiProgramManager();

    // Both lists file their scroll position under the mode being left, so this has to happen
    // before editMode takes the new value.
    singles.cacheVerticalListBoxPosition (getEditMode());
    multis.cacheVerticalListBoxPosition (getEditMode());

    editMode.exchange (mode);

    const char* body = nullptr; // one of the play-mode bodies

    // Each known mode leaves one of the two program lists subscribed to this object's messages:
    // the Singles in Single mode, the Multis in the other two. The case also picks the SysEx body
    // sent at the end.
    switch (mode)
    {
        case editModes::single:
            addMessageListener (&singles);
            removeMessageListener (&multis);
            body = lumoSynth::gSysExParam_SingleMode;
            break;
        case editModes::multi:
            removeMessageListener (&singles);
            addMessageListener (&multis);
            body = lumoSynth::gSysExParam_MultiMode;
            break;
        case editModes::multiSingle:
            removeMessageListener (&singles);
            addMessageListener (&multis);
            body = lumoSynth::gSysExParam_MultiSingleMode;
            break;
        default:
            return;
    }

    // What the pages show, and so the program being compared, changes with the mode: Single
    // mode shows the active Single again, which no row activation announces.
    processor.getProgramComparer().followProgramShown();

    sendToHostAndData (createSysExMessage (bodyFromHex (body), readSettingsDeviceId(), false), true, true);
}

//==============================================================================
int PX_ApplicationManager::getOneBasedMultipart()
{
    return getEditMode() == editModes::single ? 0 : oneBasedMultipart.load();
}

// The part is stored before the queue's listeners are told, so a listener that asks for the active
// part gets the new one. The notice goes out even when the part is unchanged.
void PX_ApplicationManager::setOneBasedMultipart (int part)
{
    oneBasedMultipart.exchange (part);

    if (auto* q = router->getValueQueue())
        q->sendChangeMessage();
}

int PX_ApplicationManager::getMidiChannelFromOneBasedMultipart (int part)
{
    // Part 0 is what getOneBasedMultipart() reports in Single mode, so passing its result straight
    // in yields the global channel there.
    if (part <= 0)
        return processor.getSettings().getGlobalMidiChannel();

    const int index = partChannelVstIndex (part);
    // A part without a channel control gives 0 here, since -1 is not a position that can be read.
    return index < 0 ? 0 : (int) getParameterValue (index);
}

int PX_ApplicationManager::getMidiChannelOfActiveMultipart()
{
    return getMidiChannelFromOneBasedMultipart (getOneBasedMultipart());
}

int PX_ApplicationManager::getOneBasedMultipartOfMidiChannel (int channel)
{
    if (getEditMode() == editModes::single)
        return 0;

    // The search runs upward and stops at the first match: if parts 1 and 3 are both on the
    // channel asked for, the answer is 1. The 0 at the end means that no part listens on it, the
    // same answer as in Single mode.
    const int numParts = processor.getNumMultiparts();

    for (int part = 1; part <= numParts; ++part)
    {
        const int index = partChannelVstIndex (part);
        const int partChannel = index < 0 ? 0 : (int) getParameterValue (index);

        if (partChannel == channel)
            return part;
    }

    return 0;
}

void PX_ApplicationManager::changeHardwareMultipart (int part)
{
    // Parts count from 1 here but from 0 in the message, so part 1 is sent as 0. Nothing is sent
    // in Single mode or without an active Multi.
    if (getActiveMultiProgramId() >= 0 && getEditMode() != editModes::single)
        sendToHostAndData (createSysExMessage (bodyFromHex (lumoSynth::gSysExParam_SelectMultipart, part - 1), readSettingsDeviceId(), false), true, true);
}

//==============================================================================
int PX_ApplicationManager::getMasterVolume() { return masterVolume.load(); }

void PX_ApplicationManager::setMasterVolume (int volume, bool send)
{
    volume = juce::jlimit (0, 127, volume); // it goes out as a SysEx data byte
    // The clamped value is stored even when send is false, which lets a caller take over a volume
    // without a message going out. A request for 200 is stored, and sent, as 127.
    masterVolume.store (volume);

    if (send)
        sendToHostAndData (createSysExMessage (bodyFromHex (lumoSynth::gSysExParam_MasterVolume, volume), readSettingsDeviceId(), false), true, true);
}

juce::String PX_ApplicationManager::getActiveSessionName()
{
    // The return value is copied while the lock is still held, so the caller owns its text and
    // setActiveSessionName() can replace the member afterwards.
    const juce::ScopedLock sl (managerLock);
    return sessionName;
}

void PX_ApplicationManager::setActiveSessionName (const juce::String& name)
{
    // The name comes from a file's name or a host's state and goes into every saved state.
    // The lock keeps a reader on another thread from copying the old text as it is freed.
    const auto cleaned = PX_NameText::clean (name);
    {
        // The inner block ends the lock before the listeners are notified, so the notice is not
        // sent with the manager lock held.
        const juce::ScopedLock sl (managerLock);
        sessionName = cleaned;
    }

    if (auto* q = router->getValueQueue())
        q->sendChangeMessage();
}

void PX_ApplicationManager::setSessionEditState (bool edited)
{
    // The change notice follows on every call, also when the flag already had this value.
    sessionEdited.exchange (edited ? 1 : 0);
    sendChangeMessage();
}

bool PX_ApplicationManager::isSessionEdited() { return sessionEdited.load() != 0; }

//==============================================================================
int PX_ApplicationManager::tempoVstIndex()
{
    // The multi and multiSingle modes share the Multi's tempo control. The result is -1 when the
    // catalogue has no such control, and callers have to cope with that.
    return getEditMode() == editModes::single ? singleTempoVst : multiTempoVst;
}

int PX_ApplicationManager::partChannelVstIndex (int part) const
{
    // Parts 0 to 16 come from the table filled in the constructor, with part 0 giving -1. Other
    // numbers take the slower catalogue search.
    return juce::isPositiveAndNotGreaterThan (part, maxParts) ? partChannelVst[part] : findVstIndex (34, part, pageCodes::multi);
}

double PX_ApplicationManager::getTempo()
{
    const int index = tempoVstIndex();
    int offset = 0, maximum = 127;
    double minimum = 0, maxValue = 127;

    if (! getControlRange (index, offset, maximum, minimum, maxValue))
        return 0.0;

    // The stored value counts up from the control's offset, which stands for its minimum. With
    // offset 0 and minimum 60, for instance, a stored 60 reads as 120 bpm. Without a tempo control
    // the method has already returned 0.
    return (double) ((int) getParameterValue (index) - offset + (int) minimum);
}

void PX_ApplicationManager::setTempo (double bpm, EventType parameterEventType)
{
    const int index = tempoVstIndex();
    int offset = 0, maximum = 127;
    double minimum = 0, maxValue = 127;
    int value = 0;

    // This is the inverse of getTempo(): clamp first, then count from the minimum. With offset 0
    // and a range of 60 to 187, for instance, 120.4 bpm gives 60 and 250 bpm is clamped to 187 and
    // gives 127. The minimum is cut to an integer in both methods so that they agree.
    if (getControlRange (index, offset, maximum, minimum, maxValue))
        value = juce::roundToInt (juce::jlimit (minimum, maxValue, bpm) - (double) (int) minimum) + offset;

    // A host tempo outside the control's range would differ from the stored tempo on every
    // block; once the clamped value is queued, offering it again would only mark the program
    // edited over and over, so the host's repeats of a value already asked for are dropped.
    if (parameterEventType == EventType::hostMidiInput && index >= 0)
        if (auto* q = router->getValueQueue())
            if (q->getInputCacheValue ((unsigned int) index) == value && (int) getParameterValue (index) == value)
                return;

    // without a tempo control there is nothing to set (an event for no control would land on
    // the Single's first parameter)
    if (index < 0)
        return;

    setParameterValue (PX_Parameter ((unsigned int) index, value, parameterEventType));
}

void PX_ApplicationManager::setKeyboardTranspose (int transpose)
{
    const int index = findVstIndex (66, 1, pageCodes::multi);

    // From a host state or a message: it goes out as a SysEx data byte, so it is kept
    // inside 0 to 127 before it is stored.
    transpose = juce::jlimit (0, 127, transpose);

    // The index is converted to unsigned for the event, so -1 must not get this far.
    if (index >= 0)
        setParameterValue (PX_Parameter ((unsigned int) index, transpose, EventType::globalSetting));

    // The settings take the clamped value even when the catalogue has no transpose control, and
    // getKeyboardTranspose() reads it from there.
    processor.getSettings().setkeyboardTranspose (transpose);
}

int PX_ApplicationManager::getKeyboardTranspose()
{
    return processor.getSettings().getkeyboardTranspose();
}

//==============================================================================
int PX_ApplicationManager::vstToMidiValue (int vstIndex, float hostValue)
{
    int offset = 0, maximum = 127;
    double minimum = 0, maxValue = 127;

    if (! getControlRange (vstIndex, offset, maximum, minimum, maxValue))
        return 0;

    // Spreads the host's 0 to 1 over the control's MIDI span and rounds to the nearest step: with
    // offset 10 and maximum 20, 0.5 gives 15. The host value is not clamped here, so the caller
    // keeps it within 0 to 1.
    return offset + juce::roundToInt (hostValue * (float) (maximum - offset));
}

float PX_ApplicationManager::midiToVstValue (int vstIndex, int value)
{
    int offset = 0, maximum = 127;
    double minimum = 0, maxValue = 127;

    // A control whose maximum equals its offset has a single position, and the division below
    // would be by zero, so it reports 0.
    if (! getControlRange (vstIndex, offset, maximum, minimum, maxValue) || maximum == offset)
        return 0.0f;

    // Undoes vstToMidiValue(): with offset 10 and maximum 20, the value 15 gives 0.5 again.
    return (float) (value - offset) / (float) (maximum - offset);
}

double PX_ApplicationManager::midiValueToDoubleValue (int vstIndex, int value)
{
    int offset = 0, maximum = 127;
    double minimum = 0, maxValue = 127;

    if (! getControlRange (vstIndex, offset, maximum, minimum, maxValue))
        return 0.0;

    // Gives the value in the control's own units by the same rule as getTempo(). With offset 0 and
    // minimum -64, for instance, 0 becomes -64 and 64 becomes 0.
    return (double) (value + (int) minimum - offset);
}

//==============================================================================
int PX_ApplicationManager::numQueuedControls() const
{
    return processor.getControls().numQueuedControls;
}

// Parameter number, part and page code are packed into one key for the catalogue lookup, so the
// same parameter number on another part or page is a different control. Check the result for -1
// before using it as a position.
int PX_ApplicationManager::findVstIndex (int parameter, int part, int pageCode) const
{
    return processor.getControls().getVstIndexOfEncodedIndex (
        PX_CtrlPropertySet::encodeCtrlIndex ((juce::uint16) parameter, part, pageCode));
}

bool PX_ApplicationManager::getControlRange (int vstIndex, int& midiOffset, int& midiMaximum,
                                             double& minimum, double& maximum) const
{
    // only queued controls have a value to convert
    if (! juce::isPositiveAndBelow (vstIndex, numQueuedControls()))
        return false;

    // The four outputs are written together and just on success. After a false return the caller's
    // variables still hold what it put there.
    const auto& set = processor.getControls().get (vstIndex);
    midiOffset = set.midiOffset;
    midiMaximum = set.midiMaximum;
    minimum = set.getMinimum();
    maximum = set.getMaximum();
    return true;
}

bool PX_ApplicationManager::isVocoderActive()
{
    // In Single mode the part is 0, in the Multi modes it is the active part, so the answer
    // follows the part being edited.
    const int index = findVstIndex (167, getOneBasedMultipart(), pageCodes::singleParameter);

    if (index < 0)
        return false;

    // The control's lowest position, its MIDI offset, counts as off and any other value as active.
    // Comparing with 0 would be wrong for a control whose offset is not 0.
    return (int) getParameterValue (index) != processor.getControls().get (index).midiOffset;
}

//==============================================================================
// clang-format off
HL_LookAndFeel& PX_ApplicationManager::getHLLookAndFeel()                { return *lookAndFeel; }
PX_LockFreeValueQueue* PX_ApplicationManager::getValueQueue()            { return router->getValueQueue(); }
PX_IndexUsageBroadcaster& PX_ApplicationManager::getIndexChecker()       { return indexChecker; }
juce::MidiKeyboardState& PX_ApplicationManager::getMidiKeyboardState()   { return keyboardState; }
PX_MessageBroadcaster& PX_ApplicationManager::getPartSoloResetter()      { return partSoloResetter; }
// clang-format on

void PX_ApplicationManager::postMessageToAppManager (juce::Message* message) const
{
    postThroughGate (message);
}

// clang-format off
void PX_ApplicationManager::addMessageListenerToAppManager (PX_MessageListener* l)      { addMessageListener (l); }
void PX_ApplicationManager::removeMessageListenerFromAppManager (PX_MessageListener* l) { removeMessageListener (l); }
void PX_ApplicationManager::addChangeListenerToAppManager (juce::ChangeListener* l)     { addChangeListener (l); }
void PX_ApplicationManager::removeChangeListenerFromAppManager (juce::ChangeListener* l){ removeChangeListener (l); }
void PX_ApplicationManager::sendChangeMessageFromAppManager()                           { sendChangeMessage(); }
// clang-format on

void PX_ApplicationManager::buttonClicked (juce::Button*)
{
    // The button is not looked at: whichever one this object listens to closes the same dialog.
    processor.getDialogHandler().closeDialog (20);
}

//==============================================================================
void PX_ApplicationManager::performUndo()
{
    // The history used is that of the program being edited: the active Single in Single mode, the
    // active Multi in both other modes, also while one of its parts is being edited.
    const int mode = getEditMode();
    const int program = mode == editModes::single ? getActiveSingleProgramId() : getActiveMultiProgramId();
    processor.getUndoCore().performUndo (program, 1, true);
}

void PX_ApplicationManager::performRedo()
{
    // The program is chosen exactly as in performUndo(), so a redo reaches the history the undo
    // worked on as long as mode and active program stay the same.
    const int mode = getEditMode();
    const int program = mode == editModes::single ? getActiveSingleProgramId() : getActiveMultiProgramId();
    processor.getUndoCore().performRedo (program, 1, true);
}

//==============================================================================
void PX_ApplicationManager::prepareShutdown()
{
    // The edited values live in the router's queue, so they are written back into the programs
    // before shutDown() on the router ends the queue. In the other order they would be lost.
    writeBackActiveProgramsForShutdown();

    router->shutDown();
}

//==============================================================================
// the parameter path lives in the router
// clang-format off
void PX_ApplicationManager::setParameterValue (const PX_Parameter& parameter) { router->setParameterValue (parameter); }
juce::uint8 PX_ApplicationManager::getParameterValue (int vstIndex)           { return router->getParameterValue (vstIndex); }
juce::uint8 PX_ApplicationManager::getShownParameterValue (int vstIndex)      { return router->getShownParameterValue (vstIndex); }
// clang-format on
