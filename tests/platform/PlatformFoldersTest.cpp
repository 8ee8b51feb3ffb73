/*
 * Checks where the plug-in's settings file and folder land by building the folder rules on a
 * throwaway root and comparing the answers with paths written out by hand. The shared folder is
 * preferred and the user's folder is the fallback, while an extra folder name adds at most one
 * level. The closing tests ask the real machine and the running host instead.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "platform/PX_HostIdentity.h"
#include "platform/PX_PlatformFolders.h"

namespace
{
    // The temporary name is turned into a folder here. The destructor empties it itself, because
    // juce::TemporaryFile's own cleanup does not remove a folder that still has contents.
    struct TemporaryRoot
    {
        juce::TemporaryFile root;
        TemporaryRoot() { root.getFile().createDirectory(); }
        ~TemporaryRoot() { root.getFile().deleteRecursively(); }
        juce::File get() const { return root.getFile(); }
        /** Library folders as the harness gives its instances: "common" and "user" here. */
        PX_PlatformFolders folders() const { return { get().getChildFile ("common"), get().getChildFile ("user") }; }
    };
}

TEST (PlatformFolders, SettingsFileGoesToTheCommonFolderWhenItCanBeWritten)
{
    TemporaryRoot root;
    const auto file = root.folders().getSettingsFile ({});

    EXPECT_EQ (file, root.get().getChildFile ("common/Application Support/Holvarin/HolvarinVST.settings"));
    EXPECT_TRUE (file.getFullPathName().startsWith (root.get().getFullPathName()));
}

TEST (PlatformFolders, SettingsFileFallsBackToTheUsersFolder)
{
    TemporaryRoot root;
    // Nothing can be created in the common library folder: a file stands in its place.
    ASSERT_TRUE (root.get().getChildFile ("common").replaceWithText ("not a folder"));

    // A plain file cannot have folders below it, so this fallback is forced even when the tests
    // run with rights that override folder permissions.
    EXPECT_EQ (root.folders().getSettingsFile ({}),
               root.get().getChildFile ("user/Application Support/Holvarin/HolvarinVST.settings"));
}

// Separators are dropped, not followed: "../../etc" loses its two slashes and becomes the single
// folder "....etc", while a bare "." or ".." adds no level.
TEST (PlatformFolders, ExtraFolderNameIsOnePlainFolderLevel)
{
    TemporaryRoot root;
    const auto base = root.get().getChildFile ("user/Application Support/Holvarin");

    struct Case
    {
        const char* extra;
        juce::File expected;
    };
    const Case cases[] = {
        // clang-format off
        { "",            base },
        { "Studio B",    base.getChildFile ("Studio B") },
        { "..",          base },
        { ".",           base },
        { "../../etc",   base.getChildFile ("....etc") },
        { "/tmp/x",      base.getChildFile ("tmpx") },
        // clang-format on
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.extra);
        const auto folder = root.folders().getSettingsFolder (false, c.extra);
        EXPECT_EQ (folder, c.expected);
        EXPECT_TRUE (folder.isAChildOf (root.get()));
    }
}

TEST (PlatformFolders, ThisMachinesAreTheFrameworksApplicationDataFolders)
{
    const auto user = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    const auto common = juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory);
    const auto machine = PX_PlatformFolders::forThisMachine();

    // The flag picks the root: false gives the user's folder, true the shared one.
    EXPECT_EQ (machine.getSettingsFolder (false, "Studio B"), user.getChildFile ("Application Support/Holvarin/Studio B"));
    EXPECT_EQ (machine.getSettingsFolder (true, {}), common.getChildFile ("Application Support/Holvarin"));
}

TEST (HostIdentity, TheTestRunnerIsNoAbletonLive)
{
    EXPECT_FALSE (PX_HostIdentity::detect().isAbletonLive()) << "the test runner is not a music host";
}
