// Whole voices against a plain evaluation of their formulas with the standard library's
// functions, frame by frame: the subtractive voice (55) and the tine piano (59), from the
// envelope to the output gain.

#include "tests/engines/instrument/instrument_test_support.h"

#include <cmath>

using namespace insttest;

namespace
{
// All references run at this one rate; times in seconds become frames through it, so 0.01 s is 480
// frames.
constexpr double kRate = 48000.0;

// Smooths a unit-phase step over the frame on either side of the wrap. The correction rises to 1
// just before phase 1 and restarts at -1 at phase 0, so a saw (2 ph - 1, minus this) passes
// through 0 on both sides instead of jumping from 1 to -1. The two zones stay apart only while dt
// is below 0.5; the caller clamps it to 0.45.
double blep (double ph, double dt)
{
    if (ph < dt)
    {
        const double t = ph / dt;
        return 2.0 * t - t * t - 1.0;
    }
    if (ph > 1.0 - dt)
    {
        const double t = (ph - 1.0) / dt;
        return t * t + 2.0 * t + 1.0;
    }
    return 0.0;
}

// Level of the envelope after one more frame (stages 1 to 3; no release here).
struct Envelope
{
    int stage = 1;
    float level = 0.0f;

    // Call once per frame, before the level is read: the first frame then already carries one
    // attack increment.
    void step (const Parameters& p)
    {
        if (stage == 1)
        {
            level += (float) (1.0 / (p[1] * kRate));
            if (level >= 1.0f)
            {
                level = 1.0f;
                stage = 2;
            }
        }
        else if (stage == 2)
        {
            // The distance to the sustain level p[3] shrinks by exp(-6 / frames), so after p[2]
            // seconds about 0.25 % of it is left.
            level += (p[3] - level) * (float) (1.0 - std::exp (-6.0 / (p[2] * kRate)));
            // The exponential only approaches its target, so close to it the level snaps there and
            // the stage ends.
            if (std::fabs (level - p[3]) < 1e-5f)
            {
                level = p[3];
                stage = 3;
            }
        }
        else
            level = p[3];
    }
};
} // namespace

TEST (InstrumentReference, SubtractiveVoiceFollowsItsFormulas)
{
    const auto p = defaultsOf (55);
    const int note = 52;
    const float velocity = 0.75f;
    auto engine = makeEngine (55);
    engine->noteOn (note, velocity);

    Envelope env;
    double phase[2] = { 0.0, 0.0 }, lfo = 0.0;
    float ic1 = 0.0f, ic2 = 0.0f;
    // p[0] is in decibels: -6 gives 0.501, times the fixed 0.35 about 0.175.
    const float gain = std::pow (10.0f, 0.05f * p[0]) * 0.35f;
    // The note modulo 7 spreads voices from -1 to 1 before scaling. Note 52 leaves 3, hence 3 / 3
    // - 1 = 0: this voice sits in the centre whatever p[14] is.
    const float pan = ((float) (note % 7) / 3.0f - 1.0f) * p[14] * 0.7f;
    double worst = 0.0;
    for (int i = 0; i < 6000; ++i)
    {
        // The LFO moves before it is read, the oscillator phases after. Swapping either order
        // shifts that signal by a frame, far beyond the tolerance at the end.
        lfo += p[12] / kRate;
        lfo -= std::floor (lfo);
        env.step (p);
        const double f = std::min (440.0 * std::pow (2.0, (note - 69.0) / 12.0), 0.44 * kRate);
        const float vib = (float) std::sin (2.0 * M_PI * lfo) * p[13];
        const double fv = f * std::pow (2.0, vib / 12.0);
        // p[6] is the whole distance between the oscillators in cents. Dividing by 2400 rather
        // than 1200 gives each one half: at 8 cents, one goes 4 down and the other 4 up.
        const double dr = std::pow (2.0, p[6] / 2400.0);
        float osc[2];
        for (int o = 0; o < 2; ++o)
        {
            const double dt = std::clamp ((o == 0 ? fv / dr : fv * dr) / kRate, 1e-7, 0.45);
            const double ph = phase[o];
            const float saw = (float) (2.0 * ph - 1.0) - (float) blep (ph, dt);
            // Phase measured from the pulse's falling edge, wrapped into 0 to 1: with a width of
            // 0.5, ph 0.25 gives 0.75. The second correction below needs it, with the opposite
            // sign because that edge goes down.
            const double q = ph - p[7] - std::floor (ph - p[7]);
            const float pulse = (ph < p[7] ? 1.0f : -1.0f) + (float) blep (ph, dt) - (float) blep (q, dt);
            osc[o] = saw + (pulse - saw) * p[5];
            phase[o] = ph + dt - std::floor (ph + dt);
        }
        const float x = (osc[0] + osc[1]) * 0.5f;
        // Key tracking and envelope add up in octaves. With p[11] at 1, note 52 lies 8 semitones
        // below 60 and scales the cutoff by 0.63. The upper clamp keeps the tangent below its pole
        // at half the sample rate.
        const double fc = std::clamp (p[8] * std::pow (2.0, ((note - 60) * p[11]) / 12.0 + env.level * p[10]), 10.0, 0.42 * kRate);
        const float g = (float) std::tan (M_PI * fc / kRate), k = 2.0f - 1.85f * p[9];
        // Trapezoidal state-variable filter, solved for the band-pass without a delay in the loop.
        // Both outputs must be computed from the old states before ic1 and ic2 are updated.
        const float bp = (1.0f / ((k + g) * g + 1.0f)) * ((x - ic2) * g + ic1);
        const float lp = g * bp + ic2;
        ic1 = 2.0f * bp - ic1;
        ic2 = 2.0f * lp - ic2;
        const float y = lp * env.level * velocity;
        // Equal-power pan: the squares of the two channel gains add up to 1 at any position.
        const float expectedLeft = std::sqrt ((1.0f - pan) * 0.5f) * y * gain;
        const float expectedRight = std::sqrt ((1.0f + pan) * 0.5f) * y * gain;

        float l = 0.0f, r = 0.0f;
        engine->processFrame (l, r, p.data());
        worst = std::max (worst, (double) std::fabs (l - expectedLeft));
        worst = std::max (worst, (double) std::fabs (r - expectedRight));
    }
    // Output peaks near 0.1: within one float step there (2^-27).
    EXPECT_LE (worst, 7.5e-9);
}

TEST (InstrumentReference, TineVoiceFollowsItsFormulas)
{
    auto p = defaultsOf (59);
    set (p, 59, "tine", 0.8f);
    set (p, 59, "decay", 0.7f); // the fades move quickly
    const int note = 64;
    const float velocity = 0.9f;
    auto engine = makeEngine (59);
    engine->noteOn (note, velocity);

    Envelope env;
    double phase[4] = {}, lfo = 0.0, time = 0.0;
    const float gain = std::pow (10.0f, 0.05f * p[0]) * 0.35f;
    // Higher notes lie further right: note 64 gives 4 * 0.25 / 60, about 0.017.
    const float pan = ((note - 60) * 0.25f) / 60.0f;
    const double ratios[4] = { 1.0, 2.0, 3.98, 7.03 };
    double worst = 0.0;
    for (int i = 0; i < 30000; ++i)
    {
        lfo += p[8] / kRate;
        lfo -= std::floor (lfo);
        env.step (p);
        const double f = 440.0 * std::pow (2.0, (note - 69.0) / 12.0);
        float sum = 0.0f;
        // The second partial's oscillator doubles as the modulator of the first, read here before
        // the loop advances its phase.
        const float m = (float) std::sin (2.0 * M_PI * phase[1]);
        for (int k = 0; k < 4; ++k)
        {
            // The stretch grows with the square of the partial index: none for the first, 9 p[7]
            // for the last.
            const double fk = (double) ((float) k * p[7] * (float) k + 1.0f) * (ratios[k] * f);
            // Upper partials die faster: after p[2] seconds the first is at exp(-1), or 0.37, and
            // the last at exp(-6.4), or 0.0017.
            const float d = (float) std::exp (((1.8 * k + 1.0) * -time) / p[2]);
            if (k == 0)
            {
                // The modulation depth has its own fade, down to 5 % after half a second, so the
                // attack is brighter than the tail.
                const float fm = (p[6] * velocity) * 2.0f * m * (float) std::exp (-6.0 * time);
                sum += (float) std::sin ((double) ((float) (2.0 * M_PI * phase[0]) + fm)) * d;
            }
            else
                sum += (float) std::sin ((double) (float) (2.0 * M_PI * phase[k])) * ((p[6] * p[5]) / (float) (k + 1)) * d;
            phase[k] += std::min (fk, 0.45 * kRate) / kRate;
            phase[k] -= std::floor (phase[k]);
        }
        const float y = (float) std::tanh ((double) ((p[10] + 1.0f) * sum));
        // The sine is mapped to 0 to 1 first, so the tremolo only attenuates: the factor swings
        // between 1 - p[9] and 1.
        const float trem = 1.0f - ((float) std::sin (2.0 * M_PI * lfo) * 0.5f + 0.5f) * p[9];
        const float s = trem * (y / (p[10] * 0.5f + 1.0f)) * env.level * velocity;
        time += 1.0 / kRate;

        float l = 0.0f, r = 0.0f;
        engine->processFrame (l, r, p.data());
        worst = std::max (worst, (double) std::fabs (l - std::sqrt ((1.0f - pan) * 0.5f) * s * gain));
        worst = std::max (worst, (double) std::fabs (r - std::sqrt ((1.0f + pan) * 0.5f) * s * gain));
    }
    EXPECT_LE (worst, 7.5e-9);
}

namespace
{
// The argument is rounded to float before the double sine. That rounding is part of the formula,
// since the comparison is finer than the error it causes.
float sinf64 (float radians)
{
    return (float) std::sin ((double) radians);
}
} // namespace

TEST (InstrumentReference, FmVoicesFollowTheirFormulas)
{
    // At 0 the output is the serial chain alone; at 0.4 it is 0.6 of the chain plus 0.4 of the
    // parallel mix.
    for (const float algorithm : { 0.0f, 0.4f })
    {
        SCOPED_TRACE (algorithm);
        auto p = defaultsOf (57);
        set (p, 57, "algorithm", algorithm);
        set (p, 57, "feedback", 1.3f);
        set (p, 57, "moddecay", 0.03f);
        // Up to seven voices: rendered one, two and four lanes wide as they come in.
        const int notes[7] = { 45, 57, 64, 50, 69, 38, 81 };
        auto engine = makeEngine (57);
        struct RefVoice
        {
            Envelope env;
            double phase[4] {}, time = 0.0;
            float feedback = 0.0f;
        } ref[7];
        const float gain = std::pow (10.0f, 0.05f * p[0]) * 0.35f;
        float smoothL = 0.0f, smoothR = 0.0f;
        double worst = 0.0;
        for (int i = 0; i < 8000; ++i)
        {
            // One note starts before each of the first seven frames, so voice n begins at frame n.
            // The loop bound min (i, 6) below follows the same schedule.
            if (i < 7)
                engine->noteOn (notes[i], 0.8f);
            float sum = 0.0f;
            for (int n = 0; n <= std::min (i, 6); ++n)
            {
                RefVoice& v = ref[n];
                v.env.step (p);
                const double f = 440.0 * std::pow (2.0, (notes[n] - 69.0) / 12.0);
                // Falls from 1 at the note-on towards the floor p[15]; with a floor of 0.2 it is
                // at 0.49 after p[14] seconds.
                const double modEnv = (1.0 - p[15]) * std::exp (-v.time / p[14]) + p[15];
                const float i2 = p[9] * (float) modEnv, i3 = p[10] * (float) modEnv, i4 = p[11] * (float) modEnv;
                double step[4];
                for (int k = 0; k < 4; ++k)
                    step[k] = std::min ((double) p[5 + k] * f, 0.8 * kRate) / (2.0 * kRate);
                auto angle = [&] (int k) { return (float) (2.0 * M_PI * v.phase[k]); };
                float out[2], op4 = 0.0f;
                for (int sub = 0; sub < 2; ++sub)
                {
                    // Feedback is one half-frame old: the first pass takes the value kept from the
                    // previous frame, the second the one just computed.
                    op4 = sinf64 (angle (3) + p[12] * (sub == 0 ? v.feedback : op4));
                    const float op3 = sinf64 (angle (2) + op4 * i4);
                    const float op2 = sinf64 (i3 * op3 + angle (1));
                    const float op1 = sinf64 (op2 * i2 + angle (0));
                    const float parallel = sinf64 ((float) std::sin (2.0 * M_PI * v.phase[1]) * i2 + angle (0));
                    out[sub] = op1 + ((parallel + op3) * 0.5f - op1) * algorithm;
                    for (int k = 0; k < 4; ++k)
                    {
                        v.phase[k] += step[k];
                        v.phase[k] -= std::floor (v.phase[k]);
                    }
                }
                v.feedback = op4;
                // Averaging the two half-frames brings the voice back to the sample rate.
                const float s = out[1] * 0.5f + out[0] * 0.5f;
                sum += 0.70710677f * (s * v.env.level * 0.8f);
                v.time += 1.0 / kRate;
            }
            // One smoother per channel serves the sum of the voices, not each voice; its state
            // carries over from frame to frame.
            smoothL += (sum - smoothL) * 0.89585245f;
            smoothR += (sum - smoothR) * 0.89585245f;
            float l = 0.0f, r = 0.0f;
            engine->processFrame (l, r, p.data());
            worst = std::max (worst, (double) std::fabs (l - smoothL * gain));
            worst = std::max (worst, (double) std::fabs (r - smoothR * gain));
        }
        EXPECT_LE (worst, 2e-8);
    }
}

TEST (InstrumentReference, DropBassFollowsItsFormulas)
{
    const auto p = defaultsOf (62);
    const int note = 38;
    auto engine = makeEngine (62);
    engine->noteOn (note, 1.0f);
    Envelope env;
    double phase = 0.0, time = 0.0;
    // The seed must equal the engine's starting state for the noise to match sample by sample. It
    // must not be 0, which xorshift never leaves.
    uint32_t noise = 6464791u;
    float smooth = 0.0f;
    const float gain = std::pow (10.0f, 0.05f * p[0]) * 0.8f;
    double worst = 0.0;
    for (int i = 0; i < 20000; ++i)
    {
        env.step (p);
        const double f = 440.0 * std::pow (2.0, (note - 69.0) / 12.0);
        // The pitch offset in semitones decays from p[5] + p[6] to p[5]. A drop of 12 starts an
        // octave up and has 4.4 semitones left after p[7] seconds.
        const double fd = std::min (f * std::pow (2.0, (p[5] + p[6] * std::exp (-time / p[7])) / 12.0), 0.44 * kRate);
        float acc = 0.0f;
        for (int sub = 0; sub < 2; ++sub)
        {
            const float y = (float) std::sin (2.0 * M_PI * phase);
            phase += fd / (2.0 * kRate);
            phase -= std::floor (phase);
            // The generator steps once per half-frame, so twice per output frame.
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            // The upper 24 bits fit a float exactly; scaled, they run from -1 to about 1.
            const float n = (float) (noise >> 8) * 1.192093e-07f - 1.0f;
            const float c = n * p[10] * (float) std::exp (-time / 0.004);
            acc += (float) std::tanh ((double) ((p[9] + 1.0f) * (c + y))) * 0.5f;
        }
        smooth += (0.70710677f * (acc * env.level) - smooth) * 0.89585245f;
        time += 1.0 / kRate;
        float l = 0.0f, r = 0.0f;
        engine->processFrame (l, r, p.data());
        worst = std::max (worst, (double) std::fabs (l - smooth * gain));
    }
    EXPECT_LE (worst, 2e-8);
}

TEST (InstrumentReference, KickAndCymbalFollowTheirFormulas)
{
    const auto p = defaultsOf (61);
    auto engine = makeEngine (61);
    engine->noteOn (36, 1.0f);
    engine->noteOn (49, 0.5f);
    double phase[2][6] {}, time = 0.0;
    float noiseFilter[2] {};
    // Both voices draw from this one generator in turn: the first takes the odd draws, the second
    // the even ones. Changing the voice order changes both sounds.
    uint32_t noise = 6464791u;
    const double len = (double) ((p[4] + 0.5f) * p[2]);
    const float lowPass = (float) (1.0 - std::exp (-2.0 * M_PI * (p[6] * 10000.0 + 900.0) / kRate));
    const float gain = std::pow (10.0f, 0.05f * p[0]) * 0.35f;
    double worst = 0.0;
    auto oscillator = [&] (int v, int k, double frequency) {
        const float y = (float) std::sin (2.0 * M_PI * phase[v][k]);
        phase[v][k] += std::min (frequency, 0.45 * kRate) / kRate;
        phase[v][k] -= std::floor (phase[v][k]);
        return y;
    };
    for (int i = 0; i < 20000; ++i)
    {
        float out[2];
        for (int v = 0; v < 2; ++v)
        {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            const float n = (float) (noise >> 8) * 1.192093e-07f - 1.0f;
            noiseFilter[v] = noiseFilter[v] + lowPass * (n - noiseFilter[v]);
            const float nf = noiseFilter[v];
            auto e = [&] (double tau) { return std::exp (-time / tau); };
            if (v == 0)
            {
                // The pitch sweeps from 173 Hz down to 48 Hz, passing 94 Hz after 25 ms.
                const float y0 = oscillator (0, 0, e (0.025) * 125.0 + 48.0);
                out[0] = ((float) e (0.65 * len) * (p[3] * 0.8f + 0.2f) * y0 + (float) e (0.008) * n * p[6] * 0.18f) * p[7];
            }
            else
            {
                const double ratios[6] = { 1.0, 1.342, 1.791, 2.137, 2.641, 3.173 };
                // Multiplying the six sines leaves sums and differences of their frequencies, a
                // dense inharmonic spectrum.
                float product = 1.0f;
                for (int k = 0; k < 6; ++k)
                    product *= oscillator (1, k, 1290.0 * ratios[k]);
                // Noise minus its low-passed copy is the high-passed part.
                out[1] = (float) e (1.5 * len) * (product + product + (n - nf) * 0.6f) * p[12];
            }
            // Linear attack over p[1] seconds; at time 0 the factor is 0, so the first frame is
            // silent.
            if (time / p[1] < 1.0)
                out[v] *= (float) (time / p[1]);
        }
        const float sum = 0.70710677f * (out[0] * 1.0f) + 0.70710677f * (out[1] * 0.5f);
        time += 1.0 / kRate;
        float l = 0.0f, r = 0.0f;
        engine->processFrame (l, r, p.data());
        worst = std::max (worst, (double) std::fabs (l - sum * gain));
    }
    EXPECT_LE (worst, 2e-8);
}

// Table 2.0 plays family 2 alone; position 1 with no scanning its last table alone (warp 0.5
// leaves the position linear); below 0.45 fs / 128 the voice reads level 1 unblended.
TEST (InstrumentReference, WavetableVoiceReadsTheLastTableOfTheLastFamily)
{
    auto p = defaultsOf (58);
    set (p, 58, "table", 2.0f);
    set (p, 58, "position", 1.0f);
    set (p, 58, "scandepth", 0.0f);
    set (p, 58, "warp", 0.5f);
    const int note = 45; // 110 Hz: ratio 0.65, levels 1 and 2 with blend 0
    auto engine = makeEngine (58);
    engine->noteOn (note, 1.0f);
    Envelope env;
    double phase = 0.0;
    float ic1 = 0.0f, ic2 = 0.0f;
    const float gain = std::pow (10.0f, 0.05f * p[0]) * 0.35f;
    // The cutoff has no key tracking or envelope here, so the coefficients are computed once.
    const float g = (float) std::tan (M_PI * p[8] / kRate), k = 2.0f - 1.85f * p[9];
    double worst = 0.0;
    for (int i = 0; i < 6000; ++i)
    {
        env.step (p);
        const double f = 440.0 * std::pow (2.0, (note - 69.0) / 12.0);
        const double x = phase * 1024.0;
        const int n = (int) x;
        const float fraction = (float) (x - n);
        // At the end of the cycle n is 1023, so the lookup is also asked for index 1024.
        const float w0 = engine->wavetableSample (2, 2, 1, n), w1 = engine->wavetableSample (2, 2, 1, n + 1);
        const float s = w0 + (w1 - w0) * fraction;
        phase += f / kRate;
        phase -= std::floor (phase);
        const float bp = (1.0f / ((k + g) * g + 1.0f)) * ((s - ic2) * g + ic1);
        const float lp = g * bp + ic2;
        ic1 = 2.0f * bp - ic1;
        ic2 = 2.0f * lp - ic2;
        const float expected = 0.70710677f * (lp * env.level) * gain;
        float l = 0.0f, r = 0.0f;
        engine->processFrame (l, r, p.data());
        worst = std::max (worst, (double) std::fabs (l - expected));
    }
    EXPECT_LE (worst, 2e-8);
}

// The organ at its defaults: six drawbars, third-harmonic percussion, leakage and the rotary
// pan, the wheels turning from the prepare on.
TEST (InstrumentReference, OrganVoiceFollowsItsFormulas)
{
    const auto p = defaultsOf (60);
    const int note = 60;
    auto engine = makeEngine (60);
    // Frames rendered before the note, so that it starts with the wheels and the LFO mid-cycle;
    // phases restarted at the note-on would fail the comparison.
    const int idle = 777;
    render (*engine, p, idle);
    engine->noteOn (note, 0.9f);
    Envelope env;
    double lfo = 0.0;
    for (int i = 0; i < idle; ++i)
        lfo = std::fmod (lfo + p[18] / kRate, 1.0);
    const float gain = std::pow (10.0f, 0.05f * p[0]) * 0.35f;
    const int offsets[9] = { 0, 19, 12, 24, 31, 36, 40, 43, 48 };
    auto wheelAt = [] (int wheel, long frame) {
        // Wheels are numbered an octave above their pitch: offset 12 sounds the note itself, 261.6
        // Hz for note 60, and offset 0 the octave below.
        const double fw = 440.0 * std::pow (2.0, (wheel - 12 - 69) / 12.0);
        return fw < 0.45 * kRate ? (float) std::sin (2.0 * M_PI * std::fmod (frame * fw / kRate, 1.0)) : 0.0f;
    };
    double worst = 0.0, time = 0.0;
    for (int i = 0; i < 6000; ++i)
    {
        const long frame = idle + i;
        lfo += p[18] / kRate;
        lfo -= std::floor (lfo);
        env.step (p);
        float drawbars = 0.0f;
        for (int j = 0; j < 9; ++j)
        {
            const float d = p[5 + j];
            // 3 dB per drawbar step: 8 gives 1, 7 gives 0.71. Below 1 the extra factor d fades the
            // gain to 0 without a jump, from 0.089 at 1 to 0.037 at 0.5.
            float g = d > 0.0f ? std::pow (10.0f, (d - 8.0f) * 0.15f) : 0.0f;
            if (d > 0.0f && d < 1.0f)
                g *= d;
            if (g != 0.0f)
                drawbars += g * wheelAt (note + offsets[j], frame);
        }
        // Offset 31 is 19 semitones above the note's own wheel at 12, three times its frequency.
        const float percussion = (float) std::exp (-time / p[16]) * wheelAt (note + 31, frame) * p[14];
        // The leakage comes from the wheel a semitone above the note's own and does not decay with
        // time.
        const float leakage = p[17] * wheelAt (note + 13, frame);
        const float s = (leakage + percussion + drawbars) * 0.23f;
        const float pan = p[19] * 0.7f * (float) std::sin (2.0 * M_PI * lfo);
        const float y = s * env.level * 0.9f;
        time += 1.0 / kRate;
        float l = 0.0f, r = 0.0f;
        engine->processFrame (l, r, p.data());
        worst = std::max (worst, (double) std::fabs (l - std::sqrt ((1.0f - pan) * 0.5f) * y * gain));
        worst = std::max (worst, (double) std::fabs (r - std::sqrt ((1.0f + pan) * 0.5f) * y * gain));
    }
    EXPECT_LE (worst, 2e-8);
}
