// The tine piano's modes and pickup in AVX2 lanes: two frames of a pair of voices side by side.

#if defined(__GNUC__) && ! defined(__clang__)
// The four-lane vectors are only passed between functions compiled for AVX2.
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

#include "engines/instrument/tine_wide.h"

#include "engines/dsp/wide_math.h"

namespace tevsuite::tinewide
{
namespace
{
#ifdef TEV_WIDE_LANES
using namespace widemath;

// Lanes 0 and 1 hold both voices of frame a, lanes 2 and 3 those of frame b; every joined vector
// here keeps that order.
TEV_WIDE Double4 joined (Double2 a, Double2 b) noexcept
{
    return __builtin_shufflevector (a, b, 0, 1, 2, 3);
}

TEV_WIDE Float4 joined (voicelanes::Float2 a, voicelanes::Float2 b) noexcept
{
    return __builtin_shufflevector (a, b, 0, 1, 2, 3);
}

TEV_WIDE Int4 joined (voicelanes::Int32x2 a, voicelanes::Int32x2 b) noexcept
{
    return __builtin_shufflevector (a, b, 0, 1, 2, 3);
}

// The sum of the modes of frames a and b, as the pair's two-lane code sums them.
TEV_WIDE Float4 modesOf (const TineFrame& a, const TineFrame& b, const Voicing& voicing, const Int4 (&audible)[4]) noexcept
{
    // Both frames share the pair's velocities, so the pair is repeated.
    const Float4 velocity = joined (voicing.velocity, voicing.velocity);
    Float4 sum {};
    {
        // Mode 1's sine, under its own fade decays[4], bends the phase of mode 0.
        const Float4 bark = (voicing.tine * velocity) * 2.0f * toFloat (joined (a.modeSine[0], b.modeSine[0])) * joined (a.decays[4], b.decays[4]);
        const Float4 term = sine (angleOf (joined (a.phase[0], b.phase[0])) + bark) * joined (a.decays[0], b.decays[0]);
        // An inaudible mode adds zero in its voice's lanes, leaving the other voice untouched.
        sum += select (audible[0], term, Float4 {});
    }
    for (int k = 1; k < 4; ++k)
    {
        const Double4 modeSine = joined (a.modeSine[k - 1], b.modeSine[k - 1]);
        const Double4 angle = kTwoPi * joined (a.phase[k], b.phase[k]);
        // d is what rounding the angle to float changed. The next line carries the stored double
        // sine over to the rounded angle by a second-order Taylor step. For angles from 4 to 2 pi,
        // d is at most 2^-22, so the dropped cubic term stays below 1e-20.
        const Double4 d = toDouble (toFloat (angle)) - angle;
        const Double4 s = modeSine + d * joined (a.modeCosine[k - 1], b.modeCosine[k - 1]) - (0.5 * d * d) * modeSine;
        const Float4 term = toFloat (s) * ((voicing.tine * voicing.tone) / static_cast<float> (k + 1)) * joined (a.decays[k], b.decays[k]);
        sum += select (audible[k], term, Float4 {});
    }
    return sum;
}

// voicelanes::softClip of each lane.
TEV_WIDE Float4 softClip (Float4 value) noexcept
{
    const Double4 x = toDouble (value);
    const Int64x4 signBit = reinterpret_cast<Int64x4> (Double4 { -0.0, -0.0, -0.0, -0.0 });
    const Double4 twice = reinterpret_cast<Double4> (reinterpret_cast<Int64x4> (x) & ~signBit) * 2.0;
    const Int64x4 near = twice <= 0.35;
    // twice is never negative, so this bound only catches NaN, whose failed comparison picks -700.
    const Double4 raised = select (-700.0 < twice, twice, Double4 {} - 700.0);
    // The cap keeps 2^k finite; an infinite input would otherwise end as infinity over infinity.
    const Double4 held = select (raised < 700.0, raised, Double4 {} + 700.0);
    // The floor of held log2 e + 1/2, and as an integer, as floorPair takes them.
    const Double4 v = held * 1.44269504088896338700 + 0.5;
    // 1.5 * 2^52: adding it leaves no fraction bits, so the sum rounds to an integer held in the
    // low mantissa bits, for negative v too.
    const Double4 shifter = Double4 {} + 6755399441055744.0;
    const Double4 shifted = v + shifter;
    const Double4 nearest = shifted - shifter;
    const Int64x4 above = nearest > v;
    // A true lane of the mask is -1, so adding it takes one off where rounding went up. For held =
    // 1, v is about 1.943, nearest is 2 and k becomes 1.
    const Int64x4 kBits = (reinterpret_cast<Int64x4> (shifted) - reinterpret_cast<Int64x4> (shifter)) + above;
    const Double4 k = select (above, nearest - 1.0, nearest);
    const Double4 r = (held - k * 6.93147180369123816490e-01) - k * 1.90821492927058770002e-10;
    const Double4 series = expMinusOneKernel (select (near, twice, r));
    // The shift builds 2^k from its exponent bits. For x = 0.5, r is about 0.307 and series 0.359,
    // so far is 1.718 and the ratio 0.462, which is tanh 0.5.
    const Double4 far = (1.0 + series) * reinterpret_cast<Double4> ((kBits + 1023) << 52) - 1.0;
    const Double4 m = select (near, series, far);
    const Double4 ratio = m / (m + 2.0);
    return toFloat (reinterpret_cast<Double4> ((reinterpret_cast<Int64x4> (ratio) & ~signBit) | (reinterpret_cast<Int64x4> (x) & signBit)));
}

[[gnu::target ("avx2")]] void pickupsWide (const TineFrame* frames, const bool* heard, const float* tremolo, int count,
                                          const Voicing& voicing, voicelanes::Float2* out) noexcept
{
    Int4 audible[4];
    for (int k = 0; k < 4; ++k)
        audible[k] = joined (voicing.audible[k], voicing.audible[k]);
    // The modes of every frame, then the pickups: two short loops whose frames overlap.
    Float4 sum[32];
    for (int j = 0; j < count; j += 2)
    {
        // The last frame of an odd count goes beside itself.
        const int second = j + 1 < count ? j + 1 : j;
        // A pair is skipped only when neither frame is heard; otherwise both are computed and the
        // unheard one is zeroed at the output.
        sum[j / 2] = heard[j] || heard[second] ? modesOf (frames[j], frames[second], voicing, audible) : Float4 {};
    }
    const float drive = voicing.drive;
    for (int j = 0; j < count; j += 2)
    {
        const int second = j + 1 < count ? j + 1 : j;
        const Float4 gain = Float4 { tremolo[j], tremolo[j], tremolo[second], tremolo[second] };
        // The divisor partly offsets the drive: at drive 2 the sum is tripled before clipping and
        // halved after.
        const Float4 y = gain * (softClip ((drive + 1.0f) * sum[j / 2]) / (drive * 0.5f + 1.0f));
        out[j] = heard[j] ? voicelanes::Float2 { y[0], y[1] } : voicelanes::Float2 {};
        // For an odd count's last frame this rewrites the same element with equal values.
        out[second] = heard[second] ? voicelanes::Float2 { y[2], y[3] } : voicelanes::Float2 {};
    }
}
#endif
} // namespace

// Without TEV_WIDE_LANES this leaves out unwritten, so callers need the two-lane path there.
void pickups (const TineFrame* frames, const bool* heard, const float* tremolo, int count, const Voicing& voicing,
              voicelanes::Float2* out) noexcept
{
#ifdef TEV_WIDE_LANES
    pickupsWide (frames, heard, tremolo, count, voicing, out);
#else
    (void) frames;
    (void) heard;
    (void) tremolo;
    (void) count;
    (void) voicing;
    (void) out;
#endif
}
} // namespace tevsuite::tinewide
