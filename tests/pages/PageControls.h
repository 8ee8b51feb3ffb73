#pragma once

#include <JuceHeader.h>
#include <map>
#include <vector>

#include "controls/values/PX_Slider.h"
#include "pages/base/PX_Settings.h"

/** The knobs, switches and value menus a page shows, by control index: its own children,
    not those of the pages it holds (the Multi page's channel strips). */
inline std::map<unsigned short, PX_Slider*> pageControls (juce::Component& page)
{
    std::map<unsigned short, PX_Slider*> controls;

    for (auto* child : page.getChildren())
        if (auto* control = dynamic_cast<PX_Slider*> (child))
            controls[control->getControlIndex()] = control;

    return controls;
}

/** The Settings page's label of a device role: the page names its five device labels
    "new label" and lays them out in the order of the roles. */
inline juce::Label& deviceLabel (PX_Settings& page, PX_Settings::DeviceRole role)
{
    std::vector<juce::Label*> labels;

    for (auto* child : page.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->getName() == "new label")
            labels.push_back (label);

    return *labels.at ((size_t) role);
}
