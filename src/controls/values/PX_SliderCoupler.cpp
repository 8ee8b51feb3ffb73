/*
 * Listens to two sliders and, when one changes while coupling is on, gives the other the same MIDI
 * value and reports it as that slider's own edit. The follower is set without notification, so the
 * change does not bounce back.
 */
#include "catalogue/PX_HLControls.h"
#include "controls/values/PX_Slider.h"
#include "controls/values/PX_SliderCoupler.h"
#include "core/interfaces/IfcAppManager.h"
#include "core/interfaces/IfcProcessor.h"
#include "core/queue/PX_Parameter.h"

PX_SliderCoupler::PX_SliderCoupler (IfcProcessor& p, IfcAppManager& m, const juce::String& n)
    : processor (p), manager (m), name (n)
{
}

PX_SliderCoupler::~PX_SliderCoupler()
{
    replace (slider1, nullptr);
    replace (slider2, nullptr);
}

// Either pointer may be null. The sliders are not owned, so a slider must be taken out here before
// it is deleted.
void PX_SliderCoupler::replace (PX_Slider*& place, PX_Slider* slider)
{
    if (place != nullptr)
        place->removeListener (this);

    place = slider;

    if (place != nullptr)
        place->addListener (this);
}

void PX_SliderCoupler::setSlider1 (PX_Slider* slider) { replace (slider1, slider); }
void PX_SliderCoupler::setSlider2 (PX_Slider* slider) { replace (slider2, slider); }

void PX_SliderCoupler::sliderValueChanged (juce::Slider* changed)
{
    auto* source = dynamic_cast<PX_Slider*> (changed);
    if (source == nullptr)
        return;

    const int part = manager.getOneBasedMultipart();
    if (! coupling)
        return;

    PX_Slider* other = nullptr;
    if (source == slider1)
        other = slider2;
    else if (source == slider2)
        other = slider1;

    if (other == nullptr)
        return;

    // Passed on as a MIDI value, so both sliders keep their own range and interval.
    const int midiValue = source->getMidiValue();
    other->updateFromMidiValue (midiValue);

    const auto encoded = PX_CtrlPropertySet::encodeCtrlIndex (other->getControlIndex(), part, other->getPageCode());
    const int position = processor.getControls().getVstIndexOfEncodedIndex (encoded);
    // Sent even if the follower did not change; a negative position means there is no parameter to
    // set.
    if (position >= 0)
        manager.setParameterValue (PX_Parameter ((juce::uint32) position, midiValue, EventType::viewEdit));
}
