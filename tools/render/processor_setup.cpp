#include "tools/render/processor_setup.h"

#include "plugin/file_actions.h"
#include "tools/render/failure.h"
#include "tools/render/product_text.h"
#include "tools/render/file_checks.h"
#include "tools/render/parameter_settings.h"

namespace tevrender
{
namespace
{
// A preset holds a few parameters and at most a 2048-sample impulse response.
constexpr juce::int64 kMaxPresetBytes = 16 * 1024 * 1024;

void applyPreset (tev::Processor& processor, const juce::File& file)
{
    requireRegularFile (file, "preset");
    juce::MemoryBlock bytes;
    if (file.getSize() > kMaxPresetBytes)
        throw Failure ("preset " + quoted (file) + " is not a Tev preset (far too large)");
    // loadPreset passes over an unreadable file in silence, as the editor's dialog does; here
    // it is an error.
    if (! file.loadFileAsData (bytes))
        throw Failure ("cannot read preset " + quoted (file));

    if (! tev::loadPreset (processor, file).failed)
        return;
    const auto xml = juce::AudioProcessor::getXmlFromBinary (bytes.getData(), (int) bytes.getSize());
    if (xml != nullptr && xml->hasTagName ("TevState") && xml->hasAttribute ("product"))
        throw Failure ("preset " + quoted (file) + " is for " + productText (xml->getIntAttribute ("product")) + ", not for "
                       + productText (processor.productId));
    throw Failure ("preset " + quoted (file) + " is not a Tev preset for " + productText (processor.productId));
}

void applyImpulse (tev::Processor& processor, const juce::File& file, const std::function<bool()>& interrupted)
{
    requireRegularFile (file, "impulse response");
    const auto outcome = tev::importImpulseResponse (processor, file, interrupted);
    if (interrupted && interrupted())
        throw interruption();
    if (outcome.failed)
        throw Failure ("cannot use " + quoted (file) + " as impulse response: it " + outcome.reason.toStdString());
}
} // namespace

void setUpProcessor (tev::Processor& processor, const Options& options, double sampleRate, const std::function<bool()>& interrupted)
{
    processor.setNonRealtime (true);
    processor.setRateAndBufferSizeDetails (sampleRate, options.blockSize);
    // Prepared once before the settings when a preset file or an impulse response comes, so
    // that the response (a cabinet preset carries one) is converted for this rate...
    if (options.preset || options.impulse)
        processor.prepareToPlay (sampleRate, options.blockSize);

    if (options.preset)
        applyPreset (processor, *options.preset);
    // A factory preset is the processor's program, chosen as a host chooses it.
    if (options.program)
        processor.setCurrentProgram (*options.program);
    if (options.impulse)
        applyImpulse (processor, *options.impulse, interrupted);
    applySettings (processor, options.settings);
    if (options.bypass)
        processor.parameterState.getParameter ("bypass")->setValueNotifyingHost (1.0f);

    // ...and once after them: prepareToPlay starts the smoothers at the values just set, as a
    // host that restores a project before playing it, so that the render does not glide in
    // from the defaults.
    processor.prepareToPlay (sampleRate, options.blockSize);
}
} // namespace tevrender
