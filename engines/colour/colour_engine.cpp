/*
 * Renders stereo frames in place through the colour model chosen by the product id, then mixes the
 * result with a dry signal. Until prepare has run, frames pass through with only their non-finite
 * samples zeroed. processRun cuts a block into short runs: one with steady parameters and bounded
 * input goes whole through renderRun, any other goes frame by frame through processFrame. Both
 * paths clamp the parameters, advance the same clock, call modelRun on the same channel states and
 * end in the same output formula, so the path may change from one run to the next.
 */
#include "engines/colour/colour_engine.h"

#include "catalog/catalog.h"
#include "engines/colour/shaper_curves.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tevsuite
{
namespace
{
bool usesTapeLines (int id) { return id == 21 || id == 23; }
bool usesPitchLines (int id) { return id == 50 || id == 51; }
bool usesReflectionLines (int id) { return id == 53; }

// The product is truncated to whole samples: at 44100 Hz the tape ids give 176.4, reported as 176,
// and at 48000 Hz the pitch ids give 1440.
int latencyFor (int id, double fs)
{
    if (usesTapeLines (id))
        return static_cast<int> (0.004 * fs);
    if (usesPitchLines (id))
        return static_cast<int> (0.03 * fs);
    return 0;
}

// The largest input a run takes stage by stage (the block loop passes at most +80 dBFS).
constexpr float kRunInputBound = 1.0e4f;

float sanitised (float x) noexcept
{
    return std::isfinite (x) ? x : 0.0f;
}
} // namespace

ColourEngine::ColourEngine (int productId) : id (productId)
{
    tev::ModelDescriptor d {};
    tev::describeColourModel (productId, d);
    parameters = d.parameterCount;
    // Only eight ranges fit the arrays, while parameters keeps the model's full count; code that
    // indexes by it has to bound itself the same way.
    for (int n = 0; n < std::min<int> (parameters, static_cast<int> (defaults.size())); ++n)
    {
        defaults[static_cast<std::size_t> (n)] = d.parameters[n].defaultValue;
        minimums[static_cast<std::size_t> (n)] = d.parameters[n].minimum;
        maximums[static_cast<std::size_t> (n)] = d.parameters[n].maximum;
    }
}

void ColourEngine::prepare (double sampleRate)
{
    fs = sampleRate;
    prepared = true;
    time = 0.0;
    holdPhase = 0.0;
    resetModelStates();

    // Lines a model does not use get length 0. At 48000 Hz a tape or pitch line holds 5760 + 4
    // samples.
    const int tapeLength = usesTapeLines (id) ? static_cast<int> (0.12 * fs) + 4 : 0;
    const int pitchLength = usesPitchLines (id) ? static_cast<int> (0.12 * fs) + 4 : 0;
    const int reflectionLength = usesReflectionLines (id) ? static_cast<int> (0.1 * fs) + 4 : 0;
    for (auto& c : channels)
    {
        c.tape.resize (tapeLength);
        c.pitch.resize (pitchLength);
        c.reflections.resize (reflectionLength);
    }

    // One-pole coefficients for time constants of 6 ms and 180 ms: at 48000 Hz the first is 1 -
    // exp(-1/288), about 0.0035 per sample.
    envelopeAttack = static_cast<float> (1.0 - std::exp (-1.0 / (0.006 * fs)));
    envelopeRelease = static_cast<float> (1.0 - std::exp (-1.0 / (0.18 * fs)));
    voiceGlide = static_cast<float> (1.0 - exponential (-1.0 / (0.02 * fs)));

    // Truncation keeps the decimated rate at 8000 Hz or above: 48000 gives a step of 6, 44100 a
    // step of 5 and so 8820 Hz. The lower bound of 1 covers rates under 8000.
    decimation = std::max (1, static_cast<int> (fs / 8000.0));
    decimationCounter = 0;
    hopCounter = 0;
    analysisWrite = 0;
    if (usesPitchLines (id))
        analysisRing.assign (2 * kAnalysisRing, 0.0f);

    latency = latencyFor (id, fs);

    if (id == 53)
    {
        // The procedural taps depend on the rate, so they are built anew at each prepare until a
        // response has been installed; that one is kept as it is.
        if (! impulseInstalled)
            buildProceduralCabinet();
        convolution.clearHistory();
    }
}

// Leaves the clock, the hold phase, the noise generator, the analysis ring and the convolution
// alone. Emptying vocalControls and targets also clears their valid flags, so values cached before
// the reset do not count as current.
void ColourEngine::resetModelStates() noexcept
{
    for (auto& c : channels)
    {
        c.first = c.second = c.post = c.held = 0.0f;
        c.shaper.reset();
        c.dc.reset();
    }
    envelope = 0.0f;
    vocalControls = {};
    detected = 0.0f;
    detectedNote = 0.0;
    ratio = 1.0f;
    shifterPhase = 0.0;
    voicePhases = { 0.0, 0.0 };
    voiceRatios = { 1.0f, 1.0f };
    targets = {};
    retuneMs = 0.0f;
    retuneCoefficient = 1.0f;
}

// Makes 256 taps from two decaying sines, 2400 Hz and a weaker 420 Hz. At 48000 Hz that is about
// 5.3 ms, by which time the envelope has fallen to roughly 0.00007, so the cut at the end is tiny.
void ColourEngine::buildProceduralCabinet()
{
    std::vector<float> h (256);
    double sum = 0.0;
    for (int n = 0; n < 256; ++n)
    {
        const double tau = n / fs;
        h[static_cast<std::size_t> (n)] = std::exp (static_cast<float> (-1800.0 * tau))
                                          * (static_cast<float> (std::sin (kTwoPi * 2400.0 * tau))
                                             + 0.35f * static_cast<float> (std::sin (kTwoPi * 420.0 * tau)));
        sum += std::fabs (h[static_cast<std::size_t> (n)]);
    }
    // Scales the absolute taps to add up to 1 / 0.45, about 2.22, which bounds the peak gain at
    // any rate.
    if (sum > 0.0)
        for (auto& tap : h)
            tap = static_cast<float> (tap / (0.45 * sum));
    impulse = std::move (h);
    convolution.setTaps (impulse.data(), static_cast<int> (impulse.size()));
}

void ColourEngine::setImpulseResponse (const std::vector<float>& response)
{
    if (response.empty())
        impulse.assign (1, 1.0f);
    else
        impulse.assign (response.begin(),
                        response.begin() + static_cast<std::ptrdiff_t> (std::min<std::size_t> (response.size(), kMaxImpulseLength)));
    // Set for an empty response too, so a later prepare keeps the unit impulse instead of building
    // the procedural cabinet.
    impulseInstalled = true;
    convolution.setTaps (impulse.data(), static_cast<int> (impulse.size()));
}

bool ColourEngine::isIdle (const float* values) const noexcept
{
    switch (id)
    {
        case 22: case 24: case 25: case 26: case 27: case 28: case 29: case 52: case 53: case 54: break;
        default: return false;
    }
    if (! prepared)
        return false;
    if (id == 53)
        return cabinetIsSilent();
    // The comparison is exact: a decaying state of 1e-30 still counts as active, and so does a
    // NaN, since it differs from zero.
    for (const Channel& c : channels)
        if (c.first != 0.0f || c.second != 0.0f || c.post != 0.0f || c.shaper.previousInput != 0.0f || c.shaper.first != 0.0f
            || c.shaper.second != 0.0f || c.dc.previousInput != 0.0f || c.dc.previousOutput != 0.0f)
            return false;
    // The values as processFrame takes them, then the curve at zero input.
    const std::array<float, 8> p = clampedParameters (values);
    // Clamping first matters: the curve must be tested at the values rendering would use, not at
    // the raw automation.
    const Float4 atZero = colour::ShaperCurve::of (id, p.data()) (splat (0.0f));
    return atZero[0] == 0.0f && atZero[1] == 0.0f && atZero[2] == 0.0f && atZero[3] == 0.0f;
}

void ColourEngine::restSilence (int frames) noexcept
{
    // The saturators and preamps keep no position; the cabinet's move with every frame.
    if (id != 53 || ! prepared || frames <= 0)
        return;
    // The convolution and both reflection lines have to move by the same count, or they would fall
    // out of step with each other when sound returns.
    convolution.skipSilence (frames);
    for (Channel& c : channels)
        c.reflections.skipSilence (frames);
}

// With a range of 0 to 1, 1e30 becomes 1, while NaN and infinity become the default. Slots past
// the model's parameter count stay 0.
std::array<float, 8> ColourEngine::clampedParameters (const float* values) const noexcept
{
    // The block loop hands raw automation over unclamped: a host's 1e30 in the mix or a NaN in
    // a cut-off would otherwise blow the output up or leave a state NaN for good. Values inside
    // the ranges pass unchanged.
    std::array<float, 8> p {};
    for (int n = 0; n < std::min<int> (parameters, static_cast<int> (p.size())); ++n)
    {
        const auto k = static_cast<std::size_t> (n);
        const float v = values[n];
        p[k] = std::isfinite (v) ? std::clamp (v, minimums[k], maximums[k]) : defaults[k];
    }
    return p;
}

float ColourEngine::outputGainOf (float dB) noexcept
{
    if (outputGainMemo.changed (dB)) [[unlikely]]
        outputGain = colour::gainOf (dB);
    return outputGain;
}

int32_t ColourEngine::writeLines (DelayLine& left, DelayLine& right, const Frames& f, double delay) noexcept
{
    // Taken before writeRun moves the index. The left line's index, size and clamped delay serve
    // both channels, so the two lines must always be written together.
    const int32_t firstWrite = left.writeIndex();
    left.writeRun (f.x[0], f.count);
    right.writeRun (f.x[1], f.count);
    // The index frame 0 would see after its own write: 5 becomes 6, and in a line of 10 samples 9
    // wraps to 0.
    const int32_t firstRead = firstWrite + 1 == left.size() ? 0 : firstWrite + 1;
    const double d = left.clampDelay (delay);
    left.readRun (firstRead, d, f.count, f.dry[0]);
    right.readRun (firstRead, d, f.count, f.dry[1]);
    return firstRead;
}

void ColourEngine::modelRun (const float* p, const Frames& f) noexcept
{
    switch (id)
    {
        case 21:
        case 23: tapeRun (p, f); break;
        case 52:
        case 54: preampRun (p, f); break;
        case 53: cabinetRun (p, f); break;
        case 30: degradationRun (p, f); break;
        case 49: vocalRun (p, f); break;
        case 50:
        case 51: pitchRun (p, f); break;
        default: saturationRun (p, f); break; // 22, 24 to 29
    }
}

void ColourEngine::processFrame (float& left, float& right, const float* values) noexcept
{
    const std::array<float, 8> p = clampedParameters (values);
    renderFrame (left, right, p.data());
}

void ColourEngine::renderFrame (float& left, float& right, const float* p) noexcept
{
    const float x[2] = { sanitised (left), sanitised (right) };
    if (! prepared) [[unlikely]]
    {
        // Nothing is sized before the first prepare.
        left = x[0];
        right = x[1];
        return;
    }
    // Both pairs start as the input, so a model without latency can leave dry untouched.
    float dry[2] = { x[0], x[1] };
    float wet[2] = { x[0], x[1] };

    // Subtracting 1000 rather than setting zero keeps the fraction, so the wrapped clock does not
    // lose part of a step.
    time += 1.0 / fs;
    if (time > 1000.0)
        time -= 1000.0;

    const double now = time;
    modelRun (p, Frames { 1, { &x[0], &x[1] }, { &dry[0], &dry[1] }, { &wet[0], &wet[1] }, &now });

    // A response handed over with NaN or huge taps can make the wet pair non-finite: start again
    // from silence rather than carry inf or NaN in the filter states into every later frame.
    if (! std::isfinite (wet[0] + wet[1])) [[unlikely]]
    {
        resetModelStates();
        wet[0] = wet[1] = 0.0f;
    }

    // The last two parameters are the output level and the mix: with six parameters, slots 4 and
    // 5. The bounds keep both indices between 0 and 7.
    const int n = std::max (parameters, 2);
    const float g = outputGainOf (p[static_cast<std::size_t> (std::min (n - 2, 7))]);
    const float m = p[static_cast<std::size_t> (std::min (n - 1, 7))];
    // The gain acts on the wet signal alone. With dry 0.5, wet 0.8, gain 1 and mix 0.25 the output
    // is 0.575; mix 0 returns the dry value.
    const float outL = dry[0] + (wet[0] * g - dry[0]) * m;
    const float outR = dry[1] + (wet[1] * g - dry[1]) * m;
    left = std::isfinite (outL) ? outL : 0.0f;
    right = std::isfinite (outR) ? outR : 0.0f;
}

bool ColourEngine::processRun (float* left, float* right, int frames, const float* values, int stride) noexcept
{
    if (productId() < 21 || (productId() > 30 && productId() < 49) || productId() > 54)
        return false;
    for (int start = 0; start < frames;)
    {
        const int count = std::min (kRunFrames, frames - start);
        const float* rows = values + static_cast<std::ptrdiff_t> (start) * stride;
        // Rows that all hold the same values (bitwise) count as one.
        bool held = prepared;
        const std::size_t bytes = static_cast<std::size_t> (parameters) * sizeof (float);
        // Being bitwise, the test treats identical NaNs as equal and 0 and -0 as different; the
        // latter merely costs the slower path. Stride 0 needs no test, as each frame reads the
        // same row.
        for (int j = 1; j < count && held && stride != 0; ++j)
            held = std::memcmp (rows + static_cast<std::ptrdiff_t> (j) * stride, rows, bytes) == 0;
        // Input beyond this bound could overflow a state; such a run goes frame by frame, where
        // every frame's overflow is caught as it happens.
        for (int j = 0; j < count && held; ++j)
            held = std::fabs (left[start + j]) <= kRunInputBound && std::fabs (right[start + j]) <= kRunInputBound;
        if (held)
            renderRun (left + start, right + start, count, rows);
        else
            for (int j = 0; j < count; ++j)
                processFrame (left[start + j], right[start + j], rows + static_cast<std::ptrdiff_t> (j) * stride);
        start += count;
    }
    return true;
}

void ColourEngine::renderRun (float* left, float* right, int count, const float* values) noexcept
{
    const std::array<float, 8> p = clampedParameters (values);
    float x[2][kRunFrames], dry[2][kRunFrames], wet[2][kRunFrames];
    // Each frame's clock value is stored up front because the model works through the whole run in
    // one call; time ends where the same number of single frames would leave it.
    double times[kRunFrames];
    for (int j = 0; j < count; ++j)
    {
        // Finite here: the caller bounds the input.
        x[0][j] = dry[0][j] = wet[0][j] = left[j];
        x[1][j] = dry[1][j] = wet[1][j] = right[j];
        time += 1.0 / fs;
        if (time > 1000.0)
            time -= 1000.0;
        times[j] = time;
    }
    modelRun (p.data(), Frames { count, { x[0], x[1] }, { dry[0], dry[1] }, { wet[0], wet[1] }, times });

    const int n = std::max (parameters, 2);
    const float g = outputGainOf (p[static_cast<std::size_t> (std::min (n - 2, 7))]);
    const float m = p[static_cast<std::size_t> (std::min (n - 1, 7))];
    for (int j = 0; j < count; ++j)
    {
        float wetL = wet[0][j], wetR = wet[1][j];
        // The model has already finished the run here, so the reset takes effect from the next run
        // on; further non-finite frames in this one are zeroed one at a time.
        if (! std::isfinite (wetL + wetR)) [[unlikely]]
        {
            resetModelStates();
            wetL = wetR = 0.0f;
        }
        const float outL = dry[0][j] + (wetL * g - dry[0][j]) * m;
        const float outR = dry[1][j] + (wetR * g - dry[1][j]) * m;
        left[j] = std::isfinite (outL) ? outL : 0.0f;
        right[j] = std::isfinite (outR) ? outR : 0.0f;
    }
}
} // namespace tevsuite
