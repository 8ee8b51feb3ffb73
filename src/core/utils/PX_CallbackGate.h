#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

/** Lets the message thread into an object only while the object is whole.

    A host may build and delete a plug-in instance on a thread of its own while the
    message thread runs, and once a window of the plug-in is open that message thread may be
    the host's own, which may wait meanwhile for the thread that builds or deletes. So an
    object reached from the message thread (a timer, a change notice, a posted message) does
    not hold the message thread out while it is built or deleted: it opens its gate as the
    last step of its start and closes it as the first step of its stop, and every such
    callback enters the gate first and does nothing when it is closed. The object does not
    enter by hand: it derives from the gated timer, async updater, change listener or
    message listener (PX_GatedTimer and its siblings), whose framework callbacks enter the
    gate before they call the object, and posts to itself through the gated listener.

    Closing waits for a callback that is inside on another thread to leave. That takes no
    longer than the callback itself, which never waits for the thread that stops the object;
    it never waits for the message thread to come by, so it cannot wait for a thread that
    waits for it. A callback that closes the gate of its own object does not wait for itself.

    A message posted to the object keeps the gate's token, which outlives the object: a
    message delivered once the object is gone finds the gate closed and touches nothing.
    Any thread. */
class PX_CallbackGate
{
private:
    /** What the gate and the messages posted through it share. */
    struct State
    {
        std::mutex lock;
        std::condition_variable left;
        bool open = false;
        std::vector<std::thread::id> inside; // one entry for each callback now inside
    };

public:
    using Token = std::shared_ptr<State>;

    /** Built closed. */
    PX_CallbackGate();
    /** Closes the gate. */
    ~PX_CallbackGate();

    /** From now on callbacks come in. */
    void open();
    /** From now on no callback comes in; returns once none is inside on another thread. */
    void close();

    /** For a posted message: enter through it when the message is delivered. */
    Token getToken() const noexcept { return state; }

    /** One callback's passage: entered when the gate was open, and then kept from closing
        until it goes out of scope. */
    class Entry
    {
    public:
        explicit Entry (const PX_CallbackGate& gate);
        explicit Entry (Token token);
        ~Entry();

        /** True when the callback may go on. */
        explicit operator bool() const noexcept { return entered; }

    private:
        Token state;
        bool entered = false;

        Entry (const Entry&) = delete;
        Entry& operator= (const Entry&) = delete;
    };

private:
    const Token state;

    PX_CallbackGate (const PX_CallbackGate&) = delete;
    PX_CallbackGate& operator= (const PX_CallbackGate&) = delete;
};

/** Delivers a message posted on behalf of a sender that may be gone since: calls deliver
    only while the sender's shared state lives, is still alive and still holds the target,
    and while its gate (where it has one; a null token delivers without) lets the callback
    in. The gate is passed before the target is looked at and held while deliver runs, so an
    owner that closes the gate finds no delivery under way once it is closed; deliver runs
    outside the state's lock, so a listener may unregister or send from its callback.

    SharedState holds a lock, the gate's token, the alive flag and contains (target). */
template <typename SharedState, typename Target, typename Deliver>
void deliverThroughGate (const std::weak_ptr<SharedState>& sender, Target* target, Deliver&& deliver)
{
    using Lock = typename decltype (SharedState::lock)::ScopedLockType;
    auto s = sender.lock();

    if (s == nullptr)
        return;

    PX_CallbackGate::Token gate;
    {
        const Lock sl (s->lock);
        gate = s->gate;
    }

    const PX_CallbackGate::Entry entry (gate);

    if (gate != nullptr && ! entry)
        return;

    {
        const Lock sl (s->lock);
        if (! s->alive || ! s->contains (target))
            return;
    }

    deliver (*s);
}
