#pragma once

#include <JuceHeader.h>

/** The plug-in instance: builds and owns every part of the editor and librarian. */
class PX_AudioProcessor : public juce::AudioProcessor
{
public:
    /** settingsFolderName: the first token of the factory's command-line parameter
        string, quotes removed; names an extra folder for the settings file. */
    explicit PX_AudioProcessor (const juce::String& settingsFolderName = {});
    ~PX_AudioProcessor() override;

    const juce::String getName() const override { return JucePlugin_Name; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    bool isMidiEffect() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    bool isBusesLayoutSupported (const BusesLayout&) const override { return true; }
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;

    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    const juce::String& getSettingsFolderName() const noexcept { return settingsFolderName; }

private:
    juce::String settingsFolderName;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PX_AudioProcessor)
};
