// The pictures and the face the plug-in carries. The build draws the pictures with the
// artwork program in tools/ and embeds them, together with the face, as binary data.

#include "resources/HL_Resources.h"
#include "HolvarinArtwork.h"

namespace
{
    // Resource names by image-table index; the empty slot 34 has none.
    const char* const imageNames[] = {
        "buttonbkg_on",
        "buttonbkg_off",
        "keywhiteup",
        "keyblackup",
        "keywhitedown",
        "keyblackdown",
        "knob_v_40x60_0_127",
        "knob_v_40x60_0_127_lcd",
        "button_30x20_darkgrey_red",
        "button_30x20_darkgrey_green",
        "button_checkbox",
        "editpage_osc",
        "editpage_filter",
        "editpage_filter_linked",
        "editpage_vocoder",
        "editpage_vocoder_linked",
        "editpage_lfos",
        "editpage_ctrl",
        "editpage_common",
        "editpage_singlefx",
        "editpage_assign",
        "editpage_eq",
        "editpage_fx_off",
        "editpage_fx_del",
        "editpage_fx_rev",
        "editpage_fx_rev_feedback",
        "editpage_fx_rev_pattern",
        "editpage_globals",
        "editpage_multi",
        "editpage_settings_standalone",
        "editpage_settings_vst",
        "waveforms",
        "about",
        "lcd_background",
        "",
        "hl_logo",
        "background_dm",
        "background_rw",
        "background_green_camo",
        "background_white_camo",
    };

    // Counted from the table itself, so a name added at the end widens the valid range: 40 entries
    // give the indices 0 to 39.
    constexpr int numImageNames = (int) (sizeof (imageNames) / sizeof (imageNames[0]));
}

// Finds the picture by name in the embedded data; index 6 becomes "knob_v_40x60_0_127_png". The
// bytes belong to the program's own data, so the caller must not free them.
const char* Resource::getImageData (int index, int& sizeInBytes)
{
    // Set before the first return, so that a refused index gives size 0 and not the caller's old
    // value.
    sizeInBytes = 0;

    // The range test has to stand first, since the name test reads the table.
    if (index < 0 || index >= numImageNames || imageNames[index][0] == 0)
        return nullptr;

    const auto resource = juce::String (imageNames[index]) + "_png";
    // For a name the embedded data does not know, the size is put back to 0 whatever the look-up
    // left in it.
    const auto* data = HolvarinArt::getNamedResource (resource.toRawUTF8(), sizeInBytes);
    if (data == nullptr)
        sizeInBytes = 0;

    return data;
}

// The empty text stands for the empty slot as well as for an index outside the table;
// findPresizedImage() answers both with the null image.
const char* Resource::getImageName (int index)
{
    return (index < 0 || index >= numImageNames) ? "" : imageNames[index];
}

// Each pointer goes with the size function of the same name. HL_CarriedFace keeps the pointer and
// the size without copying the bytes, which works because embedded data stays in place while the
// plug-in is loaded.
const void* Resource::fontPlainData() { return HolvarinArt::DejaVuSans_ttf; }
// clang-format off
int Resource::fontPlainSize()         { return HolvarinArt::DejaVuSans_ttfSize; }
const void* Resource::fontBoldData()  { return HolvarinArt::DejaVuSansBold_ttf; }
int Resource::fontBoldSize()          { return HolvarinArt::DejaVuSansBold_ttfSize; }
const void* Resource::carriedFacePlainData() { return HolvarinArt::face_plain_bin; }
int Resource::carriedFacePlainSize()         { return HolvarinArt::face_plain_binSize; }
const void* Resource::carriedFaceBoldData()  { return HolvarinArt::face_bold_bin; }
int Resource::carriedFaceBoldSize()          { return HolvarinArt::face_bold_binSize; }
// clang-format on
