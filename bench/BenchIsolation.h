#pragma once

#include <JuceHeader.h>

#include "platform/PX_MidiBackend.h"
#include "platform/PX_PlatformFolders.h"
#include "support/VirtualMidiBackend.h"

/** Keeps the instances a benchmark builds away from the machine's MIDI ports and settings
    file: a virtual synthesizer on both sides of the MIDI backend, and a temporary folder in
    place of the platform folders, removed at the end. Declare it before any instance, so that
    the instances are gone before the folder and the ports are. */
struct BenchIsolation
{
    explicit BenchIsolation (const char* folderName)
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile (folderName, "", false))
    {
        folder.createDirectory();
        backend.addInputDevice ("Virtual Synth");
        backend.addOutputDevice ("Virtual Synth");
    }

    ~BenchIsolation() { folder.deleteRecursively(); }

    BenchIsolation (const BenchIsolation&) = delete;
    BenchIsolation& operator= (const BenchIsolation&) = delete;

    juce::File folder;
    VirtualMidiBackend backend;
    PX_MidiBackend::ScopedCurrent backendScope { backend };
    PX_PlatformFolders::ScopedOverride foldersScope { folder };
};
