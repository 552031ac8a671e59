#pragma once
// Time and space engine: reverbs, echoes and modulation effects, ids 31 to 48. One stereo frame
// per call, in place. The frame (sanitising, dispatch, mix) lives in time_engine.cpp, the
// reverb front end in reverb_front_end.h; each group of model cores has its own file.

#include "catalog/catalog.h"
#include "engines/dsp/delay_line.h"
#include "engines/dsp/primitives.h"

#include <array>
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace tevsuite
{
class TimeEngine
{
public:
    static constexpr int kLineCount = 24;
    static constexpr int kHilbertTaps = 129;

    explicit TimeEngine (int productId);

    // Adopts the (sanitised) rate, sizes the lines the model uses, returns to silence.
    // Returns the latency in samples.
    int prepare (double sampleRateHz);

    // Renders one frame in place; parameters may be null (all defaults).
    void processFrame (float& left, float& right, const float* parameters) noexcept;

    // Renders `frames` frames in place, the same samples bit for bit as that many processFrame
    // calls. Frame j's parameters (32 values, as processFrame takes them) start at
    // parameters + j * parameterStride: a stride of 0 gives every frame the same ones; null
    // gives all defaults. The plate works a run stage by stage, each stage over every frame of
    // the run; the other models take a run at one set of values in one loop of their own
    // (frames whose values move go frame by frame). An id without a time model returns false
    // and touches nothing.
    bool processRun (float* left, float* right, int frames, const float* parameters, int parameterStride) noexcept;

    int latencySamples() const noexcept { return static_cast<int> (latency); }

    // Idle (time_idle.cpp). The reverbs 31 to 35 rest once every line they use and their
    // damping states are exactly zero: silence then keeps them so, and only their LFO moves.
    // The echoes, the ensemble, flanger, phaser, tremolo, mid/side model, doubler and sideband
    // shifter rest the same way once their lines, filters and held samples are zero: the bucket
    // echo only without clock noise, the rotor once its speed has settled, the sideband shifter
    // while both its frequencies are at or above 0. restSilence advances what moves as
    // `frames` frames of silence at these parameter values would (the LFO phases, for the plate
    // with its sine and cosine and the staged tank reads, the bucket clock and its noise
    // generator, the rotating taps of the doubler and of the pitch-shifting reverb 40, which
    // rests once its tail has died out, every line's write index), without rendering them.
    bool isIdle (const float* parameters) const noexcept;
    void restSilence (int frames, const float* parameters) noexcept;

    // The time engine reports no meters and takes no notes or impulse responses.
    float bandMeter (int) const noexcept { return 0.0f; }
    float gainReduction() const noexcept { return 0.0f; }
    void noteOn (int, float) noexcept {}
    void noteOff (int) noexcept {}
    void allNotesOff() noexcept {}
    void setPitchBend (float) noexcept {}
    void setImpulseResponse (const std::vector<float>&) noexcept {}

    // Rate clamp applied by prepare: non-finite -> 48000, then into [8000, 384000].
    static double sanitiseRate (double sampleRateHz) noexcept;
    // Length of line k at a sanitised rate, whether or not a model allocates it.
    static int lineLength (int line, double sampleRateHz) noexcept;
    // Whether model id reads or writes line k (only those lines are allocated).
    static bool modelUsesLine (int productId, int line) noexcept;

    int productId() const noexcept { return id; }
    double sampleRate() const noexcept { return rate; }
    bool isPrepared() const noexcept { return prepared; }
    const DelayLine& line (int k) const noexcept { return lines[static_cast<std::size_t> (k)]; }
    float filterState (int k) const noexcept { return filters[static_cast<std::size_t> (k)]; }
    double lfoPhase() const noexcept { return phaseA; }
    double secondLfoPhase() const noexcept { return phaseB; }
    double voicePhaseOf (int k) const noexcept { return voicePhase[static_cast<std::size_t> (k)]; }
    double rotorSpeedHz() const noexcept { return rotorSpeed; }
    double bucketClockPhase() const noexcept { return clockPhase; }
    float heldSample (int channel) const noexcept { return hold[static_cast<std::size_t> (channel)]; }
    const std::array<float, kHilbertTaps>& hilbertTable() const noexcept { return hilbert; }
    // Reverb damping coefficient and plate decay gains (tank 0, 1) of the last frame.
    float dampingCoefficientInUse() const noexcept { return dampingCoefficient; }
    float plateDecayGain (int tank) const noexcept { return tank == 0 ? plate.gain0 : plate.gain1; }
    // The object plus every line buffer it holds.
    std::size_t memoryBytes() const noexcept;

private:
    // Parameters of a reverb routed into the front-end roles (fixed values where a model has
    // no such control).
    struct ReverbControls
    {
        float size, decay, predelay, damping, diffusion, modulation, width;
    };

    // Plate working values: delays that depend only on the rate (clamped for their lines once
    // per prepare), the decay gains (recomputed when the decay changes) and the tank LFO.
    struct PlateState
    {
        double diffuser[4];
        double tankAllPass[2];
        double tap[2];
        ParameterMemo decayMemo;
        float gain0 = 0.0f;
        float gain1 = 0.0f;
        // sin and cos of 2 pi phase A: the two tank LFOs, a quarter cycle apart.
        PhaseSine lfo;
        // The modulated tank reads of the next frame, located at the end of this one for the
        // next phase and this frame's modulation (unless the modulation is moving); used when
        // both turn out the same.
        double aheadPhase = -1.0;
        float aheadModulation = 0.0f;
        bool aheadLocated = false;
        DelayLine::ReadPoint aheadTank[2] {};
        // Longest run of frames that can be worked stage by stage: shorter than every delay
        // between a line's write and a later read of it (the shortest diffuser, 4.7 ms).
        int runLimit = 1;
    };

    // Frames of a plate run held on the stack at once.
    static constexpr int kPlateRunFrames = 128;

    // Sanitised values are a pure function of the given ones: redone only when those change
    // (bitwise), which is the exception once the host's smoothing has settled.
    template <std::size_t Count>
    void sanitise (const float* given) noexcept
    {
        if (givenValid && std::memcmp (given, lastGiven.data(), Count * sizeof (float)) == 0) [[likely]]
            return;
        std::memcpy (lastGiven.data(), given, Count * sizeof (float));
        givenValid = true;
        for (std::size_t k = 0; k < Count; ++k)
            params[k] = sanitisedValue (k, given[k]);
    }

    // The frame's values sanitised into params: clamped to the catalog range, a non-finite value
    // or a missing array giving the default. Done over a fixed batch of slots (the array always
    // holds 32): slots past the parameter count have limits and default 0, so they stay 0.
    void sanitiseFrameValues (const float* parameters) noexcept
    {
        const float* given = parameters != nullptr ? parameters : defaults.data();
        if (descriptor.parameterCount <= 8)
            sanitise<8> (given);
        else
            sanitise<tev::kMaxParameters> (given);
    }

    // Slot k's value held within its range; a non-finite one gives the default.
    float sanitisedValue (std::size_t k, float v) const noexcept
    {
        const float clamped = std::min (highest[k], lowest[k] < v ? v : lowest[k]);
        return std::fabs (v) <= std::numeric_limits<float>::max() ? clamped : defaults[k];
    }

    // Idle (time_idle.cpp): whether the model's own states (lines, filters, held samples) are
    // zero and its phases can be stepped over silence at these sanitised values.
    bool restsAt (const float* p) const noexcept;

    // Cycles of a phase stepped at rest by a large step (the bucket clock), each from one wrap
    // to the next: where one started, how far (down, up) its start may move with every sum
    // of the cycle rounding alike, the frames it takes and how far it moves its start. Kept for
    // one step value, filled as cycles are met.
    struct PhaseCycle
    {
        double start, down, up, moved;
        int64_t frames;
    };
    struct PhaseCycles
    {
        double step = 0.0;
        int count = 0;
        int next = 0;
        std::array<PhaseCycle, 8> known {};
    };
    double phaseAfterLargeSteps (double phase, double step, int64_t frames, PhaseCycles& cycles) noexcept;

    // Reverb front end (reverb_front_end.h).
    static ReverbControls reverbControls (int productId, const float* p) noexcept;
    float reverbFrontEnd (const ReverbControls& rc, float dryL, float dryR, float& xL, float& xR) noexcept;
    // reverbFrontEnd over `count` frames (fewer than the lines hold): frame j's predelayed input
    // in xL[j], xR[j] and its phase A in phase[j].
    float reverbFrontEndRun (const ReverbControls& rc, const float* dryL, const float* dryR, int count, float* xL, float* xR, double* phase) noexcept;
    double predelaySamples (float predelayMs) const noexcept;
    float dampingFor (float damping) noexcept;

    // Model groups, one file each.
    void preparePlate() noexcept;
    void locatePlateTanks (float modulation, DelayLine::ReadPoint (&at)[2]) const noexcept;
    void plateFrame (const float* p, float dryL, float dryR, float& wetL, float& wetR) noexcept;
    void updatePlateGains (float decay) noexcept;
    // Frames of the plate, mix included: count at most plate.runLimit, frame j's parameters at
    // rows + j * stride.
    void plateRun (float* left, float* right, int count, const float* rows, int stride) noexcept;
    // The plate's part of restSilence, after the lines moved on: its LFO and staged reads.
    void restPlate (int frames, float modulation) noexcept;
    void plateRowControls (const float* rows, int stride, int count, float* g, float* c, float* gain0, float* gain1,
                           float* modulation, float* width, float* mix, float* predelay) noexcept;

    // Reverbs (reverbs.cpp): the feedback delay network of 31, 34 and 40, the waveguides of 33,
    // the comb bank of 35.
    void networkFrame (const float* p, bool changed, float dryL, float dryR, float& wetL, float& wetR) noexcept;
    void networkDelays (const float* p, const ReverbControls& rc) noexcept;
    float shimmerTap (const float (&y)[8]) noexcept;
    template <int Model>
    void networkRunOf (float* left, float* right, int count) noexcept;
    void waveguideFrame (const float* p, bool changed, float dryL, float dryR, float& wetL, float& wetR) noexcept;
    void waveguideLoops (float tension, float decay) noexcept;
    void waveguideRun (float* left, float* right, int count) noexcept;
    void combBankFrame (const float* p, bool changed, float dryL, float dryR, float& wetL, float& wetR) noexcept;
    void combBankLoops (bool changed, const ReverbControls& rc) noexcept;
    void combBankRun (float* left, float* right, int count) noexcept;

    // Echoes (echoes.cpp), each after the echo front end.
    void echoFrontEnd() noexcept;
    void tapeEchoFrame (const float* p, bool changed, float dryL, float dryR, float& wetL, float& wetR) noexcept;
    void tapeEchoRun (float* left, float* right, int count) noexcept;
    void bucketEchoFrame (const float* p, bool changed, float dryL, float dryR, float& wetL, float& wetR) noexcept;
    void crossedEchoFrame (const float* p, bool changed, float dryL, float dryR, float& wetL, float& wetR) noexcept;
    void fourTapFrame (const float* p, bool changed, float dryL, float dryR, float& wetL, float& wetR) noexcept;

    // Modulated delays (modulation.cpp). The flanger replaces the dry pair by its delayed copy;
    // the rotor works a run at one set of values itself.
    void ensembleFrame (const float* p, bool changed, float dryL, float dryR, float& wetL, float& wetR) noexcept;
    void flangerFrame (const float* p, bool changed, float& dryL, float& dryR, float& wetL, float& wetR) noexcept;
    void rotorAfterClip (const float* p, bool changed, float x, float& wetL, float& wetR) noexcept;
    void rotorRun (float* left, float* right, int count) noexcept;
    void doublerFrame (const float* p, bool changed, float dryL, float dryR, float& wetL, float& wetR) noexcept;

    // Filter, amplitude and sideband models (filters_amplitude.cpp). The sideband shifter
    // replaces the dry pair by its delayed copy; it and the phaser work a run at one set of
    // values themselves.
    void phaserRun (float* left, float* right, int count) noexcept;
    void tremoloFrame (const float* p, bool changed, float dryL, float dryR, float& wetL, float& wetR) noexcept;
    void midSideFrame (const float* p, bool changed, float dryL, float dryR, float& wetL, float& wetR) noexcept;
    void sidebandRun (float* left, float* right, int count) noexcept;

    // Frames of every model but the plate at the sanitised values in params, mix included: the
    // model group's frame function over the frames in one loop (time_runs.h), by group file.
    void heldRun (float* left, float* right, int count) noexcept;
    void reverbRun (float* left, float* right, int count) noexcept;
    void echoRun (float* left, float* right, int count) noexcept;
    void modulationRun (float* left, float* right, int count) noexcept;
    void filtersAmplitudeRun (float* left, float* right, int count) noexcept;

    // Frames through one model's frame function, Frame (p, changed, dryL, dryR, wetL, wetR),
    // at the values in params: their derived values are checked on the first frame (changed),
    // the input sanitised and the wet signal mixed as processFrame does.
    template <auto Frame>
    void framesHeld (float* left, float* right, int count) noexcept;

    // True when a sanitised parameter differs (bitwise) from the values the derived set below
    // was computed for, or after prepare; then the caller recomputes what it derives. Asked
    // once a frame, or once for a run at one set of values.
    bool parametersChanged() noexcept
    {
        const std::size_t bytes = static_cast<std::size_t> (descriptor.parameterCount) * sizeof (float);
        if (derived.valid && std::memcmp (params.data(), derived.parameters.data(), bytes) == 0) [[likely]]
            return false;
        std::memcpy (derived.parameters.data(), params.data(), bytes);
        derived.valid = true;
        return true;
    }

    int id;
    tev::ModelDescriptor descriptor {};
    double rate = 48000.0;
    bool prepared = false;
    uint32_t latency = 0;
    std::array<DelayLine, kLineCount> lines {};
    std::array<float, 8> filters {};
    std::array<std::array<float, 12>, 2> phaserStates {};
    std::array<float, 2> phaserFeedback {};
    std::array<float, 2> phaserEnvelope {}; // input peak per channel, bounds the fed-back value
    std::array<float, 2> hold {};
    double phaseA = 0.0;
    double phaseB = 0.0;
    double rotorSpeed = 0.0;
    double clockPhase = 0.0;
    PhaseCycles clockCycles {};
    std::array<double, 2> voicePhase {};
    NoiseGenerator noise;
    // Hilbert histories, left and right interleaved and every frame stored twice (at the index
    // and 129 past it), so the 129 most recent frames always lie in one contiguous run.
    std::array<float, 4 * kHilbertTaps> hilbertHistory {};
    int32_t hilbertIndex = 0;
    std::array<float, kHilbertTaps> hilbert {};

    // Catalog limits of the model's slots, copied once for the per-frame sanitising.
    std::array<float, tev::kMaxParameters> lowest {}, highest {}, defaults {};
    // This frame's sanitised parameters; slots past the parameter count stay 0.
    std::array<float, tev::kMaxParameters> params {};
    std::array<float, tev::kMaxParameters> lastGiven {};
    bool givenValid = false;

    // Reverb front end: phase step and the damping coefficient, recomputed when damping changes.
    double reverbPhaseStep = 0.0;
    ParameterMemo dampingMemo;
    float dampingCoefficient = 0.0f;

    PlateState plate {};

    // What the reverb, echo and modulation models derive from their parameters through pow,
    // exp or sin (loop lengths, decay gains, filter coefficients, pitch ratios, levels): pure
    // functions of the sanitised parameters and the rate, redone only when one of those changes.
    struct Derived
    {
        std::array<float, tev::kMaxParameters> parameters {};
        bool valid = false;
        std::array<double, 8> length {};   // loop delays in samples
        std::array<float, 8> gain {};      // decay gains of those loops
        std::array<double, 8> clampedLength {}; // the loop delays through their lines' clamps
        std::array<double, 16> fixedDelay {}; // other delays fixed by the parameters, clamped
        std::array<double, 2> ratio {};    // pitch ratios of the shifters
        std::array<float, 6> voicePan {};  // ensemble voice positions
        // sin and cos of 2 pi times each LFO offset of the comb bank or the ensemble voices: the
        // offset sines follow from one evaluation at the phase by the angle sum.
        std::array<double, 8> offsetSine {}, offsetCosine {};
        bool offsetsReady = false;
        // The loop lengths and decay gains depend on these two only.
        ParameterMemo loopSize, loopDecay;
        float coefficient = 0.0f;          // one-pole coefficient of an echo, rotor or width model
        float level = 1.0f;                // output gain
        double clockRate = 0.0;            // bucket-brigade clock, Hz
        double glide = 0.0;                // rotor speed step, 1 - exp (-1 / (acceleration fs))
        float release = 0.0f;              // phaser input envelope, per frame
    };
    Derived derived {};
};
} // namespace tevsuite
