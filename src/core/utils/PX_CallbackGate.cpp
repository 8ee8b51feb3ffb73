/*
 * Tracks which threads are inside an object's callbacks: under one mutex, an Entry lists its
 * thread's id if the gate is open, and close shuts the gate, then waits on that list.
 */
#include "core/utils/PX_CallbackGate.h"

#include <algorithm>

PX_CallbackGate::PX_CallbackGate() : state (std::make_shared<State>())
{
}

PX_CallbackGate::~PX_CallbackGate()
{
    close();
}

void PX_CallbackGate::open()
{
    const std::lock_guard<std::mutex> guard (state->lock);
    state->open = true;
}

void PX_CallbackGate::close()
{
    std::unique_lock<std::mutex> guard (state->lock);
    state->open = false;

    const auto self = std::this_thread::get_id();
    // The wait gives up the lock while it sleeps, so an Entry on another thread can take it to
    // leave.
    state->left.wait (guard, [this, self] {
        return std::all_of (state->inside.begin(), state->inside.end(), [self] (std::thread::id id) { return id == self; });
    });
}

PX_CallbackGate::Entry::Entry (const PX_CallbackGate& gate) : Entry (gate.getToken())
{
}

PX_CallbackGate::Entry::Entry (Token token) : state (std::move (token))
{
    if (state == nullptr)
        return;

    const std::lock_guard<std::mutex> guard (state->lock);

    if (! state->open)
        return;

    state->inside.push_back (std::this_thread::get_id());
    entered = true;
}

PX_CallbackGate::Entry::~Entry()
{
    if (! entered)
        return;

    {
        const std::lock_guard<std::mutex> guard (state->lock);
        auto& inside = state->inside;
        // Removes one id only: a thread that entered twice stays listed once until its outer Entry
        // goes.
        inside.erase (std::find (inside.begin(), inside.end(), std::this_thread::get_id()));
    }

    state->left.notify_all();
}
