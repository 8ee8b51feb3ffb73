#pragma once

/** The synthesizer's SysEx header and the bodies of its global and setup messages, kept as
    hex texts and turned into bytes when sent. A trailing value byte is appended where the
    message carries one (device id, part, volume, channel, panel destination, keyboard local). */
namespace lumoSynth
{
    /** Manufacturer and product, the four bytes after 0xF0 of every message. */
    inline constexpr const char* gSysEx_MakerHeader = "00203301";

    // clang-format off
    inline constexpr const char* gSysExParam_SingleMode            = "72007A00";
    inline constexpr const char* gSysExParam_MultiMode             = "72007A02";
    inline constexpr const char* gSysExParam_MultiSingleMode       = "72007A01";
    inline constexpr const char* gSysExParam_DeviceId              = "72405D";
    inline constexpr const char* gSysExParam_SelectMultipart       = "72007B";
    inline constexpr const char* gSysExParam_MasterVolume          = "72407F";
    inline constexpr const char* gSysExParam_GlobalMidiChannel     = "72407C";
    inline constexpr const char* gSysExParam_LoPage_Contr          = "72405E01";
    inline constexpr const char* gSysExParam_HiPage_PolyPrs        = "72405F01";
    inline constexpr const char* gSysExParam_DumpReceive_Enabled   = "72406301";
    inline constexpr const char* gSysExParam_PanelDestination      = "724079";
    inline constexpr const char* gSysExParam_KeyboardLocal         = "724040";
    // clang-format on
}
