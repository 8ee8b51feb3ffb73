#pragma once

#include <JuceHeader.h>
#include <memory>

#include "platform/PX_HostIdentity.h"
#include "platform/PX_MidiBackend.h"
#include "platform/PX_PlatformFolders.h"
#include "support/VirtualMidiBackend.h"
#include "plugin/PX_AudioProcessor.h"
#include "support/TestClock.h"
#include "support/TestDeadline.h"

class ListingGate;

/** A play head whose position the test sets. */
class FakePlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override { return position; }

    PositionInfo position;
};

/** A headless plug-in instance for tests: the processor built directly on the in-process
    virtual MIDI system (one "Virtual Synth" input and output), with the library folders of
    its settings file inside a temporary folder ("common" and "user"), the host identity
    chosen by the test, a fake play head, and the undo clock and the file browser's folders,
    which the test may hold. Posted messages are delivered by pump(). */
class ProcessorHarness
{
public:
    struct Options
    {
        bool abletonLive = false;
        juce::String settingsFolderName;
        bool createProcessor = true;
    };

    ProcessorHarness();
    explicit ProcessorHarness (Options options);
    ~ProcessorHarness();

    PX_AudioProcessor& processor() { return *instance; }
    PX_ApplicationManager& manager() { return instance->getApplicationManager(); }
    VirtualMidiBackend& midi() { return backend; }
    FakePlayHead& playHead() { return fakePlayHead; }
    /** The clock the instances' undo histories run on: the framework's counter until the
        test holds it. */
    TestClock& clock() { return undoClock; }
    /** The folders the instances' file browsers list: read as they are until the test holds
        the listings (support/ListingGate.h). */
    ListingGate& listings();
    const juce::File& folder() const { return tempFolder; }
    /** The library folders the instances find their settings file in: "common" and "user"
        in folder(). */
    const PX_PlatformFolders& platformFolders() const { return libraryFolders; }

    /** Options for a test that prepares what an instance finds at its start (the settings
        file) before it builds the processor with createProcessor(). */
    static Options withoutProcessor();
    /** The settings file the harness's instances share, its folder made. */
    juce::File settingsFile() const;

    /** Builds the processor (again), e.g. after the test prepared the settings file. */
    void createProcessor();
    /** Another instance beside the harness's own, built as processor() is: on the same
        MIDI system, folders, clock and host. */
    std::unique_ptr<PX_AudioProcessor> createInstance();
    void destroyProcessor();
    /** Deletes the processor as a host does right after its window: no message posted
        before is delivered first, so what the window left to the message loop (a menu
        window dismissed but not yet deleted) outlives the instance. */
    void deleteProcessorAtOnce();

    /** Delivers everything posted so far, then runs the message loop for that long
        (posted messages and timers). */
    static void pump (int milliseconds = 20);
    /** Runs the message loop until the condition holds: false only when it never came
        within the test-wide deadline (support/TestDeadline.h). The deadline only bounds a
        failing test: a loaded machine may take minutes for what takes milliseconds alone.
        The window-input helpers still give some of their own waits a limit of their own. */
    static bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = testDeadline::eventMs);
    /** Runs the message loop until the condition holds or the short window is over, and
        returns whether it held: not a wait for something that must come (pumpUntil), but
        for a test that shows that something does not happen within a window of its own, or
        that tries again after it. */
    static bool comesWithin (const std::function<bool()>& condition, int windowMs);

    static constexpr const char* synthPortName = "Virtual Synth";
    /** The pause after each program request or send in every instance the harness builds.
        The simulated synthesizer takes a dump at once, and the real 300 ms made each Multi
        activation (17 sends) wait five seconds. */
    static constexpr int transferPauseMs = 2;

private:
    Options options;
    juce::File tempFolder;
    PX_PlatformFolders libraryFolders;
    VirtualMidiBackend backend;
    FakePlayHead fakePlayHead;
    TestClock undoClock;
    std::unique_ptr<ListingGate> listingGate;
    std::unique_ptr<PX_AudioProcessor> instance;
};
