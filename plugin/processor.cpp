/*
 * Builds the host parameters from the model descriptor, and turns programs into parameter values
 * and back. programSetting supplies the values for both directions: setCurrentProgram writes them
 * through applySetting, while recogniseProgram compares each program with currentSetting. Both
 * record the result in presetSession, but only on the message thread. The constructor caches
 * pointers into parameterState, which currentSetting reads from then on.
 */
#include "plugin/processor.h"

#include "catalog/factory_presets.h"
#include "plugin/file_actions.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tev
{
namespace
{
bool isSkewedUnit (const char* unit)
{
    return unit != nullptr && (std::strcmp (unit, "Hz") == 0 || std::strcmp (unit, "ms") == 0);
}

// Slots past the model's last parameter stay 0, as they do in currentSetting.
SlotValues defaultSetting (const ModelDescriptor& d)
{
    SlotValues values {};
    for (int n = 0; n < d.parameterCount && n < kMaxParameters; ++n)
        values[(size_t) n] = d.parameters[n].defaultValue;
    return values;
}
} // namespace

juce::String parameterValueText (float value)
{
    // Infinity and NaN have no digit count, and converting their logarithm to int would be
    // undefined.
    if (! std::isfinite (value))
        return juce::String (value);
    // A value that went through the host's normalised float and back carries float noise in
    // its seventh digit (6500 comes back as 6500.0005); six digits are what survives.
    const double magnitude = std::abs ((double) value);
    // The digits before the point decide how many decimals fit into six: 6500.0005 has four, so
    // two decimals remain and "6500.00" is trimmed to "6500". 0.15 counts as one digit and is held
    // at three decimals.
    const int integerDigits = magnitude >= 1.0 ? (int) std::floor (std::log10 (magnitude)) + 1 : 1;
    const int decimals = std::clamp (6 - integerDigits, 0, 3);
    auto text = juce::String ((double) value, decimals);
    // Without a point, trailing zeros belong to the number itself and must stay.
    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
    // A small negative value such as -0.0004 rounds to "-0.000", which the trimming leaves as
    // "-0".
    return text == "-0" ? juce::String ("0") : text;
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (int productId)
{
    const auto d = describeModel (productId);
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (int n = 0; n < d.parameterCount; ++n)
    {
        const auto& slot = d.parameters[n];
        // The 0.45 skew gives low frequencies and short times more of the control's travel: on a
        // range of 20 to 20000 the halfway position is about 4300, where a linear range would give
        // 10010.
        const juce::NormalisableRange<float> range (slot.minimum, slot.maximum, 0.001f, isSkewedUnit (slot.unit) ? 0.45f : 1.0f);
        // The unit is the label a host shows beside the value (the VST3 parameter's units).
        const auto attributes = juce::AudioParameterFloatAttributes()
                                    .withLabel (slot.unit)
                                    .withStringFromValueFunction ([] (float value, int length) {
                                        const auto text = parameterValueText (value);
                                        return length > 0 ? text.substring (0, length) : text;
                                    });
        // Saved states and the lookups by id depend on slot.id, so changing one in the catalog
        // orphans the values already stored under it.
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { slot.id, 1 }, slot.label, range,
                                                                 slot.defaultValue, attributes));
    }
    // Bypass is not in the descriptor, so applySetting and currentSetting, which walk the
    // descriptor's slots, leave it out.
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "bypass", 1 }, "Bypass", false));
    return layout;
}

Processor::Processor (int id) : Processor (id, createEngine (id))
{
    if (id == 53)
        impulseImport = &importImpulseResponse;
}

Processor::Processor (int id, std::unique_ptr<Engine> engineToUse)
    : juce::AudioProcessor (id <= 54 ? BusesProperties()
                                           .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                           .withOutput ("Output", juce::AudioChannelSet::stereo(), true)
                                     : BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      engine (std::move (engineToUse)),
      productId (id),
      descriptor (describeModel (id)),
      parameterState (*this, nullptr, "TevState", createParameterLayout (id)),
      presetSession (descriptor.parameterCount, 1 + factoryPresets (id).count, defaultSetting (descriptor))
{
    // parameterState owns these atomics, so the pointers stay valid for as long as it lives.
    for (int n = 0; n < descriptor.parameterCount; ++n)
        parameterValues[(size_t) n] = parameterState.getRawParameterValue (descriptor.parameters[n].id);
    bypassValue = parameterState.getRawParameterValue ("bypass");
    keyboardState.addListener (&keyboardNotes);
}

Processor::~Processor()
{
    keyboardState.removeListener (&keyboardNotes);
}

const juce::String Processor::getName() const
{
    return juce::String ("Tev ") + descriptor.name;
}

void Processor::releaseResources()
{
    engine->allNotesOff();
    // Stopping the notes may change the engine's state, so an earlier answer that it rests no
    // longer counts.
    engineResting = false;
}

double Processor::getTailLengthSeconds() const
{
    if (productId >= 31 && productId <= 40)
        return 30.0;
    if (productId >= 55)
        return 10.0;
    return 0.0;
}

bool Processor::acceptsMidi() const
{
    return productId >= 55;
}

juce::AudioProcessorParameter* Processor::getBypassParameter() const
{
    return parameterState.getParameter ("bypass");
}

bool Processor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // A missing bus counts as disabled. Below id 55 the input must equal the output, so mono to
    // mono passes and mono to stereo is refused; from 55 on only the output matters.
    const auto out = layouts.outputBuses.isEmpty() ? juce::AudioChannelSet::disabled() : layouts.getMainOutputChannelSet();
    const auto in = layouts.inputBuses.isEmpty() ? juce::AudioChannelSet::disabled() : layouts.getMainInputChannelSet();
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;
    if (productId >= 55)
        return true;
    return in == out;
}

void Processor::resetToDefaults()
{
    setCurrentProgram (0);
}

int Processor::getNumPrograms()
{
    return 1 + factoryPresets (productId).count;
}

const juce::String Processor::getProgramName (int index)
{
    if (index == 0)
        return "Default";
    const auto list = factoryPresets (productId);
    if (index < 1 || index > list.count)
        return {};
    return juce::String::fromUTF8 (list.presets[index - 1].name);
}

bool Processor::programSetting (int index, SlotValues& values) const
{
    const auto list = factoryPresets (productId);
    // Returning before any write keeps the caller's values intact, and the refusal past the last
    // program is also what ends the loop in recogniseProgram.
    if (index < 0 || index > list.count)
        return false;
    if (index == 0)
    {
        values = defaultSetting (descriptor);
        return true;
    }
    // A table entry the model cannot take gives the defaults (the catalog tests keep every
    // entry within its parameter's range).
    float slotValues[kMaxParameters];
    // Program 0 is "Default" and has no table entry, so program 1 reads presets[0].
    presetSlotValues (descriptor, list.presets[index - 1], slotValues);
    std::copy (std::begin (slotValues), std::end (slotValues), values.begin());
    return true;
}

void Processor::applySetting (const SlotValues& values)
{
    for (int n = 0; n < descriptor.parameterCount; ++n)
    {
        if (auto* parameter = parameterState.getParameter (descriptor.parameters[n].id))
        {
            parameter->beginChangeGesture();
            // The host's side works in 0 to 1, so the plain value passes through the range and its
            // skew. The way back can leave float noise, which sameSetting tolerates.
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (values[(size_t) n]));
            parameter->endChangeGesture();
        }
    }
}

SlotValues Processor::currentSetting() const
{
    SlotValues values {};
    for (int n = 0; n < descriptor.parameterCount; ++n)
        if (const auto* value = parameterValues[(size_t) n])
            values[(size_t) n] = value->load();
    return values;
}

void Processor::setCurrentProgram (int index)
{
    SlotValues values;
    if (! programSetting (index, values))
        return;
    applySetting (values);
    currentProgram = index;
    // The bar's memory belongs to the message thread; a host that chooses a program from
    // another thread still gets the values.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        // The reference is read back from the parameters instead of taken from `values`, so that
        // modified compares with what they really hold after conversion.
        presetSession.choose ({ getProgramName (index).toStdString(), index, currentSetting() });
        programNotice.triggerAsyncUpdate();
    }
}

// Searches upwards from program 0, so when two programs share a setting the lower index wins.
// Without a match, currentProgram and presetSession stay as they were.
void Processor::recogniseProgram()
{
    const auto now = currentSetting();
    SlotValues values;
    for (int index = 0; programSetting (index, values); ++index)
    {
        if (sameSetting (values, now, descriptor.parameterCount))
        {
            const bool changed = index != currentProgram;
            currentProgram = index;
            if (juce::MessageManager::existsAndIsCurrentThread())
            {
                // Done even when the index is unchanged, because the bar may have been showing a
                // user file; the host is told only about a real change.
                presetSession.choose ({ getProgramName (index).toStdString(), index, now });
                if (changed)
                    programNotice.triggerAsyncUpdate();
            }
            return;
        }
    }
}

std::array<float, Processor::kScopeSize> Processor::copyScope() const noexcept
{
    std::array<float, kScopeSize> copy {};
    const auto start = scopeWrite.load (std::memory_order_relaxed);
    // The mask wraps the index and needs kScopeSize to be a power of two: from a start of 300, i =
    // 0 reads slot 44 and i = 212 reads slot 0. Relaxed loads keep each sample whole, but the copy
    // is not one snapshot if the audio thread writes meanwhile.
    for (uint32_t i = 0; i < (uint32_t) kScopeSize; ++i)
        copy[i] = scopeRing[(start + i) & (kScopeSize - 1)].load (std::memory_order_relaxed);
    return copy;
}

Processor* createProcessor (int productId)
{
    // The caller owns the returned processor and has to delete it.
    return new Processor (productId);
}
} // namespace tev
