#pragma once

/** Hears the key-zone edits made on an on-screen keyboard: a left click or drag on the
    keyboard reports which end of the active part's key zone moves and to which key.
    The channel strip implements it for the keyboard of its popup. */
class PX_KeyZoneListener
{
public:
    virtual ~PX_KeyZoneListener() = default;

    /** edge 0 = the zone's lowest key, 1 = its highest key; -1 when a drag started without
        a left mouse-down (no edge chosen), which a listener ignores. The keyboard keeps the
        note inside 0..127 and never reports a lowest key above the part's highest key or a
        highest key below its lowest key. */
    virtual void keyZoneChanged (int edge, int note) = 0;
};
