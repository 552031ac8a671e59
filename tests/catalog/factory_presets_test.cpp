/*
 * Checks the preset tables of model ids 2 to 62 in three passes: the data itself, its effect on
 * sound, and lookup by name. Presets are sparse lists of id and value pairs, which
 * presetSlotValues expands into a full array of slots that the engine can take. The sound pass
 * renders that array and the model's defaults through renderOneSecond and compares the two sample
 * by sample. This works because each render builds a new engine and feeds it the same input,
 * leaving the parameter values as the difference between them.
 */
#include "catalog/factory_presets.h"
#include "engines/engine.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <set>
#include <string>
#include <vector>

using namespace tev;

namespace
{
// The text must not be null, so the caller asserts the name first. The cast to unsigned char
// matters because std::tolower is undefined for negative values other than EOF, which a signed
// char gives for bytes above 127.
std::string lowerCase (const char* text)
{
    std::string s (text);
    for (auto& c : s)
        c = static_cast<char> (std::tolower (static_cast<unsigned char> (c)));
    return s;
}

// One second of material that moves every kind of model. Effects get decaying noise bursts
// over a tone whose level sweeps from -80 dBFS to -3 dBFS, so that every threshold is crossed,
// with a high partial joining half-way; instruments get a chord released half-way.
std::vector<float> renderOneSecond (int productId, const float (&values)[kMaxParameters])
{
    constexpr double rate = 48000.0;
    constexpr int frames = 48000;
    auto engine = createEngine (productId);
    engine->prepare (rate);
    const bool instrument = familyOf (productId) == EngineFamily::Instrument;
    if (instrument)
        for (int note : { 36, 38, 42, 48, 60, 64, 67 })
            engine->noteOn (note, 0.8f);

    // Interleaved stereo: frame i has its left sample at 2 * i and its right at 2 * i + 1, 96000
    // samples in all.
    std::vector<float> out (2 * frames);
    // The seed is fixed so that every render hears identical noise; otherwise two renders with
    // equal values would already differ.
    uint32_t noise = 22222u;
    for (int i = 0; i < frames; ++i)
    {
        float left = 0.0f, right = 0.0f;
        if (! instrument)
        {
            // Unsigned arithmetic wraps at 32 bits, which the generator relies on. Reading the
            // word as signed and dividing by 2^31 scales it to -1..1.
            noise = noise * 1664525u + 1013904223u;
            const float white = static_cast<float> (static_cast<int32_t> (noise)) * (1.0f / 2147483648.0f);
            const double t = i / rate;
            // Four bursts a second, each 2400 frames (50 ms) long with a 600-frame decay, so a
            // burst has fallen to exp(-4), about 2% of its start, when it is cut.
            const float burst = (i % 12000) < 2400 ? 0.5f * std::exp (-static_cast<float> (i % 12000) / 600.0f) : 0.0f;
            // Exponential in t, hence a straight line in decibels: 1e-4 at the start, about 0.0084
            // (-41.5 dB) at half a second, close to 0.7 at the end.
            const float level = static_cast<float> (1e-4 * std::pow (7000.0, t));
            const double partial = i < 24000 ? 0.0 : 0.3 * std::sin (2.0 * M_PI * 3300.0 * t);
            const float tone = level * static_cast<float> (std::sin (2.0 * M_PI * 110.0 * t) + partial);
            left = burst * white + tone;
            right = 0.8f * left;
        }
        if (instrument && i == frames / 2)
            engine->allNotesOff();
        // The frame is processed in place: left and right go in as input, silence for instruments,
        // and come back as output.
        engine->processFrame (left, right, values);
        out[2 * i] = left;
        out[2 * i + 1] = right;
    }
    return out;
}
} // namespace

// The ASSERT lines guard pointers that are read right after them, and a failure there ends the
// whole test, later models included. The EXPECT lines let the loop go on and report further
// faults.
TEST (FactoryPresets, EveryModelHasSixOrMoreWellFormedPresets)
{
    for (int id = 2; id <= 62; ++id)
    {
        SCOPED_TRACE (id);
        const auto d = describeModel (id);
        const auto list = factoryPresets (id);
        EXPECT_GE (list.count, 6);
        std::set<std::string> names;
        for (int p = 0; p < list.count; ++p)
        {
            const auto& preset = list.presets[p];
            ASSERT_NE (preset.name, nullptr);
            SCOPED_TRACE (preset.name);
            EXPECT_TRUE (names.insert (lowerCase (preset.name)).second) << "names must differ ignoring case";
            EXPECT_NE (lowerCase (preset.name), "default") << "\"Default\" is the host's first program";
            // Hosts' preset lists and the LV2 manifest carry names as they are: plain printable text.
            for (const char* c = preset.name; *c != '\0'; ++c)
                EXPECT_TRUE (*c >= ' ' && *c <= '~' && *c != '"' && *c != '\\') << "character " << static_cast<int> (*c);
            ASSERT_NE (preset.purpose, nullptr);
            EXPECT_GT (std::string (preset.purpose).size(), 10u);
            EXPECT_GT (presetValueCount (preset), 0);

            std::set<std::string> ids;
            for (int v = 0; v < presetValueCount (preset); ++v)
                EXPECT_TRUE (ids.insert (preset.values[v].id).second) << "named twice: " << preset.values[v].id;

            float values[kMaxParameters];
            EXPECT_TRUE (presetSlotValues (d, preset, values)) << "an unknown id or a value out of range";
            // Exact comparison is enough here, since a preset that only repeats default values
            // must leave this false and fail.
            bool movesSomething = false;
            for (int slot = 0; slot < d.parameterCount; ++slot)
            {
                EXPECT_TRUE (std::isfinite (values[slot]));
                EXPECT_GE (values[slot], d.parameters[slot].minimum) << d.parameters[slot].id;
                EXPECT_LE (values[slot], d.parameters[slot].maximum) << d.parameters[slot].id;
                movesSomething = movesSomething || values[slot] != d.parameters[slot].defaultValue;
            }
            EXPECT_TRUE (movesSomething);
            EXPECT_EQ (findFactoryPreset (id, preset.name), p);
        }
    }
}

TEST (FactoryPresets, EveryPresetSoundsDifferentFromTheDefaults)
{
    for (int id = 2; id <= 62; ++id)
    {
        SCOPED_TRACE (id);
        const auto d = describeModel (id);
        // Slots past parameterCount stay zero, because the engine is handed the full fixed-size
        // array.
        float defaults[kMaxParameters] {};
        for (int slot = 0; slot < d.parameterCount; ++slot)
            defaults[slot] = d.parameters[slot].defaultValue;
        const auto reference = renderOneSecond (id, defaults);

        const auto list = factoryPresets (id);
        for (int p = 0; p < list.count; ++p)
        {
            SCOPED_TRACE (list.presets[p].name);
            float values[kMaxParameters];
            // A refused preset yields the defaults, so going on would report a misleading lack of
            // difference.
            ASSERT_TRUE (presetSlotValues (d, list.presets[p], values));
            const auto rendered = renderOneSecond (id, values);
            // Magnitudes are summed so that opposite deviations cannot cancel. With an energy of
            // 5000 the difference must exceed 5; with a silent reference any nonzero output
            // passes, while silence against silence fails.
            double difference = 0.0, energy = 0.0;
            bool finite = true;
            for (size_t i = 0; i < rendered.size(); ++i)
            {
                finite = finite && std::isfinite (rendered[i]);
                difference += std::abs (static_cast<double> (rendered[i]) - reference[i]);
                energy += std::abs (static_cast<double> (reference[i]));
            }
            EXPECT_TRUE (finite);
            // Audibly different: the summed difference is at least a thousandth of the signal.
            EXPECT_GT (difference, 1e-3 * energy);
        }
    }
}

TEST (FactoryPresets, LookupAndRefusals)
{
    EXPECT_EQ (factoryPresets (0).count, 0);
    EXPECT_EQ (factoryPresets (1).count, 0);
    EXPECT_EQ (factoryPresets (63).count, 0);
    EXPECT_EQ (findFactoryPreset (0, "Vocal Plate"), -1);
    EXPECT_EQ (findFactoryPreset (32, nullptr), -1);
    EXPECT_EQ (findFactoryPreset (32, ""), -1);

    // Asserted before use: if the lookup gave -1, the differently cased lookup below could match
    // it by failing too.
    const int vocal = findFactoryPreset (32, "Vocal Plate");
    ASSERT_GE (vocal, 0);
    EXPECT_EQ (findFactoryPreset (32, "vOCAL pLATE"), vocal);
    // One letter short and one letter long: the whole name must match, not a prefix.
    EXPECT_EQ (findFactoryPreset (32, "Vocal Plat"), -1);
    EXPECT_EQ (findFactoryPreset (32, "Vocal Plates"), -1);

    // A preset naming a parameter the model lacks, or a value outside a range, gives the defaults.
    const auto plate = describeModel (32);
    // The valid decay comes before the unknown id, so this also checks that an entry accepted
    // earlier does not survive the refusal.
    const FactoryPreset unknownId { "Bad", "names a parameter the plate does not have", { { "decay", 3.0f }, { "drive", 2.0f } } };
    const FactoryPreset outOfRange { "Bad", "a decay beyond the plate's range", { { "mix", 0.5f }, { "decay", 12.5f } } };
    // NaN compares false with both limits, so a check of the form "below minimum or above maximum"
    // would let it through.
    const FactoryPreset notFinite { "Bad", "a value that is not a number", { { "decay", std::nanf ("") } } };
    for (const auto* bad : { &unknownId, &outOfRange, &notFinite })
    {
        float values[kMaxParameters];
        EXPECT_FALSE (presetSlotValues (plate, *bad, values));
        for (int slot = 0; slot < plate.parameterCount; ++slot)
            EXPECT_EQ (values[slot], plate.parameters[slot].defaultValue) << bad->purpose;
    }
}
