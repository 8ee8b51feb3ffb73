#include "editor/lists/PX_ProgramManagerContainer.h"

#include "core/types/PX_WakeCounter.h"
#include "editor/lists/PX_ProgramManagerListBox.h"

PX_ProgramManagerContainer::PX_ProgramManagerContainer (const juce::String& name, PX_ProgramManagerListBox* listView)
    : juce::ImageComponent (name), listBox (listView)
{
    setOpaque (true);

    if (listBox != nullptr)
    {
        listBox->getViewport()->setScrollBarThickness (scrollBarThickness);
        listBox->addChangeListener (this);
        addAndMakeVisible (*listBox);
    }
}

PX_ProgramManagerContainer::~PX_ProgramManagerContainer()
{
    stopTimer();
    watchModel (nullptr);
    deleteMeters();

    if (listBox != nullptr)
        listBox->removeChangeListener (this);

    listBox.reset();
}

//==============================================================================
void PX_ProgramManagerContainer::paint (juce::Graphics& g)
{
    // Opaque: without a picture the frame still covers what lies behind it.
    if (! getImage().isValid())
        g.fillAll (juce::Colours::black);

    juce::ImageComponent::paint (g);
}

void PX_ProgramManagerContainer::resized()
{
    if (listBox != nullptr)
        listBox->setBounds (listBoxBounds);
}

void PX_ProgramManagerContainer::setListBoxBounds (int x, int y, int width, int height)
{
    listBoxBounds = { x, y, width, height };

    if (listBox != nullptr)
        listBox->setBounds (listBoxBounds);

    placeMeters();
}

void PX_ProgramManagerContainer::setImage (const juce::Image& newImage)
{
    juce::ImageComponent::setImage (newImage);

    if (newImage.isValid())
        for (auto& meter : meters)
            makeMeterBackground (*meter);
}

void PX_ProgramManagerContainer::setMeterForegroundColour (const juce::Colour& colour)
{
    meterColour = colour;

    for (auto& meter : meters)
    {
        meter->colour = colour;
        meter->repaint();
    }
}

//==============================================================================
juce::Rectangle<int> PX_ProgramManagerContainer::meterBoundsForRow (int row) const
{
    if (listBox == nullptr)
        return {};

    // Beside the row, in the margin left of the list; a row scrolled out of the list's
    // view takes its meter out of view with it.
    const auto rowArea = listBox->getRowPosition (row, true);
    const juce::Rectangle<int> meter { rowArea.getX(), listBox->getY() + rowArea.getY(), listBox->getX(), rowArea.getHeight() };
    const auto visibleRows = listBox->getViewport()->getBounds().translated (0, listBox->getY());

    return meter.getIntersection ({ meter.getX(), visibleRows.getY(), meter.getWidth(), visibleRows.getHeight() });
}

void PX_ProgramManagerContainer::makeMeterBackground (PX_HorizontalMeter& meter)
{
    const int w = meter.getWidth(), h = meter.getHeight();

    if (w <= 0 || h <= 0)
    {
        meter.setImage ({});
        return;
    }

    auto background = meter.getImage();

    if (! background.isValid() || background.getWidth() != w || background.getHeight() != h)
        background = juce::Image (juce::Image::RGB, w, h, true);

    const auto area = meter.getBounds().getIntersection (getLocalBounds());
    const auto& picture = getImage();

    if (! area.isEmpty() && picture.isValid())
    {
        juce::Graphics g (background);
        const int y = meter.getY() < 0 ? -meter.getY() : 0;
        g.drawImage (picture, 0, y, area.getWidth(), area.getHeight(),
                     area.getX(), area.getY(), area.getWidth(), area.getHeight());
    }

    meter.setImage (background);
    meter.repaint();
}

void PX_ProgramManagerContainer::deleteMeters()
{
    for (auto& meter : meters)
        removeChildComponent (meter.get());

    meters.clear();
}

void PX_ProgramManagerContainer::rebuildMeters()
{
    stopTimer();
    deleteMeters();

    auto* model = listBox != nullptr ? listBox->getModel() : nullptr;

    if (model == nullptr)
        return;

    const int numRows = model->getNumRows();

    for (int i = 0; i < numRows; ++i)
    {
        auto meter = std::make_unique<PX_HorizontalMeter>();
        meter->colour = meterColour;
        meter->setBounds (meterBoundsForRow (i));
        meter->setVisible (! meter->getBounds().isEmpty());
        addChildComponent (*meter);
        makeMeterBackground (*meter);
        meters.push_back (std::move (meter));
    }

    if (! isTimerRunning())
        startTimer (meterIntervalMs);
}

void PX_ProgramManagerContainer::placeMeters()
{
    auto* model = listBox != nullptr ? listBox->getModel() : nullptr;

    if (model == nullptr)
        return;

    const int numRows = juce::jmin (model->getNumRows(), (int) meters.size());

    for (int i = 0; i < numRows; ++i)
    {
        auto& meter = *meters[(size_t) i];
        const auto bounds = meterBoundsForRow (i);

        if (bounds != meter.getBounds())
        {
            meter.setBounds (bounds);
            makeMeterBackground (meter);
        }

        meter.setVisible (! bounds.isEmpty());
    }
}

void PX_ProgramManagerContainer::watchModel (juce::ListBoxModel* model)
{
    auto* broadcaster = dynamic_cast<juce::ChangeBroadcaster*> (model);

    if (broadcaster == watchedModel)
        return;

    if (watchedModel != nullptr)
        watchedModel->removeChangeListener (this);

    watchedModel = broadcaster;

    if (watchedModel != nullptr)
        watchedModel->addChangeListener (this);
}

//==============================================================================
void PX_ProgramManagerContainer::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (listBox == nullptr)
        return;

    if (source == static_cast<juce::ChangeBroadcaster*> (listBox.get()))
    {
        // The list view got a model: the meters start anew, and the container follows
        // the model's change notices (scrolling among them) so the meters stay beside
        // their rows.
        rebuildMeters();
        watchModel (listBox->getModel());
        return;
    }

    placeMeters();
}

void PX_ProgramManagerContainer::meterMessageCallback (int partIndex, float level)
{
    if (listBox == nullptr || listBox->getModel() == nullptr)
        return;

    if (! juce::isPositiveAndBelow (partIndex, (int) meters.size()))
        return;

    meters[(size_t) partIndex]->level = level;
    meters[(size_t) partIndex]->repaint();

    if (! isTimerRunning())
        startTimer (meterIntervalMs);
}

void PX_ProgramManagerContainer::timerCallback()
{
    PX_WakeCounter::note (PX_WakeCounter::Source::listMeters);

    if (listBox == nullptr || listBox->getModel() == nullptr)
        return;

    bool anyLit = false;

    for (auto& meter : meters)
    {
        if (meter->level > 0.0f)
        {
            meter->level -= meter->decay;
            meter->repaint();
            anyLit = true;
        }
    }

    if (! anyLit)
        stopTimer();
}
