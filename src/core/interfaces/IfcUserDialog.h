#pragma once

#include <JuceHeader.h>

#include "core/bus/PX_MessageListener.h"

/** The dialog styles a user dialog is shown in: which buttons, editors, labels and
    progress bar it has. The accepting button is always the rightmost. */
namespace dialogStyles
{
    constexpr int ok = 1;
    constexpr int cancel = 2;
    constexpr int okCancel = 3;
    constexpr int yesNoCancel = 4;
    constexpr int nameAndComment = 5;
    constexpr int longNameAndComment = 6;
    constexpr int folderName = 7;
    constexpr int fileName = 8;
    constexpr int fileNameWithAction = 9;
    constexpr int fileNameReadOnly = 10;

    /** The action message (id, style) a shown dialog takes to switch to another style. */
    constexpr int styleChangeMessageId = 100;
}

/** A shown user dialog as the owner of a job sees it: it tells the dialog's buttons apart,
    reports its jobs' progress and texts, and offers the action choice. The dialog also
    hears the owner's bus (a style change). Message thread only. */
class IfcUserDialog : public PX_MessageListener
{
public:
    // clang-format off
    virtual juce::Button* getOkButton() noexcept     = 0;
    virtual juce::Button* getNoButton() noexcept     = 0;
    virtual juce::Button* getCancelButton() noexcept = 0;
    // clang-format on
    /** The label that opens the owner's action choice when clicked. */
    virtual juce::Label& getActionLabel() noexcept = 0;

    virtual void updateProgressbar (double progress, const juce::String& text) = 0;
    /** Sets the name editor's text with change notification. */
    virtual void setNameText (const juce::String& text) = 0;
    /** A carriage return is the text's line break. */
    virtual void setInfoText (const juce::String& text) = 0;
};
