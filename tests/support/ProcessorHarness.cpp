#include "support/ProcessorHarness.h"
#include "support/ListingGate.h"
#include "support/MessagePump.h"
#include <atomic>
#include <unistd.h>

ProcessorHarness::ProcessorHarness() : ProcessorHarness (Options()) {}

ProcessorHarness::ProcessorHarness (Options o)
    : options (std::move (o)),
      // The process id keeps test programs running side by side out of each other's
      // folders: a free name alone is free for every one of them at the same moment.
      tempFolder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("holvarin-harness-" + juce::String ((int) ::getpid()), "", false)),
      libraryFolders (tempFolder.getChildFile ("common"), tempFolder.getChildFile ("user")),
      listingGate (std::make_unique<ListingGate>())
{
    tempFolder.createDirectory();
    backend.addInputDevice (synthPortName);
    backend.addOutputDevice (synthPortName);

    fakePlayHead.position.setBpm (120.0);

    if (options.createProcessor)
        createProcessor();
}

ProcessorHarness::~ProcessorHarness()
{
    destroyProcessor();
    tempFolder.deleteRecursively();
}

ListingGate& ProcessorHarness::listings()
{
    return *listingGate;
}

ProcessorHarness::Options ProcessorHarness::withoutProcessor()
{
    Options later;
    later.createProcessor = false;
    return later;
}

juce::File ProcessorHarness::settingsFile() const
{
    const auto file = libraryFolders.getSettingsFile (options.settingsFolderName);
    file.getParentDirectory().createDirectory();
    return file;
}

void ProcessorHarness::createProcessor()
{
    destroyProcessor();
    instance = createInstance();
    instance->setPlayHead (&fakePlayHead);
    // A test that measures the real pause sets it back.
    instance->getSysexDumpManager().setTransferPause (transferPauseMs);
}

std::unique_ptr<PX_AudioProcessor> ProcessorHarness::createInstance()
{
    return std::make_unique<PX_AudioProcessor> (options.settingsFolderName, undoClock, *listingGate, backend, libraryFolders,
                                                PX_HostIdentity (options.abletonLive));
}

void ProcessorHarness::destroyProcessor()
{
    if (instance == nullptr)
        return;

    // A listing held by the test goes on, so the instance's read thread can end. Messages
    // posted by the instance are delivered (or dropped) before it goes.
    listingGate->openForGood();
    pump (5);
    instance.reset();
    pump (5);
}

void ProcessorHarness::deleteProcessorAtOnce()
{
    listingGate->openForGood();
    instance.reset();
}

void ProcessorHarness::pump (int milliseconds)
{
    // Everything posted before this call is delivered, however late this thread gets the
    // processor: a marker posted now arrives after all of it (the queue is first in, first
    // out). Only then does the time count, for what other threads post meanwhile.
    // Once the program was told to end, the framework drops whatever is posted: then nothing
    // posted can arrive, the marker neither.
    auto markerArrived = std::make_shared<std::atomic<bool>> (false);

    if (! juce::MessageManager::callAsync ([markerArrived] { markerArrived->store (true); }))
        markerArrived->store (true);

    const auto start = juce::Time::getMillisecondCounter();

    while (! markerArrived->load() && juce::Time::getMillisecondCounter() - start < (juce::uint32) testDeadline::eventMs)
        runMessageLoopFor (1);

    runMessageLoopFor (milliseconds);
}

bool ProcessorHarness::pumpUntil (const std::function<bool()>& condition, int timeoutMs)
{
    return comesWithin (condition, timeoutMs);
}

bool ProcessorHarness::comesWithin (const std::function<bool()>& condition, int windowMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) windowMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        pump (5);
    }

    return true;
}
