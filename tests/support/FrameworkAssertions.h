#pragma once

#include <memory>

/** Makes the framework's assertions (jassert) fail tests. They only print, so a test could
    pass while it or the code under it misused the framework. While one exists (the test
    program's main keeps one for the whole run), each assertion is still printed, and fails
    the test that is running with the assertion's place and the stack that raised it. An
    assertion from a thread of a test that has already ended fails the test then running;
    one outside any test (while the framework starts or stops) is counted, for main to fail
    the run through its exit code. The stack is printed as addresses in the test program,
    which addr2line turns into places. Assertions reach it in a Debug build, or in any build
    compiled with JUCE_LOG_ASSERTIONS. */
class FrameworkAssertionsFailTests
{
public:
    FrameworkAssertionsFailTests();
    ~FrameworkAssertionsFailTests();

    /** The assertions raised while no test was running. */
    int getNumOutsideTests() const noexcept;

private:
    class Logger;
    std::unique_ptr<Logger> logger;

    FrameworkAssertionsFailTests (const FrameworkAssertionsFailTests&) = delete;
    FrameworkAssertionsFailTests& operator= (const FrameworkAssertionsFailTests&) = delete;
};

/** While one exists, the framework's assertions (jassert) raised on any thread are counted
    instead of failing the running test: for a test that checks how a guard against a
    caller's mistake behaves, where the assertion that tells the developer is itself part of
    the behaviour. Everywhere else an assertion fails the test that raised it. */
class ExpectedFrameworkAssertions
{
public:
    ExpectedFrameworkAssertions();
    ~ExpectedFrameworkAssertions();

    /** The assertions raised since this scope began. */
    int getCount() const noexcept;

private:
    int countAtStart = 0;

    ExpectedFrameworkAssertions (const ExpectedFrameworkAssertions&) = delete;
    ExpectedFrameworkAssertions& operator= (const ExpectedFrameworkAssertions&) = delete;
};

/** What each test program's main does once gtest has read its arguments: runs every test in
    one framework context (message manager, timers and posted messages work in every test;
    nothing needs a display unless a test opens a window), with the framework's assertions
    failing tests. Returns the exit code: failed tests, or an assertion raised outside any
    test, fail the run. */
int runAllTestsInFrameworkContext();
