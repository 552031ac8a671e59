/*
 * Sets up the delay lines and state of one model id and carries each stereo frame to that model's
 * core. The constructor copies the parameter limits, prepare sizes the lines and resets the state,
 * and processFrame sanitises the parameters into params. Control then goes to plateFrame for id
 * 32, or to heldRun, which picks a group by id. A new rate needs another prepare, because line
 * lengths, latency and the reverb phase step derive from it.
 */
#include "engines/time/time_engine.h"
#include "engines/time/reverb_front_end.h"

#include <cmath>

namespace tevsuite
{
namespace
{
struct LineGroup
{
    // Scales with the rate, while extra is a fixed number of samples on top.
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

// Both ends are included: range (4, 6) sets bits 4, 5 and 6, giving 0x70. last must stay below 32.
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
    // prepare gives lines outside this mask length 0, so a core that starts using another line
    // needs its bit added here.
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
} // namespace

TimeEngine::TimeEngine (int productId) : id (productId)
{
    tev::describeTimeModel (productId, descriptor);
    for (int k = 0; k < descriptor.parameterCount; ++k)
    {
        const tev::ParameterSpec& spec = descriptor.parameters[k];
        lowest[static_cast<std::size_t> (k)] = spec.minimum;
        highest[static_cast<std::size_t> (k)] = spec.maximum;
        defaults[static_cast<std::size_t> (k)] = spec.defaultValue;
    }
}

double TimeEngine::sanitiseRate (double sampleRateHz) noexcept
{
    // Tested before the clamp, which would turn NaN into 8000 and positive infinity into 384000.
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
    // The range check comes first so that the shift count is never negative or too large.
    return line >= 0 && line < kLineCount && ((linesUsedBy (productId) >> line) & 1u) != 0;
}

int TimeEngine::prepare (double sampleRateHz)
{
    // Cleared first, so if a resize throws, processFrame leaves frames untouched.
    prepared = false;
    rate = sanitiseRate (sampleRateHz);

    for (int k = 0; k < kLineCount; ++k)
        lines[static_cast<std::size_t> (k)].resize (modelUsesLine (id, k) ? lineLength (k, rate) : 0);

    filters = {};
    phaserStates = {};
    phaserFeedback = {};
    phaserEnvelope = {};
    hold = {};
    phaseA = 0.0;
    phaseB = 0.0;
    rotorSpeed = 0.0;
    clockPhase = 0.0;
    clockCycles = {};
    voicePhase = {};
    hilbertHistory = {};
    hilbertIndex = 0;
    noise.reset();

    // 129-tap Blackman-windowed Hilbert transformer; even offsets from the centre are zero.
    constexpr double pi = kTwoPi * 0.5;
    for (int j = 0; j < kHilbertTaps; ++j)
    {
        const int i = j - 64;
        // Also keeps i = 0 out of the division below. Odd negative i leaves remainder -1, hence
        // the test against 0.
        if (i % 2 == 0)
        {
            hilbert[static_cast<std::size_t> (j)] = 0.0f;
            continue;
        }
        const double window = 0.42 - 0.5 * std::cos (kTwoPi * j / 128.0) + 0.08 * std::cos (2.0 * kTwoPi * j / 128.0);
        hilbert[static_cast<std::size_t> (j)] = static_cast<float> ((2.0 / (i * pi)) * window);
    }

    reverbPhaseStep = 0.19 / rate;
    // Both caches hold values that depend on the rate, so unchanged parameters must still be
    // recomputed.
    dampingMemo.reset();
    derived = {};
    if (id == 32)
        preparePlate();

    // The product is rounded up: at 44100 Hz, 529.2 becomes 530 samples.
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

    sanitiseFrameValues (parameters);
    if (id != 32)
    {
        // heldRun includes input sanitising and the mix, so nothing may follow it.
        heldRun (&left, &right, 1);
        return;
    }

    const float mix = params[static_cast<std::size_t> (descriptor.parameterCount - 1)];
    // A non-finite input becomes silence before it can enter the recirculating lines.
    const float dryL = std::isfinite (left) ? left : 0.0f;
    const float dryR = std::isfinite (right) ? right : 0.0f;
    float wetL = dryL;
    float wetR = dryR;
    plateFrame (params.data(), dryL, dryR, wetL, wetR);
    // Dry 0.5, wet 0.1 and mix 0.25 give 0.4.
    left = dryL + (wetL - dryL) * mix;
    right = dryR + (wetR - dryR) * mix;
}

void TimeEngine::heldRun (float* left, float* right, int count) noexcept
{
    switch (id)
    {
        case 31: case 33: case 34: case 35: case 40: reverbRun (left, right, count); break;
        case 36: case 37: case 38: case 39: echoRun (left, right, count); break;
        case 41: case 42: case 44: case 47: modulationRun (left, right, count); break;
        case 43: case 45: case 46: case 48: filtersAmplitudeRun (left, right, count); break;
        default: break;
    }
}
} // namespace tevsuite
