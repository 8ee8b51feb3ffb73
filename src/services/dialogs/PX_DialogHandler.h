#pragma once

#include <JuceHeader.h>
#include <atomic>
#include <memory>

#include "core/bus/PX_MessageBroadcaster.h"
#include "core/bus/PX_MessageListener.h"
#include "core/interfaces/IfcDialogHandler.h"
#include "services/dialogs/PX_Dialog.h"

class IfcProcessor;
class IfcAppManager;
class HL_LookAndFeel;
class DialogListener;
class PX_DialogParent;
namespace lumoDialog
{
    class DialogComponent;
}

/** The one way the plug-in shows a dialog: info boxes fed from a queue of texts, user
    dialogs in ten styles answered through a DialogListener, ready-made panels and the
    about box. At most one dialog is up at a time; nothing is shown while no window is
    open, and info texts then wait in the queue (once each).

    The show operations may run on any thread: the panel is built on the caller's thread
    and handed to the message thread through the presenter's own bus. The dialog state is
    changed only by compare-and-swap (0 to a kind) and exchange (to 1, to 0), so two
    threads can never both start a dialog. */
class PX_DialogHandler : public IfcDialogHandler,
                         public juce::Button::Listener,
                         public juce::ChangeListener,
                         public PX_MessageListener,
                         public juce::KeyListener
{
public:
    enum DialogState
    {
        stateIdle = 0,
        stateClosing = 1,
        stateUserDialog = 2,
        stateInfoBox = 3,
        stateAboutBox = 5
    };

    /** Every dialog takes the look and feel the owner hands down. */
    PX_DialogHandler (IfcProcessor& processor, IfcAppManager& manager, HL_LookAndFeel& windowLook);
    ~PX_DialogHandler() override;

    /** The window hands itself down while it is open, as the component every dialog is
        shown over, and takes itself back (null) when it closes. Message thread. */
    void setWindow (juce::Component* openWindow) noexcept;

    /** Queues the text (unless queued already) and shows it when no dialog is up. Any thread. */
    void showInfoDialog (const juce::String& text) override;
    /** Fetches the settings record's error texts into the queue and shows the first. */
    void checkForNewInfoMessages();

    /** Null, and nothing shown, while no window is open or another dialog is up. Called on
        another thread it waits until the message thread has built the dialog, however busy
        that thread is; only a calling thread asked to stop gets null instead. */
    PX_Dialog* showUserDialog (const juce::String& title, const juce::String& text, int dialogStyle);
    /** As above, and binds the listener to the dialog's buttons, name editor and action
        label; while the dialog is up it listens to jobBus (its owner may switch its style
        there), and it is taken off jobBus again when it closes. */
    PX_Dialog* showUserDialog (const juce::String& title, const juce::String& text, int dialogStyle,
                               DialogListener& listener, PX_MessageBroadcaster* jobBus) override;
    /** Shows a ready panel; on success the presenter owns it, when refused it stays the caller's. */
    lumoDialog::DialogComponent* showUserDialog (lumoDialog::DialogComponent* panel, DialogListener* listener);
    void showAboutDialog();

    /** Closes whatever dialog is up. Info texts that wait in the queue are kept and
        offered again in an info box right away. */
    void closeDialog (int fadeMilliseconds) override;
    /** Closes the dialog only while ownDialog is the one shown or waiting to be shown:
        how a job owner ends its own dialog without closing one it did not open. */
    void closeDialog (int fadeMilliseconds, const IfcUserDialog* ownDialog) override;
    /** Ends any dialog at once, without a fade (the window is going). Waiting info
        texts stay queued for the next window. */
    void killDialog();
    /** The panel inside the overlay, null when there is none. */
    juce::Component* getDialogComponent() const;
    /** Whether a dialog is up or on its way: asked for, but not yet put on screen by the
        message thread. */
    bool isDialogUpOrPending() const noexcept;
    /** Puts a dialog that waits for the message thread on the screen at once. The window
        calls it for a key that arrives before the dialog it was typed for is up: a quick
        hand types while the window is still busy with the click that asked for it.
        Message thread only. */
    void showPendingDialogNow();

    //==============================================================================
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void actionMessageCallback (void* pointer, int value1, int value2) override;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

    /** At most this many texts wait, the most recent; a line in front counts the others. */
    static constexpr int maxQueuedTexts = 100;

    /** The info-text queue: each text once, in the order of arrival. */
    struct PX_QueuedMessage
    {
        juce::StringArray texts;
    };

private:
    /** What the own bus carries to the message thread. */
    enum PostKind
    {
        putPanelOnScreen = 0,
        refreshWaitingCount = 1
    };

    /** A user dialog asked for on another thread: the message thread builds it. */
    struct UserDialogRequest
    {
        juce::String title, text;
        int style = 0;
        DialogListener* listener = nullptr;
        PX_MessageBroadcaster* bus = nullptr;
        juce::WaitableEvent served { true };
        PX_Dialog* result = nullptr;
        bool finished = false;
    };

    /** Starts a dialog of the kind: fails unless the state was 0. */
    bool tryEnterState (int kind);
    /** closeDialog for the owner's panel, whatever kind of dialog it is. */
    void closeOwnDialog (int fadeMilliseconds, const juce::Component* ownDialog);
    void applyLook (lumoDialog::DialogComponent& panel);
    void post (PostKind kind);
    PX_Dialog* buildUserDialog (const juce::String& title, const juce::String& text, int dialogStyle,
                                DialogListener* listener, PX_MessageBroadcaster* bus);
    PX_Dialog* handOverToMessageThread (const juce::String& title, const juce::String& text, int dialogStyle,
                                        DialogListener* listener, PX_MessageBroadcaster* bus);
    void serveRequestAndInfoBox();
    void showInfoDialogInternal (const juce::String& text);
    void takeOwnershipAndFadeInComponent (std::unique_ptr<juce::Component> panel);
    void refreshMessageButtons();
    bool isPlainInfoBox (const juce::Component* panel) const;
    void answerEscape();
    void endDialog (int fadeMilliseconds, bool fade, bool offerWaitingTexts);
    void withdrawRequest();
    void trimQueue();

    IfcProcessor& processor;
    IfcAppManager& manager;
    HL_LookAndFeel& look;
    juce::CriticalSection lock;
    PX_MessageBroadcaster ownBus;
    std::weak_ptr<PX_MessageBroadcaster::SharedState> jobBusState;
    PX_MessageBroadcaster* jobBus = nullptr;
    PX_QueuedMessage queue;
    int droppedTexts = 0;   // texts let go by trimQueue since the queue was last emptied
    int index = 0;
    std::atomic<int> dialogState { stateIdle };
    /** The open window, null while none is; read on any thread by the show operations. */
    std::atomic<juce::Component*> window { nullptr };
    std::unique_ptr<PX_DialogParent> overlay;
    std::unique_ptr<juce::Component> pendingPanel;

    // Message-thread handover: an info box to build, a user dialog asked for elsewhere.
    bool infoBoxWanted = false;
    juce::String infoBoxText;
    std::shared_ptr<UserDialogRequest> pendingRequest;
    // The texts the shown info box has offered (its OK takes them out of the queue), and
    // whether the shown dialog's answers go to a listener of its owner.
    int offeredTexts = 0;
    bool ownerListens = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_DialogHandler)
};
