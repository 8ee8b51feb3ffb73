#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "platform/PX_HostIdentity.h"
#include "platform/PX_PlatformFolders.h"

namespace
{
    struct TemporaryRoot
    {
        juce::TemporaryFile root;
        TemporaryRoot() { root.getFile().createDirectory(); }
        ~TemporaryRoot() { root.getFile().deleteRecursively(); }
        juce::File get() const { return root.getFile(); }
    };
}

TEST (PlatformFolders, SettingsFileGoesToTheCommonFolderWhenItCanBeWritten)
{
    TemporaryRoot root;
    PX_PlatformFolders::ScopedOverride redirected (root.get());

    const auto file = PX_PlatformFolders::getSettingsFile ({});

    EXPECT_EQ (file, root.get().getChildFile ("common/Application Support/Holvarin/HolvarinVST.settings"));
    EXPECT_TRUE (file.getFullPathName().startsWith (root.get().getFullPathName()));
}

TEST (PlatformFolders, SettingsFileFallsBackToTheUsersFolder)
{
    TemporaryRoot root;
    PX_PlatformFolders::ScopedOverride redirected (root.get());

    // Nothing can be created in the common library folder: a file stands in its place.
    ASSERT_TRUE (root.get().getChildFile ("common").replaceWithText ("not a folder"));

    EXPECT_EQ (PX_PlatformFolders::getSettingsFile ({}),
               root.get().getChildFile ("user/Application Support/Holvarin/HolvarinVST.settings"));
}

TEST (PlatformFolders, ExtraFolderNameIsOnePlainFolderLevel)
{
    TemporaryRoot root;
    PX_PlatformFolders::ScopedOverride redirected (root.get());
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
        const auto folder = PX_PlatformFolders::getSettingsFolder (false, c.extra);
        EXPECT_EQ (folder, c.expected);
        EXPECT_TRUE (folder.isAChildOf (root.get()));
    }
}

TEST (HostIdentity, OverrideDecidesWhetherTheHostIsAbletonLive)
{
    const bool detected = PX_HostIdentity::isAbletonLive();
    EXPECT_FALSE (detected) << "the test runner is not a music host";

    {
        PX_HostIdentity::ScopedOverride live (true);
        EXPECT_TRUE (PX_HostIdentity::isAbletonLive());

        PX_HostIdentity::ScopedOverride notLive (false);
        EXPECT_FALSE (PX_HostIdentity::isAbletonLive());
    }

    EXPECT_EQ (PX_HostIdentity::isAbletonLive(), detected);
}
