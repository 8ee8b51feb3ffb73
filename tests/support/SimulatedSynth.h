#pragma once

#include <JuceHeader.h>
#include <memory>
#include <vector>

#include "support/TestDeadline.h"
#include "support/VirtualMidiBackend.h"

/** A synthesizer on the virtual MIDI backend that speaks the hardware's protocol.

    It listens on one virtual output (the plug-in's data output, the synthesizer's MIDI in)
    and answers on one virtual input (the plug-in's data input). It keeps Single programs in
    banks 0 (edit buffers: program 0x40 the Single edit buffer, 0 to 15 the parts) and 1 to 8
    (A to H) and Multis in bank 0 (edit buffer) and bank 1, answers dump requests with
    checksummed 267-byte dumps, stores uploaded dumps, and records parameter and setup
    messages in order. It can answer late, stay silent, corrupt or truncate its answers,
    send dumps nobody asked for, and pace its answers at MIDI wire speed.

    Frames: F0 00 20 33 01 devid body [checksum] F7, checksum = (devid + body bytes) mod 128.
    It takes messages framed with its own device id or with 16 ("Omni"). */
class SimulatedSynth
{
public:
    using Bytes = std::vector<juce::uint8>;

    /** The confirmation time-out a test gives the plug-in's transfers when this synthesizer
        answers: the test-wide deadline, so that an answer that a loaded machine holds up for
        seconds is never taken for a silence (which would send the request again). A test
        that asks for a silence gives the transfers a short window of its own. */
    static constexpr int answerArrivesWithinMs = testDeadline::eventMs;

    SimulatedSynth (VirtualMidiBackend& backend,
                    const juce::String& listensOnOutput,
                    const juce::String& answersOnInput,
                    int deviceId = 0);
    ~SimulatedSynth();

    //==============================================================================
    /** The 256 data bytes of a program as the synthesizer holds it now. */
    Bytes getSingle (int bank, int program) const;
    Bytes getMulti (int bank, int program) const;
    void setSingle (int bank, int program, const Bytes& data);
    void setMulti (int bank, int program, const Bytes& data);

    /** The data a program holds before anything was uploaded: a pattern of its bank and
        number with a readable name ("Syn A005" style) at the name position. */
    static Bytes makeInitialSingle (int bank, int program);
    static Bytes makeInitialMulti (int bank, int program);

    //==============================================================================
    /** Frames a body; with checksum for dumps. */
    static juce::MidiMessage makeFrame (int deviceId, const Bytes& body, bool withChecksum);
    /** A Single (0x10) or Multi (0x11) dump of 256 data bytes. */
    static juce::MidiMessage makeDump (int type, int deviceId, int bank, int program, const Bytes& data);
    static int checksumOf (const juce::uint8* fromDeviceId, int numBytes);

    //==============================================================================
    /** What arrived, in order: SysEx parameter and setup messages (pages 0x70 to 0x74),
        controller and polyphonic-pressure messages. */
    std::vector<juce::MidiMessage> getParameterLog() const;
    /** Every dump request (0x30, 0x31) that arrived, answered or not: type, bank, program. */
    std::vector<Bytes> getRequests() const;
    int getNumUploads() const;            // dumps taken and stored
    int getNumRejectedUploads() const;    // dumps with a wrong length or checksum
    int getNumAnswers() const;            // dumps sent, unsolicited ones included
    int getDeviceId() const;

    /** Each waits until that many have arrived: false only when they did not within the
        test-wide deadline (support/TestDeadline.h). */
    bool waitForRequests (size_t count) const;
    bool waitForUploads (int count) const;
    bool waitForParameterLog (size_t count) const;

    //==============================================================================
    void setAnswerDelayMs (double delayMs);
    /** The first k requests from now on get no answer. */
    void setSilentForNextRequests (int k);
    void setAlwaysSilent (bool silent);
    /** The next n answers carry a wrong checksum / are cut short. */
    void setBadChecksumForNextAnswers (int n);
    void setTruncateNextAnswers (int n);
    /** Answers leave at 31,250 baud, 10 bits a byte, one after the other. */
    void setPaceAtWireSpeed (bool shouldPace);

    void sendUnsolicitedSingleDump (int bank, int program);
    void sendUnsolicitedMultiDump (int bank, int program);

    static constexpr int dumpSize = 267;
    static constexpr double wireMsPerByte = 10.0 * 1000.0 / 31250.0;

    struct State;

private:
    std::shared_ptr<State> state;
    VirtualMidiBackend& backend;
    juce::String listensOn;

    JUCE_DECLARE_NON_COPYABLE (SimulatedSynth)
};
