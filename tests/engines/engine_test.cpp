/*
 * Builds engines by model id and checks how the Model adapter picks a family and what it makes of
 * MIDI calls, meter indexes and impulse responses. Some tests work through the pointer from
 * createEngine, as a host would; others construct Model of a family directly, because family()
 * then shows the state that a call left behind. Where frames are processed, prepare comes first,
 * and processFrame rewrites its two samples in place.
 */
#include "engines/engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace tev;

TEST (Engine, CreateEngineFollowsTheFamilies)
{
    // The cast gives null when the id was mapped to another family. The ids 20 and 21, then 54 and
    // 55, are neighbours on either side of a family border, while 32 is a time model inside the
    // colour range.
    EXPECT_NE (dynamic_cast<Model<tevsuite::DynamicsEngine>*> (createEngine (-4).get()), nullptr);
    EXPECT_NE (dynamic_cast<Model<tevsuite::DynamicsEngine>*> (createEngine (20).get()), nullptr);
    EXPECT_NE (dynamic_cast<Model<tevsuite::ColourEngine>*> (createEngine (21).get()), nullptr);
    EXPECT_NE (dynamic_cast<Model<tevsuite::ColourEngine>*> (createEngine (54).get()), nullptr);
    EXPECT_NE (dynamic_cast<Model<tevsuite::TimeEngine>*> (createEngine (32).get()), nullptr);
    EXPECT_NE (dynamic_cast<Model<tevsuite::InstrumentEngine>*> (createEngine (55).get()), nullptr);
    EXPECT_NE (dynamic_cast<Model<tevsuite::InstrumentEngine>*> (createEngine (63).get()), nullptr);
}

TEST (Engine, InstrumentPitchBendIsClampedAndSanitised)
{
    // On the heap, as createEngine makes them: an instrument adapter holds hundreds of KB.
    const auto owned = std::make_unique<Model<tevsuite::InstrumentEngine>> (55);
    auto& model = *owned;
    // Finite values stop at 48 semitones either way, but infinity is stored as 0 and not as 48:
    // non-finite input resets the bend.
    const std::pair<float, double> cases[] = {
        { 100.0f, 48.0 }, { -100.0f, -48.0 }, { std::numeric_limits<float>::quiet_NaN(), 0.0 },
        { std::numeric_limits<float>::infinity(), 0.0 }, { 1.5f, 1.5 },
    };
    for (const auto& [in, stored] : cases)
    {
        model.setPitchBend (in);
        EXPECT_EQ (model.family().pitchBendSemitones(), stored) << in;
    }
}

TEST (Engine, InstrumentIgnoresNotesOutsideTheMidiRange)
{
    const auto owned = std::make_unique<Model<tevsuite::InstrumentEngine>> (56);
    auto& model = *owned;
    model.prepare (48000.0);
    model.noteOn (-1, 1.0f);
    model.noteOn (128, 1.0f);
    model.noteOn (60, 0.5f);
    // The count drops to 0 straight after noteOff, with no frame run, so a note that is only
    // releasing is not counted.
    EXPECT_EQ (model.family().soundingNotes(), 1);
    model.noteOff (60);
    EXPECT_EQ (model.family().soundingNotes(), 0);
    model.noteOn (1, 1.0f);
    model.allNotesOff();
    EXPECT_EQ (model.family().soundingNotes(), 0);
}

TEST (Engine, BandMeterIndexIsClampedForDynamicsOnly)
{
    // The dynamics engine is the only one with band meters; its band values start at 0, so the
    // clamp is seen through an index far outside the array not faulting.
    auto dynamics = createEngine (17);
    dynamics->prepare (48000.0);
    for (int index : { -1000, -1, 0, 3, 7, 1000 })
        EXPECT_EQ (dynamics->bandMeter (index), 0.0f);
    // One id each from the colour, time and instrument families.
    for (int id : { 24, 32, 58 })
    {
        auto engine = createEngine (id);
        engine->prepare (48000.0);
        EXPECT_EQ (engine->bandMeter (2), 0.0f);
        EXPECT_EQ (engine->gainReduction(), 0.0f);
    }
}

TEST (Engine, EffectsIgnoreMidiOperations)
{
    for (int id : { 5, 25, 32 })
    {
        // The reference gets no MIDI call at all, so an exact match on each frame shows that the
        // calls left no trace in the other engine's state.
        auto reference = createEngine (id);
        auto engine = createEngine (id);
        reference->prepare (48000.0);
        engine->prepare (48000.0);
        engine->noteOn (60, 1.0f);
        engine->setPitchBend (2.0f);
        engine->noteOff (60);
        engine->allNotesOff();
        const auto d = describeModel (id);
        float params[kMaxParameters] {};
        for (int n = 0; n < d.parameterCount; ++n)
            params[n] = d.parameters[n].defaultValue;
        for (int i = 0; i < 4800; ++i)
        {
            const float x = std::sin ((float) i * 0.05f);
            float aL = x, aR = -x, bL = x, bR = -x;
            reference->processFrame (aL, aR, params);
            engine->processFrame (bL, bR, params);
            ASSERT_EQ (aL, bL) << id << " frame " << i;
            ASSERT_EQ (aR, bR) << id << " frame " << i;
        }
    }
}

TEST (Engine, ColourImpulseResponseIsCutOrDefaulted)
{
    const auto owned = std::make_unique<Model<tevsuite::ColourEngine>> (53);
    auto& model = *owned;
    // 3000 taps are cut to 2048, and an empty response becomes the single tap 1, which convolves
    // to the unchanged input.
    model.setImpulseResponse (std::vector<float> (3000, 0.25f));
    EXPECT_EQ (model.family().impulseResponse().size(), 2048u);
    model.setImpulseResponse ({});
    EXPECT_EQ (model.family().impulseResponse(), std::vector<float> { 1.0f });
    // Other families ignore it.
    auto time = createEngine (32);
    time->setImpulseResponse (std::vector<float> (10, 1.0f));
}

TEST (Engine, FallbackEnginesRun)
{
    for (int id : { 0, -7, 63, 1000 })
    {
        auto engine = createEngine (id);
        engine->prepare (44100.0);
        float l = 0.5f, r = -0.5f;
        // A null parameter pointer has to be accepted here.
        engine->processFrame (l, r, nullptr);
        EXPECT_TRUE (std::isfinite (l) && std::isfinite (r));
        EXPECT_EQ (engine->latencySamples(), 0);
    }
}
