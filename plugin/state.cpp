// State blob, cabinet impulse and its rate conversion.

#include "plugin/processor.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <optional>

namespace tev
{
namespace
{
constexpr int kMaxCabinetBytes = 4 * 2048;
constexpr float kMaxCabinetMagnitude = 4.0f;
constexpr double kMinCabinetRate = 8000.0;
constexpr double kMaxCabinetRate = 384000.0;
const char* const kBase64Alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";

// Decodes the `cabinetIR` text: "<byte count>.<characters>". JUCE's decoder trusts the count
// (allocating whatever it says), pads missing characters with zero bytes and reads stray
// characters as zero bits, so the text must look exactly as toBase64Encoding writes it.
std::optional<std::vector<float>> decodeCabinetImpulse (const juce::String& text)
{
    const int dot = text.indexOfChar ('.');
    if (dot < 1 || dot > 4)  // "8192" has four digits
        return std::nullopt;
    const auto count = text.substring (0, dot);
    if (! count.containsOnly ("0123456789"))
        return std::nullopt;
    const int byteCount = count.getIntValue();
    if (byteCount < 4 || byteCount > kMaxCabinetBytes || byteCount % 4 != 0)
        return std::nullopt;
    const auto body = text.substring (dot + 1);
    if (body.length() != (byteCount * 8 + 5) / 6 || ! body.containsOnly (kBase64Alphabet))
        return std::nullopt;

    juce::MemoryBlock bytes;
    if (! bytes.fromBase64Encoding (text) || (int) bytes.getSize() != byteCount)
        return std::nullopt;

    std::vector<float> samples ((size_t) byteCount / 4);
    const auto* data = static_cast<const char*> (bytes.getData());
    for (size_t i = 0; i < samples.size(); ++i)
    {
        const float sample = std::bit_cast<float> (juce::ByteOrder::littleEndianInt (data + 4 * i));
        if (! std::isfinite (sample) || std::abs (sample) > kMaxCabinetMagnitude)
            return std::nullopt;
        samples[i] = sample;
    }
    return samples;
}

// The restored document as the parameter tree should take it: the root's attributes and one
// PARAM child per id. The tree binds every child that carries a parameter's id, whatever its
// type, the last one winning, and keeps the others: a document with two children for one id
// (or an id on another element) was saved differently from what it set. Each id keeps the
// place of its first PARAM and the value of its last, as the tree would have set it.
juce::ValueTree parameterDocument (const juce::ValueTree& restored)
{
    juce::ValueTree document (restored.getType());
    document.copyPropertiesFrom (restored, nullptr);
    std::map<juce::String, int> placeOf;
    for (const auto& child : restored)
    {
        if (! child.hasType ("PARAM"))
            continue;
        juce::ValueTree param ("PARAM");
        param.copyPropertiesFrom (child, nullptr);
        // The parameters pass a value that reads as NaN straight through, and the block loop's
        // smoothing would never recover from it: such a parameter is restored as if it had no
        // value.
        if (param.hasProperty ("value") && std::isnan ((double) param.getProperty ("value")))
            param.removeProperty ("value", nullptr);
        const auto id = param.getProperty ("id").toString();
        if (const auto found = placeOf.find (id); found != placeOf.end())
        {
            document.getChild (found->second).copyPropertiesFrom (param, nullptr);
            continue;
        }
        placeOf[id] = document.getNumChildren();
        document.appendChild (param, nullptr);
    }
    return document;
}

juce::String encodeCabinetImpulse (const std::vector<float>& samples)
{
    juce::MemoryBlock bytes;
    for (float sample : samples)
    {
        const auto word = juce::ByteOrder::swapIfBigEndian (std::bit_cast<uint32_t> (sample));
        bytes.append (&word, sizeof (word));
    }
    return bytes.toBase64Encoding();
}
} // namespace

bool isParsableXmlText (const char* text, int textBytes)
{
    if (text == nullptr || textBytes < 0 || ! juce::CharPointer_UTF8::isValidString (text, textBytes))
        return false;
    // A processing instruction after the declaration sends JUCE's parser into an endless loop
    // when text follows it inside an element. A state holds none: the writer escapes '<' in
    // every value.
    for (int i = 1; i + 1 < textBytes && text[i] != 0; ++i)
        if (text[i] == '<' && text[i + 1] == '?')
            return false;
    return true;
}

std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes)
{
    // The header as copyXmlToBinary writes it: magic number, text length, text.
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != 0x21324356)
        return nullptr;
    const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (length <= 0)
        return nullptr;
    const auto* text = static_cast<const char*> (data) + 8;
    if (! isParsableXmlText (text, std::min (sizeInBytes - 8, length)))
        return nullptr;
    auto xml = juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);
    // JUCE accepts an element with a repeated attribute, which XML does not: a PARAM with two
    // ids would then restore one parameter and save under the other.
    std::vector<const juce::XmlElement*> pending;
    if (xml != nullptr)
        pending.push_back (xml.get());
    while (! pending.empty())
    {
        const auto* element = pending.back();
        pending.pop_back();
        const int count = element->getNumAttributes();
        for (int i = 1; i < count; ++i)
            for (int j = 0; j < i; ++j)
                if (element->getAttributeName (i) == element->getAttributeName (j))
                    return nullptr;
        for (const auto* child : element->getChildIterator())
            pending.push_back (child);
    }
    return xml;
}

std::vector<float> resampleImpulse (const std::vector<float>& x, double fromRate, double toRate)
{
    if (x.empty())
        return {};
    const auto length = (int64_t) x.size();
    const double scaled = (double) length * toRate / fromRate;
    // Compared in double: a NaN, infinite or out-of-range length must not reach the conversion.
    const int64_t n = scaled >= 2048.0 ? 2048 : (scaled >= 1.0 ? (int64_t) scaled : 1);
    const double last = (double) (length - 1);
    std::vector<float> out ((size_t) n);
    for (int64_t i = 0; i < n; ++i)
    {
        // Positions past the end read the last sample; the clamp also keeps degenerate rates
        // (zero, negative, NaN) inside the buffer.
        double p = (double) i * fromRate / toRate;
        p = p > 0.0 ? std::min (p, last) : 0.0;
        const int64_t a = (int64_t) p;
        const int64_t b = std::min (a + 1, length - 1);
        const double f = p - std::floor (p);
        out[(size_t) i] = x[(size_t) a] + (float) f * (x[(size_t) b] - x[(size_t) a]);
    }
    return out;
}

void Processor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = parameterState.copyState();
    // A restored document may have carried other root attributes (a cabinet this processor
    // refused, say); the blob describes only what this processor holds now.
    state.removeAllProperties (nullptr);
    state.setProperty ("product", productId, nullptr);
    // Each parameter's value as the processor holds it. After a restore the tree can lag
    // behind: it has no value where the document gave none, and keeps a restored text the
    // parameter did not take as it was, so the blob would not restore to the same settings.
    for (auto child : state)
        if (auto* value = parameterState.getRawParameterValue (child.getProperty ("id").toString()))
            child.setProperty ("value", value->load(), nullptr);
    if (productId == 53 && ! cabinetImpulse.empty())
    {
        state.setProperty ("cabinetIR", encodeCabinetImpulse (cabinetImpulse), nullptr);
        state.setProperty ("cabinetName", cabinetName, nullptr);
        state.setProperty ("cabinetRate", cabinetRate, nullptr);
    }
    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void Processor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr)
        return;
    auto xml = readStateXml (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName ("TevState"))
        return;
    auto tree = juce::ValueTree::fromXml (*xml);
    if (! tree.isValid() || (int) tree.getProperty ("product", productId) != productId)
        return;

    if (productId == 53 && tree.hasProperty ("cabinetIR"))
    {
        if (auto samples = decodeCabinetImpulse (tree.getProperty ("cabinetIR").toString()))
        {
            const double currentRate = spectrumFeed.publishedSampleRate.load();
            double rate = tree.hasProperty ("cabinetRate") ? (double) tree.getProperty ("cabinetRate") : currentRate;
            // std::clamp passes NaN through; an unreadable rate counts as missing.
            if (std::isnan (rate))
                rate = currentRate;
            rate = std::clamp (rate, kMinCabinetRate, kMaxCabinetRate);
            installCabinetImpulse (std::move (*samples), rate, tree.getProperty ("cabinetName").toString());
        }
    }
    parameterState.replaceState (parameterDocument (tree));
    recogniseProgram();
}

void Processor::installCabinetImpulse (std::vector<float> samples, double rate, const juce::String& name)
{
    suspendProcessing (true);
    {
        const juce::ScopedLock lock (getCallbackLock());
        // The message thread reads the current rate through the published copy (sampleRate
        // itself belongs to the audio thread), under the lock that prepareToPlay holds while
        // it changes the rate.
        const double currentRate = spectrumFeed.publishedSampleRate.load();
        cabinetImpulse = std::move (samples);
        cabinetRate = rate;
        if (! cabinetImpulse.empty())
            engine->setImpulseResponse (resampleImpulse (cabinetImpulse, cabinetRate, currentRate));
        engineResting = false;
        cabinetName = name;
    }
    suspendProcessing (false);
}
} // namespace tev
