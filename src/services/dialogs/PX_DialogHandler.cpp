#include "services/dialogs/PX_DialogHandler.h"

#include "services/hotkeys/HotKeysManagerComponent.h"

#include "catalogue/PX_HLControls.h"
#include "controls/lookandfeel/HL_LookAndFeel.h"
#include "core/interfaces/IfcAppManager.h"
#include "core/interfaces/IfcProcessor.h"
#include "core/programs/PX_SettingsState.h"
#include "core/interfaces/DialogListener.h"
#include "services/dialogs/HL_About.h"
#include "services/dialogs/PX_Dialog.h"
#include "services/dialogs/PX_DialogParent.h"

namespace
{
    constexpr int dialogFontId = 1;
    constexpr int fadeInMs = 20;
    constexpr int programNameLength = 10;
    constexpr int fileNameLength = 256;
    constexpr int handOverPollMs = 50;
    constexpr int aboutPictureIndex = 32;
    constexpr int aboutWidth = 274;
    constexpr int aboutHeight = 540;

    bool onMessageThread()
    {
        return juce::MessageManager::existsAndIsCurrentThread();
    }
}

PX_DialogHandler::PX_DialogHandler (IfcProcessor& p, IfcAppManager& m, HL_LookAndFeel& windowLook)
    : processor (p), manager (m), look (windowLook)
{
    ownBus.addMessageListener (this);
}

PX_DialogHandler::~PX_DialogHandler()
{
    killDialog();
    ownBus.removeMessageListener (this);

    const juce::ScopedLock sl (lock);
    withdrawRequest();
    overlay.reset();
    pendingPanel.reset();
}

void PX_DialogHandler::setWindow (juce::Component* openWindow) noexcept
{
    window.store (openWindow);
}

//==============================================================================
bool PX_DialogHandler::tryEnterState (int kind)
{
    int expected = stateIdle;
    return dialogState.compare_exchange_strong (expected, kind);
}

void PX_DialogHandler::applyLook (lumoDialog::DialogComponent& panel)
{
    auto& lf = look;

    // The background first: a dialog derives its editors' selection colour from it.
    panel.setBackgroundColour (lf.findColour (ThemeColourId::dialogBackground));
    panel.setFrameColour (lf.findColour (ThemeColourId::dialogFrame));
    panel.setFontColour (lf.findColour (ThemeColourId::dialogText));
    panel.setFont (lf.getFont (dialogFontId));
}

void PX_DialogHandler::post (PostKind kind)
{
    ownBus.sendActionMessage (nullptr, kind, 0);
}

bool PX_DialogHandler::isPlainInfoBox (const juce::Component* panel) const
{
    return dialogState.load() == stateInfoBox
           && dynamic_cast<const PX_InfoBox*> (panel) != nullptr
           && dynamic_cast<const PX_Dialog*> (panel) == nullptr;
}

//==============================================================================
void PX_DialogHandler::showInfoDialog (const juce::String& text)
{
    const juce::ScopedLock sl (lock);

    if (text.isEmpty())
        return;

    // Queued whatever happens next: with no window or another dialog up the text waits.
    queue.texts.addIfNotAlreadyThere (text);
    trimQueue();
    showInfoDialogInternal (text);
}

void PX_DialogHandler::trimQueue()
{
    // The most recent texts stay; the older ones are counted on one line at the front. The
    // user's OK may have taken that line away with the texts it offered: count anew then.
    const bool hasSummary = ! queue.texts.isEmpty() && queue.texts[0].endsWith (" earlier messages were not kept.");
    if (! hasSummary)
        droppedTexts = 0;

    const int summaryLines = hasSummary ? 1 : 0;
    const int excess = queue.texts.size() - summaryLines - maxQueuedTexts;

    if (excess <= 0)
        return;

    queue.texts.removeRange (summaryLines, excess);
    droppedTexts += excess;

    const auto summary = juce::String (droppedTexts) + " earlier messages were not kept.";
    if (summaryLines > 0)
        queue.texts.set (0, summary);
    else
        queue.texts.insert (0, summary);

    index = juce::jlimit (0, queue.texts.size() - 1, index);
}

void PX_DialogHandler::showInfoDialogInternal (const juce::String& text)
{
    if (window.load() == nullptr)
        return;

    if (! tryEnterState (stateInfoBox))
    {
        // An info box already up offers the new text through its count and Next.
        if (dialogState.load() == stateInfoBox)
            post (refreshWaitingCount);
        return;
    }

    // Components are made on the message thread only; this may be the "Queue Thread".
    infoBoxWanted = true;
    infoBoxText = text;
    post (putPanelOnScreen);
}

void PX_DialogHandler::checkForNewInfoMessages()
{
    const juce::ScopedLock sl (lock);

    processor.getSettings().getErrorMessages (queue.texts);
    trimQueue();

    // Texts that waited while no window was open are offered as soon as one is.
    if (! queue.texts.isEmpty())
        showInfoDialogInternal (queue.texts[0]);
}

//==============================================================================
PX_Dialog* PX_DialogHandler::buildUserDialog (const juce::String& title, const juce::String& text, int dialogStyle,
                                              DialogListener* listener, PX_MessageBroadcaster* bus)
{
    jassert (onMessageThread());

    auto dialog = std::make_unique<PX_Dialog> (look, title, text, dialogStyle);
    applyLook (*dialog);

    const auto nameCharacters = juce::String::fromUTF8 (processor.getControls().allowedNameCharacters);

    if (dialogStyle == 5)
        dialog->setInputRestrictions (programNameLength, nameCharacters);
    else if (dialogStyle >= 8 && dialogStyle <= 10)
        dialog->setInputRestrictions (fileNameLength, nameCharacters);

    dialog->addKeyListener (this);

    ownerListens = listener != nullptr;
    if (listener != nullptr)
    {
        listener->setDialog (dialog.get());
        dialog->setButtonListener (listener);
        dialog->getNameEditor().addListener (listener);
        dialog->getActionLabel().addMouseListener (listener, false);
    }

    jobBus = listener != nullptr ? bus : nullptr;
    jobBusState = jobBus != nullptr ? jobBus->getWeakReference() : std::weak_ptr<PX_MessageBroadcaster::SharedState>();

    auto* result = dialog.get();
    pendingPanel = std::move (dialog);
    return result;
}

PX_Dialog* PX_DialogHandler::handOverToMessageThread (const juce::String& title, const juce::String& text, int dialogStyle,
                                                      DialogListener* listener, PX_MessageBroadcaster* bus)
{
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return nullptr;

    auto request = std::make_shared<UserDialogRequest>();
    request->title = title;
    request->text = text;
    request->style = dialogStyle;
    request->listener = listener;
    request->bus = bus;

    {
        const juce::ScopedLock sl (lock);

        if (! tryEnterState (stateUserDialog))
            return nullptr;

        withdrawRequest();
        pendingRequest = request;
        post (putPanelOnScreen);
    }

    // Wait without the lock, so the message thread can build the dialog. A busy message
    // thread only delays the question: the caller waits for it however long that takes,
    // unless its thread is asked to stop, which gives null.
    while (! request->served.wait (handOverPollMs))
        if (juce::Thread::currentThreadShouldExit())
            break;

    const juce::ScopedLock sl (lock);

    if (request->finished)
        return request->result;

    // Not served: take the request back and free the state it reserved.
    request->finished = true;
    if (pendingRequest == request)
        pendingRequest.reset();
    dialogState.exchange (stateIdle);
    return nullptr;
}

void PX_DialogHandler::withdrawRequest()
{
    if (pendingRequest == nullptr)
        return;

    pendingRequest->finished = true;
    pendingRequest->result = nullptr;
    pendingRequest->served.signal();
    pendingRequest.reset();
}

PX_Dialog* PX_DialogHandler::showUserDialog (const juce::String& title, const juce::String& text, int dialogStyle)
{
    if (window.load() == nullptr)
        return nullptr;

    if (! onMessageThread())
        return handOverToMessageThread (title, text, dialogStyle, nullptr, nullptr);

    const juce::ScopedLock sl (lock);

    if (! tryEnterState (stateUserDialog))
        return nullptr;

    auto* dialog = buildUserDialog (title, text, dialogStyle, nullptr, nullptr);
    post (putPanelOnScreen);
    return dialog;
}

PX_Dialog* PX_DialogHandler::showUserDialog (const juce::String& title, const juce::String& text, int dialogStyle,
                                             DialogListener& listener, PX_MessageBroadcaster* bus)
{
    if (window.load() == nullptr)
        return nullptr;

    if (! onMessageThread())
        return handOverToMessageThread (title, text, dialogStyle, &listener, bus);

    const juce::ScopedLock sl (lock);

    if (! tryEnterState (stateUserDialog))
        return nullptr;

    auto* dialog = buildUserDialog (title, text, dialogStyle, &listener, bus);
    post (putPanelOnScreen);
    return dialog;
}

lumoDialog::DialogComponent* PX_DialogHandler::showUserDialog (lumoDialog::DialogComponent* panel, DialogListener* listener)
{
    if (panel == nullptr || window.load() == nullptr || ! onMessageThread())
        return nullptr;

    const juce::ScopedLock sl (lock);

    if (! tryEnterState (stateUserDialog))
        return nullptr;

    applyLook (*panel);
    panel->setButtonListener (listener != nullptr ? static_cast<juce::Button::Listener*> (listener) : this);
    if (listener != nullptr)
        listener->setDialog (panel);
    ownerListens = listener != nullptr;
    jobBus = nullptr;
    jobBusState.reset();

    pendingPanel.reset (panel);
    post (putPanelOnScreen);
    return panel;
}

void PX_DialogHandler::showAboutDialog()
{
    const juce::ScopedLock sl (lock);

    if (window.load() == nullptr || ! onMessageThread() || ! tryEnterState (stateAboutBox))
        return;

    auto& lf = look;
    const auto& picture = lf.findImage (aboutPictureIndex);
    auto box = std::make_unique<HL_About> ("About Holvarin");
    box->setBackgroundColour (juce::Colours::lightgrey);
    box->setFrameColour (juce::Colours::darkgrey);
    box->setFont (lf.getFont (dialogFontId));
    // Without its picture the box keeps the picture's usual size, so Close stays reachable.
    box->setSize (picture.isValid() ? picture.getWidth() : aboutWidth, picture.isValid() ? picture.getHeight() : aboutHeight);
    box->setImage (picture);
    box->setVersionText (juce::String ("Version ") + JucePlugin_VersionString);
    box->setButtonListener (this);
    ownerListens = false;
    pendingPanel = std::move (box);
    ownBus.sendActionMessage (pendingPanel.get(), putPanelOnScreen, 0);
}

//==============================================================================
void PX_DialogHandler::actionMessageCallback (void*, int kind, int)
{
    if (kind == refreshWaitingCount)
    {
        refreshMessageButtons();
        return;
    }

    showPendingDialogNow();
}

bool PX_DialogHandler::isDialogUpOrPending() const noexcept
{
    const auto state = dialogState.load();
    return state != stateIdle && state != stateClosing;
}

void PX_DialogHandler::showPendingDialogNow()
{
    if (! onMessageThread())
        return;

    std::unique_ptr<juce::Component> panel;
    {
        const juce::ScopedLock sl (lock);
        serveRequestAndInfoBox();
        panel = std::move (pendingPanel);
    }

    takeOwnershipAndFadeInComponent (std::move (panel));
}

void PX_DialogHandler::serveRequestAndInfoBox()
{
    const bool windowOpen = window.load() != nullptr;

    if (auto request = std::move (pendingRequest))
    {
        if (! request->finished)
        {
            request->result = windowOpen ? buildUserDialog (request->title, request->text, request->style,
                                                            request->listener, request->bus)
                                         : nullptr;
            request->finished = true;
            if (request->result == nullptr)
                dialogState.exchange (stateIdle);
        }
        request->served.signal();
    }

    if (infoBoxWanted && pendingPanel == nullptr && dialogState.load() == stateInfoBox)
    {
        infoBoxWanted = false;

        if (windowOpen)
        {
            auto box = std::make_unique<PX_InfoBox> (look, "Information...", infoBoxText);
            applyLook (*box);
            box->setButtonListener (this);
            ownerListens = false;
            pendingPanel = std::move (box);
        }
        else if (overlay == nullptr)
        {
            dialogState.exchange (stateIdle); // the texts stay queued for the next window
        }
    }
}

void PX_DialogHandler::takeOwnershipAndFadeInComponent (std::unique_ptr<juce::Component> panel)
{
    const juce::ScopedLock sl (lock);
    auto* parent = window.load();

    if (panel == nullptr || parent == nullptr)
    {
        // A panel that finds no window can never be answered: drop it, so the presenter
        // does not stay busy and refuse every later dialog.
        if (panel != nullptr && overlay == nullptr)
        {
            ownerListens = false;
            jobBus = nullptr;
            jobBusState.reset();
            dialogState.exchange (stateIdle);
        }
        return;
    }

    auto* shown = panel.get();
    overlay = std::make_unique<PX_DialogParent> (processor, look, std::move (panel));

    // While it is up the dialog hears its owner's bus, where the owner asks it to change
    // its style (the file writer, for the action choice once a file exists); endDialog
    // takes it off again.
    if (auto* busListener = dynamic_cast<PX_MessageListener*> (shown))
        if (jobBus != nullptr && PX_MessageBroadcaster::isAlive (jobBusState))
            jobBus->addMessageListener (busListener);

    parent->addChildComponent (*overlay);
    overlay->setSize (parent->getWidth(), parent->getHeight());
    overlay->getPrevButton().addListener (this);
    overlay->getNextButton().addListener (this);
    overlay->addKeyListener (this);
    juce::Desktop::getInstance().getAnimator().fadeIn (overlay.get(), fadeInMs);
    // Every key typed in the window is the dialog's now, wherever the window system has put
    // the focus meanwhile; the dialog takes the focus itself below.
    overlay->enterModalState (false);

    offeredTexts = 0;
    refreshMessageButtons();

    // A dialog that asks for a name takes the focus for it as soon as the window can give
    // it, so typing goes to the name without a click.
    auto* dialog = dynamic_cast<PX_Dialog*> (shown);
    if (dialog != nullptr)
        dialog->settleEditorTexts();

    if (dialog != nullptr && dialog->getNameEditor().isVisible() && ! dialog->getNameEditor().isReadOnly())
        dialog->focusNameWhenShown();
    else if (shown->isShowing() && dynamic_cast<HL_About*> (shown) != nullptr)
        shown->grabKeyboardFocus(); // its Close button takes it: Return closes the box, Escape goes on up to the overlay
    else if (shown->isShowing())
        overlay->grabKeyboardFocus();
}

void PX_DialogHandler::refreshMessageButtons()
{
    const juce::ScopedLock sl (lock);

    // Prev and Next belong to a plain info box: a question's text is never replaced.
    if (overlay == nullptr || ! isPlainInfoBox (overlay->getDialogComponent()))
        return;

    offeredTexts = queue.texts.size();
    overlay->showMessageButtons (queue.texts.size() > 1, queue.texts.size() - 1);
}

//==============================================================================
void PX_DialogHandler::endDialog (int fadeMilliseconds, bool fade, bool offerWaitingTexts)
{
    const juce::ScopedLock sl (lock);
    dialogState.exchange (stateClosing);

    if (overlay != nullptr)
    {
        if (auto* listener = dynamic_cast<PX_MessageListener*> (overlay->getDialogComponent()))
            if (jobBus != nullptr && PX_MessageBroadcaster::isAlive (jobBusState))
                jobBus->removeMessageListener (listener);

        overlay->exitModalState (0);

        auto& animator = juce::Desktop::getInstance().getAnimator();
        if (fade)
            animator.fadeOut (overlay.get(), fadeMilliseconds);
        else
            animator.cancelAllAnimations (true);

        overlay.reset();
    }

    // Whatever still waits for the message thread belongs to the dialog being ended.
    pendingPanel.reset();
    infoBoxWanted = false;
    withdrawRequest();

    jobBus = nullptr;
    jobBusState.reset();
    ownerListens = false;
    offeredTexts = 0;
    index = 0;
    dialogState.exchange (stateIdle);

    // Closing never drops a waiting info text: what arrived meanwhile is offered now.
    if (offerWaitingTexts && ! queue.texts.isEmpty())
        showInfoDialogInternal (queue.texts[0]);
}

void PX_DialogHandler::closeDialog (int fadeMilliseconds)
{
    endDialog (fadeMilliseconds, true, true);
}

void PX_DialogHandler::closeDialog (int fadeMilliseconds, const IfcUserDialog* ownDialog)
{
    closeOwnDialog (fadeMilliseconds, dynamic_cast<const juce::Component*> (ownDialog));
}

void PX_DialogHandler::closeOwnDialog (int fadeMilliseconds, const juce::Component* ownDialog)
{
    const juce::ScopedLock sl (lock);

    if (ownDialog == nullptr)
        return;

    const bool shown = overlay != nullptr && overlay->getDialogComponent() == ownDialog;
    if (shown || pendingPanel.get() == ownDialog)
        closeDialog (fadeMilliseconds);
}

void PX_DialogHandler::killDialog()
{
    endDialog (0, false, false);
}

juce::Component* PX_DialogHandler::getDialogComponent() const
{
    const juce::ScopedLock sl (lock);
    return overlay != nullptr ? overlay->getDialogComponent() : nullptr;
}

//==============================================================================
void PX_DialogHandler::buttonClicked (juce::Button* button)
{
    const juce::ScopedLock sl (lock);

    if (overlay == nullptr || button == nullptr)
        return;

    auto* shown = overlay->getDialogComponent();

    if (button == &overlay->getPrevButton() || button == &overlay->getNextButton())
    {
        auto* infoBox = dynamic_cast<PX_InfoBox*> (shown);

        if (! isPlainInfoBox (shown) || infoBox == nullptr || queue.texts.isEmpty())
            return;

        if (button == &overlay->getPrevButton())
            index = juce::jmax (0, index - 1);
        else
            index = juce::jmin (queue.texts.size() - 1, index + 1);

        infoBox->setInfoText (queue.texts[index]);
        return;
    }

    if (button->getParentComponent() != shown)
        return;

    // The hot-key editor edits the hot keys in place: Cancel puts them back first.
    if (auto* hotKeyEditor = dynamic_cast<lumoHotKeys::HotKeysManagerComponent*> (shown))
        if (button == hotKeyEditor->getCancelButton())
            hotKeyEditor->restoreFromBackup();

    // The info box's OK: the texts it offered are read; any that came after stay.
    if (isPlainInfoBox (shown))
        queue.texts.removeRange (0, juce::jmax (1, offeredTexts));

    closeDialog (20);
}

void PX_DialogHandler::changeListenerCallback (juce::ChangeBroadcaster*)
{
    checkForNewInfoMessages();
}

void PX_DialogHandler::answerEscape()
{
    juce::Component::SafePointer<lumoDialog::DialogComponent> panel;
    bool ownerHears = false;
    {
        const juce::ScopedLock sl (lock);
        if (overlay != nullptr)
            panel = dynamic_cast<lumoDialog::DialogComponent*> (overlay->getDialogComponent());
        ownerHears = ownerListens;
    }

    if (panel == nullptr)
    {
        closeDialog (20);
        return;
    }

    // Escape closes the hot-key editor keeping its keys, as OK does, and like OK only
    // while no key is given to two commands.
    if (auto* hotKeyEditor = dynamic_cast<lumoHotKeys::HotKeysManagerComponent*> (panel.getComponent()))
    {
        hotKeyEditor->getTable().checkForDoubles();
        if (hotKeyEditor->getOkButton()->isEnabled())
            hotKeyEditor->getOkButton()->clickFromKeyboard();
        return;
    }

    // Escape answers as Cancel does (OK where a dialog has no Cancel), so whoever listens
    // to the dialog hears it and its jobs or questions never hang. The click runs outside
    // the lock: the listener takes locks of its own and may ask for dialogs again.
    lumoDialog::DialogButton* answer = nullptr;
    if (panel->getCancelButton()->isVisible())
        answer = panel->getCancelButton();
    else if (panel->getOkButton()->isVisible())
        answer = panel->getOkButton();

    if (answer != nullptr)
        answer->clickFromKeyboard();

    // A dialog whose answers go to nobody that closes it must not stay up.
    if (panel != nullptr && getDialogComponent() == panel.getComponent() && ! ownerHears)
        closeOwnDialog (20, panel.getComponent());
}

bool PX_DialogHandler::keyPressed (const juce::KeyPress& key, juce::Component* originating)
{
    if (originating == nullptr)
        return false;

    const auto code = key.getKeyCode();

    if (originating == overlay.get())
    {
        if (code == juce::KeyPress::escapeKey)
            answerEscape();
        return false;
    }

    auto* editor = dynamic_cast<juce::TextEditor*> (originating);
    auto* dialog = originating->findParentComponentOfClass<lumoDialog::DialogComponent>();

    if (editor == nullptr || dialog == nullptr)
        return false;

    if (code == juce::KeyPress::escapeKey)
    {
        editor->undo();
        answerEscape();
    }
    else if (code == juce::KeyPress::returnKey)
    {
        // Switching OK on with notification clicks it, exactly as the mouse would.
        if (dialog->getOkButton()->isVisible())
            dialog->getOkButton()->clickFromKeyboard();
    }

    return false;
}
