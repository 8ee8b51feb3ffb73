/*
 * Implements the settings that do more than store a field, above all the generation change and the
 * error queue. A new generation alerts the link watcher and can queue a notice through
 * addErrorMessage. That method also fires the error trigger, and getErrorMessages later drains the
 * queue.
 */
#include "core/programs/PX_SettingsState.h"

juce::String PX_SettingsState::getSynthTypeChangedNotice()
{
    return "Synth-Type has changed!\r\r"
           "You need to re-open the plugin editor to apply the changes\r"
           "NOTE: Please do not re-load the plugin instance!\r\r"
           "The Synth-Type will be saved in the host its project file!";
}

void PX_SettingsState::setSynthType (int generation, bool notify)
{
    const juce::ScopedLock sl (lock);

    if (generation == synthType)
        return;

    synthType = generation;

    // Called after the new value is stored, with the lock still held, so a watcher that reads the
    // generation on this thread gets the new one. The acquire load pairs with the release store in
    // setLinkWatcher.
    if (auto* watcher = linkWatcher.load (std::memory_order_acquire))
        watcher->linksMayHaveChanged();

    if (notify)
        addErrorMessage (getSynthTypeChangedNotice());
}

int PX_SettingsState::getSynthType() const
{
    return get (synthType);
}

void PX_SettingsState::addErrorMessage (const juce::String& text)
{
    const juce::ScopedLock sl (lock);

    // A flood of damaged input must not grow the list without end: the presenter keeps the
    // most recent texts and counts the rest, so the oldest ones are let go here already.
    if (errorMessages.size() >= maxErrorMessages)
        errorMessages.remove (0);

    errorMessages.add (text);
    // The change message is asynchronous: listeners run later on the message thread, not inside
    // this lock.
    errorTrigger.sendChangeMessage();
}

bool PX_SettingsState::getErrorMessages (juce::StringArray& target)
{
    const juce::ScopedLock sl (lock);

    if (errorMessages.isEmpty())
        return false;

    // Repeated texts reach the target once. The result is true even if the target already held
    // them all, because it reports on the queue and not on what was added.
    for (auto& text : errorMessages)
        if (! target.contains (text))
            target.add (text);

    errorMessages.clear();
    return true;
}

void PX_SettingsState::addErrorTriggerListener (juce::ChangeListener* listener)
{
    const juce::ScopedLock sl (lock);
    errorTrigger.addChangeListener (listener);
}

void PX_SettingsState::removeErrorTriggerListener (juce::ChangeListener* listener)
{
    const juce::ScopedLock sl (lock);
    errorTrigger.removeChangeListener (listener);
}

void PX_SettingsState::setGlobalMidiChannel (int channel)
{
    const juce::ScopedLock sl (lock);
    // Channels count from 0, so 16 is stored as 15 and -1 as 0.
    globalMidiChannel = juce::jlimit (0, 15, channel);
}

void PX_SettingsState::setSettingsName (const juce::String& v)
{
    const juce::ScopedLock sl (lock);
    settingsName = v;
}

juce::String PX_SettingsState::getSettingsName() const
{
    const juce::ScopedLock sl (lock);
    return settingsName;
}
