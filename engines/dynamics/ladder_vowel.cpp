// Ladder filter Juniper Climb (19) and vowel filter Yarrow Mouth (20).

#include "engines/dynamics/dynamics_engine.h"
#include "engines/dsp/primitives.h"
#include "engines/dsp/frame_runs.h"
#include "engines/dsp/vector_math.h"
#include "engines/dynamics/section_pair.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tevsuite
{
namespace
{
// Formants F1, F2, F3 (Hz) of the five vowels, as natural logarithms: the morph interpolates in
// log frequency.
const std::array<std::array<float, 3>, 5> kVowelLogFormants = [] {
    constexpr float formants[5][3] = {
        { 800.0f, 1150.0f, 2900.0f },
        { 400.0f, 1700.0f, 2600.0f },
        { 300.0f, 2200.0f, 3000.0f },
        { 500.0f, 800.0f, 2600.0f },
        { 350.0f, 650.0f, 2400.0f },
    };
    std::array<std::array<float, 3>, 5> logs {};
    for (std::size_t v = 0; v < 5; ++v)
        for (std::size_t k = 0; k < 3; ++k)
            logs[v][k] = std::log (formants[v][k]);
    return logs;
}();

// Weights of the three formants in the parallel sum.
constexpr float kFormantWeights[3] = { 1.0f, 0.7f, 0.4f };

// Coefficients of the ladder at twice the rate for one frame. The divisions of each sub-step
// (the feedback estimate by 1 + g, the input by the normaliser D) are taken as products with
// factors formed once per frame: a division would sit on the sub-step's dependency chain.
struct LadderCoefficients
{
    double stage;        // G = g / (1 + g) with g = tan (pi fc / (2 fs)), each one-pole stage's gain
    double stageSquared; // G^2
    double stageCubed;   // G^3
    double inputScale;   // 1 / D, D = 1 + k G^4
    double feedbackGain; // k / ((1 + g) D), k the feedback amount
};

// The coefficients for a cut-off (Hz, already held in range) and a feedback amount k. From the
// sine and cosine of fc / (4 fs) cycles, with g = tan (pi fc / (2 fs)) = sine / cosine,
//   G = g / (1 + g) = sine / (sine + cosine),
//   1 / D = (sine + cosine)^4 / ((sine + cosine)^4 + k sine^4),
//   k / ((1 + g) D) = k cosine (sine + cosine)^3 / ((sine + cosine)^4 + k sine^4),
// two divisions side by side instead of four in a row.
inline LadderCoefficients ladderCoefficients (double cutoff, double rate, double resonance) noexcept
{
    double sine = 0.0, cosine = 1.0;
    sinCosCycle (cutoff * (0.25 / rate), sine, cosine);
    const double sum = sine + cosine;
    const double sum2 = sum * sum;
    const double sine2 = sine * sine;
    const double sum4 = sum2 * sum2;
    const double toNormaliser = 1.0 / (sum4 + resonance * (sine2 * sine2));
    LadderCoefficients c {};
    c.stage = sine / sum;
    c.stageSquared = c.stage * c.stage;
    c.stageCubed = c.stageSquared * c.stage;
    c.inputScale = sum4 * toNormaliser;
    c.feedbackGain = (resonance * cosine) * (sum2 * sum) * toNormaliser;
    return c;
}

// x held within [-limit, limit], in the floating-point domain where SSE2 is there: the ladder's
// chain runs through it, and the integer-domain masks of select would add a crossing each way.
inline Double2 clampToMagnitude (Double2 x, double limit) noexcept
{
#if defined(__SSE2__)
    return _mm_min_pd (_mm_max_pd (x, _mm_set1_pd (-limit)), _mm_set1_pd (limit));
#else
    return Double2 { std::min (std::max (x[0], -limit), limit), std::min (std::max (x[1], -limit), limit) };
#endif
}

// scale tanh x for |x| <= 1, where every stage's state and input stays (below): the [7/6] Padé
// approximant x (135135 + 17325 x^2 + 378 x^4 + x^6) / (135135 + 62370 x^2 + 3150 x^4 + 28 x^6),
// within 2.2e-12 relative of tanh there. Two terms in x^2 each side: a short chain.
inline Double2 stageTanh (Double2 x, double scale) noexcept
{
    const Double2 z = x * x;
    const Double2 xs = x * scale;
    const Double2 z2 = z * z;
    const Double2 n = xs * (1.0 + z * (17325.0 / 135135.0)) + (xs * z2) * (378.0 / 135135.0 + z * (1.0 / 135135.0));
    const Double2 q = (1.0 + z * (62370.0 / 135135.0)) + z2 * (3150.0 / 135135.0 + z * (28.0 / 135135.0));
    return n / q;
}

// A value as a fraction N / D, D > 0, both lanes: the stages pass their outputs on this way, so
// that the chain from one stage's output to the next has no division on it. N and D may be
// scaled together by any positive factor.
struct Fraction
{
    Double2 n, d;
};

// scale tanh (tanh x) for any x: the ladder's saturating input and its first stage's tanh in
// one, which is all the first stage takes of that input. A rational function x P(x^2) / Q(x^2)
// of degrees 15 and 12, fitted for the least maximum relative error on |x| <= 10 (1.03e-8 of
// the exact composition), on x held within +-10, where the composition is within 1.8e-9 of
// tanh 1: one division on the chain instead of two. Returned as its numerator and denominator
// (at least 1), which the first stage takes without dividing.
inline Fraction inputStagesTanhParts (Double2 v, double scale) noexcept
{
    const Double2 x = clampToMagnitude (v, 10.0);
    const Double2 z = x * x;
    const Double2 xs = x * scale;
    const Double2 z2 = z * z;
    const Double2 z4 = z2 * z2;
    const Double2 low = (9.999999899343271e-01 + z * 1.0982876826396686) + z2 * (3.537898005135061e-01 + z * 3.5846789078953355e-02);
    const Double2 high = (1.1289405995332535e-03 + z * 1.0014240347633634e-05) + z2 * (1.3005567949386217e-08 + z * -5.713277510190466e-12);
    const Double2 n = xs * low + (xs * z4) * high;
    const Double2 q = ((1.0 + z * 1.76495374056076) + z2 * (9.304314688173181e-01 + z * 1.7174263533243958e-01))
                      + z4 * ((9.659710213490704e-03 + z * 1.6674036936162814e-04) + z2 * 6.645008393492898e-07);
    return { n, q };
}

// A power of two near D^-7 for D > 0 (and below 2^146): 2^(-7 e) with e D's binary exponent,
// formed from D's exponent field. Scaling by it is exact.
inline Double2 seventhPowerScale (Double2 d) noexcept
{
    const Int64x2 biased = reinterpret_cast<Int64x2> (d) >> 52;
    return reinterpret_cast<Double2> ((8184 - 7 * biased) << 52);
}

// stageTanh on a fraction a = N / D (|a| <= 1): G tanh a = G N P / (D Q), P and Q the Padé
// polynomials made homogeneous of degree 6 in N and D, with u = N^2, w = D^2,
//   P = w^2 (w + p1 u) + u^2 (p2 w + p3 u), Q the same with its own terms.
// The stage's output s - G tanh s + G tanh a comes back as a fraction whose denominator is
// D Q, times the scale c (near D^-7) where `rescale` asks for it; its driven term G tanh a is
// the ratio of the two returned terms (driven.n / driven.d). The denominator grows about as
// D^7 a stage (P and Q as D^6), so a fraction coming in with D below 2^146 leaves in [1, 190)
// when rescaled, and one coming in below 190 leaves below 2^54 when not.
template <bool rescale>
inline Fraction stageOnFraction (const Fraction& a, Double2 stateTerm, double G, Fraction& driven) noexcept
{
    const Double2 u = a.n * a.n;
    const Double2 w = a.d * a.d;
    const Double2 u2 = u * u;
    const Double2 w2 = w * w;
    const Double2 P = w2 * (w + u * (17325.0 / 135135.0)) + u2 * (w * (378.0 / 135135.0) + u * (1.0 / 135135.0));
    const Double2 Q = w2 * (w + u * (62370.0 / 135135.0)) + u2 * (w * (3150.0 / 135135.0) + u * (28.0 / 135135.0));
    Double2 scaledD = a.d, scaledG = splatPair (G);
    if constexpr (rescale)
    {
        const Double2 scale = seventhPowerScale (a.d);
        scaledD = a.d * scale;
        scaledG = G * scale;
    }
    const Double2 drivenN = (a.n * scaledG) * P;
    const Double2 drivenD = scaledD * Q;
    driven = { drivenN, drivenD };
    return { (stateTerm * scaledD) * Q + drivenN, drivenD };
}

// The ladder's state for both channels, one per lane.
struct LadderState
{
    Double2 s[4];
    // The last stage's raw new state is base + 2 drive (the stage's state less twice its own
    // tanh, and its driven term): the next sub-step's feedback reads the two parts, so that it
    // waits on the driven term alone. Each is set to 0 below the flush threshold.
    Double2 feedbackBase, feedbackDrive;
    Double2 smoothed;
    Double2 previous; // the previous frame's input
};

// One sub-step of both channels (one per lane): feedback estimated from the states before the
// step, a saturating input, four saturating one-pole stages, then the 0.65 output smoother.
// The chain from one stage's output to the next runs through one tanh taken on a fraction
// (stageOnFraction), with no division; the division of each stage's driven term, which the
// new states take, sits beside the chain, and only the last stage's, which the next sub-step's
// feedback reads, is on it. Each stage's own tanh (of its state) and its difference with the
// state are formed beside it.
//
// The stages keep within +-1: the input a0 is a tanh. With 0 < G < 0.43 (the cut-off stays
// below 0.4 fs), s - G tanh s and s - 2 G tanh s rise with s, so from |s| <= 1 and |a| <= 1 the
// stage's y = s - G tanh s + G tanh a and new state s - 2 G tanh s + 2 G tanh a stay within
// 1 - G tanh 1 + G tanh 1 = 1, and y is the next stage's a. The states start at 0.
[[gnu::always_inline]] inline void ladderStep (Double2 in, const LadderCoefficients& c, LadderState& st) noexcept
{
    const double G = c.stage;
    Double2 stateTerm[4], ownDrop[4];
    for (std::size_t i = 0; i < 4; ++i)
    {
        ownDrop[i] = stageTanh (st.s[i], G); // G tanh s
        stateTerm[i] = st.s[i] - ownDrop[i];  // s - G tanh s
    }
    // (in - k S) / D with S = (G^3 s0 + G^2 s1 + G s2 + s3) / (1 + g), taken as
    // in / D - (G^3 s0 + G^2 s1 + G s2 + s3) k / ((1 + g) D), with s3 as its two parts.
    const Double2 earlier = c.stageCubed * st.s[0] + c.stageSquared * st.s[1] + G * st.s[2];
    const Double2 settled = in * c.inputScale - (earlier + st.feedbackBase) * c.feedbackGain;
    // The input a0 = tanh (that) enters only the first stage's tanh: a is a0 there, in effect.
    const Double2 input = settled - st.feedbackDrive * (2.0 * c.feedbackGain);
    Fraction drivenParts[4];
    drivenParts[0] = inputStagesTanhParts (input, G);
    Fraction a { stateTerm[0] * drivenParts[0].d + drivenParts[0].n, drivenParts[0].d };
    // The first stage's denominator is below 2^22 (the input held within +-10): the second
    // stage rescales, the third and the last stage's driven term stay in range without.
    a = stageOnFraction<true> (a, stateTerm[1], G, drivenParts[1]);
    a = stageOnFraction<false> (a, stateTerm[2], G, drivenParts[2]);
    stageOnFraction<false> (a, stateTerm[3], G, drivenParts[3]);
    for (std::size_t i = 0; i < 4; ++i)
    {
        // v = (tanh a - tanh s) G; y = s + v; s = y + v.
        const Double2 driven = drivenParts[i].n / drivenParts[i].d;
        const Double2 y = stateTerm[i] + driven;
        const Double2 v = driven - ownDrop[i];
        st.s[i] = flushPair (y + v);
        if (i == 3)
        {
            st.feedbackBase = flushPair (stateTerm[3] - ownDrop[3]);
            st.feedbackDrive = flushPair (driven);
            st.smoothed = flushPair (st.smoothed + (y - st.smoothed) * 0.65);
        }
    }
}

// One frame: twice the rate, the half-way sample, then the present one. Returns the smoother.
[[gnu::always_inline]] inline Double2 ladderFrame (Double2 x, double drive, const LadderCoefficients& c, LadderState& st) noexcept
{
    ladderStep ((st.previous + x) * 0.5 * drive, c, st);
    ladderStep (x * drive, c, st);
    st.previous = x;
    return st.smoothed;
}

// The cut-off (Hz) for the envelope follower's value: `tracking` octaves at full scale, held
// within 20 Hz and 0.4 fs.
inline double ladderCutoff (const float* p, float follower, double rate) noexcept
{
    const float envelope = std::clamp (follower, 0.0f, 1.0f);
    const double cutoff = static_cast<double> (p[0]) * std::exp2 (static_cast<double> (p[3] * envelope));
    return std::min (std::max (cutoff, 20.0), 0.4 * rate);
}

using LadderChannels = std::array<std::array<double, 6>, 2>;

inline LadderState loadLadder (const LadderChannels& ladder, const std::array<double, 2>& smoothing,
                               const std::array<float, 2>& previousInput) noexcept
{
    LadderState st {};
    for (std::size_t i = 0; i < 4; ++i)
        st.s[i] = Double2 { ladder[0][i], ladder[1][i] };
    st.feedbackBase = Double2 { ladder[0][4], ladder[1][4] };
    st.feedbackDrive = Double2 { ladder[0][5], ladder[1][5] };
    st.smoothed = Double2 { smoothing[0], smoothing[1] };
    st.previous = Double2 { static_cast<double> (previousInput[0]), static_cast<double> (previousInput[1]) };
    return st;
}

// The previous input is a float pair widened: storing it back narrows without loss.
inline void storeLadder (const LadderState& st, LadderChannels& ladder, std::array<double, 2>& smoothing,
                         std::array<float, 2>& previousInput) noexcept
{
    for (std::size_t i = 0; i < 4; ++i)
    {
        ladder[0][i] = st.s[i][0];
        ladder[1][i] = st.s[i][1];
    }
    ladder[0][4] = st.feedbackBase[0];
    ladder[1][4] = st.feedbackBase[1];
    ladder[0][5] = st.feedbackDrive[0];
    ladder[1][5] = st.feedbackDrive[1];
    smoothing = { st.smoothed[0], st.smoothed[1] };
    previousInput = { static_cast<float> (st.previous[0]), static_cast<float> (st.previous[1]) };
}

// The three formant frequencies (Hz) of the vowel filter at an LFO phase (radians): the vowel
// position (base, offset and the LFO's depth) morphs between neighbouring vowels in log
// frequency, then the shift.
inline void vowelFormants (const float* p, double phase, float shift, float (&formants)[3]) noexcept
{
    const float position = p[0] + p[1] + static_cast<float> (sinCycle (phase / kTwoPi)) * p[3];
    int a = 0, b = 1;
    float t = 0.0f;
    if (position > 4.0f)
    {
        a = b = 4;
    }
    else if (position >= 0.0f)
    {
        a = static_cast<int> (position);
        b = std::min (a + 1, 4);
        t = position - static_cast<float> (a);
    }
    for (std::size_t k = 0; k < 3; ++k)
        formants[k] = std::exp ((1.0f - t) * kVowelLogFormants[static_cast<std::size_t> (a)][k]
                                + t * kVowelLogFormants[static_cast<std::size_t> (b)][k])
                      * shift;
}
} // namespace

DynamicsEngine::WetFrame DynamicsEngine::ladderVowelFrame (const float* p, float xL, float xR, float inputPeak) noexcept
{
    if (id == 19)
    {
        // The envelope sweeps the cut-off by `tracking` octaves at full scale.
        followers[0] = follow (followers[0], inputPeak, p[4], 3.0f * p[4]);
        const LadderCoefficients c = ladderCoefficients (ladderCutoff (p, followers[0], rate), rate, 3.95 * static_cast<double> (p[1]));
        DerivedControls& controls = derivedControls;
        if (! parametersUnchanged)
        {
            controls.drive = decibelGain (p[2]);
            controls.outputGain = decibelGain (p[5]);
        }
        LadderState st = loadLadder (ladder, smoothing, previousInput);
        const Double2 smoothed = ladderFrame (Double2 { static_cast<double> (xL), static_cast<double> (xR) }, controls.drive, c, st);
        storeLadder (st, ladder, smoothing, previousInput);
        const Double2 wet = smoothed * (1.0 + 0.5 * static_cast<double> (p[1]));
        const float outputGain = controls.outputGain;
        return { static_cast<float> (wet[0]) * outputGain, static_cast<float> (wet[1]) * outputGain, p[6] * 0.01f, 0.0f };
    }

    if (id == 20)
    {
        DerivedControls& controls = derivedControls;
        if (! parametersUnchanged)
        {
            controls.shift = std::exp2 (p[5] / 12.0f);
            controls.outputGain = decibelGain (p[6]);
        }
        float formants[3];
        vowelFormants (p, oscillatorPhase, controls.shift, formants);
        float wL = 0.0f, wR = 0.0f;
        for (int k = 0; k < 3; ++k)
        {
            float bL = xL, bR = xR;
            runStereoBand (k, BiquadShape::BandPass, formants[k], p[4], 0.0, bL, bR);
            wL += kFormantWeights[k] * bL;
            wR += kFormantWeights[k] * bR;
        }
        oscillatorPhase += kTwoPi * p[2] / rate;
        if (oscillatorPhase >= kTwoPi)
            oscillatorPhase -= kTwoPi;
        const float outputGain = controls.outputGain;
        return { wL * outputGain, wR * outputGain, p[7] * 0.01f, 0.0f };
    }

    return { xL, xR, 1.0f, 0.0f };
}
void DynamicsEngine::ladderRun (float* left, float* right, int frames) noexcept
{
    // The envelope, cut-off and coefficients do not wait on the ladder: those of the next frame
    // are formed while the ladder runs through this one, on its chain alone.
    const float* p = params.data();
    const DerivedControls& controls = derivedControls;
    const float attack = coefficientFor (p[4]);
    const float release = coefficientFor (3.0f * p[4]);
    const double resonance = 3.95 * static_cast<double> (p[1]);
    const double makeup = 1.0 + 0.5 * static_cast<double> (p[1]);
    const double drive = controls.drive;
    const float outputGain = controls.outputGain;
    const float mix = p[6] * 0.01f;
    reductionDb = 0.0f;
    float follower = followers[0];
    float nextL = 0.0f, nextR = 0.0f;
    // Without tracking the cut-off does not move (2^0 is 1 for any envelope): the run takes the
    // coefficients of its first frame throughout, and the follower still moves on.
    const bool fixedCutoff = p[3] == 0.0f;
    const LadderCoefficients fixed = ladderCoefficients (ladderCutoff (p, 0.0f, rate), rate, resonance);
    // Frame j's sanitised input and coefficients; the follower moves on to frame j.
    const auto prepareFrame = [&] (int j) {
        nextL = std::isfinite (left[j]) ? left[j] : 0.0f;
        nextR = std::isfinite (right[j]) ? right[j] : 0.0f;
        const float peak = std::max (std::fabs (nextL), std::fabs (nextR));
        follower = followStep (follower, peak, peak > follower ? attack : release);
        return fixedCutoff ? fixed : ladderCoefficients (ladderCutoff (p, follower, rate), rate, resonance);
    };
    LadderState st = loadLadder (ladder, smoothing, previousInput);
    LadderCoefficients next = frames > 0 ? prepareFrame (0) : LadderCoefficients {};
    for (int j = 0; j < frames; ++j)
    {
        const LadderCoefficients c = next;
        const float xL = nextL, xR = nextR;
        if (j + 1 < frames)
            next = prepareFrame (j + 1);
        const Double2 wet = ladderFrame (Double2 { static_cast<double> (xL), static_cast<double> (xR) }, drive, c, st) * makeup;
        const float l = xL + (static_cast<float> (wet[0]) * outputGain - xL) * mix;
        const float r = xR + (static_cast<float> (wet[1]) * outputGain - xR) * mix;
        left[j] = l;
        right[j] = r;
        if (! (std::fabs (l) <= kRunawayLevel && std::fabs (r) <= kRunawayLevel)) [[unlikely]]
        {
            // As renderFrame: a runaway restarts the model from silence, and the frames after
            // it follow from there.
            clearSignalState();
            st = loadLadder (ladder, smoothing, previousInput);
            left[j] = 0.0f;
            right[j] = 0.0f;
            follower = 0.0f;
            if (j + 1 < frames)
                next = prepareFrame (j + 1);
        }
    }
    followers[0] = follower;
    storeLadder (st, ladder, smoothing, previousInput);
}
void DynamicsEngine::vowelRun (float* left, float* right, int frames) noexcept
{
    // The formants follow the LFO alone, so a piece of the run takes its designs first, two at
    // a time, then filters; designing a band afresh at the frequency it holds gives the
    // coefficients it holds, so no cache is asked. The records get the last designs at the end.
    const float* p = params.data();
    const float shift = derivedControls.shift;
    const float outputGain = derivedControls.outputGain;
    const float mix = p[7] * 0.01f;
    const double q = clampDesignQ (static_cast<double> (p[4]));
    const double twoQ = 2.0 * q;
    const double inverseRate = 1.0 / rate;
    reductionDb = 0.0f;
    constexpr int kPiece = 32;
    constexpr int kDesigns = 3 * kPiece;
    std::array<double, kDesigns> f, sinW, cosW, b0, a1, a2;
    SectionPair bands[3];
    for (int k = 0; k < 3; ++k)
        bands[k] = SectionPair::of (sections[static_cast<std::size_t> (2 * k)], sections[static_cast<std::size_t> (2 * k + 1)]);
    int lastDesign = -1;
    for (int start = 0; start < frames;)
    {
        const int count = std::min (kPiece, frames - start);
        for (int j = 0; j < count; ++j)
        {
            float formants[3];
            vowelFormants (p, oscillatorPhase, shift, formants);
            for (int k = 0; k < 3; ++k)
                f[static_cast<std::size_t> (3 * j + k)] = clampDesignFrequency (static_cast<double> (formants[k]), rate);
            oscillatorPhase += kTwoPi * p[2] / rate;
            if (oscillatorPhase >= kTwoPi)
                oscillatorPhase -= kTwoPi;
        }
        // The band-pass design of biquadFromAmplitude, two designs side by side.
        const int designs = 3 * count;
        for (int i = 0; i < designs; i += 2)
        {
            const auto n = static_cast<std::size_t> (i);
            const bool pair = i + 1 < designs;
            const Double2 x = Double2 { f[n], pair ? f[n + 1] : f[n] } * inverseRate;
            Double2 s, c;
            sinCosCyclePair (x, s, c);
            const Double2 r = 1.0 / (twoQ + s);
            const Double2 da1 = (-2.0 * c) * twoQ * r;
            const Double2 da2 = (twoQ - s) * r;
            const Double2 db0 = s * r;
            for (std::size_t lane = 0; lane < (pair ? 2u : 1u); ++lane)
            {
                sinW[n + lane] = s[lane];
                cosW[n + lane] = c[lane];
                b0[n + lane] = db0[lane];
                a1[n + lane] = da1[lane];
                a2[n + lane] = da2[lane];
            }
        }
        for (int j = 0; j < count; ++j)
        {
            const float xL = std::isfinite (left[start + j]) ? left[start + j] : 0.0f;
            const float xR = std::isfinite (right[start + j]) ? right[start + j] : 0.0f;
            float wL = 0.0f, wR = 0.0f;
            for (int k = 0; k < 3; ++k)
            {
                const auto n = static_cast<std::size_t> (3 * j + k);
                bands[k].setCoefficients ({ b0[n], 0.0, -b0[n], a1[n], a2[n] });
                float bL = xL, bR = xR;
                bands[k].run (bL, bR);
                wL += kFormantWeights[k] * bL;
                wR += kFormantWeights[k] * bR;
            }
            const float l = xL + (wL * outputGain - xL) * mix;
            const float r = xR + (wR * outputGain - xR) * mix;
            left[start + j] = l;
            right[start + j] = r;
            if (! (std::fabs (l) <= kRunawayLevel && std::fabs (r) <= kRunawayLevel)) [[unlikely]]
            {
                // As renderFrame: a runaway restarts the model from silence; the phase and the
                // designs go on.
                clearSignalState();
                for (SectionPair& band : bands)
                    band.s1 = band.s2 = Double2 { 0.0, 0.0 };
                left[start + j] = 0.0f;
                right[start + j] = 0.0f;
            }
        }
        lastDesign = 3 * (count - 1);
        start += count;
    }
    if (lastDesign < 0)
        return;
    const auto bandPass = static_cast<int32_t> (BiquadShape::BandPass);
    for (int k = 0; k < 3; ++k)
    {
        const auto n = static_cast<std::size_t> (lastDesign + k);
        for (int lane = 0; lane < 2; ++lane)
        {
            BiquadSection& s = sections[static_cast<std::size_t> (2 * k + lane)];
            s.b0 = b0[n];
            s.b1 = 0.0;
            s.b2 = -b0[n];
            s.a1 = a1[n];
            s.a2 = a2[n];
            s.cachedShape = bandPass;
            s.cachedFrequency = f[n];
            s.cachedQ = q;
            s.cachedGain = 0.0;
            s.cachedSampleRate = rate;
            s.sinW = sinW[n];
            s.cosW = cosW[n];
        }
        bands[k].storeStates (sections[static_cast<std::size_t> (2 * k)], sections[static_cast<std::size_t> (2 * k + 1)]);
    }
}
} // namespace tevsuite
