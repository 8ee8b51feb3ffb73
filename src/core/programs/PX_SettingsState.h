#pragma once

#include <JuceHeader.h>
#include <atomic>

#include "core/programs/PX_LinkWatcher.h"
#include "core/programs/PX_SettingsView.h"

/** The settings record of one plug-in instance: open MIDI ports, synthesizer
    generation, device id, global channel, list row heights, view links, clock and
    time-code options, Defineables, panel destination, keyboard local and transpose,
    colour theme and window size.

    One recursive lock guards every field, the error queue and the error trigger's
    listener list; it is read and written from the message thread, the host's threads and
    job and MIDI threads. The setters store the value unchanged and send no notice: whoever
    changes the record from outside a page calls sendChangeMessage afterwards.

    Errors that happen while no window may be open (a port that failed, a generation
    change) wait in the error queue until the window's dialog handler fetches them. */
class PX_SettingsState : public juce::ChangeBroadcaster
{
public:
    PX_SettingsState() = default;

    /** Unchanged value: nothing happens. Else stores it and, when notify is true, queues
        the notice that the window must be reopened. */
    void setSynthType (int generation, bool notify);
    int getSynthType() const;
    /** Hears every change of the generation, which decides the bytes a link check compares;
        null stops the notices. */
    void setLinkWatcher (PX_LinkWatcher* watcher) noexcept { linkWatcher.store (watcher, std::memory_order_release); }
    /** The open window hands itself down while it is open and takes itself back (null)
        when it closes; see PX_SettingsView. */
    void setView (PX_SettingsView* openWindow) noexcept { view.store (openWindow, std::memory_order_release); }
    /** The open window, or null while none is. */
    PX_SettingsView* getView() const noexcept { return view.load (std::memory_order_acquire); }

    /** Queues the text for the window and announces it on the error trigger. */
    void addErrorMessage (const juce::String& text);
    /** Appends each queued text the target does not hold yet, empties the queue and
        returns whether the queue held anything. */
    bool getErrorMessages (juce::StringArray& target);
    void addErrorTriggerListener (juce::ChangeListener* listener);
    void removeErrorTriggerListener (juce::ChangeListener* listener);

    static juce::String getSynthTypeChangedNotice();

    //==============================================================================
    // clang-format off
    void setDeviceId (int v)                     { set (deviceId, juce::jlimit (0, 16, v)); } // 16: "Omni"
    int getDeviceId() const                      { return get (deviceId); }
    void setDataMidiInputId (int v)              { set (dataMidiInputId, v); }
    int getDataMidiInputId() const               { return get (dataMidiInputId); }
    void setDataMidiOutputId (int v)             { set (dataMidiOutputId, v); }
    int getDataMidiOutputId() const              { return get (dataMidiOutputId); }
    void setKeyboardMidiInputId (int v)          { set (keyboardMidiInputId, v); }
    int getKeyboardMidiInputId() const           { return get (keyboardMidiInputId); }
    void setClockMidiOutputId (int v)            { set (clockMidiOutputId, v); }
    int getClockMidiOutputId() const             { return get (clockMidiOutputId); }
    void setMTCMidiOutputId (int v)              { set (mtcMidiOutputId, v); }
    int getMTCMidiOutputId() const               { return get (mtcMidiOutputId); }
    // clang-format on

    /** The row-height settings count steps from a list's standard row height; the
        Settings page offers this range, and values read from outside are kept in it. */
    static constexpr int minRowHeight = -7;
    static constexpr int maxRowHeight = 7;

    // clang-format off
    void setSingleManagerRowHeight (int v)       { set (singleManagerRowHeight, v); }
    int getSingleManagerRowHeight() const        { return get (singleManagerRowHeight); }
    void setMultiManagerRowHeight (int v)        { set (multiManagerRowHeight, v); }
    int getMultiManagerRowHeight() const         { return get (multiManagerRowHeight); }
    void setMultipartManagerRowHeight (int v)    { set (multipartManagerRowHeight, v); }
    int getMultipartManagerRowHeight() const     { return get (multipartManagerRowHeight); }
    void setClipboardManagerRowHeight (int v)    { set (clipboardManagerRowHeight, v); }
    int getClipboardManagerRowHeight() const     { return get (clipboardManagerRowHeight); }
    void setUndoManagerRowHeight (int v)         { set (undoManagerRowHeight, v); }
    int getUndoManagerRowHeight() const          { return get (undoManagerRowHeight); }
    void setFileManagerRowHeight (int v)         { set (fileManagerRowHeight, v); }
    int getFileManagerRowHeight() const          { return get (fileManagerRowHeight); }

    void setMidiClockOffset (int v)              { set (midiClockOffset, v); }
    int getMidiClockOffset() const               { return get (midiClockOffset); }
    void setMidiTimecodeOffset (int v)           { set (midiTimecodeOffset, v); }
    int getMidiTimecodeOffset() const            { return get (midiTimecodeOffset); }
    /** The time-code frame-rate id; 99 takes the host's rate. */
    void setFrameRate (int v)                    { set (frameRate, v); }
    int getFrameRate() const                     { return get (frameRate); }
    void setAppSizeId (int v)                    { set (appSizeId, v); }
    int getAppSizeId() const                     { return get (appSizeId); }
    void setSliderDragStyle (int v)              { set (sliderDragStyle, v); }
    int getSliderDragStyle() const               { return get (sliderDragStyle); }
    void setColorThemeId (int v)                 { set (colorThemeId, v); }
    int getColorThemeId() const                  { return get (colorThemeId); }

    void setDef1Mode (int v)                     { set (def1Mode, dataByte (v)); }
    int getDef1Mode() const                      { return get (def1Mode); }
    void setDef2Mode (int v)                     { set (def2Mode, dataByte (v)); }
    int getDef2Mode() const                      { return get (def2Mode); }
    void setDef1Global (int v)                   { set (def1Global, dataByte (v)); }
    int getDef1Global() const                    { return get (def1Global); }
    void setDef2Global (int v)                   { set (def2Global, dataByte (v)); }
    int getDef2Global() const                    { return get (def2Global); }
    void setDef1Midi (int v)                     { set (def1Midi, dataByte (v)); }
    int getDef1Midi() const                      { return get (def1Midi); }
    void setDef2Midi (int v)                     { set (def2Midi, dataByte (v)); }
    int getDef2Midi() const                      { return get (def2Midi); }

    void setPanelDestination (int v)             { set (panelDestination, dataByte (v)); }
    int getPanelDestination() const              { return get (panelDestination); }
    void setKeybLocal (int v)                    { set (keybLocal, dataByte (v)); }
    int getKeybLocal() const                     { return get (keybLocal); }
    void setkeyboardTranspose (int v)            { set (keyboardTranspose, dataByte (v)); }
    int getkeyboardTranspose() const             { return get (keyboardTranspose); }

    void setAdjustInputMidiChannel (bool v)      { set (adjustInputMidiChannel, v); }
    bool getAdjustInputMidiChannel() const       { return get (adjustInputMidiChannel); }
    void setFileBrowserLinked (bool v)           { set (fileBrowserLinked, v); }
    bool getFileBrowserLinked() const            { return get (fileBrowserLinked); }
    void setEditPagesLinked (bool v)             { set (editPagesLinked, v); }
    bool getEditPagesLinked() const              { return get (editPagesLinked); }
    void setMidiClockFollowsSong (bool v)        { set (midiClockFollowsSong, v); }
    bool getMidiClockFollowsSong() const         { return get (midiClockFollowsSong); }
    void setMidiTimecodeFollowsSong (bool v)     { set (midiTimecodeFollowsSong, v); }
    bool getMidiTimecodeFollowsSong() const      { return get (midiTimecodeFollowsSong); }
    void reverseControlScrolling (bool v)        { set (reverseScrolling, v); }
    bool isControlScrollingReversed() const      { return get (reverseScrolling); }
    // clang-format on

    /** Also kept as an atomic, so the MIDI paths can read it without the lock. */
    void setGlobalMidiChannel (int channel);
    int getGlobalMidiChannel() const { return globalMidiChannel.load(); }

    /** The name the settings export saves under: the last settings file loaded. */
    void setSettingsName (const juce::String& v);
    juce::String getSettingsName() const;

    juce::CriticalSection& getLock() const noexcept { return lock; }

    static constexpr int maxErrorMessages = 100;

private:
    template <typename T>
    void set (T& field, T value)
    {
        const juce::ScopedLock sl (lock);
        field = value;
    }
    /** Values that go out as SysEx data bytes, whatever road they came by (a host state, a
        settings file, a message), are kept inside 0 to 127. */
    static int dataByte (int v) noexcept { return juce::jlimit (0, 127, v); }
    template <typename T>
    T get (const T& field) const
    {
        const juce::ScopedLock sl (lock);
        return field;
    }

    int deviceId = 0;
    int dataMidiInputId = 0;
    int dataMidiOutputId = 0;
    int keyboardMidiInputId = 0;
    int clockMidiOutputId = 0;
    int mtcMidiOutputId = 0;
    int singleManagerRowHeight = 0;
    int multiManagerRowHeight = 0;
    int multipartManagerRowHeight = 0;
    int clipboardManagerRowHeight = 0;
    int undoManagerRowHeight = 0;
    int fileManagerRowHeight = 0;
    int midiClockOffset = 0;
    int midiTimecodeOffset = 0;
    int frameRate = 99;
    int appSizeId = 0;
    int sliderDragStyle = 0;
    int colorThemeId = 0;
    int def1Mode = 0;
    int def2Mode = 0;
    int def1Global = 0;
    int def2Global = 0;
    int def1Midi = 0;
    int def2Midi = 0;
    int panelDestination = 1;
    int keybLocal = 1;
    int keyboardTranspose = 0;
    bool adjustInputMidiChannel = false;
    bool fileBrowserLinked = false;
    bool editPagesLinked = true;
    bool midiClockFollowsSong = true;
    bool midiTimecodeFollowsSong = false;
    bool reverseScrolling = false;
    int synthType = 0;
    std::atomic<int> globalMidiChannel { 0 };
    mutable juce::CriticalSection lock;
    juce::String settingsName { "newSettings" };
    juce::StringArray errorMessages;   // at most maxErrorMessages, the most recent
    juce::ChangeBroadcaster errorTrigger;
    std::atomic<PX_LinkWatcher*> linkWatcher { nullptr };
    std::atomic<PX_SettingsView*> view { nullptr };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_SettingsState)
};
