#pragma once

#include <JuceHeader.h>

class DialogListener;
class IfcUserDialog;
class PX_MessageBroadcaster;

/** The dialogs as the parts below the window see them: info texts, a user dialog that
    answers its owner's listener, and closing it again. At most one dialog is up at a
    time; nothing is shown while no window is open, and info texts then wait for the next
    one. Any thread. */
class IfcDialogHandler
{
public:
    /** Queues the text (unless queued already) and shows it when no dialog is up. */
    virtual void showInfoDialog (const juce::String& text) = 0;

    /** Null, and nothing shown, while no window is open or another dialog is up. Binds the
        listener to the dialog's buttons, name editor and action label; while the dialog is
        up it also hears jobBus, and is taken off it again when it closes. Called on another
        thread than the message thread it waits until the dialog is built. */
    virtual IfcUserDialog* showUserDialog (const juce::String& title, const juce::String& text, int dialogStyle,
                                           DialogListener& listener, PX_MessageBroadcaster* jobBus) = 0;

    /** Closes whatever dialog is up. Info texts that wait are kept and offered again. */
    virtual void closeDialog (int fadeMilliseconds) = 0;
    /** Closes the dialog only while ownDialog is the one shown or waiting to be shown:
        how a job owner ends its own dialog without closing one it did not open. */
    virtual void closeDialog (int fadeMilliseconds, const IfcUserDialog* ownDialog) = 0;

protected:
    /** The handler is never deleted through this interface. */
    virtual ~IfcDialogHandler() = default;
};
