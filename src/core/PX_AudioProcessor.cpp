#include "core/PX_AudioProcessor.h"

PX_AudioProcessor::PX_AudioProcessor (const juce::String& folderName)
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      settingsFolderName (folderName)
{
}

PX_AudioProcessor::~PX_AudioProcessor() = default;

juce::AudioProcessorEditor* PX_AudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

// The host's factory. The first token of the framework's command-line parameter string,
// with its double quotes removed, names the settings file's extra folder.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    auto tokens = juce::StringArray::fromTokens (juce::JUCEApplicationBase::getCommandLineParameters(), true);
    auto folderName = tokens.isEmpty() ? juce::String() : tokens[0].removeCharacters ("\"");
    return new PX_AudioProcessor (folderName);
}
