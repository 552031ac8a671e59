#pragma once
// Dynamics, EQ and filter family (ids 20 and below). One stereo frame per call, in place. The
// frame (sanitising, the section bank, followers, knee, dispatch, mix) lives in
// dynamics_engine.cpp; each model group has its own file, one member function each.

#include "catalog/catalog.h"
#include "engines/dsp/primitives.h"
#include "engines/dynamics/biquad.h"
#include "engines/dynamics/equaliser_layout.h"
#include "engines/dynamics/section_pair.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tevsuite
{
class DynamicsEngine
{
public:
    static constexpr int kSectionCount = 32; // 16 stereo bands: band b is sections 2b (left), 2b + 1 (right)
    static constexpr int kBandCount = kSectionCount / 2;
    // Output magnitude (+100 dBFS) beyond which a model is taken to have run away.
    static constexpr float kRunawayLevel = 1.0e5f;

    explicit DynamicsEngine (int productId);

    // Adopts the rate (non-finite or below 8000 Hz gives 44100), returns to silence and sizes
    // the limiter's delay ring and peak tree. The only operation that allocates.
    void prepare (double sampleRate);

    // Renders one frame in place; parameters may be null (all defaults).
    void processFrame (float& left, float& right, const float* parameters) noexcept;

    // Renders `frames` frames in place: the same samples as that many processFrame calls,
    // frame j's parameters at parameters + j * parameterStride (stride 0: the same values for
    // every frame; null: the defaults).
    bool processRun (float* left, float* right, int frames, const float* parameters, int parameterStride) noexcept;

    float bandMeter (int index) const noexcept;
    int latencySamples() const noexcept { return latency; }
    float gainReduction() const noexcept { return reductionDb; }
    // The equalisers, compressors, transient shaper, de-esser, ladder and vowel filter rest once
    // every section, detector, follower and meter is exactly zero: silence then keeps them so
    // (their designs follow the parameters alone, the vowel filter's its LFO too). The other
    // models never say so.
    bool isIdle (const float* parameters) const noexcept;
    // While it rests: moves the vowel filter's LFO as `frames` frames of silence at these values
    // would; the memo of the last values and what is derived from them stay as they were.
    void restSilence (int frames, const float* parameters) noexcept;

    // The family takes no notes or impulse responses.
    void noteOn (int, float) noexcept {}
    void noteOff (int) noexcept {}
    void allNotesOff() noexcept {}
    void setPitchBend (float) noexcept {}
    void setImpulseResponse (const std::vector<float>&) noexcept {}

    int productId() const noexcept { return id; }
    const tev::ModelDescriptor& model() const noexcept { return descriptor; }
    double sampleRate() const noexcept { return rate; }
    const BiquadSection& section (int index) const noexcept { return sections[static_cast<std::size_t> (index)]; }
    float follower (int index) const noexcept { return followers[static_cast<std::size_t> (index)]; }
    float gain() const noexcept { return gainState; }
    std::size_t delayRingSize() const noexcept { return delayRing.size(); }
    std::size_t peakTreeSize() const noexcept { return peakTree.size(); }
    uint64_t peakTreeLeafOffset() const noexcept { return leafOffset; }

    // Follower law: the coefficient for a time in ms (floored at 0.001 ms), 1 - e^(-1 / (fs t)),
    // taken in double with expm1 and rounded to float.
    static float followerCoefficient (double timeMs, double sampleRate) noexcept;
    // One follower step x + c (y - x) in float; set to 0 below 1e-25 when flush is set.
    static float followStep (float value, float target, float coefficient, bool flush = true) noexcept
    {
        const float next = value + coefficient * (target - value);
        return flush ? flushTiny (next) : next;
    }
    // Level of a linear value in dB, floored at 1e-12 (silence reads -240 dB).
    static float levelDb (float linear) noexcept { return 20.0f * std::log10 (std::max (linear, 1e-12f)); }
    // Gain reduction (dB) of the knee curve for a level and threshold (dB), a ratio and a knee
    // width W (dB); W of 0 or less is a hard knee.
    static float kneeReduction (float levelDb, float thresholdDb, float ratio, float kneeDb) noexcept
    {
        const float o = levelDb - thresholdDb;
        const float slope = 1.0f - 1.0f / ratio;
        if (kneeDb <= 0.0f)
            return slope * std::max (o, 0.0f);
        const float half = kneeDb * 0.5f;
        if (o <= -half)
            return 0.0f;
        if (o >= half)
            return slope * o;
        return slope * (o + half) * (o + half) / (2.0f * kneeDb);
    }

    // Designs a section unless its cache already holds (shape, clamped frequency, clamped Q,
    // gain, rate). Returns true when it designed. An unknown shape keeps the coefficients.
    static bool designSection (BiquadSection& section, BiquadShape shape, double frequency, double q,
                               double gainDb, double sampleRate) noexcept;
    // Transposed direct form II in double; the output is a float. Once both states are below
    // 1e-25 both become 0: a state set to 0 while the other runs on would be an error fed into
    // the recursion every frame, which a section with poles near the unit circle builds into a
    // lasting cycle above the threshold; set to 0 together, a tail decays to exact zeros.
    static float runSection (BiquadSection& section, float x) noexcept;

private:
    // What a model hands to the mix stage: the wet pair, its mix fraction and its gain
    // reduction in dB.
    struct WetFrame
    {
        float left, right, mix, reduction;
    };

    struct StereoSample
    {
        float left = 0.0f, right = 0.0f;
    };

    // processFrame after its parameters are sanitised (parametersUnchanged set).
    void renderFrame (float& left, float& right) noexcept;
    // Juniper Climb over a run whose parameters stay those of the frame before it: the same
    // samples as renderFrame frame by frame.
    void ladderRun (float* left, float* right, int frames) noexcept;
    // Tidal Bells over such a run: the same samples, meters and designs as renderFrame.
    void bellsRun (float* left, float* right, int frames) noexcept;
    // Yarrow Mouth over such a run: the same samples, phase and designs as renderFrame.
    void vowelRun (float* left, float* right, int frames) noexcept;
    // The fixed-chain equalisers (11 to 16) over such a run: the same samples as renderFrame.
    void equaliserRun (float* left, float* right, int frames) noexcept;

    // Clamps the caller's values into the sanitised array (a null pointer gives the defaults).
    // Returns false when they are bitwise those of the previous frame since prepare.
    bool sanitiseParameters (const float* given) noexcept;
    // Slot k's value held within its range; a non-finite one gives the default.
    float sanitisedValue (std::size_t k, float v) const noexcept;

    // Zeroes the filter, follower and smoothing states (not the designs, gains or limiter).
    void clearSignalState() noexcept;

    // Attack time when the target exceeds the value, release otherwise; flushed unless told not.
    // Both coefficients are looked up first, so that neither lookup waits on the follower.
    float follow (float value, float target, float attackMs, float releaseMs, bool flush = true) noexcept
    {
        const float attack = coefficientFor (attackMs);
        const float release = coefficientFor (releaseMs);
        return followStep (value, target, target > value ? attack : release, flush);
    }

    // Designs both sections of a band with the same arguments at the engine's rate, then
    // filters left through the left section and right through the right one.
    void runStereoBand (int band, BiquadShape shape, double frequency, double q, double gainDb,
                        float& left, float& right) noexcept;
    // The design half of runStereoBand.
    void designStereoBand (int band, BiquadShape shape, double frequency, double q, double gainDb) noexcept;
    // Designs the stages of a chain as designSection would, stage k into section k, or with
    // stereo set into both sections of band firstBand + k, all at the engine's rate. With
    // angleBand set, stage k takes the angle terms of band angleBand + k when that band was
    // designed at the same frequency. With left and right given (stereo only), the pair runs
    // through each band in turn as soon as it is designed: the whole chain, in order.
    void designStages (const EqualiserStage* stages, int count, bool stereo, int firstBand = 0, int angleBand = -1,
                       float* left = nullptr, float* right = nullptr) noexcept;
    // designStages (stages, count, true, 0, angleBand, &left, &right) for a chain of peaks: the
    // same designs and output, with less work per stage.
    void designPeakChain (const EqualiserStage* stages, int count, int angleBand, float& left, float& right) noexcept;
    // Filters a pair through two sections with their present coefficients: runSection on each,
    // side by side in one register where SSE2 is there (the same arithmetic, lane by lane).
    static void runSectionPair (BiquadSection& first, BiquadSection& second, float& a, float& b) noexcept
    {
#if defined(__SSE2__)
        const auto pair = [] (double lo, double hi) { return _mm_set_pd (hi, lo); };
        const __m128d x = _mm_cvtps_pd (_mm_set_ps (0.0f, 0.0f, b, a));
        const __m128d y = _mm_add_pd (_mm_mul_pd (pair (first.b0, second.b0), x), pair (first.s1, second.s1));
        __m128d s1 = _mm_add_pd (_mm_sub_pd (_mm_mul_pd (pair (first.b1, second.b1), x), _mm_mul_pd (pair (first.a1, second.a1), y)),
                                 pair (first.s2, second.s2));
        __m128d s2 = _mm_sub_pd (_mm_mul_pd (pair (first.b2, second.b2), x), _mm_mul_pd (pair (first.a2, second.a2), y));
        settleSectionStates (s1, s2);
        _mm_storel_pd (&first.s1, s1);
        _mm_storeh_pd (&second.s1, s1);
        _mm_storel_pd (&first.s2, s2);
        _mm_storeh_pd (&second.s2, s2);
        const __m128 out = _mm_cvtpd_ps (y);
        a = _mm_cvtss_f32 (out);
        b = _mm_cvtss_f32 (_mm_shuffle_ps (out, out, 1));
#else
        a = runSection (first, a);
        b = runSection (second, b);
#endif
    }
    void filterStereoBand (int band, float& left, float& right) noexcept
    {
        runSectionPair (sections[static_cast<std::size_t> (2 * band)], sections[static_cast<std::size_t> (2 * band + 1)], left, right);
    }

    // Model groups, one file each. Each gets the sanitised parameters, the sanitised input and
    // the frame's input peak.
    WetFrame compressorFrame (const float* p, float xL, float xR, float inputPeak) noexcept;         // 2, 3, 4, 5, 10
    WetFrame shaperGateDeesserFrame (const float* p, float xL, float xR, float inputPeak) noexcept;  // 6, 7, 8
    WetFrame equaliserFrame (const float* p, float xL, float xR) noexcept;                          // 11 to 18
    WetFrame ladderVowelFrame (const float* p, float xL, float xR, float inputPeak) noexcept;        // 19, 20
    // The limiter (9) writes its output and gain reduction itself: no mix stage.
    void limiterFrame (const float* p, float xL, float xR, float inputPeak, float& left, float& right) noexcept;

    int id;
    tev::ModelDescriptor descriptor {};
    double rate = 44100.0;
    double oscillatorPhase = 0.0;
    int32_t latency = 0;
    int32_t gateHoldCounter = 0;
    bool gateOpen = false;
    uint64_t limiterFrameCounter = 0;
    float reductionDb = 0.0f;
    float feedbackPeak = 0.0f;
    std::array<float, 4> bandGains {};
    std::array<BiquadSection, kSectionCount> sections {};
    std::array<float, 4> followers {};
    float gainState = 1.0f;
    std::array<float, 4> crossover {};               // left low, left mid, right low, right mid
    // Per channel: the four stage states, then the two parts of the last stage's raw new state
    // that the next sub-step's feedback reads (see ladder_vowel.cpp).
    std::array<std::array<double, 6>, 2> ladder {};
    std::array<float, 2> previousInput {};
    std::array<double, 2> smoothing {};
    std::vector<StereoSample> delayRing;
    std::vector<float> peakTree;
    uint64_t leafOffset = 1;

    // Catalog limits of the model's slots, copied once for the per-frame sanitising; the
    // defaults clamped into range stand in for a null parameter pointer.
    std::array<float, tev::kMaxParameters> lowest {}, highest {}, defaults {}, clampedDefaults {};
    // This frame's sanitised parameters (slots past the parameter count stay 0) and the given
    // values they came from.
    std::array<float, tev::kMaxParameters> params {};
    std::array<float, tev::kMaxParameters> lastGiven {};
    bool lastGivenValid = false;
    // True when this frame's parameters are bitwise those of the previous frame since prepare:
    // sections whose design depends only on the parameters and the rate already hold it.
    bool parametersUnchanged = false;
    // Tidal Bells: follower coefficients of its fixed times (set by prepare), and the levels
    // below and above which a band's amount is surely 0 or 1 (set with the parameters).
    float bellAttack = 0.0f, bellRelease = 0.0f;
    float bellQuietLevel = 0.0f, bellFullLevel = 0.0f;
    ParameterMemo bellThresholdMemo; // the threshold those levels were set for
    // What the compressors (2 to 5, 10), the transient shaper (6), the limiter (9), Juniper Climb
    // (19) and Yarrow Mouth (20) derive from their parameters alone, worked out again only when
    // they change: gains, follower and crossover coefficients, the formant shift.
    struct DerivedControls
    {
        float drive = 1.0f, tilt = 1.0f, outputGain = 1.0f;
        float attack = 0.0f, recovery = 0.0f, slowRecovery = 0.0f;
        float lowCoefficient = 0.0f, highCoefficient = 0.0f;
        float shift = 1.0f;
    };
    DerivedControls derivedControls {};
    // An equaliser's output gain and mix fraction, derived with its designs.
    float equaliserOutputGain = 1.0f, equaliserMix = 1.0f;
    ParameterMemo outputGainMemo; // the output level (dB) that gain was set for

    // Compressors, shaper, gate, de-esser, limiter and ladder: followerCoefficient at the
    // engine's rate for the last few steady times asked for (fixed times and parameters), so
    // that they cost no exponential per frame. A time that changes every frame does not come here.
    float coefficientFor (double timeMs) noexcept
    {
        for (const CoefficientSlot& slot : coefficientSlots)
            if (slot.timeMs == timeMs && slot.sampleRate == rate)
                return slot.coefficient;
        return newCoefficient (timeMs);
    }
    // coefficientFor for a time no slot holds: into the next slot in turn.
    float newCoefficient (double timeMs) noexcept;
    struct CoefficientSlot
    {
        double timeMs = -1.0, sampleRate = 0.0;
        float coefficient = 0.0f;
    };
    std::array<CoefficientSlot, 8> coefficientSlots {};
    uint32_t nextCoefficientSlot = 0;
};
} // namespace tevsuite
