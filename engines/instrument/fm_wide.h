#pragma once
// The four-operator FM graph of four voices at once, the voices in the lanes of AVX2 registers of
// doubles. Compiled for AVX2 without FMA, so each lane runs the very operations of the one-voice
// graph and gives the same floats; used only where GCC builds for Linux x86-64 and the
// processor reports AVX2. MinGW's GCC cannot keep 32-byte stack slots aligned, and clang keeps
// the portable path too.

#include "engines/dsp/wide_lanes.h"

#include <cstdint>

namespace tevsuite::fmwide
{
// Four voices' state for one frame, each array by voice. The voices' own phases and
// feedback are read and written in place: a vector load of values just stored one by one
// would wait for the stores.
struct Quad
{
    double* phase[4];        // each voice's four operator phases in cycles, advanced here
    float* feedback[4];      // each voice's operator 4 output of its last sub-step, updated here
    double* fade[4];         // each voice's modulator fade exp (-t / moddecay), stepped here
    const double* frequency; // the four voices' frequencies in Hz
    float out[4];            // the frame's output (mean of the two sub-steps)
};

// What the four voices share.
struct Settings
{
    double ratio[4];         // each operator's frequency ratio
    double rate;             // sample rate in Hz
    double fadeStep;         // the modulator fade's factor per frame
    float index[3];          // operators 2 to 4's full modulation indices
    float modSustain;        // the part of the indices that stays
    float feedback;          // operator 4's feedback in radians
    float algorithm;         // the blend towards the pairs
    bool pairs;              // whether the blend is taken at all
};

// Four voices over a run of frames with the voice set and the frequencies fixed.
struct Run
{
    double* phase[4];              // as in Quad, read at the start and written at the end
    float* feedback[4];
    double* fade[4];
    const double* frequency;       // the four voices' frequencies in Hz
    int frames;
    const int64_t (*fresh)[4];     // by frame: all bits set in the lanes whose fade starts afresh
    const double (*freshFade)[4];  // by frame: the fresh value in those lanes
    float (*out)[4];               // by frame: the four voices' output
};

// One frame of the graph for the four voices of q, two half-frame sub-steps: chain
// 4 -> 3 -> 2 -> 1, operator 4 fed back, and where pairs is set operator 1 also driven by an
// unmodulated operator 2 and blended by algorithm.
void fmFrame (Quad& q, const Settings& settings) noexcept;

// fmFrame frame after frame, the state kept between frames: the same floats.
void fmRun (const Run& run, const Settings& settings) noexcept;
} // namespace tevsuite::fmwide
