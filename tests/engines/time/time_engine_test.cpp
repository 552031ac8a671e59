// The time engine frame: preparation, line bank, latencies, Hilbert table, sanitising,
// pass-through of models whose cores are not built yet.

#include "engines/engine.h"
#include "engines/time/time_engine.h"
#include "time_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using tevsuite::TimeEngine;
using namespace timetest;

namespace
{
struct Frame
{
    float left, right;
};

// Renders noise through an engine; params may be null.
std::vector<Frame> render (TimeEngine& engine, int frames, const float* params, uint32_t seed = 7u)
{
    // A fixed seed makes two renders with equal frame counts see the same input, so a difference
    // between them comes from the engines or the parameters. The engine is not reset here: its
    // state carries on from earlier calls, and callers that compare renders pass freshly prepared
    // engines.
    TestNoise noise (seed);
    std::vector<Frame> out;
    out.reserve (static_cast<std::size_t> (frames));
    for (int n = 0; n < frames; ++n)
    {
        // Left is drawn before right. Tests that rebuild the dry signal from the same seed have to
        // draw in this order.
        float l = noise.next();
        float r = noise.next();
        engine.processFrame (l, r, params);
        out.push_back ({ l, r });
    }
    return out;
}

::testing::AssertionResult sameFrames (const std::vector<Frame>& a, const std::vector<Frame>& b)
{
    // The length check comes first because the loop indexes b by the size of a.
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << "lengths differ";
    // Samples are compared by bit pattern, not by value. 0.0 and -0.0 therefore count as
    // different, while two NaNs with the same bits count as equal, which a float comparison would
    // never allow.
    for (std::size_t n = 0; n < a.size(); ++n)
        if (std::bit_cast<uint32_t> (a[n].left) != std::bit_cast<uint32_t> (b[n].left)
            || std::bit_cast<uint32_t> (a[n].right) != std::bit_cast<uint32_t> (b[n].right))
            return ::testing::AssertionFailure() << "frame " << n << ": " << a[n].left << "," << a[n].right << " vs " << b[n].left << "," << b[n].right;
    return ::testing::AssertionSuccess();
}
} // namespace

TEST (TimeEngineFrame, RateSanitising)
{
    struct Case
    {
        double requested, adopted;
    };
    // Non-finite rates fall back to 48000, while finite ones are clamped to 8000 to 384000.
    // Negative infinity shows the order of the two steps: it gives 48000, where clamping first
    // would give 8000.
    const Case cases[] = {
        { std::numeric_limits<double>::quiet_NaN(), 48000.0 },
        { std::numeric_limits<double>::infinity(), 48000.0 },
        { -std::numeric_limits<double>::infinity(), 48000.0 },
        { 0.0, 8000.0 },
        { -44100.0, 8000.0 },
        { 4000.0, 8000.0 },
        { 8000.0, 8000.0 },
        { 44100.0, 44100.0 },
        { 384000.0, 384000.0 },
        { 768000.0, 384000.0 },
    };
    for (const Case& c : cases)
    {
        TimeEngine engine (32);
        // An engine reports 48000 before prepare has been called.
        EXPECT_EQ (engine.sampleRate(), 48000.0);
        engine.prepare (c.requested);
        EXPECT_EQ (engine.sampleRate(), c.adopted) << c.requested;
        EXPECT_EQ (TimeEngine::sanitiseRate (c.requested), c.adopted);
        // Lines must be sized from the adopted rate, not the requested one: a request for 768000
        // gets the line length for 384000.
        EXPECT_EQ (engine.line (0).size(), TimeEngine::lineLength (0, c.adopted));
    }
}

TEST (TimeEngineFrame, LineLengths)
{
    struct Case
    {
        int productId, line;
        double rate;
        int length;
    };
    // Each group is checked on a model that allocates it.
    const Case cases[] = {
        { 32, 0, 48000.0, 105856 }, { 32, 1, 48000.0, 105856 }, { 47, 2, 48000.0, 14416 }, { 47, 3, 48000.0, 14416 },
        { 31, 4, 48000.0, 19456 },  { 31, 7, 48000.0, 19456 },  { 31, 11, 48000.0, 19456 }, { 33, 12, 48000.0, 2896 },
        { 33, 17, 48000.0, 2896 },  { 33, 23, 48000.0, 2896 },  { 32, 0, 44100.0, 97276 },  { 40, 2, 44100.0, 13246 },
        { 35, 8, 44100.0, 17896 },  { 33, 20, 44100.0, 2662 },  { 32, 0, 8000.0, 17856 },   { 32, 12, 8000.0, 496 },
        { 32, 4, 384000.0, 153856 }, { 32, 17, 384000.0, 23056 },
    };
    for (const Case& c : cases)
    {
        TimeEngine engine (c.productId);
        engine.prepare (c.rate);
        EXPECT_EQ (engine.line (c.line).size(), c.length) << c.productId << " line " << c.line << " at " << c.rate;
        EXPECT_EQ (engine.line (c.line).writeIndex(), 0);
        EXPECT_EQ (TimeEngine::lineLength (c.line, c.rate), c.length);
    }
    // The static length is defined for every line whether or not a model allocates it, so no
    // engine is needed here.
    for (int k = 0; k < TimeEngine::kLineCount; ++k)
    {
        const int expected = k < 2 ? 105856 : k < 4 ? 14416 : k < 12 ? 19456 : 2896;
        EXPECT_EQ (TimeEngine::lineLength (k, 48000.0), expected) << k;
    }
}

TEST (TimeEngineFrame, OnlyTheLinesAModelUsesAreAllocated)
{
    const int plateLines[] = { 0, 1, 4, 5, 12, 13, 14, 15, 16, 17 };
    TimeEngine plate (32);
    plate.prepare (48000.0);
    for (int k = 0; k < TimeEngine::kLineCount; ++k)
    {
        const bool used = std::find (std::begin (plateLines), std::end (plateLines), k) != std::end (plateLines);
        EXPECT_EQ (TimeEngine::modelUsesLine (32, k), used) << k;
        // An unused line keeps its index but has size 0, so line numbers mean the same for every
        // model.
        EXPECT_EQ (plate.line (k).size(), used ? TimeEngine::lineLength (k, 48000.0) : 0) << k;
    }
    // Each allocated line holds one guard sample past its end.
    const std::size_t lineBytes = sizeof (float) * (2 * 105856 + 2 * 19456 + 6 * 2896 + 10);
    // The total includes the engine object itself. The ten lines add 211712 + 38912 + 17376
    // samples plus 10 guards, which is 268010 floats.
    EXPECT_EQ (plate.memoryBytes(), sizeof (TimeEngine) + lineBytes);

    // Models without lines hold none; 47 holds only 2 and 3.
    for (int id : { 43, 45, 46, 48 })
        for (int k = 0; k < TimeEngine::kLineCount; ++k)
            EXPECT_FALSE (TimeEngine::modelUsesLine (id, k)) << id << " " << k;
    for (int k = 0; k < TimeEngine::kLineCount; ++k)
        EXPECT_EQ (TimeEngine::modelUsesLine (47, k), k == 2 || k == 3) << k;
}

TEST (TimeEngineFrame, Latencies)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        for (int id = 31; id <= 48; ++id)
        {
            TimeEngine engine (id);
            // Latency is 0 until prepare sets it, even for the two models that end up with some.
            EXPECT_EQ (engine.latencySamples(), 0);
            const int returned = engine.prepare (rate);
            int expected = 0;
            // The values for 42 are 12 ms rounded up to whole samples: 44100 * 0.012 = 529.2 gives
            // 530, and 48000 * 0.012 = 576 exactly. The 64 samples of 48 do not depend on the rate
            // and match the centre index of the Hilbert table.
            if (id == 42)
                expected = rate == 44100.0 ? 530 : rate == 48000.0 ? 576 : 1152;
            else if (id == 48)
                expected = 64;
            EXPECT_EQ (engine.latencySamples(), expected) << id << " at " << rate;
            EXPECT_EQ (returned, expected);
        }
    }
}

TEST (TimeEngineFrame, HilbertTable)
{
    TimeEngine engine (48);
    for (float c : engine.hilbertTable())
        EXPECT_EQ (c, 0.0f); // filled by prepare
    engine.prepare (48000.0);
    const auto& c = engine.hilbertTable();
    EXPECT_EQ (c[64], 0.0f);
    // The table is antisymmetric around index 64, and taps at even distances from the centre are
    // exactly zero. Odd taps must be exact negatives of each other, not just close.
    for (int i = 1; i <= 64; ++i)
    {
        if (i % 2 == 0)
        {
            EXPECT_EQ (c[static_cast<std::size_t> (64 + i)], 0.0f) << i;
            EXPECT_EQ (c[static_cast<std::size_t> (64 - i)], 0.0f) << i;
        }
        else
        {
            EXPECT_EQ (c[static_cast<std::size_t> (64 + i)], -c[static_cast<std::size_t> (64 - i)]) << i;
            EXPECT_NE (c[static_cast<std::size_t> (64 + i)], 0.0f) << i;
        }
    }
    const double pi = 3.14159265358979323846;
    // The indices cover the centre, both ends, the neighbours of each and one tap between them.
    for (int j : { 0, 1, 63, 65, 101, 127, 128 })
    {
        const int i = j - 64;
        // This is a Blackman window over indices 0 to 128. The tap is worked out in double and
        // narrowed to float once, since the comparison below is exact.
        const double window = 0.42 - 0.5 * std::cos (2.0 * pi * j / 128.0) + 0.08 * std::cos (4.0 * pi * j / 128.0);
        // The even case also covers i = 0, where the division would otherwise be by zero. For j =
        // 65, i is 1 and the window about 0.9990125, giving a tap near 0.63599.
        const float expected = i % 2 == 0 ? 0.0f : static_cast<float> ((2.0 / (i * pi)) * window);
        EXPECT_EQ (c[static_cast<std::size_t> (j)], expected) << j;
    }
    // Centre taps: 2 / pi times the window peak.
    EXPECT_NEAR (c[65], 2.0 / pi * 0.9990125, 1e-6);
}

TEST (TimeEngineFrame, NullParametersGiveDefaults)
{
    for (int id : { 32, 36, 45 })
    {
        const Params defaults = defaultsOf (id);
        // Two engines are needed because rendering changes an engine's state; a second render on
        // the same one would start from the tail of the first.
        TimeEngine a (id), b (id);
        a.prepare (48000.0);
        b.prepare (48000.0);
        EXPECT_TRUE (sameFrames (render (a, 20000, nullptr), render (b, 20000, defaults.data()))) << id;
    }
}

TEST (TimeEngineFrame, NonFiniteParameterGivesItsDefault)
{
    const Params defaults = defaultsOf (32);
    // The reference is rendered once and shared by all 21 combinations of slot and bad value.
    const std::vector<Frame> expected = [&] {
        TimeEngine e (32);
        e.prepare (48000.0);
        return render (e, 12000, defaults.data());
    }();
    for (int slot = 0; slot < 7; ++slot)
    {
        for (float bad : { kNaN, kInf, -kInf })
        {
            // Only one slot is spoiled at a time, so the match also shows that the other
            // parameters keep their given values.
            Params p = defaults;
            p[static_cast<std::size_t> (slot)] = bad;
            TimeEngine e (32);
            e.prepare (48000.0);
            EXPECT_TRUE (sameFrames (render (e, 12000, p.data()), expected)) << "slot " << slot << " value " << bad;
        }
    }
}

TEST (TimeEngineFrame, OutOfRangeParametersAreClamped)
{
    struct Case
    {
        int slot;
        float given, clamped;
    };
    // Finite values outside the range go to the nearest limit, unlike non-finite ones, which go to
    // the default. A decay of 100 must sound exactly like 12, and -1 like 0.15.
    const Case cases[] = {
        { kDecay, 100.0f, 12.0f },   { kDecay, -1.0f, 0.15f },    { kDiffusion, 3.0f, 0.8f }, { kDiffusion, -0.5f, 0.0f },
        { kPredelay, 1e6f, 200.0f }, { kPredelay, -5.0f, 0.0f },  { kDamping, 1e9f, 18000.0f }, { kDamping, 0.0f, 500.0f },
        { kModulation, 7.0f, 1.0f }, { kWidth, -3.0f, 0.0f },     { kWidth, 2.5f, 2.0f },     { kMix, 1.5f, 1.0f },
        { kMix, -0.1f, 0.0f },
    };
    for (const Case& c : cases)
    {
        Params given = defaultsOf (32);
        Params clamped = given;
        given[static_cast<std::size_t> (c.slot)] = c.given;
        clamped[static_cast<std::size_t> (c.slot)] = c.clamped;
        TimeEngine a (32), b (32);
        a.prepare (48000.0);
        b.prepare (48000.0);
        EXPECT_TRUE (sameFrames (render (a, 12000, given.data()), render (b, 12000, clamped.data()))) << c.slot << " " << c.given;
    }
}

TEST (TimeEngineFrame, NonFiniteInputIsSilence)
{
    for (int id : { 32, 41 })
    {
        const Params p = defaultsOf (id);
        TimeEngine a (id), b (id);
        a.prepare (48000.0);
        b.prepare (48000.0);
        TestNoise noise;
        // Engine a gets the bad values and b gets zeros in the same places, so equal output means
        // each bad sample was treated as silence.
        const float bad[] = { kNaN, kInf, -kInf };
        for (int n = 0; n < 20000; ++n)
        {
            float l = noise.next();
            float r = noise.next();
            float l2 = l;
            float r2 = r;
            // The periods 97 and 89 share no factor, so within 20000 frames there are frames with
            // only left bad, only right bad and both bad. Neither is a multiple of 3, so each
            // channel goes through all three bad values. Each channel must be replaced on its own,
            // leaving a good sample on the other side alone.
            if (n % 97 == 3)
                l = bad[n % 3], l2 = 0.0f;
            if (n % 89 == 5)
                r = bad[(n + 1) % 3], r2 = 0.0f;
            a.processFrame (l, r, p.data());
            b.processFrame (l2, r2, p.data());
            // Checking every frame also proves that nothing bad entered the engine's memory, since
            // it would come back in later output.
            ASSERT_EQ (l, l2) << id << " frame " << n;
            ASSERT_EQ (r, r2) << id << " frame " << n;
            ASSERT_TRUE (std::isfinite (l) && std::isfinite (r));
        }
    }
}

TEST (TimeEngineFrame, BeforePrepareSamplesAreUntouched)
{
    for (int id = 31; id <= 48; ++id)
    {
        TimeEngine engine (id);
        float l = 0.25f;
        // The NaN must survive: an unprepared engine returns before it sanitises input. It is
        // checked with isnan because NaN does not equal itself.
        float r = kNaN;
        engine.processFrame (l, r, nullptr);
        EXPECT_EQ (l, 0.25f);
        EXPECT_TRUE (std::isnan (r));
        EXPECT_FALSE (engine.isPrepared());
        EXPECT_EQ (engine.line (0).size(), 0);
    }
}

TEST (TimeEngineFrame, IdsOutsideTheFamilyAreUntouched)
{
    for (int id : { 30, 49, 0, -3 })
    {
        TimeEngine engine (id);
        engine.prepare (48000.0);
        // Even after prepare, an unknown id skips input sanitising, so the infinity comes back
        // unchanged instead of turning into silence.
        float l = kInf;
        float r = -0.5f;
        engine.processFrame (l, r, nullptr);
        EXPECT_EQ (l, kInf);
        EXPECT_EQ (r, -0.5f);
        EXPECT_EQ (engine.latencySamples(), 0);
    }
}

TEST (TimeEngineFrame, EveryModelHasItsOwnCore)
{
    // At mix 1 no model passes the input through, and no two models give the same output.
    std::vector<std::vector<Frame>> outputs;
    for (int id = 31; id <= 48; ++id)
    {
        TimeEngine engine (id);
        engine.prepare (44100.0);
        Params p = defaultsOf (id);
        tev::ModelDescriptor d {};
        tev::describeTimeModel (id, d);
        // Mix is the last parameter of each model, but the counts may differ, so its index comes
        // from the descriptor.
        p[static_cast<std::size_t> (d.parameterCount - 1)] = 1.0f; // mix
        // This is the input that render produces from seed 5. Braced initialisers are evaluated
        // left to right, so the left sample is drawn first here too.
        const std::vector<Frame> dry = [&] {
            TestNoise noise (5u);
            std::vector<Frame> v;
            for (int n = 0; n < 30000; ++n)
                v.push_back ({ noise.next(), noise.next() });
            return v;
        }();
        std::vector<Frame> out = render (engine, 30000, p.data(), 5u);
        EXPECT_FALSE (sameFrames (out, dry)) << id;
        // Each output is compared with those of all lower ids, so every pair of the 18 models is
        // checked once.
        for (const std::vector<Frame>& other : outputs)
            EXPECT_FALSE (sameFrames (out, other)) << id;
        outputs.push_back (std::move (out));
    }
}

TEST (TimeEngineFrame, FrontEndPhaseRates)
{
    // Reverbs advance phase A at 0.19 Hz, echoes at 0.37 Hz, whether or not the core reads it.
    struct Case
    {
        int productId;
        double hz;
    };
    const Case cases[] = { { 32, 0.19 }, { 31, 0.19 }, { 40, 0.19 }, { 36, 0.37 }, { 39, 0.37 }, { 46, 0.0 } };
    for (const Case& c : cases)
    {
        TimeEngine engine (c.productId);
        engine.prepare (48000.0);
        // The expected phase is built up by the same repeated addition in double, because the
        // check is exact and a single multiplication could round differently. After 100000 frames
        // it is about 0.396 at 0.19 Hz and 0.771 at 0.37 Hz, and it stays 0 for model 46.
        double expected = 0.0;
        for (int n = 0; n < 100000; ++n)
        {
            float l = 0.0f, r = 0.0f;
            engine.processFrame (l, r, nullptr);
            expected += c.hz / 48000.0;
            expected -= std::floor (expected);
        }
        EXPECT_EQ (engine.lfoPhase(), expected) << c.productId;
    }
}

TEST (TimeEngineFrame, NoMetersAndNoNoteHandling)
{
    const Params p = defaultsOf (32);
    TimeEngine a (32), b (32);
    a.prepare (48000.0);
    b.prepare (48000.0);
    TestNoise noise;
    for (int n = 0; n < 5000; ++n)
    {
        // Only a receives the note, bend and impulse response calls, ten rounds of them spread
        // over the run. Its output must still match b, which gets none, so these calls may not
        // touch the audio state.
        if (n % 500 == 0)
        {
            a.noteOn (60, 1.0f);
            a.noteOff (60);
            a.setPitchBend (2.0f);
            a.allNotesOff();
            a.setImpulseResponse (std::vector<float> (10, 1.0f));
            // Band numbers from -1 to 4 must all read 0 without failing.
            for (int band = -1; band <= 4; ++band)
                EXPECT_EQ (a.bandMeter (band), 0.0f);
            EXPECT_EQ (a.gainReduction(), 0.0f);
        }
        float l = noise.next(), r = noise.next();
        float l2 = l, r2 = r;
        a.processFrame (l, r, p.data());
        b.processFrame (l2, r2, p.data());
        ASSERT_EQ (l, l2);
        ASSERT_EQ (r, r2);
    }
}

TEST (TimeEngineFrame, ThroughTheAdapter)
{
    for (double rate : { 48000.0, 44100.0 })
    {
        std::unique_ptr<tev::Engine> adapter = tev::createEngine (32);
        // A failed creation has to stop the test here, before the pointer is used.
        ASSERT_NE (adapter, nullptr);
        adapter->prepare (rate);
        EXPECT_EQ (adapter->latencySamples(), 0);
        TimeEngine bare (32);
        bare.prepare (rate);

        Params p = defaultsOf (32);
        p[kPredelay] = 3.0f;
        p[kMix] = 0.8f;
        TestNoise noise;
        for (int n = 0; n < 30000; ++n)
        {
            // Modulation ramps from 0 to 0.999 every 1000 frames, so the two agree only if the
            // adapter passes the current parameters on with each frame instead of holding older
            // ones.
            p[kModulation] = static_cast<float> (n % 1000) * 0.001f;
            float l = noise.next(), r = noise.next();
            float l2 = l, r2 = r;
            adapter->processFrame (l, r, p.data());
            bare.processFrame (l2, r2, p.data());
            ASSERT_EQ (l, l2) << n;
            ASSERT_EQ (r, r2) << n;
        }
        EXPECT_EQ (adapter->bandMeter (0), 0.0f);
        EXPECT_EQ (adapter->gainReduction(), 0.0f);
    }
    // Model 32 has no latency, so a second model is needed to show that a non-zero value gets
    // through the adapter.
    std::unique_ptr<tev::Engine> flanger = tev::createEngine (42);
    flanger->prepare (48000.0);
    EXPECT_EQ (flanger->latencySamples(), 576);
}
