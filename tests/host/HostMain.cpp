#include <juce_core/juce_core.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/FrameworkAssertions.h"
#include "support/WindowManagerAtoms.h"

namespace
{
    /** The framework's LV2 host searches the user's ~/.lv2 before any folder it is asked to
        search, and lilv keeps the first bundle it meets for a URI: a copy installed for the
        user would stand in for the build's. So the host tests, and jalv and the LV2 tools
        they start, run in an empty home of their own, which also keeps the user's shared
        settings file out of them. The build's bundles are loaded by their paths. */
    struct HomeOfItsOwn
    {
        HomeOfItsOwn()
        {
            char name[] = "/tmp/holvarin-host-home-XXXXXX";

            if (mkdtemp (name) == nullptr)
                return;

            folder = juce::File (name);
            setenv ("HOME", name, 1);
            unsetenv ("XDG_CONFIG_HOME");
            unsetenv ("XDG_DATA_HOME");
        }

        ~HomeOfItsOwn()
        {
            if (folder != juce::File())
                folder.deleteRecursively();
        }

        juce::File folder;
    };
}

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    HomeOfItsOwn home;
    WindowManagerAtoms atoms;   // the window tests run on a bare virtual X server
    return runAllTestsInFrameworkContext();
}
