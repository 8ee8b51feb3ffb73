#pragma once

#include <JuceHeader.h>
#include <memory>

#include "platform/PX_HostIdentity.h"
#include "platform/PX_PlatformFolders.h"
#include "plugin/PX_AudioProcessor.h"
#include "support/VirtualMidiBackend.h"

/** Keeps the instances a benchmark builds away from the machine's MIDI ports and settings
    file: they are built (createInstance) on a virtual synthesizer on both sides of the MIDI
    backend, with their library folders ("common" and "user") in a temporary folder, removed
    at the end. Declare it before any instance, so that the instances are gone before the
    folder and the ports are. */
struct BenchIsolation
{
    explicit BenchIsolation (const char* folderName)
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile (folderName, "", false)),
          libraryFolders (folder.getChildFile ("common"), folder.getChildFile ("user"))
    {
        folder.createDirectory();
        backend.addInputDevice ("Virtual Synth");
        backend.addOutputDevice ("Virtual Synth");
    }

    ~BenchIsolation() { folder.deleteRecursively(); }

    BenchIsolation (const BenchIsolation&) = delete;
    BenchIsolation& operator= (const BenchIsolation&) = delete;

    /** An instance as the plug-in's factory builds one, but on this MIDI system and these
        folders, in no music host. */
    std::unique_ptr<PX_AudioProcessor> createInstance()
    {
        return std::make_unique<PX_AudioProcessor> (juce::String(), PX_MillisecondClock::system(), PX_FolderSource::system(),
                                                    backend, libraryFolders, PX_HostIdentity (false));
    }

    juce::File folder;
    PX_PlatformFolders libraryFolders;
    VirtualMidiBackend backend;
};
