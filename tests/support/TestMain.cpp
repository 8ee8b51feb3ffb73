#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "support/FrameworkAssertions.h"
#include "support/WindowManagerAtoms.h"

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    WindowManagerAtoms atoms;
    return runAllTestsInFrameworkContext();
}
