#include "engines/time/time_engine.h"

#include <cmath>

namespace tevsuite
{
namespace
{
struct LineGroup
{
    double seconds;
    int extra;
};

// Lines 0-1, 2-3, 4-11 and 12-23.
constexpr LineGroup groupOf (int line) noexcept
{
    if (line < 2)
        return { 2.2, 256 };
    if (line < 4)
        return { 0.3, 16 };
    if (line < 12)
        return { 0.4, 256 };
    return { 0.06, 16 };
}

constexpr uint32_t range (int first, int last) noexcept
{
    uint32_t mask = 0;
    for (int k = first; k <= last; ++k)
        mask |= 1u << k;
    return mask;
}

// Lines each model reads or writes, bit k for line k.
constexpr uint32_t linesUsedBy (int productId) noexcept
{
    switch (productId)
    {
        case 31: return range (0, 1) | range (4, 11) | range (12, 13);
        case 32: return range (0, 1) | range (4, 5) | range (12, 17);
        case 33: return range (0, 1) | range (4, 6) | range (12, 23);
        case 34: return range (0, 1) | range (4, 7) | range (12, 13);
        case 35: return range (0, 1) | range (4, 11) | range (12, 15);
        case 36:
        case 37:
        case 38: return range (0, 1);
        case 39: return range (0, 0);
        case 40: return range (0, 2) | range (4, 11) | range (12, 13);
        case 41: return range (0, 1);
        case 42: return range (0, 1) | range (4, 5);
        case 44: return range (0, 1);
        case 47: return range (2, 3);
        default: return 0; // 43, 45, 46, 48 and ids without a model
    }
}

bool isReverb (int productId) noexcept
{
    return (productId >= 31 && productId <= 35) || productId == 40;
}

bool isEcho (int productId) noexcept
{
    return productId >= 36 && productId <= 39;
}
} // namespace

TimeEngine::TimeEngine (int productId) : id (productId)
{
    tev::describeTimeModel (productId, descriptor);
}

double TimeEngine::sanitiseRate (double sampleRateHz) noexcept
{
    if (! std::isfinite (sampleRateHz))
        return 48000.0;
    return std::min (384000.0, std::max (8000.0, sampleRateHz));
}

int TimeEngine::lineLength (int line, double sampleRateHz) noexcept
{
    const LineGroup g = groupOf (line);
    return std::max (8, static_cast<int> (std::trunc (sampleRateHz * g.seconds)) + g.extra);
}

bool TimeEngine::modelUsesLine (int productId, int line) noexcept
{
    return line >= 0 && line < kLineCount && ((linesUsedBy (productId) >> line) & 1u) != 0;
}

int TimeEngine::prepare (double sampleRateHz)
{
    prepared = false;
    rate = sanitiseRate (sampleRateHz);

    for (int k = 0; k < kLineCount; ++k)
        lines[static_cast<std::size_t> (k)].resize (modelUsesLine (id, k) ? lineLength (k, rate) : 0);

    filters = {};
    phaserStates = {};
    phaserFeedback = {};
    hold = {};
    phaseA = 0.0;
    phaseB = 0.0;
    rotorSpeed = 0.0;
    clockPhase = 0.0;
    voicePhase = {};
    hilbertHistory = {};
    hilbertIndex = 0;
    noise.reset();

    // 129-tap Blackman-windowed Hilbert transformer; even offsets from the centre are zero.
    constexpr double pi = kTwoPi * 0.5;
    for (int j = 0; j < kHilbertTaps; ++j)
    {
        const int i = j - 64;
        if (i % 2 == 0)
        {
            hilbert[static_cast<std::size_t> (j)] = 0.0f;
            continue;
        }
        const double window = 0.42 - 0.5 * std::cos (kTwoPi * j / 128.0) + 0.08 * std::cos (2.0 * kTwoPi * j / 128.0);
        hilbert[static_cast<std::size_t> (j)] = static_cast<float> ((2.0 / (i * pi)) * window);
    }

    dampingMemo.reset();
    plateDecayMemo.reset();

    if (id == 42)
        latency = static_cast<uint32_t> (std::ceil (0.012 * rate));
    else if (id == 48)
        latency = 64;
    else
        latency = 0;

    prepared = true;
    return static_cast<int> (latency);
}

std::size_t TimeEngine::memoryBytes() const noexcept
{
    std::size_t bytes = sizeof (*this);
    for (const DelayLine& l : lines)
        bytes += l.allocatedBytes();
    return bytes;
}

void TimeEngine::processFrame (float& left, float& right, const float* parameters) noexcept
{
    if (! prepared || id < 31 || id > 48)
        return;

    // Sanitised parameters: clamped to the catalog range; a non-finite value or a missing
    // array gives the default.
    float p[tev::kMaxParameters] = {};
    const int n = descriptor.parameterCount;
    for (int k = 0; k < n; ++k)
    {
        const tev::ParameterSpec& spec = descriptor.parameters[k];
        const float v = parameters != nullptr ? parameters[k] : spec.defaultValue;
        p[k] = std::isfinite (v) ? std::min (spec.maximum, std::max (spec.minimum, v)) : spec.defaultValue;
    }
    const float mix = p[n - 1];

    const float dryL = std::isfinite (left) ? left : 0.0f;
    const float dryR = std::isfinite (right) ? right : 0.0f;

    // A model whose core is not built yet leaves wet = dry, which passes the input through.
    float wetL = dryL;
    float wetR = dryR;
    if (isReverb (id))
        renderReverb (p, dryL, dryR, wetL, wetR);
    else if (isEcho (id))
        renderEcho (p, dryL, dryR, wetL, wetR);
    else
        renderModulation (p, dryL, dryR, wetL, wetR);

    left = dryL + (wetL - dryL) * mix;
    right = dryR + (wetR - dryR) * mix;
}

TimeEngine::ReverbControls TimeEngine::reverbControls (int productId, const float* p) noexcept
{
    //          size   decay  predelay damping diffusion modulation width
    switch (productId)
    {
        case 31: return { p[0], p[1], p[2], p[3], p[4], 0.0f, p[5] };
        case 32: return { 1.0f, p[0], p[2], p[3], p[1], p[4], p[5] };
        case 33: return { 1.0f, p[1], 0.0f, p[2], 0.65f, 0.0f, p[5] };
        case 34: return { p[0], p[3], p[4], p[2], 0.65f, 0.0f, p[5] };
        case 35: return { p[0], p[1], p[5], p[4], 0.65f, p[2], p[3] };
        default: return { p[4], p[1], 0.0f, p[3], 0.65f, 0.0f, p[5] }; // 40
    }
}

void TimeEngine::renderReverb (const float* p, float dryL, float dryR, float& wetL, float& wetR) noexcept
{
    const ReverbControls rc = reverbControls (id, p);
    const double fs = rate;

    // Predelay; lines 0 and 1 always carry the dry input.
    const bool delayed = ! (rc.predelay < 0.001f);
    const double d = std::max (1.0, rc.predelay * 0.001 * fs);
    const float xL = delayed ? lines[0].read (d) : dryL;
    lines[0].write (dryL);
    const float xR = delayed ? lines[1].read (d) : dryR;
    lines[1].write (dryR);

    if (dampingMemo.changed (rc.damping))
        dampingCoefficient = onePoleCoefficient (rc.damping, fs);
    const float c = dampingCoefficient;

    advancePhase (phaseA, 0.19, fs);

    switch (id)
    {
        case 32: plate (rc, c, xL, xR, wetL, wetR); break;
        default: return; // 31, 33, 34, 35, 40: core not built yet
    }
    widthStage (wetL, wetR, rc.width);
}

void TimeEngine::renderEcho (const float*, float, float, float&, float&) noexcept
{
    advancePhase (phaseA, 0.37, rate);
    // 36 to 39: cores not built yet.
}

void TimeEngine::renderModulation (const float*, float, float, float&, float&) noexcept
{
    // 41 to 48 (but 40): cores not built yet.
}
} // namespace tevsuite
