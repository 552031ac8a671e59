#pragma once
// Colour family (ids 21 to 30 and 49 to 54): tape, saturation, degradation, voice, amplifiers,
// cabinet and pitch. One stereo frame per call, in place. The frame (input, time, dispatch,
// output stage) lives in colour_engine.cpp; each model group has its own file.

#include "engines/colour/colour_shaping.h"
#include "engines/dsp/dc_blocker.h"
#include "engines/dsp/delay_line.h"
#include "engines/dsp/partitioned_convolution.h"
#include "engines/dsp/xorshift_noise.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tevsuite
{
class ColourEngine
{
public:
    static constexpr int kMaxImpulseLength = 2048;
    static constexpr int kAnalysisRing = 1024;
    static constexpr int kAnalysisWindow = 512;

    explicit ColourEngine (int productId);

    // Adopts the rate as given, sizes the lines, returns to silence; builds the procedural
    // cabinet while no response is stored. Allocates.
    void prepare (double sampleRate);

    // parameters: the model's plain values. Values inside the catalog ranges are used as they
    // come; a value outside is held at the range's end, a non-finite one counts as the default.
    // Not null.
    void processFrame (float& left, float& right, const float* parameters) noexcept;

    // Renders `frames` frames in place, the same samples as that many processFrame calls; frame
    // j's parameter values start at parameters + j * parameterStride (stride 0: the same values
    // for every frame). Every model works a run stage by stage over every frame of it where its
    // parameters hold. An id without a colour model
    // returns false and touches nothing.
    bool processRun (float* left, float* right, int frames, const float* parameters, int parameterStride) noexcept;

    int latencySamples() const noexcept { return latency; }

    // The saturators and preamps without noise rest once every filter, shaper and DC blocker
    // state is exactly zero and their curve gives 0 at zero input at these values (no offset or
    // bias left over): silence then keeps them so. The cabinet rests once its convolution, its
    // filters and its reflection lines hold only zeros. The other models never say so.
    bool isIdle (const float* parameters) const noexcept;

    // While it rests: moves on what moves with every frame (the cabinet's convolution positions
    // and line indices) as `frames` frames of silence would, rendering nothing.
    void restSilence (int frames) noexcept;

    // Keeps at most the first 2048 samples; an empty response installs a unit impulse.
    // Clears the convolution history. Allocates: never call it while audio runs.
    void setImpulseResponse (const std::vector<float>& impulse);
    const std::vector<float>& impulseResponse() const noexcept { return impulse; }

    int productId() const noexcept { return id; }
    int parameterCount() const noexcept { return parameters; }
    double sampleRate() const noexcept { return fs; }
    // Pitch models: the last detected frequency (0: none) and the smoothed ratios.
    float detectedFrequency() const noexcept { return detected; }
    float correctionRatio() const noexcept { return ratio; }
    float voiceRatio (int voice) const noexcept { return voiceRatios[static_cast<std::size_t> (voice & 1)]; }

    // Nearest note of the key (0..11, rounded) and scale (0 chromatic, 1 major, else minor)
    // to a fractional note; on equal distance the lower one.
    static double quantiseNote (double note, float key, float scale) noexcept;

private:
    struct Channel
    {
        float first = 0.0f;  // first one-pole state
        float second = 0.0f; // second one-pole state
        float post = 0.0f;   // post-filter state
        colour::OversampledShaper shaper;
        DcBlocker dc;
        float held = 0.0f;   // Grit Atelier's sample and hold
        DelayLine tape, pitch, reflections;
    };

    // Longest run a model works stage by stage (its stack buffers).
    static constexpr int kRunFrames = colour::OversampledShaper::kRunFrames;

    // The frames of one run handed to a model, per channel: the sanitised input x, the dry pair
    // (models with a latency replace it by the delayed input) and the wet pair the model writes;
    // time holds each frame's running time.
    struct Frames
    {
        int count;
        const float* x[2];
        float* dry[2];
        float* wet[2];
        const double* time;
    };

    // A run through two lines of one length and write index, each frame writing its input
    // before it reads: every read sits at least one sample behind the write index, so the run's
    // writes go first and each frame's reads are located from the write index that frame had.
    // Writes the input, reads the dry pair at `delay` (the line's delay, clamped) for every frame
    // and returns the write index of frame 0's reads.
    static int32_t writeLines (DelayLine& left, DelayLine& right, const Frames& f, double delay) noexcept;

    // The model over every frame of a run with the same parameters.
    void modelRun (const float* p, const Frames& f) noexcept;
    void tapeRun (const float* p, const Frames& f) noexcept;
    void saturationRun (const float* p, const Frames& f) noexcept;
    void preampRun (const float* p, const Frames& f) noexcept;
    void cabinetRun (const float* p, const Frames& f) noexcept;
    void pitchRun (const float* p, const Frames& f) noexcept;
    void vocalRun (const float* p, const Frames& f) noexcept;
    void degradationRun (const float* p, const Frames& f) noexcept;
    bool cabinetIsSilent() const noexcept;


    // The output stage's gain for the output level (dB), worked out again only when it moves.
    float outputGainOf (float dB) noexcept;
    ParameterMemo outputGainMemo;
    float outputGain = 1.0f;

    // One frame with the parameters already clamped.
    void renderFrame (float& left, float& right, const float* p) noexcept;

    // The values the models read: each held within its range, a non-finite one the default.
    std::array<float, 8> clampedParameters (const float* values) const noexcept;
    // `count` frames with parameters held (count at most kRunFrames), stage by stage.
    void renderRun (float* left, float* right, int count, const float* values) noexcept;

    void analysePitch() noexcept;
    void buildProceduralCabinet();
    // Back to the prepared silence of every filter, shaper, envelope and pitch state (the
    // lines keep their input): after a frame whose result was not finite.
    void resetModelStates() noexcept;

    int id;
    int parameters = 0;
    std::array<float, 8> defaults {}, minimums {}, maximums {};
    double fs = 48000.0;
    bool prepared = false;
    int latency = 0;
    double time = 0.0;
    double holdPhase = 0.0;
    XorshiftNoise noise;
    std::array<Channel, 2> channels;
    float envelope = 0.0f;
    float envelopeAttack = 0.0f, envelopeRelease = 0.0f;
    // Lark Porch's filter coefficients and band gains and the clarity, weight and body they were
    // worked out for (invalid after prepare).
    struct VocalControls
    {
        std::array<float, 3> inputs {};
        bool valid = false;
        float body = 0.0f, clarityCorner = 0.0f, weight = 0.0f, clarity = 0.0f;
    };
    VocalControls vocalControls {};

    // Pitch analysis: a doubled ring (each sample written twice) keeps the newest 1024
    // decimated samples contiguous.
    std::vector<float> analysisRing;
    int analysisWrite = 0;
    int decimation = 1;
    int decimationCounter = 0;
    int hopCounter = 0;
    float detected = 0.0f;
    double detectedNote = 0.0;
    float ratio = 1.0f;
    double shifterPhase = 0.0;
    std::array<double, 2> voicePhases {};
    std::array<float, 2> voiceRatios { 1.0f, 1.0f };
    float voiceGlide = 0.0f; // the voice ratios' 20 ms glide coefficient at this rate

    // A target ratio and what it was computed from: the note to snap, key, scale and the
    // amount or interval; recomputed only when one of them changes.
    struct TargetMemo
    {
        double note = 0.0;
        std::array<float, 3> inputs {};
        float ratio = 1.0f;
        bool valid = false;
    };
    std::array<TargetMemo, 3> targets {}; // correction, voice 1, voice 2
    float retuneMs = 0.0f;
    float retuneCoefficient = 1.0f;

    std::vector<float> impulse;  // the installed response, else the procedural cabinet
    bool impulseInstalled = false;
    PartitionedConvolution convolution;
};
} // namespace tevsuite
