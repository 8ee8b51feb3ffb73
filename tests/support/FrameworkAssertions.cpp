#include <juce_events/juce_events.h>
#include <gtest/gtest.h>
#include <atomic>
#include <iostream>

#include "support/FrameworkAssertions.h"

// Shared by the unit tests and the host tests: each test program's main keeps one
// FrameworkAssertionsFailTests for its whole run.

namespace
{
    // Every assertion raised, and how many ExpectedFrameworkAssertions scopes are open.
    std::atomic<int> assertionsRaised { 0 }, expectedAssertionScopes { 0 };
}

/** Each assertion reaches the framework's logger (in a Debug build, or with the framework's
    assertion logging switched on); this logger still prints it. */
class FrameworkAssertionsFailTests::Logger final : public juce::Logger
{
public:
    Logger() { juce::Logger::setCurrentLogger (this); }
    ~Logger() override { juce::Logger::setCurrentLogger (nullptr); }

    std::atomic<int> outsideTests { 0 };

private:
    void logMessage (const juce::String& message) override
    {
        juce::Logger::outputDebugString (message);

        if (! message.startsWith ("JUCE Assertion failure"))
            return;

        ++assertionsRaised;

        if (expectedAssertionScopes.load() > 0)
            return;

        if (::testing::UnitTest::GetInstance()->current_test_info() != nullptr)
            ADD_FAILURE() << message << "\n"
                          << juce::SystemStats::getStackBacktrace();
        else
            ++outsideTests;
    }
};

FrameworkAssertionsFailTests::FrameworkAssertionsFailTests()
    : logger (std::make_unique<Logger>())
{
}

FrameworkAssertionsFailTests::~FrameworkAssertionsFailTests() = default;

int FrameworkAssertionsFailTests::getNumOutsideTests() const noexcept
{
    return logger->outsideTests.load();
}

ExpectedFrameworkAssertions::ExpectedFrameworkAssertions()
    : countAtStart (assertionsRaised.load())
{
    ++expectedAssertionScopes;
}

ExpectedFrameworkAssertions::~ExpectedFrameworkAssertions()
{
    --expectedAssertionScopes;
}

int ExpectedFrameworkAssertions::getCount() const noexcept
{
    return assertionsRaised.load() - countAtStart;
}

int runAllTestsInFrameworkContext()
{
    FrameworkAssertionsFailTests assertions;
    int result = 0;

    {
        juce::ScopedJuceInitialiser_GUI framework;
        result = RUN_ALL_TESTS();
    }

    if (assertions.getNumOutsideTests() > 0)
    {
        std::cerr << assertions.getNumOutsideTests() << " framework assertion(s) outside any test" << std::endl;
        return 1;
    }

    return result;
}
