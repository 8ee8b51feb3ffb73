#pragma once

#include <JuceHeader.h>

#include "core/interfaces/IfcUserDialog.h"
#include "core/jobs/PX_CallbackThreadListener.h"

/** What a job owner implements to hear its dialog's buttons, its name editor, its
    action label and its jobs' reports. The dialog presenter binds the listener to the
    dialog it shows; getDialog is null once that dialog is gone, and every callback must
    test it first. Every callback does nothing by default. */
class DialogListener : public juce::Button::Listener,
                       public juce::MouseListener,
                       public juce::TextEditor::Listener,
                       public PX_CallbackThreadListener
{
public:
    ~DialogListener() override = default;

    void buttonClicked (juce::Button*) override {}
    void buttonStateChanged (juce::Button*) override {}
    /** The bound dialog while it exists and is a user dialog, else null. */
    virtual IfcUserDialog* getDialog() { return dynamic_cast<IfcUserDialog*> (boundDialog.getComponent()); }
    void textEditorTextChanged (juce::TextEditor&) override {}
    void mouseDown (const juce::MouseEvent&) override {}
    void jobDoneMessageCallback (void*, PX_JobInfo) override {}
    void jobFailedMessageCallback (void*, PX_JobInfo) override {}
    void allJobsDoneMessageCallback (void*) override {}

    /** Set by the dialog presenter when it binds the listener to a dialog. */
    void setDialog (juce::Component* dialog) { boundDialog = dialog; }
    juce::Component* getBoundComponent() const { return boundDialog.getComponent(); }

private:
    juce::Component::SafePointer<juce::Component> boundDialog;
};
