// Building an instance with a settings file in place, as a host does: the file is read and
// checked in the constructor, under the inter-process lock, on the host's thread. The
// settings files below are the worst ones of their kind that fit the size limit; the
// plug-in's own file is the baseline, so the difference is what the file costs.

#include <JuceHeader.h>
#include <benchmark/benchmark.h>
#include "BenchIsolation.h"
#include <utility>
#include <vector>
#include "../tests/support/MessagePump.h"

#include "platform/PX_MidiBackend.h"
#include "platform/PX_PlatformFolders.h"
#include "support/VirtualMidiBackend.h"
#include "plugin/PX_AudioProcessor.h"
#include "plugin/PX_StandaloneApp.h"

#include <cstdlib>

namespace
{
    /** The instance's MIDI ports and settings folder kept away from the machine's own. */
    struct SettingsFileBenchFolders : BenchIsolation
    {
        SettingsFileBenchFolders() : BenchIsolation ("holvarin-settings-bench") {}
    };

    /** The file alone in a folder of its own, as a fresh home has it. */
    void writeAfresh (const juce::File& file, const juce::String& text)
    {
        file.getParentDirectory().deleteRecursively();
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text, false, false, "\n");
    }

    using SettingsFileBenchValues = std::vector<std::pair<juce::String, juce::String>>;

    /** A properties document with the given values in the framework's layout, each value an
        escaped attribute. Written here rather than through an element tree, whose appending
        of children would make building the larger files slow. */
    juce::String settingsFileBenchDocument (const SettingsFileBenchValues& values)
    {
        juce::MemoryOutputStream out;
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n";

        for (const auto& [key, text] : values)
        {
            out << "  <VALUE name=\"" << key << "\" val=\"";

            for (auto p = text.getCharPointer(); ! p.isEmpty();)
            {
                const auto c = p.getAndAdvance();

                switch (c)
                {
                    case '<': out << "&lt;"; break;
                    case '>': out << "&gt;"; break;
                    case '&': out << "&amp;"; break;
                    case '"': out << "&quot;"; break;
                    default: out.writeByte ((char) c); break;   // the texts here are ASCII
                }
            }

            out << "\"/>\n";
        }

        out << "</PROPERTIES>\n";
        return out.toString();
    }

    juce::String settingsFileBenchRepeat (const char* text, int times)
    {
        juce::MemoryOutputStream out;

        for (int i = 0; i < times; ++i)
            out << text;

        return out.toString();
    }

    enum SettingsFileBenchCase
    {
        ownFile,
        distinctNames20000,
        distinctNamesToTheLimit,
        escapedLessThan1040000,
        selfReferringEntity,
        nestedElements200000,
        editorStateToTheLimit,
        numSettingsFileBenchCases
    };

    const char* const settingsFileBenchNames[] = {
        "own file (editor state of 16 KB)",
        "20,000 distinct names (0.8 MB)",
        "distinct names up to the size limit (4 MB)",
        "1,040,000 escaped '<' in one value (4.2 MB)",
        "an escaped self-referring entity in one value",
        "200,000 escaped nested elements in one value (3.8 MB)",
        "an editor state up to the size limit (4 MB)",
    };

    juce::String settingsFileBenchText (int which)
    {
        juce::Random random (which + 1);
        // Its text takes four characters for three bytes.
        juce::MemoryBlock editorState (which == editorStateToTheLimit ? 3000 * 1024 : 16 * 1024);

        for (size_t i = 0; i < editorState.getSize(); ++i)
            editorState[i] = (char) random.nextInt (256);

        SettingsFileBenchValues values { { "editorState", editorState.toBase64Encoding() } };

        switch (which)
        {
            case distinctNames20000:
            case distinctNamesToTheLimit:
            {
                // The second fills the size limit with as many names as the first's entries allow.
                const auto n = which == distinctNames20000 ? 20000 : (int) (20000.0 * 4.0e6 / (double) settingsFileBenchText (distinctNames20000).getNumBytesAsUTF8());

                for (int i = 0; i < n; ++i)
                    values.emplace_back ("name" + juce::String (i).paddedLeft ('0', 6), "value" + juce::String (i));
                break;
            }

            case escapedLessThan1040000:
                values.emplace_back ("note", juce::String::repeatedString ("<", 1040000));
                break;

            case selfReferringEntity:
                values.emplace_back ("note", "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"&xa;\">]><x>&a;</x>");
                break;

            case nestedElements200000:
                values.emplace_back ("note", settingsFileBenchRepeat ("<a>", 200000) + settingsFileBenchRepeat ("</a>", 200000));
                break;

            default:
                break;
        }

        return settingsFileBenchDocument (values);
    }
}

/** Construction of one instance with the settings file in place; the file is written anew
    before each construction (a file that cannot be read is set aside by the instance). The
    counter "fileBytes" is the size of the file. */
static void BM_ConstructionWithSettingsFile (benchmark::State& state)
{
    const auto which = (int) state.range (0);
    state.SetLabel (settingsFileBenchNames[which]);

    SettingsFileBenchFolders folders;
    const auto text = settingsFileBenchText (which);
    const auto file = folders.libraryFolders.getSettingsFile ({});

    for (auto _ : state)
    {
        state.PauseTiming();
        writeAfresh (file, text);
        state.ResumeTiming();

        auto processor = folders.createInstance();
        benchmark::DoNotOptimize (processor.get());

        state.PauseTiming();
        processor.reset();
        runMessageLoopFor (1);
        state.ResumeTiming();
    }

    state.counters["fileBytes"] = (double) text.getNumBytesAsUTF8();
}
BENCHMARK (BM_ConstructionWithSettingsFile)->DenseRange (0, numSettingsFileBenchCases - 1)->Unit (benchmark::kMillisecond);

namespace
{
    /** The Standalone window's settings file at its bounds: an audio set-up element that
        fills its 64 KB with character references (the framework's reader copies its text
        once for each of them), a last-state path that fills its 16 KB likewise, and a last
        instance state of 2 MB. */
    juce::String standaloneSettingsBenchText (int which)
    {
        juce::MemoryOutputStream out;
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n";

        if (which == 0)
        {
            out << "  <VALUE name=\"audioSetup\">\n    <DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"Out\"/>\n  </VALUE>\n";
            out << "  <VALUE name=\"windowX\" val=\"120\"/>\n";
        }
        else
        {
            out << "  <VALUE name=\"audioSetup\">\n    <DEVICESETUP deviceType=\"" << settingsFileBenchRepeat ("&lt;", 16000) << "\"/>\n  </VALUE>\n";
            out << "  <VALUE name=\"lastStateFile\" val=\"" << settingsFileBenchRepeat ("&lt;", 4000) << "\"/>\n";
        }

        juce::MemoryBlock state (2 * 1024 * 1024);
        state.fillWith (0x5a);
        out << "  <VALUE name=\"filterState\" val=\"" << state.toBase64Encoding() << "\"/>\n";
        out << "</PROPERTIES>\n";
        return out.toString();
    }
}

/** Opening the Standalone window's settings file as the Standalone program does at its start
    (read, checked, set aside when it fails). */
static void BM_StandaloneWindowSettingsOpen (benchmark::State& state)
{
    const auto which = (int) state.range (0);
    state.SetLabel (which == 0 ? "audio set-up and a 2 MB last state" : "references filling every bound, and a 2 MB last state");

    SettingsFileBenchFolders folders;
    const auto previousHome = juce::String (std::getenv ("HOME") != nullptr ? std::getenv ("HOME") : "");
    ::setenv ("HOME", folders.folder.getFullPathName().toRawUTF8(), 1);

    const auto text = standaloneSettingsBenchText (which);
    const auto file = PX_StandaloneApp::getWindowSettingsFile();
    bool readable = true;

    for (auto _ : state)
    {
        state.PauseTiming();
        writeAfresh (file, text);
        state.ResumeTiming();

        juce::StringArray notices;
        auto settings = PX_StandaloneApp::openWindowSettings (notices);
        readable = notices.isEmpty();
        benchmark::DoNotOptimize (settings.get());
    }

    ::setenv ("HOME", previousHome.toRawUTF8(), 1);
    state.counters["fileBytes"] = (double) text.getNumBytesAsUTF8();
    state.counters["readable"] = readable ? 1.0 : 0.0;
}
BENCHMARK (BM_StandaloneWindowSettingsOpen)->DenseRange (0, 1)->Unit (benchmark::kMillisecond);
