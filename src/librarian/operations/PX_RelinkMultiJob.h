#pragma once

#include "core/jobs/PX_CallbackThreadJob.h"

/** Relinks the parts of one Multi; run by the link checker's worker. */
class PX_RelinkMultiJob : public PX_CallbackThreadJob
{
public:
    explicit PX_RelinkMultiJob (int multiIndex) : PX_CallbackThreadJob (1, false), multi (multiIndex) {}

    const int multi;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_RelinkMultiJob)
};
