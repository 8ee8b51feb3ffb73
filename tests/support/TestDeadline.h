#pragma once

#include <chrono>

/** How long a test waits for something that must happen: the one deadline of every wait for
    an event (a message delivered, a thread's report, a synthesizer's answer, another
    process's word), whatever helper waits.

    A loaded machine (a 2-core one running builds and other tests beside the shards) may
    take minutes for what takes milliseconds alone, and that is no fault: such a wait ends as
    soon as its event comes, and only a test whose event never comes waits the whole time and
    then fails. The deadline is generous for that reason, and shorter than a shard may run
    (tests/CMakeLists.txt) so that a failing wait still reports its own message.

    A wait that must show that something does NOT happen is another operation: it watches a
    short window of its own, which a slow machine cannot make pass wrongly (the thing that
    must not happen only has less time to show up), and its name says so. */
namespace testDeadline
{
    constexpr int eventMs = 5 * 60 * 1000;
    constexpr std::chrono::milliseconds event { eventMs };
    constexpr int eventSeconds = eventMs / 1000;
}
