#pragma once

/** Hears that something the link check compares may have changed: the bytes or the name of
    a Single, a Multi or a part, or the synthesizer generation that decides which bytes
    count. Called on whichever thread made the change, often with a program's mutex held:
    it must return at once, and take no lock of the programs or the settings (posting a
    message, which takes the message queue's own short lock, is fine). */
class PX_LinkWatcher
{
public:
    virtual ~PX_LinkWatcher() = default;
    virtual void linksMayHaveChanged() noexcept = 0;
};
