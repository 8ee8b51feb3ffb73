/*
 * Gives the host's operations empty bodies: audio and MIDI buffers leave processBlock as they came
 * in, no state is written into the host's block, and a state handed back is ignored.
 */
#include "core/PX_AudioProcessor.h"

// The operations the host calls: audio callback, preparation, state chunk.

void PX_AudioProcessor::prepareToPlay (double, int) {}

void PX_AudioProcessor::releaseResources() {}

void PX_AudioProcessor::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) {}

void PX_AudioProcessor::getStateInformation (juce::MemoryBlock&) {}

void PX_AudioProcessor::setStateInformation (const void*, int) {}

void PX_AudioProcessor::createHostParameters() {}

void PX_AudioProcessor::setSettingsFileOptions() {}

void PX_AudioProcessor::loadLocalSettings() {}

void PX_AudioProcessor::saveLocalSettings() {}
