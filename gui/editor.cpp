// Until the hardware panel lands the processor shows JUCE's generic editor.
#include "core/processor.h"

namespace tev
{
juce::AudioProcessorEditor* Processor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}
} // namespace tev
