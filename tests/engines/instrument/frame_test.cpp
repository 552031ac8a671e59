// The instrument frame: voice allocation and stealing, the monophonic note stack, envelopes,
// pitch, velocity, the drum kit's own rules, and what stays safe under bad input.

#include "tests/engines/instrument/instrument_test_support.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

using namespace insttest;
using tevsuite::InstrumentEngine;

namespace
{
// Moves the engine on in time and drops the sound; the tests then look at the voice state.
void runFrames (InstrumentEngine& engine, const Parameters& p, int frames)
{
    for (int i = 0; i < frames; ++i)
    {
        float l = 0.0f, r = 0.0f;
        engine.processFrame (l, r, p.data());
    }
}
} // namespace

// Sixteen notes started ten frames apart fill the pool in order, so voice i holds note 40 + i and
// a lower index means an older note.
TEST (InstrumentFrame, SeventeenthNoteStealsTheOldestHeldThenTheOldestReleased)
{
    auto engine = makeEngine (55);
    const auto p = defaultsOf (55);
    for (int i = 0; i < 16; ++i)
    {
        engine->noteOn (40 + i, 0.8f);
        runFrames (*engine, p, 10);
    }
    ASSERT_EQ (engine->activeVoices(), 16);
    engine->noteOn (60, 0.8f);
    EXPECT_EQ (engine->voice (0).note, 60); // voice 0 held the oldest note, 40
    for (int i = 1; i < 16; ++i)
        EXPECT_EQ (engine->voice (i).note, 40 + i);

    // Two released voices: the older of them goes, though held voices are older still.
    engine->noteOff (47);
    runFrames (*engine, p, 10);
    // Voice 5 (note 45) started before voice 7 (note 47) but is released after it. That voice 5 is
    // taken shows that age counts from the note-on and not from the release, and voice 1, older
    // than both, is spared because its key is still down.
    engine->noteOff (45);
    engine->noteOn (61, 0.8f);
    EXPECT_EQ (engine->voice (5).note, 61);
    EXPECT_EQ (engine->voice (7).note, 47);
    EXPECT_EQ (engine->voice (7).stage, 4);

    // A held note played again restarts its own voice.
    runFrames (*engine, p, 100);
    // This is a copy, so the old age survives the restart. Age grows with each later note-on: a
    // larger value means a newer note.
    const auto before = engine->voice (10);
    engine->noteOn (50, 0.3f);
    EXPECT_EQ (engine->voice (10).note, 50);
    EXPECT_EQ (engine->voice (10).stage, 1);
    EXPECT_EQ (engine->voice (10).level, 0.0f);
    EXPECT_GT (engine->voice (10).age, before.age);
    EXPECT_EQ (engine->voice (10).velocity, 0.3f);
    // Still 16, because voice 7 is in its release (stage 4) and a releasing voice counts as
    // active.
    EXPECT_EQ (engine->activeVoices(), 16);
}

// Covers the single voice of model 56 through overlapping keys: a second key changes note and
// velocity but leaves the envelope alone, and releasing it falls back to the key still held.
TEST (InstrumentFrame, LeadPlaysLegatoAndReturnsToTheHeldNote)
{
    auto engine = makeEngine (56);
    const auto p = defaultsOf (56);
    engine->noteOn (60, 0.5f);
    runFrames (*engine, p, 2000);
    const auto held = engine->voice (0);
    ASSERT_EQ (held.stage, 2);

    engine->noteOn (64, 1.0f);
    EXPECT_EQ (engine->voice (0).note, 64);
    EXPECT_EQ (engine->voice (0).stage, held.stage); // no new attack
    EXPECT_EQ (engine->voice (0).level, held.level);
    EXPECT_EQ (engine->voice (0).velocity, 1.0f);
    // The note changes at once, but the pitch moves only as frames are processed, so it still
    // stands at 60.
    EXPECT_EQ (engine->voice (0).pitch, 60.0);
    EXPECT_EQ (engine->activeVoices(), 1);
    // Glide "glide" = 0.08 s: after one time constant 1/e of the interval is left.
    runFrames (*engine, p, 3840);
    // The product uses 0.08f because the parameter is a float; with a tolerance of 1e-12 its
    // rounding matters. The next check uses the ideal 1/e and so needs a wider tolerance. Both
    // expect about 62.53.
    EXPECT_NEAR (engine->voice (0).pitch, 64.0 - 4.0 * std::exp (-3840.0 / (0.08f * 48000.0)), 1e-12);
    EXPECT_NEAR (engine->voice (0).pitch, 64.0 - 4.0 / M_E, 1e-6);

    // Note 60 comes back with its own velocity of 0.5, so the stack has to keep the velocity along
    // with the note. The gate stays open since a key is still down.
    engine->noteOff (64);
    EXPECT_EQ (engine->voice (0).note, 60);
    EXPECT_EQ (engine->voice (0).velocity, 0.5f);
    EXPECT_TRUE (engine->voice (0).gate);
    EXPECT_NE (engine->voice (0).stage, 4);

    engine->noteOff (60);
    EXPECT_EQ (engine->voice (0).stage, 4);
    EXPECT_FALSE (engine->voice (0).gate);

    // A key pressed while the voice releases starts it anew, at its own pitch.
    engine->noteOn (67, 1.0f);
    // Without an overlapping key there is no glide: the pitch jumps to 67 instead of sliding up
    // from 60.
    EXPECT_EQ (engine->voice (0).stage, 1);
    EXPECT_EQ (engine->voice (0).pitch, 67.0);
}

// Each case slides an octave for one time constant, so 12/e, about 4.41 semitones, remain and the
// pitch stands near 55.59.
TEST (InstrumentFrame, GlideTimesOfBothMonophonicModels)
{
    const struct
    {
        int id;
        float glide;
    } cases[] = { { 56, 0.5f }, { 62, 0.25f }, { 56, 2.0f }, { 62, 0.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "model " << c.id << ", glide " << c.glide);
        auto engine = makeEngine (c.id);
        auto p = defaultsOf (c.id);
        set (p, c.id, "glide", c.glide);
        engine->noteOn (48, 1.0f);
        runFrames (*engine, p, 10);
        engine->noteOn (60, 1.0f);
        // At least one frame is run, so that a glide of 0 gets the chance to reach the target; it
        // must land on 60 in that single frame.
        const int frames = std::max (1, (int) std::lround (c.glide * 48000.0));
        runFrames (*engine, p, frames);
        const double expected = c.glide > 0.0f ? 60.0 - 12.0 * std::exp (-frames / (c.glide * 48000.0)) : 60.0;
        EXPECT_NEAR (engine->voice (0).pitch, expected, 1e-10);
        if (c.glide > 0.0f)
        {
            EXPECT_NEAR (engine->voice (0).pitch, 60.0 - 12.0 / M_E, 1e-5);
        }
    }
}

// The ramp climbs 1/48 per frame in single precision: after 48 frames it stands one float step
// below 1, and the 49th frame clamps it to 1 and starts the decay.
TEST (InstrumentFrame, AttackOfOneMillisecondLastsFortyEightFrames)
{
    auto engine = makeEngine (55);
    auto p = defaultsOf (55);
    set (p, 55, "attack", 0.001f);
    engine->noteOn (60, 1.0f);
    runFrames (*engine, p, 1);
    // The step is divided in double and rounded to float once, which the exact comparison depends
    // on.
    EXPECT_EQ (engine->voice (0).level, (float) (1.0 / (0.001f * 48000.0)));
    // 1 + 46 frames have now run, hence 47/48.
    runFrames (*engine, p, 46);
    EXPECT_NEAR (engine->voice (0).level, 47.0 / 48.0, 1e-6);
    runFrames (*engine, p, 1);
    EXPECT_EQ (engine->voice (0).stage, 1);
    EXPECT_NEAR (engine->voice (0).level, 1.0f, 1e-6);
    runFrames (*engine, p, 1);
    EXPECT_EQ (engine->voice (0).stage, 2);
    EXPECT_EQ (engine->voice (0).level, 1.0f);
}

TEST (InstrumentFrame, ReleaseEndsInExactSilence)
{
    // Model 61 is left out because the drum kit ignores note-offs and so has no release to
    // measure.
    for (const int id : { 55, 56, 57, 58, 59, 60, 62 })
    {
        SCOPED_TRACE (id);
        auto engine = makeEngine (id);
        auto p = defaultsOf (id);
        set (p, id, "decay", 0.1f);
        set (p, id, "sustain", 0.5f);
        set (p, id, "release", 0.05f);
        engine->noteOn (60, 1.0f);
        // One second is ten times the decay setting, enough for the level to settle at the sustain
        // of 0.5.
        runFrames (*engine, p, 48000);
        // The decay stage ends within a float step or two of the sustain level.
        ASSERT_NEAR (engine->voice (0).level, 0.5f, 1e-4);
        engine->noteOff (60);
        // The level falls by exp(-9 / (R fs)) per frame until it is below 1e-5.
        const float c = (float) std::exp (-9.0 / (0.05f * 48000.0));
        // The count starts from the level the engine really reached and repeats its steps in
        // single precision, because the checks below depend on the exact frame. From 0.5 down to
        // 1e-5 is a factor of 50000, and ln 50000 / 9 x 2400 gives about 2885 frames, slightly
        // more than the 0.05 s release.
        float level = engine->voice (0).level;
        int expected = 0;
        while (level >= 1e-5f)
        {
            level = c * level;
            ++expected;
        }
        const auto out = render (*engine, p, expected + 200);
        EXPECT_EQ (engine->activeVoices(), 0);
        // The step that takes the level under 1e-5 falls on index expected - 1, and that frame is
        // already silent. Index expected - 2 is therefore the last one that sounds.
        EXPECT_NE (out.left[(size_t) expected - 2], 0.0f);
        // The output smoothers of 57 and 62 take a few frames more to reach 0.
        const int settle = (id == 57 || id == 62) ? 150 : 0;
        for (int i = expected - 1 + settle; i < expected + 200; ++i)
        {
            ASSERT_EQ (out.left[(size_t) i], 0.0f) << "frame " << i;
            ASSERT_EQ (out.right[(size_t) i], 0.0f) << "frame " << i;
        }
    }
}

// A velocity of 1.5 has to render the same samples as 1, and 0.5 exactly half of them.
TEST (InstrumentFrame, VelocityScalesTheVoiceAndIsLimitedToOne)
{
    for (const int id : { 55, 56, 57, 58, 60, 62 })
    {
        SCOPED_TRACE (id);
        const auto p = defaultsOf (id);
        auto playAt = [&] (float velocity) {
            // Each velocity gets a fresh engine, so the renders start from the same state and can
            // be compared sample by sample.
            auto engine = makeEngine (id);
            engine->noteOn (57, velocity);
            return render (*engine, p, 4000).left;
        };
        const auto full = playAt (1.0f), half = playAt (0.5f), over = playAt (1.5f);
        EXPECT_EQ (over, full);
        double energy = 0.0;
        for (size_t i = 0; i < full.size(); ++i)
        {
            // Velocity multiplies after the renderer: halving is exact.
            ASSERT_EQ (half[i], 0.5f * full[i]) << "frame " << i;
            energy += full[i] * full[i];
        }
        // Two silent renders would pass the exact comparison as well, so the note must carry real
        // energy.
        EXPECT_GT (energy, 1.0);
    }

    auto engine = makeEngine (55);
    // A note-on with a non-finite velocity is dropped altogether; it does not become a note at
    // velocity 0 or 1.
    engine->noteOn (60, std::numeric_limits<float>::quiet_NaN());
    engine->noteOn (61, std::numeric_limits<float>::infinity());
    EXPECT_EQ (engine->activeVoices(), 0);
    engine->noteOn (60, 0.7f);
    engine->noteOn (60, 0.0f); // a note-on at velocity 0 releases
    EXPECT_EQ (engine->voice (0).stage, 4);
    engine->noteOn (62, -1.0f);
    // The one active voice is note 60 in its release; the negative velocity started nothing.
    EXPECT_EQ (engine->activeVoices(), 1);
}

TEST (InstrumentFrame, NotesOutsideTheMidiRangeAreIgnored)
{
    // One polyphonic model, one monophonic model and the drum kit, which each handle notes in
    // their own way.
    for (const int id : { 55, 56, 61 })
    {
        auto engine = makeEngine (id);
        // The list holds the nearest values outside 0 to 127 and both ends of int, where
        // arithmetic on an unchecked note number could overflow.
        for (const int note : { 128, 129, 1000, -1, -200, std::numeric_limits<int>::max(), std::numeric_limits<int>::min() })
        {
            engine->noteOn (note, 1.0f);
            engine->noteOff (note);
        }
        EXPECT_EQ (engine->activeVoices(), 0) << id;
        const auto out = render (*engine, defaultsOf (id), 100);
        EXPECT_EQ (*std::max_element (out.left.begin(), out.left.end()), 0.0f);
    }
}

// Bend adds to the note in semitones: 40 + 48 sounds as 88 and 100 - 48 as 52. Note 127 with 48
// more would lie near 200 kHz, so the frequency stops at 0.44 of the sample rate, 21120 Hz.
TEST (InstrumentFrame, PitchBendReachesItsLimitsAndTheFrequencyCap)
{
    // Operator 1 alone: a sine at the voice's frequency.
    auto p = defaultsOf (57);
    for (const char* name : { "index2", "index3", "index4", "feedback" })
        set (p, 57, name, 0.0f);
    const struct
    {
        int note;
        double bend, expected;
    } cases[] = {
        { 40, 48.0, midiFrequency (88.0) },
        { 100, -48.0, midiFrequency (52.0) },
        { 69, 2.0, midiFrequency (71.0) },
        { 127, 48.0, 0.44 * 48000.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bend);
        auto engine = makeEngine (57);
        engine->setPitchBend (c.bend);
        engine->noteOn (c.note, 1.0f);
        // The measurement leaves out the first 2000 frames, the start of the note, and uses the
        // 10000 after them.
        const auto out = render (*engine, p, 12000);
        EXPECT_NEAR (peakFrequency (out.left, 2000, 12000, c.expected, 48000.0), c.expected, c.expected * 2e-5);
    }
    auto engine = makeEngine (57);
    engine->setPitchBend (100.0);
    EXPECT_EQ (engine->pitchBendSemitones(), 48.0);
    engine->setPitchBend (std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ (engine->pitchBendSemitones(), 0.0);
}

// Follows the kit through unmapped notes, ignored note-offs and the hat choke, then times the end
// of each drum to within a few dozen frames.
TEST (InstrumentFrame, DrumKitIgnoresNoteOffsAndChokesTheOpenHat)
{
    auto engine = makeEngine (61);
    const auto p = defaultsOf (61);
    // These notes are valid MIDI but start no drum, so no voice is taken.
    for (const int note : { 34, 54, 58, 60, 127, 0 })
        engine->noteOn (note, 1.0f);
    EXPECT_EQ (engine->activeVoices(), 0);

    engine->noteOn (36, 1.0f);
    engine->noteOff (36);
    // A note-on at velocity 0, which releases a note on the other models, is ignored here just
    // like the note-off before it.
    engine->noteOn (36, 0.0f);
    EXPECT_EQ (engine->activeVoices(), 1);
    EXPECT_TRUE (engine->voice (0).gate);

    engine->noteOn (46, 1.0f);
    runFrames (*engine, p, 100);
    EXPECT_EQ (engine->voice (1).drumType, 3);
    // Note 42 takes over voice 1, where the open hat of note 46 was sounding, so the count stays
    // at two instead of rising to three.
    engine->noteOn (42, 1.0f);
    EXPECT_EQ (engine->voice (1).drumType, 2);
    EXPECT_EQ (engine->voice (1).note, 42);
    EXPECT_EQ (engine->activeVoices(), 2);

    // Decay 0.6 s and tail 0.5: every drum lives 15 x 0.6 = 9 s, then the output is exactly 0.
    const int start = 100;
    // The kick is 100 frames old here, so this stops 10 frames short of its 432000. The next 60
    // frames take it 50 past its end, with the hat at 431950, and the 60 after that carry the hat
    // past its own end.
    auto out = render (*engine, p, 9 * 48000 - start - 10);
    EXPECT_EQ (engine->activeVoices(), 2);
    out = render (*engine, p, 60);
    EXPECT_EQ (engine->activeVoices(), 1); // the kick ended at 9 s, the closed hat 100 frames later
    out = render (*engine, p, 60);
    EXPECT_EQ (engine->activeVoices(), 0);
    out = render (*engine, p, 10);
    EXPECT_EQ (out.left, std::vector<float> (10, 0.0f));
}

// Uses eight notes, more than the monophonic models can sound and partly unmapped on the drum kit,
// so each model has something running when it is cut off.
TEST (InstrumentFrame, AllNotesOffAndPrepareSilenceAtOnce)
{
    for (int id = 55; id <= 62; ++id)
    {
        SCOPED_TRACE (id);
        auto engine = makeEngine (id);
        const auto p = defaultsOf (id);
        for (int n = 36; n < 60; n += 3)
            engine->noteOn (n, 1.0f);
        runFrames (*engine, p, 1000);
        // There is no release: the voices are gone before another frame runs. The exact zeros that
        // follow also show that no filter or smoother state keeps ringing.
        engine->allNotesOff();
        EXPECT_EQ (engine->activeVoices(), 0);
        auto out = render (*engine, p, 10);
        EXPECT_EQ (out.left, std::vector<float> (10, 0.0f));

        for (int n = 36; n < 60; n += 3)
            engine->noteOn (n, 1.0f);
        runFrames (*engine, p, 1000);
        // A rate that is not a number is replaced by 48000, and prepare drops the sounding voices
        // in the same call.
        engine->prepare (std::numeric_limits<double>::quiet_NaN());
        EXPECT_EQ (engine->sampleRate(), 48000.0);
        EXPECT_EQ (engine->activeVoices(), 0);
        out = render (*engine, p, 10);
        EXPECT_EQ (out.right, std::vector<float> (10, 0.0f));
    }
    // A rate of 4000 is also replaced by 48000, not raised to some nearest limit, while 1 MHz is
    // taken as given.
    auto engine = makeEngine (55, 4000.0);
    EXPECT_EQ (engine->sampleRate(), 48000.0);
    engine->prepare (1.0e6);
    EXPECT_EQ (engine->sampleRate(), 1.0e6);
}

// Random notes, velocities, bends and parameters that jump every frame, NaN and infinities
// among them: the output stays finite and bounded, and once every key is up and the parameters
// are sane again every voice ends.
TEST (InstrumentFrame, BadInputGivesBoundedOutputAndNoStuckVoice)
{
    // Exactly eight entries, because they are picked with a mask of 7.
    const float specials[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(), 1e30f, -1e30f, 0.0f, -0.0f, 1e-30f };
    for (int id = 55; id <= 62; ++id)
    {
        SCOPED_TRACE (id);
        auto engine = makeEngine (id, 44100.0);
        Parameters p = defaultsOf (id);
        uint32_t seed = 12345u + (uint32_t) id;
        // A linear congruential generator modulo 2^32. Its lowest bits repeat after very short
        // periods, so they are shifted out, which matters for the small masks used below. The seed
        // depends on the id alone, so a failing run can be repeated.
        auto random = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return seed >> 8;
        };
        float peak = 0.0f;
        for (int i = 0; i < 40000; ++i)
        {
            // About one value in eight is a special; the rest lie from -10 to 10 in steps of 0.01,
            // whatever the parameter's own range.
            for (auto& v : p)
                v = (random() & 7) == 0 ? specials[random() & 7] : (float) (random() % 2001) * 0.01f - 10.0f;
            // Every 500th frame gets 3000 events before it is rendered, which puts stealing and
            // the note stack under pressure; the other frames get one event or none.
            const int events = (i % 500 == 0) ? 3000 : (int) (random() & 1);
            for (int e = 0; e < events; ++e)
            {
                // Notes run from -86 to 213, so more than half of them fall outside the MIDI
                // range.
                const int note = (int) (random() % 300) - 86;
                switch (random() & 3)
                {
                    // Velocities run from -0.5 to about 1.85, which covers releases by zero or
                    // negative values and the limit at 1.
                    case 0: engine->noteOn (note, (float) (random() % 300) / 127.0f - 0.5f); break;
                    case 1: engine->noteOff (note); break;
                    case 2: engine->setPitchBend ((random() & 1) ? 48.0 : -48.0); break;
                    default: engine->noteOn (note, specials[random() & 7]); break;
                }
            }
            float l = 0.0f, r = 0.0f;
            engine->processFrame (l, r, p.data());
            ASSERT_TRUE (std::isfinite (l) && std::isfinite (r)) << "frame " << i;
            peak = std::max (peak, std::max (std::fabs (l), std::fabs (r)));
        }
        EXPECT_LT (peak, 100.0f);

        // Every key is let go, whichever ones the random events left down. The drum kit ignores
        // this and has to run out by itself.
        for (int note = 0; note < 128; ++note)
            engine->noteOff (note);
        engine->setPitchBend (0.0);
        const auto sane = defaultsOf (id);
        // The drums set the length: with default parameters they live 9 s, and the 1000 extra
        // frames are a margin. The sane parameters have to be in use by now, since the voices end
        // under them.
        runFrames (*engine, sane, 9 * 44100 + 1000);
        EXPECT_EQ (engine->activeVoices(), 0);
        const auto out = render (*engine, sane, 10);
        EXPECT_EQ (out.left, std::vector<float> (10, 0.0f));
        // A null parameter pointer plays the defaults.
        engine->noteOn (50, 1.0f);
        float l = 0.0f, r = 0.0f;
        for (int i = 0; i < 100; ++i)
            engine->processFrame (l, r, nullptr);
        EXPECT_TRUE (std::isfinite (l));
    }
}

// A run of frames writes what as many processFrame calls write, bit for bit: one row of values
// for the run, a row per frame while a value moves, and no values (the defaults), with notes
// starting between runs and voices ending inside them, down to silence. The second case keeps
// an odd number of voices sounding (the last without a neighbour), lets the first of two
// neighbouring voices end while the second sounds on, starts a voice beside releasing ones and
// releases it in its attack together with one near full level: they end at different frames of
// one run, and the voices after a voice that ends inside a run pair up anew in the next. The
// third lets held voices settle at their sustain beside voices still sounding.
TEST (InstrumentFrame, RunsWriteWhatFramesWrite)
{
    struct Event
    {
        int run;
        int note;
        float velocity; // 0: note off
    };
    struct Case
    {
        const char* name;
        std::vector<Event> events;
        int movingFrom, movingTo; // runs with a row per frame
        int withoutValues;        // the run given no values
        float decay;              // 0: the model's default
    };
    const std::vector<Case> cases {
        { "together",
          { { 0, 36, 0.4f }, { 1, 60, 0.5f }, { 2, 64, 0.6f }, { 3, 38, 0.7f }, { 4, 67, 0.8f }, { 5, 42, 0.9f }, { 12, 60, 0.0f },
            { 16, 36, 0.0f }, { 16, 60, 0.0f }, { 16, 64, 0.0f }, { 16, 38, 0.0f }, { 16, 67, 0.0f }, { 16, 42, 0.0f } },
          8, 12, 5, 0.0f },
        { "staggered",
          { { 0, 36, 0.5f }, { 1, 60, 0.6f }, { 2, 64, 0.7f }, { 3, 38, 0.8f }, { 4, 67, 0.9f }, { 5, 42, 1.0f }, { 6, 71, 0.45f },
            { 9, 36, 0.0f }, { 10, 48, 0.55f }, { 12, 71, 0.0f }, { 12, 48, 0.0f },
            { 16, 60, 0.0f }, { 16, 64, 0.0f }, { 16, 38, 0.0f }, { 16, 67, 0.0f }, { 16, 42, 0.0f } },
          -1, -1, -1, 0.0f },
        // The shortest decay: held voices settle at the sustain (0 for 59 and 62, so that they
        // fall silent) while their neighbours still sound, then both lanes of a pair rest.
        { "settled",
          { { 0, 60, 0.8f }, { 1, 64, 0.7f }, { 8, 67, 0.9f }, { 12, 72, 0.6f },
            { 20, 60, 0.0f }, { 20, 64, 0.0f }, { 20, 67, 0.0f }, { 20, 72, 0.0f } },
          -1, -1, -1, 0.01f },
    };
    for (const Case& c : cases)
        for (int id = 55; id <= 62; ++id)
        {
            SCOPED_TRACE (c.name);
            auto byFrame = makeEngine (id);
            auto byRun = makeEngine (id);
            auto p = defaultsOf (id);
            if (id != 61)
                p[4] = 0.005f; // the shortest release: voices end inside runs
            if (id != 61 && c.decay > 0.0f)
                p[2] = c.decay;
            const int moved = id == 61 ? 6 : 3; // drum tone, else sustain: moves in the rows below
            constexpr int kRun = 96;
            std::vector<float> rows (static_cast<std::size_t> (kRun) * tev::kMaxParameters);
            for (int j = 0; j < kRun; ++j)
            {
                std::copy (p.begin(), p.end(), rows.begin() + j * tev::kMaxParameters);
                rows[static_cast<std::size_t> (j * tev::kMaxParameters + moved)] = 0.2f + 0.005f * static_cast<float> (j);
            }
            for (int run = 0; run < 24; ++run)
            {
                for (const Event& e : c.events)
                    if (e.run == run)
                    {
                        byFrame->noteOn (e.note, e.velocity);
                        byRun->noteOn (e.note, e.velocity);
                    }
                const bool moving = run >= c.movingFrom && run < c.movingTo;
                const float* given = run == c.withoutValues ? nullptr : moving ? rows.data() : p.data();
                const int stride = moving ? tev::kMaxParameters : 0;
                std::array<float, kRun> left {}, right {};
                ASSERT_TRUE (byRun->processRun (left.data(), right.data(), kRun, given, stride));
                for (int j = 0; j < kRun; ++j)
                {
                    float l = 1.0f, r = 1.0f;
                    byFrame->processFrame (l, r, given != nullptr ? given + j * stride : nullptr);
                    ASSERT_EQ (std::bit_cast<uint32_t> (l), std::bit_cast<uint32_t> (left[static_cast<std::size_t> (j)])) << id << " run " << run << " frame " << j;
                    ASSERT_EQ (std::bit_cast<uint32_t> (r), std::bit_cast<uint32_t> (right[static_cast<std::size_t> (j)])) << id << " run " << run << " frame " << j;
                }
            }
            EXPECT_EQ (byRun->activeVoices(), byFrame->activeVoices()) << id;
            if (id != 61)
            {
                EXPECT_EQ (byRun->activeVoices(), 0) << id;
            }
        }
}
