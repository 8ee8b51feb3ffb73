#pragma once

/** Theme colour ids of the dialogs, their parent and the veil over the window behind them. */
namespace dialogColours
{
    enum ThemeColour { dialogBackground = 30, dialogFont = 31, dialogFrame = 32, overlayVeil = 38 };
}
