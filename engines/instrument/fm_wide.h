#pragma once
// The four-operator FM graph of four voices at once, the voices in the lanes of AVX2 registers of
// doubles. Compiled for AVX2 without FMA, so each lane runs the very operations of the one-voice
// graph and gives the same floats; used only where GCC builds for Linux x86-64 and the
// processor reports AVX2. MinGW's GCC cannot keep 32-byte stack slots aligned, and clang keeps
// the portable path too.

#if defined(__GNUC__) && ! defined(__clang__) && defined(__x86_64__) && ! defined(_WIN32)
#define TEV_FM_WIDE_LANES 1
#endif

namespace tevsuite::fmwide
{
// The state and settings of four voices for one frame; arrays are [operator][voice] or [voice].
struct Quad
{
    double phase[4][4];      // operator phases in cycles, advanced by two half-frame sub-steps
    double step[4][4];       // half a frame's phase step
    float feedback[4];       // operator 4's last output
    float index2[4], index3[4], index4[4];
    float out[4];            // the frame's output (mean of the two sub-steps)
};

// False wherever TEV_FM_WIDE_LANES is not defined or the processor lacks AVX2.
bool available() noexcept;

// Two sub-steps of the graph for the four voices of q: chain 4 -> 3 -> 2 -> 1, operator 4 fed
// back by feedbackAmount, and where pairs is set operator 1 also driven by an unmodulated
// operator 2 and blended by algorithm.
void fmFrame (Quad& q, float feedbackAmount, float algorithm, bool pairs) noexcept;
} // namespace tevsuite::fmwide
