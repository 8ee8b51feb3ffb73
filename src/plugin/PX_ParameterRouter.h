#pragma once

#include <JuceHeader.h>
#include <atomic>
#include <memory>
#include <mutex>

#include "core/interfaces/IfcProcessor.h"
#include "core/queue/PX_ValueQueueCallback.h"

class PX_ApplicationManager;
class PX_AudioProcessor;
class PX_LockFreeValueQueue;
class PX_Parameter;
class PX_Program;

/** Carries every parameter change of one plug-in instance from its producer to the
    synthesizer, the host, the undo history and the meters.

    Owns the value queue. Producers (the window, host automation, MIDI input, undo) offer
    events through setParameterValue; the queue's "Queue Thread" hands them back to the
    callbacks here, which write the active program, build the message for the control and
    send it where the event type says.

    Threads: setParameterValue and the value reads run on any thread (the audio thread
    among them) and never take a lock; the queue callbacks run on the "Queue Thread" only;
    holds are begun and ended by the message thread's activations. */
class PX_ParameterRouter : public PX_ValueQueueCallback
{
public:
    /** The processor for the programs, lists and devices; its concrete type for the open
        window; the manager for the editing state and the messages it builds and sends. */
    PX_ParameterRouter (IfcProcessor& processor, PX_AudioProcessor& root, PX_ApplicationManager& manager);
    ~PX_ParameterRouter() override;

    //==============================================================================
    /** The producer entry: offers the events to the queue, or parks them while a hold
        rebuilds the queue. Never blocks. */
    void setParameterValue (const PX_Parameter& parameter);
    juce::uint8 getParameterValue (int vstIndex);
    juce::uint8 getShownParameterValue (int vstIndex);

    /** The queue, or nullptr once shut down. */
    PX_LockFreeValueQueue* getValueQueue() const noexcept;

    /** From here on nothing is offered any more; waits for the producers already inside,
        then stops the queue (which goes with the router). */
    void shutDown();

    //==============================================================================
    /** While a hold lasts, producers park their events instead of offering them; the
        outermost end replays them, in arrival order, into the rebuilt queue. Holds nest. */
    void beginHoldingEvents();
    void endHoldingEvents();

    struct ScopedEventHold
    {
        explicit ScopedEventHold (PX_ParameterRouter& r) : router (r) { router.beginHoldingEvents(); }
        ~ScopedEventHold() { router.endHoldingEvents(); }
        PX_ParameterRouter& router;
    };

    //==============================================================================
    // PX_ValueQueueCallback: run on the "Queue Thread" only
    int preProcessParemeterValueChange (PX_LockFreeValueQueue* queue, unsigned int index, int value, int type) override;
    int handleParameterValueChange (PX_LockFreeValueQueue* queue, unsigned int index, int value, int type) override;
    void handleUnQueuedParameter (PX_LockFreeValueQueue* queue, unsigned int index, int value, int type) override;

    //==============================================================================
    // used by the handlers; public so that the tests can check the bytes
    bool updateMultiprogramMemory (juce::uint16 parameter, int value, int part, int& multiId);
    juce::MidiMessage prepareMidiMessage (int parameter, int value, int part, int pageCode);
    bool isMultipartValidForMidiMessage (const juce::MidiMessage& message, int part);
    void setMultipartMeter (int part, int pageCode, float level);

    struct DecodedIndex
    {
        juce::uint16 parameter = 0;
        int part = 0;
        int pageCode = 0;
    };
    /** The control's parameter, part and page; all zero for an index outside the catalogue. */
    DecodedIndex decode (unsigned int vstIndex) const;

private:
    //==============================================================================
    void forwardShortMessage (const juce::MidiMessage& message, bool fromHost);
    void waitForProducersInside() const noexcept;
    void waitForParkers() const noexcept;
    void replayHeldEvents (int& next);

    IfcProcessor& processor;
    PX_AudioProcessor& root;
    PX_ApplicationManager& manager;

    // Producers enter this gate instead of taking the manager lock: an upload closes it and
    // waits only for producers already inside setValue (which never block), so nothing
    // that waits for the manager lock can ever hold up the stop of the "Queue Thread".
    std::atomic<int> producersInside { 0 };
    std::atomic<bool> uploadInProgress { false };   // shutdown: nothing is offered any more

    // While an activation or an upload rebuilds the queue, producers do not offer to it but
    // park their events here (one slot each, reserved by an atomic count; never waiting).
    // The outermost end of the hold replays them, in arrival order, into the rebuilt queue:
    // a knob moved or an automation point played at that moment reaches the program being
    // activated. Events beyond the slots are dropped.
    struct HeldEvent
    {
        std::atomic<int> ready { 0 };
        unsigned int index = 0;
        int value = 0;
        int type = 0;
    };
    static constexpr int maxHeldEvents = 1024;
    std::unique_ptr<HeldEvent[]> heldEvents { new HeldEvent[maxHeldEvents] };
    std::atomic<int> heldCount { 0 };
    std::atomic<int> parkersInside { 0 };
    std::atomic<int> holdDepth { 0 };
    std::mutex holdLock;   // begin and end of a hold; never taken by producers

    std::unique_ptr<PX_LockFreeValueQueue> valueQueue;
    std::atomic<PX_LockFreeValueQueue*> queuePointer { nullptr };

    // The part's (or, for a Multi page's control, the Multi's) bytes just before and after
    // the event being handled wrote them. A change the later checks refuse (a part on a
    // channel a lower part answers, which the user is told is cancelled) puts back the bytes
    // it changed exactly as they were, so a refused value never reaches the program or a
    // saved file, and bits that share a byte with the parameter come back as well. Only the
    // queue's thread touches it; the blocks keep their storage from one event to the next.
    struct PartWrite
    {
        int multiId = -1;
        int part = 0;
        juce::uint16 parameter = 0;
        bool multiPage = false;
        juce::MemoryBlock before, after;
    };
    PartWrite lastPartWrite;
    template <typename Write>
    void writeAndRemember (PX_Program& program, const DecodedIndex& d, int multiId, bool multiPage, Write&& write);
    void undoRefusedPartWrite (const DecodedIndex& d);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_ParameterRouter)
};
