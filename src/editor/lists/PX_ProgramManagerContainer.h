#pragma once

#include <JuceHeader.h>
#include <memory>
#include <vector>

#include "controls/values/PX_HorizontalMeter.h"
#include "core/bus/PX_MessageListener.h"

class PX_ProgramManagerListBox;

/** The frame of a program list view in the window: paints the piece of the window
    background behind the list, owns and places the list view and, for the Multipart list,
    shows an activity meter beside each row that lights up when a parameter change goes to
    that part and fades out in 50 ms steps. The meters are rebuilt each time the list view
    announces a new model and follow their rows when the model announces a change (the
    Multipart model does so when its list scrolls).

    Message thread only; meter messages arrive as posted bus messages. */
class PX_ProgramManagerContainer : public juce::ImageComponent,
                                   public juce::ChangeListener,
                                   public PX_MessageListener,
                                   public juce::Timer
{
public:
    static constexpr int meterIntervalMs = 50;
    static constexpr int scrollBarThickness = 9;

    /** Takes ownership of the list view (which may be null). */
    PX_ProgramManagerContainer (const juce::String& name, PX_ProgramManagerListBox* listView);
    ~PX_ProgramManagerContainer() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Stores the list view's rectangle and gives it to the list view at once. */
    void setListBoxBounds (int x, int y, int width, int height);
    /** The container's picture (the window background behind it); each meter gets the
        piece under it as its background. */
    void setImage (const juce::Image& newImage);
    void setMeterForegroundColour (const juce::Colour& colour);

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void meterMessageCallback (int partIndex, float level) override;
    void timerCallback() override;

private:
    /** Where the meter of a row lies: beside the row, in the container's left margin. */
    juce::Rectangle<int> meterBoundsForRow (int row) const;
    void makeMeterBackground (PX_HorizontalMeter& meter);
    void rebuildMeters();
    void placeMeters();
    void deleteMeters();
    /** Follows the change notices of the list view's model (none for null). */
    void watchModel (juce::ListBoxModel* model);

    juce::Colour meterColour { juce::Colours::transparentBlack };
    juce::Rectangle<int> listBoxBounds;
    std::unique_ptr<PX_ProgramManagerListBox> listBox;
    // Owned through pointers: a meter is a child component and must keep its address.
    std::vector<std::unique_ptr<PX_HorizontalMeter>> meters;
    juce::ChangeBroadcaster* watchedModel = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_ProgramManagerContainer)
};
