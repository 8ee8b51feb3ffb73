#include "core/utils/PX_MessageThreadHold.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

PX_MessageThreadHold::PX_MessageThreadHold (int boundMs)
{
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr || juce::MessageManager::existsAndIsLockedByCurrentThread())
        return;

    // The framework's lock waits for good unless it is given up from another thread.
    std::mutex mutex;
    std::condition_variable ended;
    bool entered = false;
    std::thread watch;

    try
    {
        watch = std::thread ([&] {
            std::unique_lock<std::mutex> guard (mutex);

            if (! ended.wait_for (guard, std::chrono::milliseconds (boundMs), [&] { return entered; }))
                lock.abort();
        });
    }
    catch (const std::system_error&)
    {
        return; // no thread to bound the wait with: go on without the hold
    }

    held = lock.tryEnter();

    {
        const std::lock_guard<std::mutex> guard (mutex);
        entered = true;
    }

    ended.notify_all();
    watch.join();
}

PX_MessageThreadHold::~PX_MessageThreadHold()
{
    if (held)
        lock.exit();
}
