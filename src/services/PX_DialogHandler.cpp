/*
 * Shows one dialog at a time over the active plugin editor and queues info texts that arrive
 * meanwhile. A request claims the idle state, builds and colours a panel, parks it in pendingPanel
 * and posts on ownBus; the bus callback then takes the panel, wraps it in an overlay and fades it
 * in. A button or Escape leads to endDialog, which tears the overlay down, returns the state to
 * idle and may bring up a queued text. The lock guards the queue, the pending panel and the
 * overlay, and nested calls rely on it being re-entrant.
 */
#include "services/PX_DialogHandler.h"

#include "catalogue/PX_HLControls.h"
#include "controls/HL_LookAndFeel.h"
#include "core/appmanager/IfcAppManager.h"
#include "core/processor/IfcProcessor.h"
#include "core/programs/PX_SettingsState.h"
#include "editor/PX_Editor.h"
#include "services/DialogListener.h"
#include "services/PX_Dialog.h"
#include "services/PX_DialogParent.h"

PX_DialogHandler::PX_DialogHandler (IfcProcessor& p, IfcAppManager& m)
    : processor (p), manager (m)
{
    ownBus.addMessageListener (this);
}

PX_DialogHandler::~PX_DialogHandler()
{
    // Ending without a fade also keeps endDialog from opening a queued text while this object is
    // being destroyed.
    killDialog();
    ownBus.removeMessageListener (this);

    const juce::ScopedLock sl (lock);
    overlay.reset();
    pendingPanel.reset();
}

//==============================================================================
bool PX_DialogHandler::tryEnterState (int kind)
{
    // The exchange succeeds only from idle, so of several competing requests one wins. While an
    // info box is up, for instance, a user dialog request gets false and must not build a panel.
    int expected = stateIdle;
    return dialogState.compare_exchange_strong (expected, kind);
}

void PX_DialogHandler::applyLook (lumoDialog::DialogComponent& panel)
{
    auto& lf = manager.getHLLookAndFeel();

    // The background first: a dialog derives its editors' selection colour from it.
    panel.setBackgroundColour (lf.findColour (30));
    panel.setFrameColour (lf.findColour (32));
    panel.setFontColour (lf.findColour (31));
    panel.setDialogFont (lf.getFont (1));
}

void PX_DialogHandler::setPendingAndPost (std::unique_ptr<juce::Component> panel)
{
    // The panel must be parked before the message goes out, since the callback carries no panel
    // and looks only in pendingPanel.
    pendingPanel = std::move (panel);
    ownBus.sendActionMessage (nullptr, 0, 0);
}

//==============================================================================
void PX_DialogHandler::showInfoDialog (const juce::String& text)
{
    const juce::ScopedLock sl (lock);

    if (text.isEmpty())
        return;

    // The text is queued even when no dialog can open now, so it can still be shown after the
    // current one closes. A duplicate adds no second entry.
    queue.texts.addIfNotAlreadyThere (text);
    trimQueue();
    showInfoDialogInternal (text);
}

void PX_DialogHandler::trimQueue()
{
    // The most recent texts stay; the older ones are counted on one line at the front.
    const int summaryLines = droppedTexts > 0 ? 1 : 0;
    // The count line is not measured against the limit. With maxQueuedTexts at M, the first
    // overflow has M + 1 texts and no count line, giving an excess of 1; the next has M + 2
    // entries including the count line, again an excess of 1.
    const int excess = queue.texts.size() - summaryLines - maxQueuedTexts;

    if (excess <= 0)
        return;

    // Removal starts behind the count line, if there is one, and so takes the oldest real texts.
    // Two overflows of one text each leave droppedTexts at 2 and a single line at the front saying
    // so.
    queue.texts.removeRange (summaryLines, excess);
    droppedTexts += excess;

    const auto summary = juce::String (droppedTexts) + " earlier messages were not kept.";
    if (summaryLines > 0)
        queue.texts.set (0, summary);
    else
        queue.texts.insert (0, summary);

    // The list may now be shorter than the position the user had paged to, so the index is pulled
    // back into range.
    index = juce::jlimit (0, queue.texts.size() - 1, index);
}

void PX_DialogHandler::showInfoDialogInternal (const juce::String& text)
{
    // The editor is tested first, because claiming the state without a window to show the box in
    // would block later dialogs.
    if (processor.getActivePluginEditor() == nullptr || ! tryEnterState (stateInfoBox))
        return;

    auto box = std::make_unique<PX_InfoBox> ("Information...", text);
    applyLook (*box);
    box->setButtonListener (this);
    setPendingAndPost (std::move (box));
}

void PX_DialogHandler::checkForNewInfoMessages()
{
    const juce::ScopedLock sl (lock);

    // The emptiness test protects the access to the first entry. After trimming, that entry can be
    // the count line instead of a message.
    if (processor.getSettings().getErrorMessages (queue.texts) && ! queue.texts.isEmpty())
    {
        trimQueue();
        showInfoDialogInternal (queue.texts[0]);
    }
}

PX_Dialog* PX_DialogHandler::showUserDialog (const juce::String& title, const juce::String& text, int dialogStyle)
{
    if (processor.getActivePluginEditor() == nullptr)
        return nullptr;

    const juce::ScopedLock sl (lock);

    if (! tryEnterState (stateUserDialog))
        return nullptr;

    auto dialog = std::make_unique<PX_Dialog> (manager, title, text, dialogStyle);
    applyLook (*dialog);

    auto& nameEditor = dialog->getNameEditor();
    const auto nameCharacters = juce::String::fromUTF8 (processor.getControls().allowedNameCharacters);

    // Style 5 accepts names of up to 10 characters and styles 8 to 10 up to 256, both limited to
    // the allowed set. The other styles leave the editor unrestricted.
    if (dialogStyle == 5)
        nameEditor.setInputRestrictions (10, nameCharacters);
    else if (dialogStyle >= 8 && dialogStyle <= 10)
        nameEditor.setInputRestrictions (256, nameCharacters);

    // Keys typed in the editors reach keyPressed through these registrations, which is how Escape
    // and Return work while an editor has the focus.
    nameEditor.addKeyListener (this);
    dialog->getCommentEditor().addKeyListener (this);

    auto* result = dialog.get();
    setPendingAndPost (std::move (dialog));
    return result;
}

PX_Dialog* PX_DialogHandler::showUserDialog (const juce::String& title, const juce::String& text, int dialogStyle,
                                             DialogListener& listener, PX_MessageBroadcaster* bus)
{
    if (processor.getActivePluginEditor() == nullptr)
        return nullptr;

    // The lock is held across the inner call, which takes it again, so a callback on another
    // thread cannot pick up the panel before the listener is attached and the bus is remembered.
    const juce::ScopedLock sl (lock);
    auto* dialog = showUserDialog (title, text, dialogStyle);

    if (dialog == nullptr)
        return nullptr;

    listener.setDialog (dialog);
    dialog->setButtonListener (&listener);
    dialog->getNameEditor().addListener (&listener);
    dialog->getActionLabel().addMouseListener (&listener, false);

    jobBus = bus;
    jobBusState = bus != nullptr ? bus->getWeakReference() : std::weak_ptr<PX_MessageBroadcaster::SharedState>();
    return dialog;
}

// Ownership of the panel passes to this object only when the call succeeds. On a null result the
// panel has not been taken and still belongs to the caller.
lumoDialog::DialogComponent* PX_DialogHandler::showUserDialog (lumoDialog::DialogComponent* panel, DialogListener* listener)
{
    if (panel == nullptr || processor.getActivePluginEditor() == nullptr)
        return nullptr;

    const juce::ScopedLock sl (lock);

    if (! tryEnterState (stateUserDialog))
        return nullptr;

    applyLook (*panel);
    panel->setButtonListener (listener != nullptr ? static_cast<juce::Button::Listener*> (listener) : this);
    setPendingAndPost (std::unique_ptr<juce::Component> (panel));
    return panel;
}

void PX_DialogHandler::showAboutDialog()
{
    const juce::ScopedLock sl (lock);

    if (processor.getActivePluginEditor() == nullptr || ! tryEnterState (stateAboutBox))
        return;

    auto box = std::make_unique<PX_InfoBox> ("About Holvarin", "HolvarinVST " JucePlugin_VersionString);
    applyLook (*box);
    box->setButtonListener (this);
    pendingPanel = std::move (box);
    ownBus.sendActionMessage (pendingPanel.get(), 0, 0);
}

//==============================================================================
void PX_DialogHandler::actionMessageCallback (void*, int, int)
{
    std::unique_ptr<juce::Component> panel;
    {
        // Moving the panel out under the lock means that a repeated message finds nothing and
        // returns early, without touching the state of the dialog already shown.
        const juce::ScopedLock sl (lock);
        panel = std::move (pendingPanel);
    }

    takeOwnershipAndFadeInComponent (std::move (panel));
}

void PX_DialogHandler::takeOwnershipAndFadeInComponent (std::unique_ptr<juce::Component> panel)
{
    const juce::ScopedLock sl (lock);
    auto* window = processor.getActivePluginEditor();

    if (panel == nullptr || window == nullptr)
    {
        // A panel that finds no window can never be answered: drop it, so the presenter
        // does not stay busy and refuse every later dialog.
        if (panel != nullptr && overlay == nullptr)
            dialogState.exchange (stateIdle);
        return;
    }

    auto* shown = panel.get();
    overlay = std::make_unique<PX_DialogParent> (processor, manager, std::move (panel));
    // The overlay is added invisible, because fadeIn makes it visible itself while raising its
    // opacity.
    window->addChildComponent (*overlay);
    overlay->setSize (window->getWidth(), window->getHeight());
    overlay->getPrevButton().addListener (this);
    overlay->getNextButton().addListener (this);
    overlay->addKeyListener (this);
    juce::Desktop::getInstance().getAnimator().fadeIn (overlay.get(), 20);

    // The count passed is the number of further texts: with three queued, it is 2. A single text
    // gets no paging buttons.
    if (dialogState.load() == stateInfoBox && queue.texts.size() > 1)
        overlay->showMessageButtons (true, queue.texts.size() - 1);

    // JUCE expects a component to be on screen before it takes the focus, so a hidden editor
    // window skips this.
    if (shown->isShowing())
        shown->grabKeyboardFocus();
}

void PX_DialogHandler::endDialog (int fadeMilliseconds, bool fade)
{
    const juce::ScopedLock sl (lock);
    // The closing state is not idle, so no new dialog can claim its place during the teardown. The
    // previous kind is kept for the decision at the end.
    const int endedKind = dialogState.exchange (stateClosing);

    if (overlay != nullptr)
    {
        // The panel has to leave the job's bus before the overlay goes, or the bus would keep a
        // pointer to a destroyed listener. The weak state is asked first because the bus may have
        // ended before the dialog.
        if (auto* listener = dynamic_cast<PX_MessageListener*> (overlay->getDialogComponent()))
            if (jobBus != nullptr && PX_MessageBroadcaster::isAlive (jobBusState))
                jobBus->removeMessageListener (listener);

        auto& animator = juce::Desktop::getInstance().getAnimator();
        // The animator fades a snapshot of the overlay, so the real component can be destroyed
        // right after the fade has started.
        if (fade)
            animator.fadeOut (overlay.get(), fadeMilliseconds);
        else
            animator.cancelAllAnimations (true);

        overlay.reset();
    }

    // A panel still waiting for the message thread belongs to the dialog being ended.
    pendingPanel.reset();
    jobBus = nullptr;
    jobBusState.reset();
    // Idle must be restored before the queued text is tried below, since showInfoDialogInternal
    // can claim only an idle state.
    dialogState.exchange (stateIdle);

    // Closing a dialog never drops queued info texts: only the user's OK on the info box
    // does. Texts that came while another dialog was up are shown once it has closed.
    if (fade && endedKind != stateInfoBox && ! queue.texts.isEmpty())
        showInfoDialogInternal (queue.texts[juce::jlimit (0, queue.texts.size() - 1, index)]);
}

void PX_DialogHandler::closeDialog (int fadeMilliseconds)
{
    endDialog (fadeMilliseconds, true);
}

void PX_DialogHandler::killDialog()
{
    endDialog (0, false);
}

// The dropped count is cleared along with the texts, so the next overflow starts a new count line
// instead of continuing the old total.
void PX_DialogHandler::emptyQueue()
{
    queue.texts.clear();
    droppedTexts = 0;
    index = 0;
}

juce::Component* PX_DialogHandler::getDialogComponent() const
{
    const juce::ScopedLock sl (lock);
    return overlay != nullptr ? overlay->getDialogComponent() : nullptr;
}

juce::StringArray PX_DialogHandler::getQueuedMessages() const
{
    // The caller gets a copy, so it can go through the texts after the lock is released.
    const juce::ScopedLock sl (lock);
    return queue.texts;
}

int PX_DialogHandler::getMessageIndex() const
{
    const juce::ScopedLock sl (lock);
    return index;
}

//==============================================================================
void PX_DialogHandler::buttonClicked (juce::Button* button)
{
    if (overlay == nullptr)
        return;

    auto* infoBox = dynamic_cast<PX_InfoBox*> (overlay->getDialogComponent());

    if (button == &overlay->getPrevButton() || button == &overlay->getNextButton())
    {
        const juce::ScopedLock sl (lock);

        if (infoBox == nullptr || queue.texts.isEmpty())
            return;

        // Paging stops at both ends instead of wrapping: with three texts, Next at index 2 stays
        // at 2 and Previous at 0 stays at 0.
        if (button == &overlay->getPrevButton())
            index = juce::jmax (0, index - 1);
        else
            index = juce::jmin (queue.texts.size() - 1, index + 1);

        infoBox->setInfoText (queue.texts[index]);
        return;
    }

    if (dialogState.load() == stateInfoBox)
    {
        // The user has read the texts: only this answer empties the queue.
        const juce::ScopedLock sl (lock);
        // The queue is emptied before closing, so a text the user has just answered is not left
        // for a later dialog's end to show again.
        emptyQueue();
    }
    closeDialog (20);
}

void PX_DialogHandler::changeListenerCallback (juce::ChangeBroadcaster*)
{
    checkForNewInfoMessages();
}

bool PX_DialogHandler::keyPressed (const juce::KeyPress& key, juce::Component* originating)
{
    if (originating == nullptr)
        return false;

    if (originating == overlay.get())
    {
        if (key.getKeyCode() == juce::KeyPress::escapeKey)
        {
            // Escape on the info box dismisses its texts as its OK does.
            if (dialogState.load() == stateInfoBox)
            {
                const juce::ScopedLock sl (lock);
                emptyQueue();
            }
            closeDialog (20);
        }
        return false;
    }

    auto* editor = dynamic_cast<juce::TextEditor*> (originating);
    auto* dialog = originating->findParentComponentOfClass<lumoDialog::DialogComponent>();

    if (editor == nullptr || dialog == nullptr)
        return false;

    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        // Escape takes back the last edit before closing, whereas Return keeps the text and goes
        // through the OK button.
        editor->undo();
        closeDialog (20);
    }
    else if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        // Switching OK on with notification clicks it, exactly as the mouse would.
        dialog->getOkButton()->setToggleState (false, juce::dontSendNotification);
        dialog->getOkButton()->setToggleState (true, juce::sendNotificationSync);
    }

    return false;
}
