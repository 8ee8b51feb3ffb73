// The program's own drawing of knobs, value fields, labels, buttons, scroll bars, popup
// menus, file rows and the status line. Controls that are not the program's own fall
// back to the framework's drawing.

#include "controls/buttons/PX_Button.h"
#include "controls/lookandfeel/HL_LookAndFeel.h"
#include "controls/lookandfeel/PX_FocusCaret.h"
#include "controls/values/PX_ControlSubButton.h"
#include "controls/values/PX_ControlSubLabel.h"
#include "controls/values/PX_Slider.h"
#include "controls/values/SliderLabelComponent.h"

namespace
{
    // Decides for knobs, sub-labels and sub-buttons alike whether the compare tag is shown:
    // comparing must be on and the value must differ from the reference.
    bool comparesDifferent (const PX_Slider& s)
    {
        return s.isComparing() && ! s.valueEqualsReferenceValue();
    }

    // Turns the reference value into a menu row by counting whole intervals from the minimum:
    // minimum 1, interval 1 and reference 4 give row 3. A slider without an interval gives row 0.
    // The result can lie outside the menu, so callers test it with isRow before indexing.
    int referenceRow (const PX_Slider& s)
    {
        const auto interval = s.getInterval();
        return interval > 0.0 ? (int) ((s.getReferenceValue() - s.getMinimum()) / interval) : 0;
    }

    // A slider without menu items has no valid row at all, so this test also tells menu sliders
    // from plain number sliders.
    bool isRow (const PX_Slider& s, int row)
    {
        return row >= 0 && row < (int) s.getMenuItems().size();
    }

    // Whole lines of text that fit the label's height: 30 pixels with a font 12 high give 2. The
    // result is at least 1, also for a flat label or a font of zero height.
    int maxLines (const juce::Label& label)
    {
        const auto fontHeight = label.getFont().getHeight();
        return juce::jmax (1, fontHeight > 0.0f ? (int) ((float) label.getHeight() / fontHeight) : 1);
    }

    // A scroll bar anywhere inside a text editor takes the editor's colours, so colours set on one
    // editor reach its bar as well.
    juce::Colour scrollBarColour (juce::ScrollBar& bar, int colourId)
    {
        if (auto* editor = bar.findParentComponentOfClass<juce::TextEditor>())
            return editor->findColour (colourId);
        return bar.findColour (colourId);
    }

    /** Repaints what a popup menu's window covered as soon as the window goes. The window
        system asks the windows below for that repaint itself, but the framework reads its
        request in with a reply of its own as it destroys the menu's window, and then sees
        it only when the next event arrives: until the mouse moves, the closed menu's
        picture stays on the page. Watches one menu window and deletes itself with it. */
    class MenuCoverRepainter : private juce::ComponentListener
    {
    public:
        // Nobody keeps the pointer: the object lives as the window's listener and frees itself in
        // componentBeingDeleted.
        static void watch (juce::Component& menuWindow) { new MenuCoverRepainter (menuWindow); }

    private:
        // Private, so that objects come from watch alone and always sit on the heap, which the
        // "delete this" below relies on.
        explicit MenuCoverRepainter (juce::Component& menuWindow) { menuWindow.addComponentListener (this); }

        // The usual way out: the window is hidden first, and the repaint happens here while its
        // bounds can still be read.
        void componentVisibilityChanged (juce::Component& menuWindow) override
        {
            if (! menuWindow.isVisible())
                repaintBelow (menuWindow);
        }

        void componentBeingDeleted (juce::Component& menuWindow) override
        {
            // A window deleted while still visible has not had its repaint yet. One that was
            // hidden before has, so it is not done twice.
            if (menuWindow.isVisible())
                repaintBelow (menuWindow);

            // Take the listener off first, or the window would keep a pointer to a deleted object.
            // Nothing may touch this object after the delete.
            menuWindow.removeComponentListener (this);
            delete this;
        }

        static void repaintBelow (juce::Component& menuWindow)
        {
            // Screen coordinates are the common ground between the menu and the other top-level
            // windows, each of which has its own origin.
            const auto covered = menuWindow.getScreenBounds();
            auto& desktop = juce::Desktop::getInstance();

            for (int i = 0; i < desktop.getNumComponents(); ++i)
            {
                auto* window = desktop.getComponent (i);

                if (window == nullptr || window == &menuWindow || ! window->isShowing())
                    continue;

                // The covered area in the window's own coordinates, cut to its bounds. For an
                // unscaled window at (100, 100) sized 400 x 300, a menu at (450, 150) sized 100 x
                // 80 becomes (350, 50) and is cut to 50 x 80.
                const auto area = window->getLocalArea (nullptr, covered).getIntersection (window->getLocalBounds());

                if (! area.isEmpty())
                    window->repaint (area);
            }
        }
    };
}

//==============================================================================
void HL_LookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float pos,
                                       float startAngle, float endAngle, juce::Slider& slider)
{
    auto* s = dynamic_cast<PX_Slider*> (&slider);
    if (s == nullptr)
    {
        juce::LookAndFeel_V2::drawRotarySlider (g, x, y, width, height, pos, startAngle, endAngle, slider);
        return;
    }

    const int w = s->getWidth(), h = s->getHeight();
    const float o = s->isEnabled() ? 1.0f : disabledOpacity;
    // Two separate indexes: t picks the menu row whose text is shown, f picks the frame of the
    // film strip.
    const int t = s->getTrimmedMidiValue();
    const int f = s->getFrameIndex();

    auto valueText = s->getTextFromValue (s->getValue());
    auto referenceText = juce::String (s->getReferenceValue());

    if (s->backgroundImage.isValid())
    {
        // The background picture stays at full strength when the slider is disabled, so the knob
        // and its text fade against an unchanged page.
        g.setOpacity (1.0f);
        g.drawImageAt (s->backgroundImage, 0, 0);
    }
    else
    {
        g.setColour (s->findColour (juce::Slider::backgroundColourId).withMultipliedAlpha (o));
        g.fillRect (s->getLocalBounds());
    }

    const auto& strip = s->getFilmStrip();
    if (strip.isValid())
    {
        g.setOpacity (o);
        // The frames are stacked downwards, each as high as the control: with h = 40, frame 3
        // starts at source row 120. The control's size must therefore match the frame size, as
        // nothing is scaled here.
        g.drawImage (strip, 0, 0, w, h, 0, f * h, w, h);
    }

    const auto box = s->getTextBoxBounds();
    const bool diff = comparesDifferent (*s);

    // With a valid menu row the number is replaced by the row's text on a rounded field. A slider
    // without a menu keeps the formatted value and gets no field.
    if (isRow (*s, t))
    {
        g.setColour (s->backgroundColour.withMultipliedAlpha (o));
        g.fillRoundedRectangle (box.toFloat(), 3.0f);
        valueText = s->getMenuItems()[(size_t) t].text;

        // The reference may fall outside the menu even when the value does not; the tag then keeps
        // the plain number set above.
        if (diff && isRow (*s, referenceRow (*s)))
            referenceText = s->getMenuItems()[(size_t) referenceRow (*s)].text;
    }

    // The text follows the height of the box: a box 20 high with a textRatio of 0.7 gives a font
    // 14 high.
    g.setFont (s->controlFont.withHeight ((float) box.getHeight() * s->textRatio));
    g.setColour (s->textColour.withMultipliedAlpha (o));
    g.drawFittedText (valueText, box, juce::Justification::centred, 1);

    // Drawn last, so that the tag lies over the knob and its text.
    if (diff)
        drawReferenceValue (g, h, referenceText);
}

juce::Rectangle<int> HL_LookAndFeel::drawReferenceValue (juce::Graphics& g, int height, const juce::String& text)
{
    // Puts the caller's font and colour back on return, so the tag can be drawn in the middle of
    // other drawing.
    juce::Graphics::ScopedSaveState state (g);
    const auto font = getFont (1).withHeight (9.6f);
    // A quarter wider than the text but never narrower than the tag is high: text 40 wide gives
    // 50, an empty text gives a 12 x 12 square. The tag sits in the bottom left corner, so at
    // height 40 it covers rows 28 to 39.
    const int w = juce::jmax (12, (int) (font.getStringWidthFloat (text) * 1.25f));
    const juce::Rectangle<int> tag (0, height - 12, w, 12);

    g.setColour (findColour (ThemeColourId::referenceTagFill));
    g.fillRoundedRectangle (tag.toFloat(), 2.0f);
    g.setColour (findColour (ThemeColourId::referenceTagText));
    g.setFont (font);
    g.drawText (text, tag, juce::Justification::centred, false);
    return tag;
}

void HL_LookAndFeel::drawSliderReferenceValue (PX_Slider& s, juce::Graphics& g, juce::Component& c)
{
    if (! comparesDifferent (s))
        return;

    // Unlike the knob, a sub-label shows no tag when the reference has no menu row; there is no
    // number to fall back on here.
    const auto row = referenceRow (s);
    if (! isRow (s, row))
        return;

    const auto tag = drawReferenceValue (g, c.getHeight(), s.getMenuItems()[(size_t) row].text);
    // Keeps whatever the caller draws next off the tag. This works because drawReferenceValue has
    // already restored its saved state, so the exclusion lasts beyond this call.
    g.excludeClipRegion (tag);
}

void HL_LookAndFeel::drawSliderSubLabel (PX_Slider& s, PX_ControlSubLabel& label, juce::Graphics& g)
{
    // While the label is edited its text editor shows the text; drawing here would put the old
    // text beneath it.
    if (label.isBeingEdited())
        return;

    float o = s.isEnabled() ? 1.0f : disabledOpacity;

    if (label.backgroundImage.isValid())
        g.drawImageAt (label.backgroundImage, 0, 0);

    if (label.getFilmStrip().isValid())
        g.drawImageAt (label.getFilmStrip(), 0, 0);
    else
    {
        g.setColour (label.backgroundColour);
        g.fillRoundedRectangle (label.getLocalBounds().toFloat(), 2.5f);
    }

    // Two pixels of margin on each side. The clamp keeps a label narrower or lower than 4 pixels
    // from giving a negative size.
    auto textArea = label.getLocalBounds().reduced (2);
    textArea.setSize (juce::jmax (0, textArea.getWidth()), juce::jmax (0, textArea.getHeight()));
    auto text = label.getText();

    const auto t = s.getTrimmedMidiValue();
    if (isRow (s, t))
    {
        // The menu row overrides the label's own text. Its opacity counts only while the slider is
        // enabled; a disabled slider keeps disabledOpacity for every row.
        const auto& item = s.getMenuItems()[(size_t) t];
        if (s.isEnabled())
            o = item.opacity;

        // An item without a picture may carry a negative id: findImage answers that with the null
        // image, so the lookup can come before the test.
        const auto& picture = findImage (item.imageId);
        if (item.imageId >= 0 && picture.isValid())
        {
            g.setOpacity (o);
            // Copies the item's clip out of a larger picture into its place on the label, scaling
            // if the two sizes differ. Only when a picture is drawn does the text move to the
            // item's own text area; otherwise it has the whole label.
            g.drawImage (picture, item.pictureArea.getX(), item.pictureArea.getY(), item.pictureArea.getWidth(),
                         item.pictureArea.getHeight(), item.pictureClip.getX(), item.pictureClip.getY(),
                         item.pictureClip.getWidth(), item.pictureClip.getHeight());
            textArea = item.textArea;
        }
        text = item.text;
    }

    // Must come before the text: it shuts the tag's area out of the clip region, and the text
    // drawn below then cannot run over the tag.
    drawSliderReferenceValue (s, g, label);

    g.setFont (label.controlFont.withHeight ((float) label.getHeight() * label.textRatio));
    g.setColour (label.textColour.withMultipliedAlpha (o));
    g.drawFittedText (text, textArea, label.getJustificationType(), maxLines (label), label.getMinimumHorizontalScale());
}

void HL_LookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // Three cases in order: a sub-label bound to a slider, the value field lying directly in a
    // PX_Slider, and any other label. A sub-label without a slider goes on to the later cases.
    if (auto* sub = dynamic_cast<PX_ControlSubLabel*> (&label))
    {
        if (sub->getSlider() != nullptr)
        {
            drawSliderSubLabel (*sub->getSlider(), *sub, g);
            return;
        }
    }

    if (label.isBeingEdited())
        return;

    // The value field takes its font and colours from the slider at each repaint, not from the
    // colours stored on the label, so a change to the slider's fields shows at once.
    if (auto* s = dynamic_cast<PX_Slider*> (label.getParentComponent()))
    {
        const float o = label.isEnabled() ? 1.0f : disabledOpacity;
        g.setColour (s->backgroundColour.withMultipliedAlpha (o));
        g.fillRoundedRectangle (label.getLocalBounds().toFloat(), 2.5f);

        // Twice one border stands for both sides, so the borders are expected to be equal. With
        // the 2 set in createSliderTextBox, a field 60 wide leaves 56 for the text.
        const auto border = label.getBorderSize();
        g.setFont (s->controlFont.withHeight ((float) label.getHeight() * s->textRatio));
        g.setColour (s->textColour.withMultipliedAlpha (o));
        g.drawFittedText (label.getText(), border.getLeft(), border.getTop(),
                          label.getWidth() - 2 * border.getRight(), label.getHeight() - 2 * border.getBottom(),
                          label.getJustificationType(), maxLines (label), label.getMinimumHorizontalScale());
        return;
    }

    drawJuceLabel (g, label);
}

void HL_LookAndFeel::drawJuceLabel (juce::Graphics& g, juce::Label& label)
{
    // The fill is looked up in this look and feel, so it is the same for all these labels, while
    // the text colour is asked of the label and can be set for each one.
    g.setColour (findColour (juce::Label::backgroundColourId));
    g.fillRoundedRectangle (label.getLocalBounds().toFloat(), 2.5f);

    const auto border = label.getBorderSize();
    g.setColour (label.findColour (juce::Label::textColourId));
    g.setFont (getLabelFont (label));
    g.drawFittedText (label.getText(), border.getLeft(), border.getTop(),
                      label.getWidth() - 2 * border.getRight(), label.getHeight() - 2 * border.getBottom(),
                      label.getJustificationType(), maxLines (label), label.getMinimumHorizontalScale());
}

juce::CaretComponent* HL_LookAndFeel::createCaretComponent (juce::Component* keyFocusOwner)
{
    return new PX_FocusCaret (keyFocusOwner);
}

juce::Label* HL_LookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    // The slider that asked for the box takes ownership of it.
    auto* label = new SliderLabelComponent();

    auto text = slider.findColour (juce::Slider::textBoxTextColourId);
    auto background = slider.findColour (juce::Slider::textBoxBackgroundColourId);
    // A PX_Slider keeps its colours and font in fields of its own; these win over the framework's
    // colour ids read above.
    if (auto* s = dynamic_cast<PX_Slider*> (&slider))
    {
        text = s->textColour;
        background = s->backgroundColour;
        label->setFont (s->controlFont);
    }

    label->setColour (juce::Label::textColourId, text);
    label->setColour (juce::Label::backgroundColourId, background);
    label->setColour (juce::Label::outlineColourId, background);
    // The colours for typing are set on the label, which passes them to the editor it opens. They
    // are copied now, so a box keeps the theme it was made under until the slider makes a new one.
    label->setColour (juce::TextEditor::textColourId, findColour (ThemeColourId::textFieldText));
    label->setColour (juce::TextEditor::highlightColourId, findColour (ThemeColourId::textFieldHighlight));
    label->setColour (juce::TextEditor::highlightedTextColourId, findColour (ThemeColourId::textFieldHighlightedText));
    label->setColour (juce::TextEditor::backgroundColourId, findColour (ThemeColourId::textFieldBackground));
    label->setColour (juce::TextEditor::outlineColourId, findColour (ThemeColourId::textFieldOutline));
    label->setJustificationType (juce::Justification::centred);
    // Lets a long value be squeezed to about a third of its width before it is cut; drawLabel
    // reads this limit back.
    label->setMinimumHorizontalScale (0.35f);
    label->setBorderSize (juce::BorderSize<int> (2));
    // The field is filled with rounded corners, so the corner pixels stay unpainted and the parent
    // has to paint behind it.
    label->setOpaque (false);
    return label;
}

//==============================================================================
void HL_LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& colour,
                                           bool over, bool down)
{
    auto* b = dynamic_cast<PX_Button*> (&button);
    if (b == nullptr)
    {
        juce::LookAndFeel_V2::drawButtonBackground (g, button, colour, over, down);
        return;
    }

    const int w = b->getWidth(), h = b->getHeight();
    const auto& strip = b->getFilmStrip();

    if (strip.isValid())
    {
        if (b->backgroundImage.isValid())
            g.drawImageAt (b->backgroundImage, 0, 0);

        // At least one frame, so the division below cannot be by zero.
        const int frames = juce::jmax (1, b->frameCount);
        // Frame 1 is the "on" picture; a strip with a single frame shows frame 0 in both states.
        // With two frames in a strip 80 high, "on" reads from row 40.
        const int frame = juce::jmin (frames - 1, b->getToggleState() ? 1 : 0);
        g.drawImage (strip, 0, 0, w, h, 0, frame * strip.getHeight() / frames, w, h);
    }
    else
    {
        // Picture 0 is for a button that is on and enabled. A disabled button shows picture 1 even
        // when it is on, under the grey veil laid over it below.
        const auto& picture = findImage (b->isEnabled() && b->getToggleState() ? 0 : 1);
        if (picture.isValid())
            g.drawImage (picture, 0, 0, w, h, 0, 0, picture.getWidth(), picture.getHeight());

        if (! b->isEnabled())
        {
            g.setColour (juce::Colours::grey.withAlpha (0.7f));
            g.fillRect (0, 0, w, h);
        }
    }

    if (auto* sub = dynamic_cast<PX_ControlSubButton*> (b))
    {
        if (auto* s = sub->getSlider())
        {
            // A small bar marks the "on" state, placed by fractions of the size: on a button of
            // 100 x 40 it starts at (30, 18) and measures 40 x 4.
            if (b->getToggleState())
            {
                g.setColour (b->overlayColour);
                g.fillRoundedRectangle (0.3f * (float) w, 0.45f * (float) h, 0.4f * (float) w, 0.1f * (float) h, 2.0f);
            }

            // A button knows two states only, so any reference above the slider's minimum reads
            // "On".
            if (comparesDifferent (*s))
                drawReferenceValue (g, h, s->getReferenceValue() > s->getMinimum() ? "On" : "Off");
        }
    }
}

void HL_LookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool over, bool down)
{
    auto* b = dynamic_cast<PX_Button*> (&button);
    if (b == nullptr)
    {
        juce::LookAndFeel_V2::drawButtonText (g, button, over, down);
        return;
    }

    // A film strip makes up the whole face of the button, so no text is laid over it.
    if (b->getFilmStrip().isValid())
        return;

    const bool on = b->getToggleState();
    // Makes the text sink a little when the button is on: at 60 x 20 the text box goes from (0, 0,
    // 60, 20) to (1, 1, 61, 21), which moves its centre by 1.5 pixels.
    const int d = on ? 1 : 0;
    g.setFont (b->controlFont);
    g.setColour (b->findColour (on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId)
                     .withMultipliedAlpha (b->isEnabled() ? 1.0f : 0.5f));
    g.drawFittedText (b->getButtonText(), d, d, b->getWidth() + d, b->getHeight() + d, juce::Justification::centred, 1);
}

//==============================================================================
void HL_LookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                                    bool vertical, int thumbStart, int thumbSize, bool, bool)
{
    // Gap around the thumb: 2 pixels on bars at least 16 thick, 1 on thinner ones. A vertical bar
    // 16 wide gives a thumb 12 wide with a corner radius of 6, so its ends are half circles.
    const float i = juce::jmin (width, height) >= 16 ? 2.0f : 1.0f;
    if (thumbSize <= 0)
        return;

    g.setColour (scrollBarColour (bar, juce::ScrollBar::thumbColourId));

    if (vertical)
        g.fillRoundedRectangle ((float) x + i, (float) thumbStart + i, (float) width - 2 * i, (float) thumbSize - 2 * i,
                                0.5f * ((float) width - 2 * i));
    else
        g.fillRoundedRectangle ((float) thumbStart + i, (float) y + i, (float) thumbSize - 2 * i, (float) height - 2 * i,
                                0.5f * ((float) height - 2 * i));
}

void HL_LookAndFeel::drawScrollbarButton (juce::Graphics& g, juce::ScrollBar& bar, int width, int height,
                                          int direction, bool, bool, bool down)
{
    const auto w = (float) width, h = (float) height;
    juce::Path p;

    // Directions 0 to 3 point up, right, down and left. The corners are fractions of the button's
    // size, so the arrow scales with it; any other number draws nothing.
    switch (direction)
    {
        case 0: p.addTriangle (0.5f * w, 0.2f * h, 0.1f * w, 0.7f * h, 0.9f * w, 0.7f * h); break;
        case 1: p.addTriangle (0.8f * w, 0.5f * h, 0.3f * w, 0.1f * h, 0.3f * w, 0.9f * h); break;
        case 2: p.addTriangle (0.5f * w, 0.8f * h, 0.1f * w, 0.3f * h, 0.9f * w, 0.3f * h); break;
        case 3: p.addTriangle (0.2f * w, 0.5f * h, 0.7f * w, 0.1f * h, 0.7f * w, 0.9f * h); break;
        default: return;
    }

    // drawScrollbar paints no track, which leaves the track colour free to serve for the arrows.
    auto colour = scrollBarColour (bar, juce::ScrollBar::trackColourId);
    g.setColour (down ? colour.darker (0.2f) : colour);
    g.fillPath (p);
}

// Replaces the framework's outline with nothing, so a text field gets no frame here whatever its
// outline colours are.
void HL_LookAndFeel::drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&)
{
}

//==============================================================================
void HL_LookAndFeel::preparePopupMenuWindow (juce::Component& menuWindow)
{
    // The watcher frees itself with the window, so there is nothing to keep or release here.
    MenuCoverRepainter::watch (menuWindow);
}

void HL_LookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.setColour (findColour (ThemeColourId::popupBackground));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 5.0f);
}

void HL_LookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                        bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                        const juce::String& text, const juce::String& shortcutKeyText,
                                        const juce::Drawable* icon, const juce::Colour*)
{
    if (isSeparator)
    {
        // A dark line with a light one right below it, which looks engraved. Both are translucent
        // and so work on any theme's background. In an area 10 high starting at 0 they lie on rows
        // 4 and 5.
        auto r = area.reduced (5, 0);
        const int y = r.getY() + r.getHeight() / 2 - 1;
        g.setColour (juce::Colour (0x33000000));
        g.fillRect (r.getX(), y, r.getWidth(), 1);
        g.setColour (juce::Colour (0x66ffffff));
        g.fillRect (r.getX(), y + 1, r.getWidth(), 1);
        return;
    }

    auto r = area.reduced (1);
    juce::Colour textColour;

    if (isHighlighted)
    {
        // Read through the framework's menu ids, which setColourTheme fills from the theme; a
        // colour passed in for a single item is ignored.
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRoundedRectangle (r.toFloat(), 2.0f);
        textColour = findColour (juce::PopupMenu::highlightedTextColourId);
    }
    else
    {
        textColour = findColour (juce::PopupMenu::textColourId);
    }

    if (! isActive)
        g.setOpacity (0.5f);

    auto font = getFont (4);
    // Leaves room above and below the text: a row 20 high allows a font of about 15.4, and a
    // smaller font stays as it is.
    const auto maxHeight = (float) area.getHeight() / 1.3f;
    if (font.getHeight() > maxHeight)
        font = font.withHeight (maxHeight);

    // The left column is cut off every row, with or without an icon, so that all texts begin at
    // the same place. A row 22 high leaves r 20 high: the column is 25 wide and the icon gets 19 x
    // 14 of it.
    const auto iconArea = r.removeFromLeft (juce::jmin (r.getWidth(), r.getHeight() * 5 / 4)).reduced (3).toFloat();

    if (icon != nullptr)
    {
        // A small icon keeps its own size and is centred; only a larger one is shrunk. An item
        // that has an icon shows no tick.
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                          isActive ? 1.0f : 0.5f);
    }
    else if (isTicked)
    {
        const auto tick = getTickShape (1.0f);
        g.setColour (textColour.withMultipliedAlpha (isActive ? 1.0f : 0.5f));
        g.fillPath (tick, tick.getTransformToScaleToFit (iconArea, true));
    }

    if (hasSubMenu)
    {
        const auto a = 0.6f * font.getAscent();
        // Taken off r before the text is placed, so the text cannot run under the arrow. An ascent
        // of 10 gives a = 6: a triangle 6 high and 3.6 wide.
        const auto strip = r.removeFromRight ((int) juce::jmin (a, (float) r.getWidth()));
        const auto x = (float) strip.getX();
        const auto centre = (float) strip.getCentreY();
        juce::Path arrow;
        arrow.addTriangle (x, centre - a / 2, x, centre + a / 2, x + 0.6f * a, centre);
        g.setColour (textColour.withMultipliedAlpha (isActive ? 1.0f : 0.5f));
        g.fillPath (arrow);
    }

    r.removeFromRight (3);
    g.setColour (textColour.withMultipliedAlpha (isActive ? 1.0f : 0.5f));
    g.setFont (font);
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        // The shortcut is set at three quarters of the text's size, at the right end of the same
        // rectangle: a font 16 high gives 12.
        auto small = font.withHeight (font.getHeight() * 0.75f);
        small.setHorizontalScale (0.95f);
        g.setFont (small);
        g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

//==============================================================================
void HL_LookAndFeel::drawFileListRow (juce::Graphics& g, int width, int height, const juce::File& file,
                                      bool isFolder, bool isSelected, int)
{
    // Selection bar, icon and name are gathered in one path and filled once in one colour; every
    // measure but the widths is a fraction of the row height.
    const auto W = (float) width, H = (float) height;
    juce::Path all;

    if (isSelected)
        all.addRectangle (0.0f, 0.0f, W, H);

    // A copy, because the transform below would otherwise change the shared symbol and each row
    // would start from the last one's size.
    juce::Path icon (isFolder ? folderIcon : fileIcon);
    if (! icon.isEmpty())
    {
        // Fits the symbol, proportions kept, into a square at the left: in a row 20 high it has
        // sides of 18 and starts at (1.8, 0.2).
        icon.applyTransform (icon.getTransformToScaleToFit (0.09f * H, 0.01f * H, 0.9f * H, 0.9f * H, true));
        all.addPath (icon);
    }

    // The name begins 1.2 icon widths after the icon's left edge, which is 1.8 + 21.6 = 23.4 in a
    // row 20 high.
    const auto x = 0.09f * H + 1.2f * 0.9f * H;
    juce::GlyphArrangement glyphs;
    // The baseline at 0.9 H is provisional, since the glyphs are moved afterwards. A name too long
    // for the width ends in an ellipsis.
    glyphs.addCurtailedLineOfText (juce::Font (programTypeface (true)).withHeight (0.8f * H), file.getFileName(), x, 0.9f * H,
                                   0.9f * W, true);
    const auto bounds = glyphs.getBoundingBox (0, -1, true);
    // Centres the name on the row: the target is 0.505 H, or 10.1 in a row 20 high. A count of -1
    // means all glyphs.
    glyphs.moveRangeOfGlyphs (0, -1, 0.0f, (0.01f * H + (H - 0.01f * H) * 0.5f) - bounds.getCentreY());
    juce::Path text;
    glyphs.createPath (text);
    all.addPath (text);

    // With the even-odd rule, areas covered twice stay empty. On a selected row the icon and name
    // are thus cut out of the bar and show the background, with no second colour needed.
    all.setUsingNonZeroWinding (false);
    g.setColour (findColour (ThemeColourId::foreground));
    g.fillPath (all);
}

void HL_LookAndFeel::drawProgressBar (juce::Graphics& g, const juce::Path& path, juce::Colour colour, int, int)
{
    // The path comes in as const, so the winding rule is changed on a copy. Even-odd filling
    // leaves the overlap of two shapes in it open.
    juce::Path p (path);
    p.setUsingNonZeroWinding (false);
    g.setColour (colour);
    g.fillPath (p);
}
