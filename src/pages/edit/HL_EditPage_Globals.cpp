/*
 * Edits two assignable controls, each with a mode that decides which of its values can be seen.
 * The modes, global values and MIDI values live in the processor's settings and reach the page
 * through change messages, while the program destinations 190 and 191 belong to the active part
 * and are refreshed by update(). A slider edit is stored in the settings where it concerns them,
 * and is also sent on as a parameter. The export button gathers both kinds of value into one file,
 * and only the program destinations take part in comparing.
 */
#include "pages/edit/HL_EditPage_Globals.h"

#include "controls/buttons/PX_Button.h"
#include "controls/lookandfeel/HL_LookAndFeel.h"
#include "controls/values/PX_Slider.h"
#include "core/interfaces/IfcAppManager.h"
#include "core/interfaces/IfcProcessor.h"
#include "core/programs/PX_SettingsState.h"
#include "core/queue/PX_Parameter.h"
#include "controls/buttons/SharedWidgets.h"
#include "librarian/files/PX_FileWriteFormat.h"
#include "librarian/files/PX_HL_FileWriter.h"
#include "pages/base/HL_PageImage.h"

namespace
{
    // The two groups are looked up under different page codes, so a number has to be paired with
    // the right one; positionOf() does this.
    constexpr int globalsPageCode = pageCodes::defineables, programPageCode = pageCodes::singleParameter;

    namespace Ctrl
    {
        constexpr unsigned short mode1 = 110, mode2 = 111, global1 = 112, global2 = 113, midi1 = 114, midi2 = 115,
                                 single1 = 190, single2 = 191;
    }

    bool isProgramDestination (int number) { return number == Ctrl::single1 || number == Ctrl::single2; }
    // Relies on the numbers from mode1 to midi2 being contiguous, 110 to 115.
    bool isSetting (int number) { return number >= Ctrl::mode1 && number <= Ctrl::midi2; }
}

HL_EditPage_Globals::HL_EditPage_Globals (IfcProcessor& p, IfcAppManager& m, HL_LookAndFeel& lf)
    : HL_EditPage (p, m, lf, editPage, 0)
{
    btnExport = SharedWidgets::makeExportButton ("Export Defineables", lookAndFeel);
    btnExport->addListener (this);
    addAndMakeVisible (btnExport.get());

    // Paired with the removal in the destructor. The settings belong to the processor, not to the
    // page, so a listener left registered could be called after the page is gone.
    processor.getSettings().addChangeListener (this);

    // The modes decide at once which controls show.
    changeListenerCallback (&processor.getSettings());
}

HL_EditPage_Globals::~HL_EditPage_Globals()
{
    processor.getSettings().removeChangeListener (this);
    btnExport->removeListener (this);
}

//==============================================================================
int HL_EditPage_Globals::positionOf (unsigned short number)
{
    if (isProgramDestination (number))
        return findVstIndex (number, appManager.getOneBasedMultipart(), programPageCode);

    return findVstIndex (number, 0, globalsPageCode);
}

void HL_EditPage_Globals::resized()
{
    HL_EditPage::resized();
}

void HL_EditPage_Globals::setImage (const juce::Image& background)
{
    if (background.isValid())
        HL_EditPage::setImage (HL_PageImage::compose (background, lookAndFeel, artworkIndex));
}

// The slider is hidden again after setControlVisible(), even when the control is to show. The
// qualified call runs juce::Slider's own setVisible(), bypassing any override in the control's
// class.
void HL_EditPage_Globals::showControl (unsigned short number, bool visible)
{
    setControlVisible (number, visible);

    // A value menu shows as its value field; the slider behind it stays hidden.
    if (auto* control = findControl (number); control != nullptr && control->getSubControl() != nullptr)
        control->juce::Slider::setVisible (false);
}

//==============================================================================
void HL_EditPage_Globals::updateSlider (PX_Slider& slider)
{
    auto& settings = processor.getSettings();

    // Shows the controls that matter for a mode: 0 shows the program destination and the global
    // value, 1 the global value alone, 2 the MIDI value alone.
    auto showMode = [this, &slider] (int mode, unsigned short single, unsigned short global, unsigned short midi) {
        slider.updateFromMidiValue (mode);

        if (mode < 0 || mode > 2)
            return; // a mode the page does not know leaves the controls as they are

        showControl (single, mode == 0);
        showControl (global, mode != 2);
        showControl (midi, mode == 2);
    };

    // The program destinations fall to the default and stay untouched, because their values come
    // from the program and not from the settings.
    switch (slider.getControlIndex())
    {
        // clang-format off
        case Ctrl::mode1:   showMode (settings.getDef1Mode(), Ctrl::single1, Ctrl::global1, Ctrl::midi1); break;
        case Ctrl::mode2:   showMode (settings.getDef2Mode(), Ctrl::single2, Ctrl::global2, Ctrl::midi2); break;
        // clang-format on
        case Ctrl::global1: slider.updateFromMidiValue (settings.getDef1Global()); break;
        case Ctrl::global2:
            slider.updateFromMidiValue (settings.getDef2Global());
            break;
        // clang-format off
        case Ctrl::midi1:   slider.updateFromMidiValue (settings.getDef1Midi()); break;
        case Ctrl::midi2:   slider.updateFromMidiValue (settings.getDef2Midi()); break;
        // clang-format on
        default: break;
    }
}

void HL_EditPage_Globals::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // The constructor passes the settings as the source when it calls this directly, so the first
    // fill passes this check too.
    if (source != &processor.getSettings())
        return;

    for (auto& [number, control] : controls)
        updateSlider (*control);
}

// Refreshes just the two program destinations; the settings controls are brought up to date by
// changeListenerCallback(). A destination without an entry shows 0.
void HL_EditPage_Globals::update()
{
    for (auto number : { Ctrl::single1, Ctrl::single2 })
        if (auto* control = findControl (number))
        {
            const auto position = positionOf (number);
            control->updateFromMidiValue (position >= 0 ? (int) appManager.getShownParameterValue (position) : 0);
            updateControlCompareValues (*control);
        }
}

//==============================================================================
void HL_EditPage_Globals::sliderValueChanged (juce::Slider* s)
{
    auto* slider = dynamic_cast<PX_Slider*> (s);

    // Takes only a slider that is registered on this page under its own number.
    if (slider == nullptr || findControl (slider->getControlIndex()) != slider)
        return;

    const int number = slider->getControlIndex();
    const int midiValue = slider->getMidiValue();
    auto& settings = processor.getSettings();

    // Stores the setting before updateSlider() runs below, since that reads the value back from
    // the settings.
    switch (number)
    {
        // clang-format off
        case Ctrl::mode1:   settings.setDef1Mode (midiValue); break;
        case Ctrl::mode2:   settings.setDef2Mode (midiValue); break;
        // clang-format on
        case Ctrl::global1: settings.setDef1Global (midiValue); break;
        case Ctrl::global2:
            settings.setDef2Global (midiValue);
            break;
        // clang-format off
        case Ctrl::midi1:   settings.setDef1Midi (midiValue); break;
        case Ctrl::midi2:   settings.setDef2Midi (midiValue); break;
        // clang-format on
        default: break;
    }

    const int partUsed = isSetting (number) ? 0 : appManager.getOneBasedMultipart();
    const int position = positionOf ((unsigned short) number);

    // A setting goes out as a globalSetting event and a program destination as a viewEdit; a
    // number without an entry sends nothing.
    if (position >= 0)
        appManager.setParameterValue (PX_Parameter ((juce::uint32) position, midiValue,
                                                    isSetting (number) ? EventType::globalSetting : EventType::viewEdit));

    // Lets a mode change show and hide its controls at once instead of waiting for the settings'
    // change message. For a program destination with no part active, the call has no effect.
    if (partUsed == 0)
        updateSlider (*slider);
}

void HL_EditPage_Globals::buttonClicked (juce::Button* button)
{
    if (button != btnExport.get())
        return;

    const auto block = PX_FileWriteFormat::writeDefineablesFile (collectDefineablesFile());
    processor.getFileWriter().addAndStartSaveDefineablesFileJob ("newDefineables", block);
}

// Writes the program, global and MIDI value of both defineables whatever their modes, so values
// currently hidden on the page are exported too. The program values are those of the active part,
// taken from getParameterValue(), whereas update() displays getShownParameterValue().
PX_SmallFileFormat::DefineablesFile HL_EditPage_Globals::collectDefineablesFile()
{
    auto& settings = processor.getSettings();
    const auto valueOf = [this] (unsigned short number) {
        const auto position = positionOf (number);
        return position >= 0 ? (int) appManager.getParameterValue (position) : 0;
    };

    PX_SmallFileFormat::DefineablesFile d;
    d.version = 500;
    d.def1Mode = settings.getDef1Mode();
    d.def1Value = valueOf (Ctrl::single1);
    d.def1Global = settings.getDef1Global();
    d.def1Midi = settings.getDef1Midi();
    d.def2Mode = settings.getDef2Mode();
    d.def2Value = valueOf (Ctrl::single2);
    d.def2Global = settings.getDef2Global();
    d.def2Midi = settings.getDef2Midi();
    return d;
}

//==============================================================================
void HL_EditPage_Globals::boolMessageCallback (bool on)
{
    for (auto& [number, control] : controls)
    {
        const bool takesPart = isProgramDestination (number);
        control->compare (on && takesPart);

        if (! takesPart)
            continue;

        if (on)
        {
            // Comes first so that the reference value read on the next line is up to date.
            updateControlCompareValues (*control);
            control->setDoubleClickReturnValue (true, control->getReferenceValue());
        }
        else
        {
            control->setDoubleClickReturnValue (true, 0.0);
        }
    }
}

// Reports whether a program destination differs from its reference. Only mode 0 counts, the one
// mode in which the destination is visible: with mode 1, a changed control 190 does not make the
// result true.
bool HL_EditPage_Globals::getProgramCompareResult()
{
    auto& settings = processor.getSettings();

    for (auto [number, mode] : { std::pair<unsigned short, int> { Ctrl::single1, settings.getDef1Mode() },
                                 std::pair<unsigned short, int> { Ctrl::single2, settings.getDef2Mode() } })
        if (auto* control = findControl (number))
            if (control->isComparing() && mode == 0 && ! (control->getValue() == control->getReferenceValue()))
                return true;

    return false;
}
