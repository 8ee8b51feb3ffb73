/*
 * Shows the clipboard's programs in a list and turns clicks on two buttons above it into category
 * filters, which are kept in the clipboard manager. A left click toggles the button and reaches
 * buttonClicked, which sends the remembered category or -1. A right click or ctrl-click reaches
 * mouseDown, opens a menu asynchronously and ends in categoryMenuItemChosen, which sets filter,
 * caption and toggle state itself. Both buttons run through the same code, told apart by comparing
 * addresses with btnProgramCat1. setImage cuts the buttons' backgrounds at their current bounds,
 * so the layout in resized has to come first.
 */
#include "editor/panels/PX_ClipboardComponent.h"

#include "catalogue/PX_HLControls.h"
#include "controls/buttons/PX_MenuItemComp.h"
#include "controls/buttons/PX_ShapeButton.h"
#include "controls/lookandfeel/HL_LookAndFeel.h"
#include "core/interfaces/IfcAppManager.h"
#include "core/interfaces/IfcProcessor.h"
#include "core/programs/PX_SettingsState.h"
#include "editor/lists/PX_ProgramManagerListBox.h"
#include "controls/buttons/SharedWidgets.h"
#include "librarian/clipboard/PX_ClipboardManager.h"

namespace
{
    constexpr int categoryList = 0;   // the catalogue's value-name list of program categories
    constexpr int scrollBarThickness = 9;
    constexpr int menuItemHeight = 20;

    std::unique_ptr<PX_ShapeButton> makeCategoryButton (const juce::String& name, const juce::String& caption)
    {
        auto button = std::make_unique<PX_ShapeButton> (caption, 0);
        button->setName (name);
        button->setButtonText (caption);
        // The button flips its state before it reports the click, so buttonClicked reads the new
        // state.
        button->setClickingTogglesState (true);
        button->setExplicitFocusOrder (0);
        return button;
    }
}

PX_ClipboardComponent::PX_ClipboardComponent (IfcProcessor& p, IfcAppManager& m, PX_DialogHandler& dialogs, HL_LookAndFeel& windowLook)
    : juce::ImageComponent ("ClipboardManagerComponent"),
      processor (p),
      appManager (m),
      look (windowLook)
{
    setOpaque (true);

    // Setting the model also registers the list with the clipboard's change notices.
    listBox = std::make_unique<PX_ProgramManagerListBox> (processor, appManager, dialogs, "ClipboardManager", look);
    listBox->setModel (&processor.getClipboardManager());
    listBox->setMultipleSelectionEnabled (true);
    listBox->setRowHeight (15);
    listBox->getViewport()->setScrollBarsShown (true, false);
    listBox->getViewport()->setScrollBarThickness (scrollBarThickness);
    addAndMakeVisible (*listBox);

    btnProgramCat1 = makeCategoryButton ("btnProgramCat1", "Cat1:Off");
    btnProgramCat2 = makeCategoryButton ("btnProgramCat2", "Cat2:Off");

    for (auto* button : { btnProgramCat1.get(), btnProgramCat2.get() })
    {
        button->addListener (this);
        // Clicks come through the button listener; the mouse listener is needed as well, because
        // mouseDown has to see right clicks on a button. The false leaves out components nested in
        // the button.
        button->addMouseListener (this, false);
        addAndMakeVisible (*button);
    }
}

PX_ClipboardComponent::~PX_ClipboardComponent()
{
    // The clipboard manager outlives the panel, so the list is taken off it before anything is
    // deleted.
    listBox->setModel (nullptr);

    // The listeners come off while both buttons still exist; after the resets below these pointers
    // would be null.
    for (auto* button : { btnProgramCat1.get(), btnProgramCat2.get() })
    {
        button->removeMouseListener (this);
        button->removeListener (this);
    }

    btnProgramCat2.reset();
    btnProgramCat1.reset();
    listBox.reset();
}

//==============================================================================
void PX_ClipboardComponent::setImage (const juce::Image& newImage)
{
    juce::ImageComponent::setImage (newImage);

    auto& lf = look;
    listBox->setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentWhite);

    auto& bar = listBox->getVerticalScrollBar();
    bar.setColour (juce::ScrollBar::backgroundColourId, lf.findColour (ThemeColourId::scrollBarBackground));
    bar.setColour (juce::ScrollBar::trackColourId, lf.findColour (ThemeColourId::scrollBarTrack));
    bar.setColour (juce::ScrollBar::thumbColourId, lf.findColour (ThemeColourId::scrollBarThumb));
    listBox->getViewport()->setScrollBarThickness (scrollBarThickness);

    for (auto* child : getChildren())
        if (auto* button = dynamic_cast<PX_ShapeButton*> (child))
        {
            // The picture starts at the panel's origin, so a button's bounds serve as picture
            // coordinates: the first button gets the 135 by 20 piece at (3, 3).
            if (newImage.isValid())
                button->setBackgroundImage (newImage.getClippedImage (button->getBounds()));

            button->setShapeColor (lf.findColour (ThemeColourId::foreground));
            button->setFont (lf.getFont (3).boldened());
            button->setFontHeightScalingFactor (0.55f);
            button->repaint();
        }

    listBox->repaint();
    repaint();
}

void PX_ClipboardComponent::paint (juce::Graphics& g)
{
    // The panel is opaque: before the window hands it its piece, it shows the theme colour.
    if (getImage().isValid())
        g.drawImageAt (getImage(), 0, 0);
    else
        g.fillAll (look.findColour (ThemeColourId::windowBackground).withAlpha (1.0f));
}

void PX_ClipboardComponent::resized()
{
    // The list starts at 30 and leaves 4 pixels free below: a panel 300 high gives a list 266
    // high. Under 34 the height stays 0 instead of going negative.
    listBox->setBounds (2, 30, 274, juce::jmax (0, getHeight() - 34));
    btnProgramCat1->setBounds (3, 3, 135, 20);
    btnProgramCat2->setBounds (138, 3, 135, 20);
}

//==============================================================================
void PX_ClipboardComponent::setCategory (PX_ShapeButton& button, int category)
{
    auto& clipboard = processor.getClipboardManager();

    // Whatever is not the first button counts as the second, so buttonClicked and mouseDown let
    // only these two through.
    if (&button == btnProgramCat1.get())
        clipboard.setCategory1 (category);
    else
        clipboard.setCategory2 (category);
}

int PX_ClipboardComponent::currentCategory (PX_ShapeButton& button) const
{
    // Asks the manager rather than the button: with the filter switched off by a click, the button
    // still remembers its category while the manager was given -1.
    auto& clipboard = processor.getClipboardManager();
    return &button == btnProgramCat1.get() ? clipboard.getCategory1() : clipboard.getCategory2();
}

void PX_ClipboardComponent::buttonClicked (juce::Button* button)
{
    auto* categoryButton = dynamic_cast<PX_ShapeButton*> (button);

    if (categoryButton != btnProgramCat1.get() && categoryButton != btnProgramCat2.get())
        return;

    // With 4 remembered, switching on sets filter 4 and switching off sets -1; the remembered 4
    // stays for the next click.
    setCategory (*categoryButton, categoryButton->getToggleState() ? categoryButton->rememberedCategory : -1);
}

void PX_ClipboardComponent::mouseDown (const juce::MouseEvent& event)
{
    auto* button = dynamic_cast<PX_ShapeButton*> (event.eventComponent);

    if (button != btnProgramCat1.get() && button != btnProgramCat2.get())
        return;

    if ((event.mods.isRightButtonDown() || event.mods.isCtrlDown()) && button->isEnabled())
        showCategoryMenu (*button);
}

juce::PopupMenu PX_ClipboardComponent::createCategoryMenu (PX_ShapeButton& button)
{
    auto& lf = look;
    juce::PopupMenu menu;
    menu.setLookAndFeel (&lf);

    const int synthType = processor.getSettings().getSynthType();
    const int current = currentCategory (button);
    const auto& categories = processor.getControls().getValueNameList (categoryList);

    for (int i = 0; i < categories.size(); ++i)
    {
        const auto& entry = categories.getReference (i);

        // A skipped entry leaves a gap in the ids, not a shift: if index 2 is skipped the ids run
        // 1, 2, 4, and id 4 still means category 3.
        if (entry.minSynthType > synthType)
            continue;

        auto row = SharedWidgets::makeMenuRow (entry.text, button, lf, i == current);

        juce::PopupMenu::Item item;
        item.itemID = i + 1;
        item.text = entry.text;
        item.customComponent = row.release();
        menu.addItem (std::move (item));
    }

    return menu;
}

void PX_ClipboardComponent::showCategoryMenu (PX_ShapeButton& button)
{
    auto menu = createCategoryMenu (button);
    // The menu closes later, when the panel or the button may be gone; the safe pointers are null
    // then and the choice is dropped.
    juce::Component::SafePointer<PX_ClipboardComponent> self (this);
    juce::Component::SafePointer<PX_ShapeButton> target (&button);

    menu.showMenuAsync (juce::PopupMenu::Options()
                            .withTargetScreenArea (juce::Rectangle<int> (1, 1) + juce::Desktop::getMousePosition())
                            .withItemThatMustBeVisible (1)
                            .withStandardItemHeight (menuItemHeight),
                        [self, target] (int result) {
                            if (self != nullptr && target != nullptr)
                                self->categoryMenuItemChosen (*target, result);
                        });
}

void PX_ClipboardComponent::categoryMenuItemChosen (PX_ShapeButton& button, int itemId)
{
    if (itemId > 0)
    {
        const auto& categories = processor.getControls().getValueNameList (categoryList);
        const int category = itemId - 1;

        // Only ids of the menu's own rows; anything else is ignored and not remembered.
        if (! juce::isPositiveAndBelow (category, categories.size()))
            return;

        button.setButtonText ((&button == btnProgramCat1.get() ? "Cat1:" : "Cat2:") + categories.getReference (category).text);
        setCategory (button, category);
        // No notification here: buttonClicked would set the filter from the remembered category,
        // which still holds the previous choice until the last line.
        button.setToggleState (true, juce::dontSendNotification);
        button.repaint();
    }

    // The next left click switches this category on again; id 5 is remembered as category 4.
    button.rememberedCategory = itemId - 1;
}
