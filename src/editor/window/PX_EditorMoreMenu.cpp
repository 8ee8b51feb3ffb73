// The More menu: whole-memory transfers, window size, colour theme and the hot-key editor.

#include "editor/window/PX_Editor.h"

#include "controls/buttons/PX_ShapeButton.h"
#include "controls/lookandfeel/HL_LookAndFeel.h"
#include "core/interfaces/IfcProcessor.h"
#include "core/programs/PX_SettingsState.h"
#include "editor/window/PX_MoreMenu.h"
#include "librarian/lists/PX_MultipartManager.h"
#include "services/dialogs/PX_DialogHandler.h"
#include "services/hotkeys/HotKeyManager.h"
#include "services/hotkeys/HotKeysManagerComponent.h"

void PX_Editor::showMoreMenu()
{
    auto& settings = processorRef.getSettings();
    auto menu = PX_MoreMenu::create (*lookAndFeel, settings.getColorThemeId(), settings.getAppSizeId());
    juce::Component::SafePointer<PX_Editor> window (this);

    menu.showMenuAsync (juce::PopupMenu::Options()
                            .withTargetComponent (btnMore.get())
                            .withItemThatMustBeVisible (1)
                            .withMinimumWidth (0)
                            .withMaximumNumColumns (0)
                            .withStandardItemHeight (20),
                        [window] (int result) {
                            if (window != nullptr)
                                window->moreMenuItemChosen (result);
                        });
}

void PX_Editor::moreMenuItemChosen (int itemId)
{
    if (itemId <= 0 || PX_MoreMenu::performTransfer (processorRef, itemId))
        return;

    auto& settings = processorRef.getSettings();
    const int sizeId = PX_MoreMenu::windowSizeOfItem (itemId);
    const int theme = PX_MoreMenu::colourThemeOfItem (itemId);

    if (sizeId >= 0)
    {
        // The menu offers no small size in the themes that refuse it; keep it so here too.
        if (sizeId != 0 && PX_MoreMenu::themeRefusesSmallSizes (settings.getColorThemeId()))
            return;

        settings.setAppSizeId (sizeId);
        const int height = sizeId == 0 ? fullHeight : smallHeight;

        // A change between the two small sizes keeps the size, so the layout (and with it
        // the background) is made explicitly; otherwise setSize lays out once.
        if (getHeight() != height)
            setSize (windowWidth, height);
        else
            resized();

        return;
    }

    if (theme >= 0)
    {
        // The theme is set before any size change, so the one layout that follows builds
        // the background in the new theme and nothing is composed twice.
        background.setColourTheme (theme);
        settings.setColorThemeId (theme);

        if (PX_MoreMenu::themeNeedsFullSize (theme) && (settings.getAppSizeId() != 0 || getHeight() != fullHeight))
        {
            settings.setAppSizeId (0);
            if (getHeight() != fullHeight)
                setSize (windowWidth, fullHeight);
            else
                resized();
        }
        else if (settings.getAppSizeId() == 2)
        {
            createBackgroundImageNoKeyboard();
        }
        else
        {
            createBackgroundImage();
        }

        processorRef.getMultipartManager().sendChangeMessage();
        return;
    }

    if (itemId == PX_MoreMenu::hotKeys)
    {
        auto& hotKeys = hotKeyManager;

        // ctrl and alt held when the item was chosen: back to the default hot keys first.
        if (modifierKeys.isCtrlDown() && modifierKeys.isAltDown())
            hotKeys.createHotKeys();

        auto panel = std::make_unique<lumoHotKeys::HotKeysManagerComponent> ("Hotkeys", appManager, *lookAndFeel, hotKeys.getHotKeys());

        // Shown, the presenter owns the panel; refused (another dialog is up), it goes here.
        if (dialogHandler.showUserDialog (panel.get(), nullptr) != nullptr)
            panel.release();
    }
}
