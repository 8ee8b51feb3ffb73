/*
 * Prepares GoogleTest, hands its listener list the ownership of one more listener, and returns the
 * run's result as the exit code.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "support/FrameworkAssertions.h"
#include "support/LeftBehindWindows.h"
#include "support/WindowManagerAtoms.h"

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    WindowManagerAtoms atoms;
    ::testing::UnitTest::GetInstance()->listeners().Append (leftBehindWindows::makeListener().release());
    return runAllTestsInFrameworkContext();
}
