#pragma once

/** Hears the (control index, value) pairs an envelope editor reports while a point is dragged. */
class PX_EnvelopeListener
{
public:
    virtual ~PX_EnvelopeListener() = default;
    virtual void envelopePointChanged (int controlIndex, int value) = 0;
};
