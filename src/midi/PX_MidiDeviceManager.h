#pragma once

#include <JuceHeader.h>
#include <map>
#include <memory>
#include <vector>

#include "core/bus/PX_MessageBroadcaster.h"
#include "core/utils/PX_CallbackGate.h"
#include "core/utils/PX_GatedChangeListener.h"
#include "midi/PX_HostMidiOutput.h"
#include "midi/PX_MidiInput.h"
#include "midi/PX_MidiInputCallback.h"
#include "midi/PX_MidiOutput.h"

class PX_SettingsState;

/** Owns every MIDI port of a plug-in instance: one per system input and output that existed
    when it was built, the host input, the host output and the on-screen keyboard input.

    It opens and closes system ports by device index (a position in a list of device names
    ending in "Disabled"), finds ports and their filters, routes outgoing messages, queues
    an error text in the settings record when a port fails to open, and turns the ports'
    status changes into MIDI-activity messages for the status line. It knows no roles;
    several roles may share one device, and so one port: every open is counted, and a port
    closes when the last of its opens is closed.

    Threads: opening, closing, startListening and the change callback run on the message
    thread; construction, destruction and stopListening on whichever thread the host builds
    or deletes the instance on. The port maps never change after construction, so the send
    operations (queue thread, SysEx job thread, message thread, audio thread) find their
    port without a lock; the ports order their producers themselves. The host input hands
    the host's blocks to its own thread, "Host MIDI Input", which calls the input callback. */
class PX_MidiDeviceManager : public PX_MessageBroadcaster,
                             public PX_GatedChangeListener
{
public:
    /** The ports are opened on the backend, which must outlive the manager. */
    PX_MidiDeviceManager (PX_MidiInputCallback* callback, PX_SettingsState& settings, PX_MidiBackend& backend);
    ~PX_MidiDeviceManager() override;

    /** From now on the ports' status changes become activity messages. Message thread: the
        framework's change broadcasters take their listeners there only, and an owner built
        on another thread calls this once it is whole. */
    void startListening();
    /** No status change reaches this manager any more. Any thread; the registrations are
        undone only on the message thread, elsewhere they go with the ports. */
    void stopListening();

    /** Opens the system input or output of that index, or counts one more open of a port
        already open. Null for the "Disabled" index, a negative index or one outside the
        list (no error text), and for a device that fails to open (an error text goes to
        the settings record). */
    PX_MidiInput* openInput (int index);
    PX_MidiOutput* openOutput (int index);

    /** Takes back one open of the port; the device closes when no open is left. Nothing
        for a port that is not open or an index without a port. */
    void closeInput (int index);
    void closeOutput (int index);
    /** Closes every system input whoever opened it and ends the host input's hand-off
        thread, so no input thread calls back any more; the owner calls it before the parts
        those callbacks reach go away. */
    void closeAllInputs();

    /** The port of a system device, open or not; null for an index without a port. */
    PX_MidiInput* getInput (int index) const;
    PX_MidiOutput* getOutput (int index) const;

    // clang-format off
    PX_MidiInput* getHostInput() noexcept               { return &hostInput; }
    PX_HostMidiOutput* getHostOutput() noexcept         { return &hostOutput; }
    PX_MidiInput* getKeyboardStateInput() noexcept      { return &keyboardInput; }
    // clang-format on

    /** The name at that position; "Disabled" for an empty name or a position outside. */
    juce::String getInputName (int index) const;
    juce::String getOutputName (int index) const;

    /** The first position of exactly that name (case-sensitive); -1 when absent. */
    int getInputId (const juce::String& name) const;
    int getOutputId (const juce::String& name) const;

    // clang-format off
    const juce::StringArray& getInputNames() const noexcept   { return inputNames; }
    const juce::StringArray& getOutputNames() const noexcept  { return outputNames; }
    // clang-format on

    /** Queues the message on the output port of that index (filtered there), open or not. */
    void sendMessageToOutDevice (const juce::MidiMessage& message, int index);
    /** Audio thread: queues MIDI clock or time code on the output port of that index. */
    void sendBlockOfMessageToOutDevice (const juce::MidiBuffer& block, int sampleRate, int index);
    void sendMessageToHost (const juce::MidiMessage& message);

    /** Filter flags of a system port (0 without a port) and of the host ports. */
    int getInputDeviceFilter (int index) const;
    int getOutputDeviceFilter (int index) const;
    // clang-format off
    int getHostInputFilter() const noexcept   { return hostInput.getFilterFlags(); }
    int getHostOutputFilter() const noexcept  { return hostOutput.getFilterFlags(); }
    // clang-format on

private:
    /** A port's status change, through the status gate: open only while listening. */
    void gatedChangeListenerCallback (juce::ChangeBroadcaster* source) override;

    static juce::String nameAt (const juce::StringArray& names, int index);
    void reportOpenFailure (const juce::String& errorText, const juce::String& deviceName);
    /** Every port whose changes the manager hears: the host's, the open ones and the keyboard's. */
    template <typename Visit>
    void forEachPort (Visit&& visit);

    PX_SettingsState& settings;
    const juce::Array<PX_MidiDeviceInfo> inputDevices, outputDevices;
    juce::StringArray inputNames, outputNames;
    std::map<int, std::unique_ptr<PX_MidiInput>> inputs;
    std::map<int, std::unique_ptr<PX_MidiOutput>> outputs;
    PX_MidiInput hostInput;
    PX_HostMidiOutput hostOutput;
    PX_MidiInput keyboardInput;
    std::vector<int> inputOpenCounts, outputOpenCounts;   // message thread only
    bool listening = false;                                // message thread only
    PX_CallbackGate statusGate;                            // open while listening; the notices pass it

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_MidiDeviceManager)
};
