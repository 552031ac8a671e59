#pragma once
// Helpers shared by the state and file action tests: parameter snapshots, blobs built by hand,
// the cabinet engine's installed response and a scratch directory.

#include "plugin/processor.h"
#include "tests/plugin/juce_environment.h"
#include "tests/plugin/scratch_directory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

namespace tevtest
{
// Raw plain values of every host parameter, bypass included, in host order.
inline std::vector<float> snapshot (tev::Processor& p)
{
    std::vector<float> values;
    for (auto* parameter : p.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            values.push_back (p.parameterState.getRawParameterValue (withId->getParameterID())->load());
    return values;
}

// Moves every parameter away from its default to a value that depends on its position and the
// seed, so that two seeds give two different settings.
inline void scramble (tev::Processor& p, int seed)
{
    const auto& parameters = p.getParameters();
    for (int i = 0; i < parameters.size(); ++i)
    {
        const float normalised = (float) ((i * 37 + seed * 11) % 89 + 5) / 100.0f;
        parameters[i]->setValueNotifyingHost (normalised);
    }
}

inline juce::MemoryBlock stateOf (tev::Processor& p)
{
    juce::MemoryBlock blob;
    p.getStateInformation (blob);
    return blob;
}

inline void restore (tev::Processor& p, const juce::MemoryBlock& blob)
{
    p.setStateInformation (blob.getData(), (int) blob.getSize());
}

inline std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& blob)
{
    return juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
}

// The header the processor writes: magic, length of the text, the text, a zero byte. The length
// field can be given explicitly to build inconsistent blobs.
inline juce::MemoryBlock wrap (const juce::String& text, std::optional<uint32_t> lengthField = std::nullopt,
                               uint32_t magic = 0x21324356)
{
    juce::MemoryBlock blob;
    const auto utf8 = text.toRawUTF8();
    const auto length = (uint32_t) std::strlen (utf8);
    const uint32_t header[2] = { juce::ByteOrder::swapIfBigEndian (magic),
                                 juce::ByteOrder::swapIfBigEndian (lengthField.value_or (length)) };
    blob.append (header, sizeof (header));
    blob.append (utf8, length);
    blob.append ("", 1);
    return blob;
}

inline juce::MemoryBlock wrap (const juce::XmlElement& xml)
{
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (xml, blob);
    return blob;
}

// Little-endian float bytes in JUCE's base-64 form, as the state stores a cabinet response.
inline juce::String encodeSamples (const std::vector<float>& samples)
{
    juce::MemoryBlock bytes;
    for (float sample : samples)
    {
        uint32_t word;
        std::memcpy (&word, &sample, sizeof (word));
        word = juce::ByteOrder::swapIfBigEndian (word);
        bytes.append (&word, sizeof (word));
    }
    return bytes.toBase64Encoding();
}

inline const std::vector<float>& installedImpulse (tev::Processor& p)
{
    return dynamic_cast<tev::Model<tevsuite::ColourEngine>&> (p.getEngine()).family().impulseResponse();
}

// The cabinet model's current state with the given cabinet attributes set.
inline juce::MemoryBlock cabinetState (tev::Processor& p, const juce::String& impulse,
                                       std::optional<juce::String> rate, std::optional<juce::String> name)
{
    auto xml = xmlOf (stateOf (p));
    for (auto* attribute : { "cabinetIR", "cabinetRate", "cabinetName" })
        xml->removeAttribute (attribute);
    xml->setAttribute ("cabinetIR", impulse);
    if (rate)
        xml->setAttribute ("cabinetRate", *rate);
    if (name)
        xml->setAttribute ("cabinetName", *name);
    return wrap (*xml);
}
} // namespace tevtest
