#pragma once

/** Hears the (control index, value) pairs an envelope editor reports while a point is dragged. */
class PX_EnvelopeListener
{
public:
    virtual ~PX_EnvelopeListener() = default;
    virtual void envelopePointChanged (int controlIndex, int value) = 0;

    /** A press picked up a point that can move: the pairs reported until envelopeDragEnded
        are one edit, however long the drag lasts. */
    virtual void envelopeDragStarted() {}
    virtual void envelopeDragEnded() {}
};
