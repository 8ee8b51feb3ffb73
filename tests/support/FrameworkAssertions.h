#pragma once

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
