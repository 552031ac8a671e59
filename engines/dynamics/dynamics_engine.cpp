#include "engines/dynamics/dynamics_engine.h"
#include "engines/dsp/primitives.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace tevsuite
{
DynamicsEngine::DynamicsEngine (int productId) : id (productId)
{
    // The descriptor must be filled before the loop, which takes the parameter count and limits
    // from it. The count must fit the kMaxParameters slots of the arrays.
    tev::describeDynamicsModel (productId, descriptor);
    for (int k = 0; k < descriptor.parameterCount; ++k)
    {
        const tev::ParameterSpec& spec = descriptor.parameters[k];
        const auto i = static_cast<std::size_t> (k);
        lowest[i] = spec.minimum;
        highest[i] = spec.maximum;
        defaults[i] = spec.defaultValue;
        // Kept apart from the raw default so that a null parameter pointer can take the same
        // compare and clamp path as given values.
        clampedDefaults[i] = std::min (spec.maximum, std::max (spec.minimum, spec.defaultValue));
    }
}

void DynamicsEngine::prepare (double sampleRate)
{
    rate = std::isfinite (sampleRate) && sampleRate >= 8000.0 ? sampleRate : 44100.0;

    // Wipes coefficients and cache keys along with the filter states, so designs made for the old
    // rate cannot be reused.
    sections.fill (BiquadSection {});
    followers = {};
    crossover = {};
    ladder = {};
    previousInput = {};
    smoothing = {};
    gainState = 1.0f;
    oscillatorPhase = 0.0;
    limiterFrameCounter = 0;
    gateHoldCounter = 0;
    gateOpen = false;
    reductionDb = 0.0f;
    feedbackPeak = 0.0f;
    bandGains = {};
    // With the sections wiped, the next frame has to count as a parameter change even if the same
    // values arrive. Otherwise a model that skips its designs on unchanged parameters would run on
    // empty sections.
    lastGivenValid = false;
    parametersUnchanged = false;
    equaliserOutputGain = 1.0f;
    equaliserMix = 1.0f;
    bellThresholdMemo.reset();
    // Goes with the reset of equaliserOutputGain above: a memo still holding the old level would
    // leave the gain at 1.
    outputGainMemo.reset();
    bellAttack = followerCoefficient (5.0, rate);
    bellRelease = followerCoefficient (100.0, rate);

    if (id == 9)
    {
        // 10 ms of delay whatever the lookahead; the peak tree covers the ring in its leaves.
        latency = static_cast<int32_t> (std::ceil (rate * 0.01));
        // One slot more than the delay, so the current sample and the one latency frames back are
        // held together. At 48000 Hz the latency is 480, the ring has 481 slots, p grows to 512
        // and the tree gets 1024 nodes.
        const std::size_t ringSize = static_cast<std::size_t> (latency) + 1;
        std::size_t p = 2;
        while (p < ringSize)
            p *= 2;
        leafOffset = p;
        delayRing.assign (ringSize, StereoSample {});
        peakTree.assign (2 * p, 0.0f);
    }
    else
    {
        latency = 0;
        delayRing.clear();
        peakTree.clear();
    }
}

float DynamicsEngine::bandMeter (int index) const noexcept
{
    // An index out of range reads the nearest band: -1 gives band 0 and 7 gives band 3.
    return bandGains[static_cast<std::size_t> (std::clamp (index, 0, 3))];
}

bool DynamicsEngine::sanitiseParameters (const float* given) noexcept
{
    if (given == nullptr)
        given = clampedDefaults.data();
    const std::size_t count = static_cast<std::size_t> (descriptor.parameterCount);
    if (lastGivenValid && std::memcmp (given, lastGiven.data(), count * sizeof (float)) == 0) [[likely]]
        return false;
    std::memcpy (lastGiven.data(), given, count * sizeof (float));
    lastGivenValid = true;
    for (std::size_t k = 0; k < count; ++k)
        params[k] = sanitisedValue (k, given[k]);
    return true;
}

float DynamicsEngine::sanitisedValue (std::size_t k, float v) const noexcept
{
    return std::fabs (v) <= std::numeric_limits<float>::max() ? std::min (highest[k], std::max (lowest[k], v)) : defaults[k];
}

float DynamicsEngine::followerCoefficient (double timeMs, double sampleRate) noexcept
{
    const double t = std::max (timeMs, 0.001);
    // The product is the time constant in samples: 5 ms at 48000 Hz is 240, giving about 0.00416,
    // and after 240 steps about 37 % of the gap is left. expm1 keeps the digits that 1 - exp would
    // lose when the exponent is this close to 0.
    return static_cast<float> (-std::expm1 (-1.0 / (sampleRate * t * 0.001)));
}

float DynamicsEngine::newCoefficient (double timeMs) noexcept
{
    CoefficientSlot& slot = coefficientSlots[nextCoefficientSlot++ % coefficientSlots.size()];
    slot = { timeMs, rate, followerCoefficient (timeMs, rate) };
    return slot.coefficient;
}

namespace
{
bool cacheHolds (const BiquadSection& s, int32_t shape, double frequency, double q, double gainDb, double sampleRate) noexcept
{
    // Exact equality is intended: any change in an argument calls for a new design. A NaN gain
    // never compares equal, so it would be redesigned on each call.
    return s.cachedShape == shape && s.cachedFrequency == frequency && s.cachedQ == q && s.cachedGain == gainDb
           && s.cachedSampleRate == sampleRate;
}

// The angle terms depend on the frequency and rate alone: a gain or Q change reuses a section's
// cached ones (taken in cycles, f (1 / fs), as designBiquad takes them).
// inverseRate is 1 / sampleRate (a batch divides once).
void angleFor (const BiquadSection& s, double frequency, double sampleRate, double inverseRate, double& sinW, double& cosW) noexcept
{
    // The section passed here need not be the one being designed. The designers below may hand in
    // another band that already has the same frequency.
    if (s.cachedFrequency == frequency && s.cachedSampleRate == sampleRate)
    {
        sinW = s.sinW;
        cosW = s.cosW;
        return;
    }
    sinCosCycle (frequency * inverseRate, sinW, cosW);
}

// Writes the coefficients together with the key that describes them, so the two cannot drift
// apart. The states s1 and s2 are left alone, which lets a running filter carry on through a
// parameter change.
void storeDesign (BiquadSection& s, const BiquadCoefficients& c, int32_t shape, double frequency, double q, double gainDb,
                  double sampleRate, double sinW, double cosW) noexcept
{
    s.b0 = c.b0;
    s.b1 = c.b1;
    s.b2 = c.b2;
    s.a1 = c.a1;
    s.a2 = c.a2;
    s.cachedShape = shape;
    s.cachedFrequency = frequency;
    s.cachedQ = q;
    s.cachedGain = gainDb;
    s.cachedSampleRate = sampleRate;
    s.sinW = sinW;
    s.cosW = cosW;
}
} // namespace

bool DynamicsEngine::designSection (BiquadSection& section, BiquadShape shape, double frequency, double q,
                                    double gainDb, double sampleRate) noexcept
{
    // The clamped values form the cache key, so a frequency moving about beyond a design limit
    // clamps to the same number and costs no redesign.
    const double f = clampDesignFrequency (frequency, sampleRate);
    const double qc = clampDesignQ (q);
    const auto shapeValue = static_cast<int32_t> (shape);
    if (cacheHolds (section, shapeValue, f, qc, gainDb, sampleRate)) [[likely]]
        return false;

    double sinW = 0.0, cosW = 1.0;
    angleFor (section, f, sampleRate, 1.0 / sampleRate, sinW, cosW);
    // An unknown shape gets its own coefficients back, yet its key is still stored, so the next
    // identical call returns early.
    const BiquadCoefficients c = isBiquadShape (shapeValue)
                                     ? biquadFromAngle (shape, cosW, sinW, qc, gainDb)
                                     : BiquadCoefficients { section.b0, section.b1, section.b2, section.a1, section.a2 };
    storeDesign (section, c, shapeValue, f, qc, gainDb, sampleRate, sinW, cosW);
    return true;
}

void DynamicsEngine::designStereoBand (int band, BiquadShape shape, double frequency, double q, double gainDb) noexcept
{
    BiquadSection& l = sections[static_cast<std::size_t> (2 * band)];
    BiquadSection& r = sections[static_cast<std::size_t> (2 * band + 1)];
    const double f = clampDesignFrequency (frequency, rate);
    const double qc = clampDesignQ (q);
    const auto shapeValue = static_cast<int32_t> (shape);
    // Both sides are checked because designSection and a mono designStages chain can change one
    // section of a pair alone.
    if (cacheHolds (l, shapeValue, f, qc, gainDb, rate) && cacheHolds (r, shapeValue, f, qc, gainDb, rate)) [[likely]]
        return;
    if (! isBiquadShape (shapeValue))
    {
        designSection (l, shape, frequency, q, gainDb, rate);
        designSection (r, shape, frequency, q, gainDb, rate);
        return;
    }
    // Both sections get the same arguments: designed once and stored into both from registers
    // (a copy of the freshly stored left section would stall on its stores).
    double sinW = 0.0, cosW = 1.0;
    angleFor (l, f, rate, 1.0 / rate, sinW, cosW);
    const BiquadCoefficients c = biquadFromAngle (shape, cosW, sinW, qc, gainDb);
    storeDesign (l, c, shapeValue, f, qc, gainDb, rate, sinW, cosW);
    storeDesign (r, c, shapeValue, f, qc, gainDb, rate, sinW, cosW);
}

void DynamicsEngine::designStages (const EqualiserStage* stages, int count, bool stereo, int firstBand, int angleBand,
                                   float* left, float* right) noexcept
{
    // First the clamps, cache checks, angles and amplitudes of every stage, which do not depend
    // on each other and so overlap, then the coefficients: stage by stage, each design would be
    // one long chain of dependent operations.
    constexpr int kMaxStages = kSectionCount;
    // Left uninitialised: the angle and amplitude entries are filled only for stages that are due,
    // so they may be read only behind a due check.
    std::array<double, kMaxStages> f, q, sinW, cosW, amplitude;
    std::array<bool, kMaxStages> due;
    const double inverseRate = 1.0 / rate;
    if (! stereo)
        firstBand = 0;
    // The bound keeps both the designed bands and the bands lending angles inside the bank. In
    // stereo with firstBand 0 and angleBand 4, at most 12 stages run.
    count = std::clamp (count, 0, stereo ? kBandCount - std::max (firstBand, angleBand) : kSectionCount);
    const auto firstOf = [&] (std::size_t i) -> BiquadSection& {
        // In stereo, stage 1 with firstBand 4 lands on section 10, with its right partner at 11.
        // In mono, stage k is section k.
        return sections[stereo ? 2 * (static_cast<std::size_t> (firstBand) + i) : i];
    };
    for (int k = 0; k < count; ++k)
    {
        const auto i = static_cast<std::size_t> (k);
        const EqualiserStage& stage = stages[i];
        BiquadSection& first = firstOf (i);
        const auto shapeValue = static_cast<int32_t> (stage.shape);
        f[i] = clampDesignFrequency (stage.frequency, rate);
        q[i] = clampDesignQ (stage.q);
        due[i] = ! (cacheHolds (first, shapeValue, f[i], q[i], stage.gainDb, rate)
                    && (! stereo || cacheHolds ((&first)[1], shapeValue, f[i], q[i], stage.gainDb, rate)));
        if (due[i])
        {
            const BiquadSection* angleSource = &first;
            // Only the frequency is tested here; angleFor tests the rate as well and computes the
            // angle afresh if that differs.
            if (angleBand >= 0 && sections[2 * (static_cast<std::size_t> (angleBand) + i)].cachedFrequency == f[i])
                angleSource = &sections[2 * (static_cast<std::size_t> (angleBand) + i)];
            // The due test on the previous stage matters: if its design was cached, its sinW and
            // cosW entries were not filled in this call.
            if (k > 0 && due[i - 1] && f[i - 1] == f[i] && angleSource == &first)
            {
                // The stage before, at the same frequency (Axis Tint's mid and side shelves).
                sinW[i] = sinW[i - 1];
                cosW[i] = cosW[i - 1];
            }
            else
            {
                angleFor (*angleSource, f[i], rate, inverseRate, sinW[i], cosW[i]);
            }
            amplitude[i] = biquadAmplitude (stage.gainDb);
        }
    }
    // Filtering band k right after its design lets the later bands' designs fill the wait on
    // the chain's float samples.
    const bool filter = stereo && left != nullptr && right != nullptr;
    for (int k = 0; k < count; ++k)
    {
        const auto i = static_cast<std::size_t> (k);
        const EqualiserStage& stage = stages[i];
        const auto shapeValue = static_cast<int32_t> (stage.shape);
        BiquadSection& first = firstOf (i);
        // Nothing to design, but the band must still reach the filter step below, or a cached
        // stage would drop out of the chain.
        if (! due[i])
        {
        }
        else if (! isBiquadShape (shapeValue))
        {
            designSection (first, stage.shape, stage.frequency, stage.q, stage.gainDb, rate);
            if (stereo)
                designSection ((&first)[1], stage.shape, stage.frequency, stage.q, stage.gainDb, rate);
        }
        else
        {
            const BiquadCoefficients c = biquadFromAmplitude (stage.shape, cosW[i], sinW[i], q[i], amplitude[i]);
            storeDesign (first, c, shapeValue, f[i], q[i], stage.gainDb, rate, sinW[i], cosW[i]);
            if (stereo)
                storeDesign ((&first)[1], c, shapeValue, f[i], q[i], stage.gainDb, rate, sinW[i], cosW[i]);
        }
        // The pair is filtered in place, so the output of one band is the input of the next and
        // stage order is processing order.
        if (filter)
            runSectionPair (first, (&first)[1], *left, *right);
    }
}

void DynamicsEngine::designPeakChain (const EqualiserStage* stages, int count, int angleBand, float& left, float& right) noexcept
{
    // designStages without the bookkeeping of other shapes, mono chains and shared angles: the
    // designs the equalisers redo on every frame while their parameters move. As there, the
    // angles and amplitudes of all stages first (independent work that overlaps), then stage by
    // stage the coefficients and the filter.
    count = std::clamp (count, 0, kBandCount - std::max (0, angleBand));
    const auto peak = static_cast<int32_t> (BiquadShape::Peak);
    // Upper design limit, 21600 Hz at 48000 Hz; this local hides the member array of the same
    // name. It and the 5 Hz floor below have to agree with clampDesignFrequency for the designs to
    // equal those of designStages.
    const double highest = 0.45 * rate;
    const double inverseRate = 1.0 / rate;
    std::array<double, kBandCount> f, q, sinW, cosW, amplitude;
    std::array<bool, kBandCount> due;
    for (int k = 0; k < count; ++k)
    {
        const auto i = static_cast<std::size_t> (k);
        const EqualiserStage& stage = stages[k];
        const BiquadSection* band = &sections[2 * i];
        // The argument order sends a NaN frequency to 5 Hz, because max returns its first argument
        // when the comparison is false.
        f[i] = std::min (highest, std::max (5.0, stage.frequency));
        q[i] = clampDesignQ (stage.q);
        due[i] = ! (cacheHolds (band[0], peak, f[i], q[i], stage.gainDb, rate) && cacheHolds (band[1], peak, f[i], q[i], stage.gainDb, rate));
        if (! due[i])
            continue;
        const BiquadSection* source = band;
        if (angleBand >= 0 && sections[2 * static_cast<std::size_t> (angleBand + k)].cachedFrequency == f[i])
            source = &sections[2 * static_cast<std::size_t> (angleBand + k)];
        angleFor (*source, f[i], rate, inverseRate, sinW[i], cosW[i]);
        amplitude[i] = biquadAmplitude (stage.gainDb);
    }
    for (int k = 0; k < count; ++k)
    {
        const auto i = static_cast<std::size_t> (k);
        BiquadSection* band = &sections[2 * i];
        if (due[i])
        {
            const BiquadCoefficients c = biquadFromAmplitude (BiquadShape::Peak, cosW[i], sinW[i], q[i], amplitude[i]);
            storeDesign (band[0], c, peak, f[i], q[i], stages[k].gainDb, rate, sinW[i], cosW[i]);
            storeDesign (band[1], c, peak, f[i], q[i], stages[k].gainDb, rate, sinW[i], cosW[i]);
        }
        // Runs for cached bands too; the coefficients just stored act on this very sample.
        runSectionPair (band[0], band[1], left, right);
    }
}

void DynamicsEngine::runStereoBand (int band, BiquadShape shape, double frequency, double q, double gainDb,
                                    float& left, float& right) noexcept
{
    designStereoBand (band, shape, frequency, q, gainDb);
    filterStereoBand (band, left, right);
}

float DynamicsEngine::runSection (BiquadSection& s, float x) noexcept
{
    const double xd = static_cast<double> (x);
    const double y = s.b0 * xd + s.s1;
    const double s1 = s.b1 * xd - s.a1 * y + s.s2;
    const double s2 = s.b2 * xd - s.a2 * y;
    const bool settled = std::fabs (s1) < kFlushThreshold && std::fabs (s2) < kFlushThreshold;
    s.s1 = settled ? 0.0 : s1;
    s.s2 = settled ? 0.0 : s2;
    return static_cast<float> (y);
}

void DynamicsEngine::processFrame (float& left, float& right, const float* parameters) noexcept
{
    parametersUnchanged = ! sanitiseParameters (parameters);
    renderFrame (left, right);
}

bool DynamicsEngine::processRun (float* left, float* right, int frames, const float* parameters, int parameterStride) noexcept
{
    if (frames <= 0)
        return true;
    if (parameterStride != 0)
    {
        for (int j = 0; j < frames; ++j)
            processFrame (left[j], right[j], parameters != nullptr ? parameters + j * parameterStride : nullptr);
        return true;
    }
    // One set of values for the run: after the first frame they are bitwise those of the frame
    // before, as sanitiseParameters would find them.
    processFrame (left[0], right[0], parameters);
    parametersUnchanged = true;
    switch (id)
    {
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
        case 16: equaliserRun (left + 1, right + 1, frames - 1); break;
        case 17: bellsRun (left + 1, right + 1, frames - 1); break;
        case 19: ladderRun (left + 1, right + 1, frames - 1); break;
        case 20: vowelRun (left + 1, right + 1, frames - 1); break;
        default:
            for (int j = 1; j < frames; ++j)
                renderFrame (left[j], right[j]);
            break;
    }
    return true;
}

void DynamicsEngine::renderFrame (float& left, float& right) noexcept
{
    const float xL = std::isfinite (left) ? left : 0.0f;
    const float xR = std::isfinite (right) ? right : 0.0f;
    const float inputPeak = std::max (std::fabs (xL), std::fabs (xR));
    const float* p = params.data();

    WetFrame wet {};
    switch (id)
    {
        case 2:
        case 3:
        case 4:
        case 5:
        case 10: wet = compressorFrame (p, xL, xR, inputPeak); break;
        case 6:
        case 7:
        case 8: wet = shaperGateDeesserFrame (p, xL, xR, inputPeak); break;
        case 9: limiterFrame (p, xL, xR, inputPeak, left, right); return;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
        case 16:
        case 17:
        case 18: wet = equaliserFrame (p, xL, xR); break;
        case 19:
        case 20: wet = ladderVowelFrame (p, xL, xR, inputPeak); break;
        default:
            // Ids without a model pass the sanitised input.
            left = xL;
            right = xR;
            reductionDb = 0.0f;
            return;
    }

    left = xL + (wet.left - xL) * wet.mix;
    right = xR + (wet.right - xR) * wet.mix;
    reductionDb = std::max (wet.reduction, 0.0f);
    // A runaway: sections whose designs jump between extremes every frame can feed each other
    // energy without bound (each design is stable, the switching is not), and an overflow leaves
    // inf or NaN in the states (a side chain's too) that would silence the model for good. Output
    // beyond +100 dBFS, or a non-finite one, restarts the model from silence.
    if (! (std::fabs (left) <= kRunawayLevel && std::fabs (right) <= kRunawayLevel && std::isfinite (reductionDb))) [[unlikely]]
    {
        clearSignalState();
        left = 0.0f;
        right = 0.0f;
        reductionDb = 0.0f;
    }
}

bool DynamicsEngine::isIdle (const float*) const noexcept
{
    // The gate (its hold and its closed-gate reduction), the limiter (its lookahead) and the
    // vowel filter (its LFO) keep what moves in silence.
    switch (id)
    {
        case 2: case 3: case 4: case 5: case 6: case 8: case 10:
        case 11: case 12: case 13: case 14: case 15: case 16: case 17: case 18:
        case 19: case 20: break;
        default: return false;
    }
    // Every state clearSignalState zeroes is zero, and so is the meter.
    if (reductionDb != 0.0f || feedbackPeak != 0.0f)
        return false;
    for (const BiquadSection& s : sections)
        if (s.s1 != 0.0 || s.s2 != 0.0)
            return false;
    const auto zero = [] (const auto& values) {
        return std::all_of (values.begin(), values.end(), [] (auto v) { return v == 0; });
    };
    if (! zero (followers) || ! zero (crossover) || ! zero (previousInput) || ! zero (smoothing) || ! zero (bandGains))
        return false;
    for (const auto& channel : ladder)
        if (! zero (channel))
            return false;
    return true;
}

void DynamicsEngine::restSilence (int frames, const float* parameters) noexcept
{
    if (id != 20 || frames <= 0)
        return;
    // The rate as sanitiseParameters leaves it, without touching its memo.
    const float* given = parameters != nullptr ? parameters : clampedDefaults.data();
    const float lfoRate = sanitisedValue (2, given[2]);
    const double step = kTwoPi * lfoRate / rate;
    if (step > 0.0 && step < kTwoPi)
        oscillatorPhase = phaseAfterSteps (oscillatorPhase, step, frames, kTwoPi);
}

// Leaves coefficients and cache keys in place. The parameters still count as unchanged on the next
// frame, so a model may skip its designs and must find them intact.
void DynamicsEngine::clearSignalState() noexcept
{
    for (BiquadSection& s : sections)
    {
        s.s1 = 0.0;
        s.s2 = 0.0;
    }
    followers = {};
    crossover = {};
    ladder = {};
    previousInput = {};
    smoothing = {};
    feedbackPeak = 0.0f;
    bandGains = {};
}
} // namespace tevsuite
