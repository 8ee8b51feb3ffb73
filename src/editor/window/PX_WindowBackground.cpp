/*
 * Dresses the window for a theme and layout from one composed picture. Both create functions take
 * the same path: the composer's picture is fitted and kept, cut into pieces for the children along
 * with their colours, given its group frames, and then the window is repainted. Pieces are cut by
 * the children's current bounds, so the window must be laid out and its theme set before either
 * function is called. The kept picture is the state the steps share.
 */
#include "editor/window/PX_WindowBackground.h"

#include "controls/buttons/PX_ShapeButton.h"
#include "controls/display/PX_InfoControl.h"
#include "controls/display/PX_Progressbar.h"
#include "controls/display/PX_QuickTipsControl.h"
#include "controls/lookandfeel/HL_ComposedImageCache.h"
#include "controls/lookandfeel/HL_LookAndFeel.h"
#include "controls/values/HL_SingleReferenceControl.h"
#include "controls/values/PX_Slider.h"
#include "controls/values/PX_TextEditor.h"
#include "core/interfaces/IfcProcessor.h"
#include "editor/lists/PX_MultipartManagerListBox.h"
#include "editor/lists/PX_ProgramManagerContainer.h"
#include "editor/panels/PX_BackgroundPieceTaker.h"
#include "editor/window/HL_EditPageArray.h"
#include "editor/window/PX_BackgroundComposer.h"
#include "editor/window/PX_ComponentArray.h"
#include "editor/window/PX_Editor.h"
#include "librarian/lists/PX_MultipartManager.h"
#include "librarian/lists/PX_MultiProgramManager.h"
#include "librarian/lists/PX_SingleProgramManager.h"
#include "pages/base/HL_EditPage.h"

// Stores references only, so all three objects must outlive this one. There is no picture until
// one of the create functions has run.
PX_WindowBackground::PX_WindowBackground (PX_Editor& w, HL_LookAndFeel& lf, IfcProcessor& p)
    : window (w), lookAndFeel (lf), processorRef (p)
{
}

void PX_WindowBackground::paint (juce::Graphics& g) const
{
    // Drawn unscaled at the origin, so that the pieces cut at the children's bounds line up with
    // the picture around them.
    if (backgroundImage.isValid())
        g.drawImageAt (backgroundImage, 0, 0);
    else
        g.fillAll (lookAndFeel.findColour (ThemeColourId::windowBackground));
}

void PX_WindowBackground::setColourTheme (int themeId)
{
    // The children were given colour values, not the look and feel's ids, so they keep the old
    // theme until a create function hands out the new one.
    lookAndFeel.setColourTheme (themeId);
}

void PX_WindowBackground::createBackgroundImage()
{
    // The order matters: the frames are drawn into the picture that this call stores, so
    // preRenderBackground must come after it, and the repaint last.
    updateBackgroundGraphics (PX_BackgroundComposer::composeWithKeyboard (lookAndFeel));
    preRenderBackground();
    window.repaint();
}

void PX_WindowBackground::createBackgroundImageNoKeyboard()
{
    // Differs from createBackgroundImage in the composer's function alone; the same order of steps
    // applies.
    updateBackgroundGraphics (PX_BackgroundComposer::composeNoKeyboard (lookAndFeel));
    preRenderBackground();
    window.repaint();
}

void PX_WindowBackground::updateBackgroundGraphics (const juce::Image& composed)
{
    if (! composed.isValid())
        return;

    auto& lf = lookAndFeel;
    auto colour = [&lf] (ThemeColourId id) { return lf.findColour (id); };

    // Uses the window's height at this moment, so a change of size must have been applied before.
    backgroundImage = PX_BackgroundComposer::fitToWindowHeight (composed, window.getHeight());
    // The bounds are read as window coordinates, which are also the picture's. The intersection
    // keeps a child that reaches past the picture's edge from asking for pixels outside it.
    // getClippedImage refers to the same pixels instead of copying them.
    auto pieceUnder = [this] (juce::Rectangle<int> bounds) {
        return backgroundImage.getClippedImage (bounds.getIntersection (backgroundImage.getBounds()));
    };

    // The panels: each gets the piece under the panel area.
    auto& panelArea = window.getPanelArea();
    // One piece serves all panels, so they share the picture under the area; components that are
    // not piece takers are passed over.
    const auto panelPiece = pieceUnder (panelArea.getBounds());
    for (int i = 0; i < panelArea.getNumComponents(); ++i)
        if (auto* panel = dynamic_cast<PX_BackgroundPieceTaker*> (panelArea.getComponent (i)))
            panel->setImage (panelPiece);

    // The list frames with their row meters.
    for (auto* child : window.getChildren())
        if (auto* container = dynamic_cast<PX_ProgramManagerContainer*> (child))
        {
            container->setImage (pieceUnder (container->getBounds()));
            container->setMeterForegroundColour (colour (ThemeColourId::foreground));
        }

    // The Multi page's and the settings' buttons keep their notification colour.
    for (auto page : { EditPageId::osc, EditPageId::filter, EditPageId::lfo, EditPageId::defineables, EditPageId::control,
                       EditPageId::common, EditPageId::singleFx, EditPageId::assign, EditPageId::equalizer,
                       EditPageId::singleDelRev })
        window.getEditPageSelectButton (editPages::toInt (page))->setNotificationColor (colour (ThemeColourId::referenceTagFill));

    // The search field; a theme change clears a search, and the window hears it.
    auto* searchField = &window.getSearchField();
    // This first piece follows the field's own bounds, so moving the field calls for a new run of
    // this method.
    searchField->setBackgroundImage (pieceUnder (searchField->getBounds()));
    searchField->setColour (juce::TextEditor::backgroundColourId, colour (ThemeColourId::textFieldBackground));
    searchField->setColour (juce::TextEditor::textColourId, colour (ThemeColourId::textFieldText));
    searchField->setColour (juce::CaretComponent::caretColourId, colour (ThemeColourId::textFieldText));
    searchField->setColour (juce::TextEditor::highlightColourId, colour (ThemeColourId::textFieldHighlight));
    searchField->setColour (juce::TextEditor::highlightedTextColourId, colour (ThemeColourId::textFieldHighlightedText));
    searchField->setTextToShowWhenEmpty ("Search", colour (ThemeColourId::textFieldText).withMultipliedAlpha (0.5f));
    // Setting textColourId affects only text entered later; text already in the editor keeps its
    // colour until this call.
    searchField->applyColourToAllText (colour (ThemeColourId::textFieldText), true);
    searchField->setText ({}, true);

    // The casts give the list a single pointer type, which the loop needs because the fields are
    // of different classes.
    for (PX_InfoControl* field : { &window.getSessionField(), &window.getProgramField(), (PX_InfoControl*) &window.getCompareField(),
                                   &window.getTempoField(), (PX_InfoControl*) &window.getQuickTips() })
    {
        field->setBackgroundImage (pieceUnder (field->getBounds()));
        field->setForegroundColour (colour (ThemeColourId::foreground));
        field->setHighlightedColour (juce::Colours::transparentBlack, colour (ThemeColourId::foreground));
        field->repaint();
    }

    // Kept apart so that the loop can tell the volume knob from the transpose knob by its pointer.
    auto* volumeKnob = &window.getVolumeKnob();
    for (auto* knob : { volumeKnob, &window.getTransposeKnob() })
    {
        knob->backgroundImage = pieceUnder (knob->getBounds());
        knob->setLabelBackgroundColour (colour (ThemeColourId::valueBoxBackground));
        // The volume shows in the frame colour; where a theme gives that colour and the label's
        // background nearly the same brightness (dark red or grey on black), it takes the
        // control text colour instead, so the value stays readable.
        auto text = colour (knob == volumeKnob ? ThemeColourId::foreground : ThemeColourId::valueBoxText);
        // Perceived brightness runs from 0 to 1. A text of 0.2 on a background of 0.05 differs by
        // 0.15, less than 0.3, and is replaced; 0.8 on 0.05 stays. The absolute value makes the
        // rule hold for light backgrounds as well.
        if (knob == volumeKnob && std::abs (text.getPerceivedBrightness() - colour (ThemeColourId::valueBoxBackground).getPerceivedBrightness()) < 0.3f)
            text = colour (ThemeColourId::valueBoxText);
        knob->setLabelTextColour (text);

        // A knob may have no value box; its picture and label colours are set all the same.
        if (auto* box = knob->getValueBox())
        {
            box->setColour (juce::TextEditor::textColourId, colour (ThemeColourId::textFieldText));
            box->setColour (juce::TextEditor::highlightColourId, colour (ThemeColourId::textFieldHighlight));
            box->setColour (juce::TextEditor::highlightedTextColourId, colour (ThemeColourId::textFieldHighlightedText));
            box->setColour (juce::TextEditor::backgroundColourId, colour (ThemeColourId::textFieldBackground));
            box->setColour (juce::TextEditor::outlineColourId, colour (ThemeColourId::textFieldOutline));
        }

        knob->repaint();
    }

    auto* statusLine = &window.getStatusLine();
    statusLine->setBackgroundColour (colour (ThemeColourId::statusBackground));
    statusLine->setForegroundColour (colour (ThemeColourId::statusText));
    statusLine->setMeterColour (colour (ThemeColourId::statusText));
    statusLine->setImage (pieceUnder (statusLine->getBounds()));

    // The font colour belongs to the program lists, not to the list boxes that show them, so it is
    // set here and becomes visible with the list boxes' repaint below.
    for (PX_ProgramManager* list : { (PX_ProgramManager*) &processorRef.getSingleProgramManager(),
                                     (PX_ProgramManager*) &processorRef.getMultiProgramManager(),
                                     (PX_ProgramManager*) &processorRef.getMultipartManager() })
        list->setFontColour (colour (ThemeColourId::foreground));

    // Either list box may be null, and the other is still coloured.
    for (juce::ListBox* list : { (juce::ListBox*) window.getProgramManagerListBox(), (juce::ListBox*) window.getPartManagerListBox() })
    {
        if (list == nullptr)
            continue;

        auto& bar = list->getVerticalScrollBar();
        bar.setColour (juce::ScrollBar::backgroundColourId, colour (ThemeColourId::scrollBarBackground));
        bar.setColour (juce::ScrollBar::trackColourId, colour (ThemeColourId::scrollBarTrack));
        bar.setColour (juce::ScrollBar::thumbColourId, colour (ThemeColourId::scrollBarThumb));
        list->repaint();
    }

    auto* pageArea = &window.getPageArea();
    // Track and thumb take the same colour here, unlike the bars of the lists above.
    pageArea->getVerticalScrollBar().setColour (juce::ScrollBar::trackColourId, colour (ThemeColourId::pageScrollBar));
    pageArea->getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, colour (ThemeColourId::pageScrollBar));

    // Every page, shown or not, gets the piece of a full page height, so a page switched to
    // later never shows the old theme; a hidden page composes its picture when first shown.
    const auto pagePiece = pieceUnder ({ pageArea->getX(), pageArea->getY(), pageArea->getWidth(), PX_Editor::pageHeight });
    // Must be a named local declared before the loop: it stays in force until the method returns
    // and so spans every setBackgroundPiece call, where an unnamed temporary would end on this
    // line.
    const HL_ComposedImageCache::ScopedSharedPiece sharedPiece (lf.getComposedImageCache(), pagePiece);
    for (int i = 0; i < pageArea->getNumComponents(); ++i)
    {
        auto* page = dynamic_cast<HL_EditPage*> (pageArea->getComponent (i));
        if (page == nullptr)
            continue;

        page->setEnvelopeColours (colour (ThemeColourId::envelopeBackground), colour (ThemeColourId::envelopeLine));
        page->setBackgroundPiece (pagePiece);
        page->repaint();
    }

    // Reaches direct children of the window only; a shape button nested deeper is not touched
    // here.
    for (auto* child : window.getChildren())
        if (auto* button = dynamic_cast<PX_ShapeButton*> (child))
        {
            button->setBackgroundImage (pieceUnder (button->getBounds()));
            button->setShapeColor (colour (ThemeColourId::foreground));
            button->setFont (lf.getFont (3).boldened());
            button->repaint();
        }
}

// Draws on top of what the kept picture already holds, so it is meant to run once after each new
// composition; a second run would put the frames over themselves.
void PX_WindowBackground::preRenderBackground()
{
    // The frame goes around the Multipart list's container, at its fixed place until the
    // window holds one.
    auto partList = PX_BackgroundComposer::defaultMultipartListBounds();
    // The class alone does not settle which container is meant, so the component's name decides;
    // renaming that component would leave the frame at the default place.
    for (auto* child : window.getChildren())
        if (dynamic_cast<PX_ProgramManagerContainer*> (child) != nullptr && child->getName() == "MultipartManagerContainer")
            partList = child->getBounds();

    // The quick tips' bounds are read now, so the frames stay where they are if the control moves
    // later, until the next composition.
    PX_BackgroundComposer::drawGroupFrames (backgroundImage, lookAndFeel, partList, window.getQuickTips().getBounds());
}
