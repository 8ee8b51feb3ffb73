// The host state block as a host hands it back: one processor, fed every input through
// setStateInformation. MIDI goes to the in-process virtual system and the settings file to
// a temporary folder, so a run touches nothing of the machine.

#include <JuceHeader.h>
#include <unistd.h>

#include "core/processor/PX_AudioProcessor.h"
#include "platform/PX_MidiBackend.h"
#include "platform/PX_PlatformFolders.h"
#include "platform/PX_VirtualMidiBackend.h"
#include "../tests/support/MessagePump.h"

namespace
{
    struct Instance
    {
        juce::ScopedJuceInitialiser_GUI gui;
        juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getNonexistentChildFile ("holvarin-fuzz-" + juce::String ((int) ::getpid()), "", false) };
        PX_VirtualMidiBackend backend;
        std::unique_ptr<PX_MidiBackend::ScopedCurrent> backendScope;
        std::unique_ptr<PX_PlatformFolders::ScopedOverride> foldersScope;
        std::unique_ptr<PX_AudioProcessor> processor;

        Instance()
        {
            folder.createDirectory();
            backend.addInputDevice ("Virtual Synth");
            backend.addOutputDevice ("Virtual Synth");
            backendScope = std::make_unique<PX_MidiBackend::ScopedCurrent> (backend);
            foldersScope = std::make_unique<PX_PlatformFolders::ScopedOverride> (folder);
            processor = std::make_unique<PX_AudioProcessor> (juce::String());
        }
    };

    Instance& instance()
    {
        // Never destroyed: libFuzzer leaves through exit(), and the threads stay quiet.
        static auto* i = new Instance();
        return *i;
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& i = instance();
    i.processor->setStateInformation (data, (int) juce::jmin (size, (size_t) 1 << 24));
    runMessageLoopFor (1);
    return 0;
}
