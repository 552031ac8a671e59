#pragma once
// Instrument family: eight MIDI-driven synthesizers, ids 55 to 62. The frame (voice pool and
// stealing, the monophonic note stack with legato and glide, envelopes, pitch, the engine LFO
// and the output stage) lives in instrument_engine.cpp; each group of voice renderers has its
// own file. The engine carries its tables inside itself (about 300 KB): allocate it once, on
// the heap.

#include "catalog/catalog.h"
#include "engines/dsp/primitives.h"

#include <array>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace tevsuite
{
class InstrumentEngine
{
public:
    static constexpr int kVoiceCount = 16;
    static constexpr int kWheelCount = 176;
    static constexpr int kTableLength = 1024;
    static constexpr uint32_t kNoiseSeed = 6464791u;

    struct Voice
    {
        int32_t note = -1;   // -1: free
        int32_t stage = 0;   // 0 idle, 1 attack, 2 decay, 3 sustain, 4 release
        int32_t drumType = 0;
        bool gate = false;
        int64_t age = 0;
        double pitch = 60.0; // MIDI note number, glides in the monophonic models
        double time = 0.0;   // seconds since the note started
        float velocity = 0.0f;
        float level = 0.0f;
        float feedback = 0.0f;
        float filterState1 = 0.0f;
        float filterState2 = 0.0f;
        float noiseFilter = 0.0f;
        double phase[6] {};
        // Exponential fades at this frame (57: the modulator's, 59: the four modes' and the
        // bark's, 60: the percussion's), stepped by a factor per frame and evaluated afresh every 64 frames and
        // after a parameter change (countdown 0: evaluate now).
        double fades[5] {};
        int32_t fadesCountdown = 0;
        // The frequency of the last pitch (pitch plus bend) and the corner and scale of the
        // last filter settings, kept while they repeat (a held note, a sustained level).
        double frequencyKey = -1.0e300;
        double frequency = 0.0;
        float cornerOctaves = -1.0e30f;
        float cornerCutoff = -1.0f;
        float cornerG = 0.0f;
        float cornerK = -1.0f;
        float cornerScale = 1.0f;
        // Equal-power gains of the last pan value.
        float panKey = 0.0f;
        float panLeft = 0.70710677f;
        float panRight = 0.70710677f;
        // Model 59: the four modes' frequencies and phase steps for the last frequency and
        // "inharmonic", kept while they repeat (a held note).
        double modeKeyFrequency = -1.0;
        float modeKeyInharmonic = -1.0f;
        double modeFrequency[4] {};
        double modeStep[4] {};
        // Model 59: sin and cos of 2 pi phase of modes 1 to 3, rotated frame by frame by those
        // of the step and evaluated afresh every 64 frames (countdown 0: evaluate now).
        double modeSine[3] {};
        double modeCosine[3] {};
        double rotationSine[3] {};
        double rotationCosine[3] {};
        int32_t rotationCountdown = 0;
        // Model 62: the phase step of the last drop and frequency, kept while they repeat.
        double dropKey = -1.0e300;
        double dropFrequencyKey = -1.0;
        double dropStep = 0.0;
        // Model 58: the phase step, mip levels and blend of the last frequency.
        double mipFrequency = -1.0;
        double wavetableStep = 0.0;
        int32_t mipLevel0 = 1;
        int32_t mipLevel1 = 2;
        float mipBlend = 0.0f;
    };

    explicit InstrumentEngine (int productId);
    // Too large to copy around (or onto a stack): built once, in place.
    InstrumentEngine (const InstrumentEngine&) = delete;
    InstrumentEngine& operator= (const InstrumentEngine&) = delete;

    // Adopts the rate (non-finite or below 8000 Hz: 48000) and returns to silence.
    void prepare (double sampleRate);
    // Writes the sum of the sounding voices; the incoming samples are ignored. Parameters may be
    // null (all defaults).
    void processFrame (float& left, float& right, const float* parameters) noexcept;
    // `frames` processFrame calls, frame j with the values at parameters + j * parameterStride
    // (stride 0: one row for the run, compared with the last values once); returns true.
    bool processRun (float* left, float* right, int frames, const float* parameters, int parameterStride) noexcept;
    // Idle: no voice sounds and the output smoothing is at zero, so a frame renders +0 and only
    // the LFO and the frame count move; restSilence moves them as `frames` such frames would.
    bool isIdle (const float* parameters) const noexcept;
    void restSilence (int frames, const float* parameters) noexcept;

    void noteOn (int note, float velocity) noexcept;
    void noteOff (int note) noexcept;
    void allNotesOff() noexcept;
    void setPitchBend (double semitones) noexcept;

    int productId() const noexcept { return id; }
    const tev::ModelDescriptor& model() const noexcept { return descriptor; }
    double pitchBendSemitones() const noexcept { return pitchBend; }
    double sampleRate() const noexcept { return rate; }
    double lfoPhase() const noexcept { return lfo; }
    // A voice holds this key (its gate is set).
    bool isNoteOn (int note) const noexcept;
    // Voices whose key is held.
    int soundingNotes() const noexcept;
    // Voices sounding, held or releasing.
    int activeVoices() const noexcept { return std::popcount (activeMask); }
    const Voice& voice (int index) const noexcept { return voices[static_cast<std::size_t> (index)]; }

    // Drum type of a MIDI note for the kit (-1: no sound).
    static int drumTypeOf (int note) noexcept;
    // Model 58's bank: family 0..2, table 0..2, level 0..7, sample 0..1024.
    float wavetableSample (int family, int table, int level, int n) const noexcept
    {
        return wavetables[static_cast<std::size_t> (((family * 3 + table) * 8 + level) * (kTableLength + 1) + n)];
    }
    double tonewheelFrequency (int wheel) const noexcept { return wheelFrequency[static_cast<std::size_t> (wheel)]; }
    // Phase of a tonewheel at the current frame, in cycles.
    double tonewheelPhase (int wheel) const noexcept;

private:
    // What the renderers need beyond the sanitised parameters: values that depend only on the
    // parameters (recomputed when one changes) and on the LFO (every frame).
    struct FrameValues
    {
        float attackStep = 0.0f;
        float decayCoefficient = 0.0f;
        float releaseCoefficient = 0.0f;
        double glideCoefficient = 1.0; // 1: no glide
        float outputGain = 0.0f;
        // 55: oscillator detune ratio and this frame's vibrato factor.
        double detuneRatio = 1.0;
        double vibrato = 1.0;
        // 58: corner coefficient, table and position picks for this frame.
        float filterG = 0.0f;
        float filterK = 2.0f;
        float filterScale = 1.0f;
        int family0 = 0;
        float familyBlend = 0.0f;
        int table0 = 0;
        float tableBlend = 0.0f;
        // 57, 59 and 60: per-frame factors of the voices' fades; 59: tremolo gain; 60: drawbar
        // gains and the rotary pan gains.
        float tremolo = 1.0f;
        double fadeStep[5] {};
        std::array<float, 9> drawbarGain {};
        float panLeft = 0.70710677f;
        float panRight = 0.70710677f;
        // 61: kit pitch, length scale, noise low-pass coefficient.
        double kitPitch = 1.0;
        float lengthScale = 1.0f;
        float noiseCoefficient = 0.0f;
        // 62: the elapsed drop times (t / "dropdecay") from which "drop" e^(-t / "dropdecay")
        // no longer moves the pitch: below a quarter ulp of the tune in semitones, or (tune 0)
        // too small for 2^(drop / 12) to leave 1.
        double dropSettled = 0.0;
    };

    struct VoiceOutput
    {
        float sample;
        float pan;
    };

    // Equal-power pan gains.
    static float panGainLeft (float p) noexcept { return std::sqrt ((1.0f - p) * 0.5f); }
    static float panGainRight (float p) noexcept { return std::sqrt ((1.0f + p) * 0.5f); }
    void sanitise (const float* given) noexcept;
    // A voice's envelope over one frame; false: the release has ended (free the voice). Takes a
    // Voice, or a copy of its stage and level that a run keeps in registers.
    struct Envelope
    {
        int32_t stage;
        float level;
    };
    template <typename State>
    bool stepEnvelope (State& v, float sustain) noexcept;
    // The voice's frequency in Hz for its pitch and the bend, capped at 0.44 fs.
    double frequencyOf (Voice& v) noexcept;
    // Adds a rendered voice to a frame's sums: level, velocity, equal-power pan; then its clock.
    void mixVoice (Voice& v, VoiceOutput out, float& outL, float& outR) noexcept;
    // The equal-power gains mixVoice gives a voice's pan value (kept in the voice while it repeats).
    static void panGainsOf (Voice& v, float pan, float& gainLeft, float& gainRight) noexcept;
    // renderFrame over a run, frame j with the values at rows + j * stride.
    void renderFrames (float* left, float* right, int frames, const float* rows, int stride) noexcept;
    // Models 55 and 58 over a run of one row of values (at most kVoiceRunFrames frames), the
    // same floats as frame by frame; 58: the frames' LFO values first, then voice by voice.
    static constexpr int kVoiceRunFrames = 64;
    void voicesRun (float* left, float* right, int count, const float* given) noexcept;
    // Model 55 over such a run: the voices in pairs of lanes (as they come, the last alone), each
    // pair's envelopes, corners and oscillators through the run stage by stage, then the filters
    // of all pairs frame by frame, mixed in voice order; voices whose release ends are freed at
    // the end of the run.
    struct SubtractivePair;
    void subtractiveRun (float* left, float* right, int count, const float* given) noexcept;
    // The envelopes (and clocks) of the pairs' voices through the run, then the other stages of
    // one pair with the frames' vibrato factors.
    void subtractiveEnvelopes (SubtractivePair* pairs, int pairCount, int count) noexcept;
    void subtractiveLanes (SubtractivePair& pair, const double* vibrato, int count) noexcept;
    // processFrame; `checked` is true once this run's values went through sanitise.
    void renderFrame (float& left, float& right, const float* given, bool& checked) noexcept;
    void deriveFromParameters() noexcept;
    void advanceLfo (const float* given) noexcept;
    void startVoice (int index, int note, float velocity) noexcept;
    void freeVoice (int index) noexcept;
    int allocateVoice (int note) const noexcept;
    void releaseNote (int note) noexcept;

    // Voice renderers, one file per model group; f is the voice's frequency in Hz.
    VoiceOutput subtractiveVoice (Voice& v, double f) noexcept;   // 55
    VoiceOutput leadVoice (Voice& v, double f) noexcept;          // 56
    VoiceOutput dropBassVoice (Voice& v, double f) noexcept;      // 62
    // 62's pieces: the phase step of a frame (the drop at the voice's clock, kept while it and
    // the frequency repeat), and the sample of a heard frame from its two sub-steps' phases and
    // noise values at the voice's clock.
    double dropStep (Voice& v, double f) noexcept;
    float dropSample (double first, double second, float noise0, float noise1, double time) const noexcept;
    // Model 62 over a run of one row of values with its voice sounding.
    void dropBassRun (float* left, float* right, int count, const float* given) noexcept;
    VoiceOutput wavetableVoice (Voice& v, double f) noexcept;     // 58
    VoiceOutput organVoice (Voice& v) noexcept;                   // 60
    float drumVoice (Voice& v) noexcept;                           // 61: may free the voice
    // 57 and 59 render several voices at once, in 1, 2 or 4 lanes, so that the long chains of
    // sines of different voices overlap.
    template <int Lanes>
    void fmVoices (Voice* const (&v)[Lanes], const double (&f)[Lanes], VoiceOutput (&out)[Lanes]) noexcept;
    template <int Lanes>
    void tineVoices (Voice* const (&v)[Lanes], const double (&f)[Lanes], VoiceOutput (&out)[Lanes]) noexcept;
    template <int Lanes>
    void renderLanes (const int* indices, const double* frequencies, VoiceOutput* out) noexcept;
    // Model 59's pieces: the modes' frequencies and steps for a frequency (kept while it and
    // "inharmonic" repeat), two voices' state in lanes, and one frame of pairs of voices.
    struct TinePair;
    void tineModes (Voice& voice, double f) noexcept;
    void loadTinePair (TinePair& pair, Voice& a, Voice& b) const noexcept;
    void storeTinePair (const TinePair& pair, int lanes) noexcept;
    template <int Pairs>
    void tineStep (TinePair (&pairs)[Pairs], float (&sample)[2 * Pairs]) noexcept;
    // Model 59 over a run of one row of values with voices sounding, pair by pair through the
    // stretches between the ends of releases.
    void tineRun (float* left, float* right, int count, const float* given) noexcept;
    // Model 57 over a run of one row of values with voices sounding, four voices at a time
    // through the run in wide lanes (the rest frame by frame); only where hasWideLanes().
    void fmRun (float* left, float* right, int count, const float* given) noexcept;
    void buildWavetables() noexcept;
    void fillWheelSteps() noexcept;
    // Evaluates the wheels this frame's voices will read.
    void prepareWheels() noexcept;
    // Lists them afresh and evaluates their sines directly.
    void planWheels() noexcept;
    void wavetableFrameValues() noexcept;

    int id;
    double rate = 48000.0;
    double pitchBend = 0.0;
    double lfo = 0.0;
    bool prepared = false;
    int64_t noteClock = 0;
    uint32_t noiseState = kNoiseSeed; // xorshift32 of 61 and 62
    std::array<Voice, kVoiceCount> voices {};
    uint32_t activeMask = 0; // bit i: voice i has a note
    std::array<int64_t, 128> heldStamp {};
    std::array<float, 128> heldVelocity {};
    tev::ModelDescriptor descriptor {};
    std::array<float, tev::kMaxParameters> defaults {}, lowest {}, highest {};

    // This frame's sanitised parameters and the given values they came from.
    std::array<float, tev::kMaxParameters> params {};
    std::array<float, tev::kMaxParameters> lastGiven {};
    bool parametersValid = false;
    FrameValues frame {};
    int lfoRateSlot = -1;
    ParameterMemo lfoRateMemo;
    double lfoStep = 0.0;

    // Model 58: 3 families x 3 tables x 8 levels x 1025 samples, built at construction (the bank
    // does not depend on the rate).
    std::array<float, 3 * 3 * 8 * (kTableLength + 1)> wavetables {};
    // The last warp of the scan position (position, warp parameter, its exponent, result), kept
    // while they repeat: std::pow only when either moved, std::exp2 when the warp did.
    float warpPosition = -1.0f;
    float warpAmount = -1.0f;
    float warpExponent = 1.0f;
    float warpedPosition = 0.0f;

    // Model 60: the tonewheels. Each phase is a 64-bit fraction of a cycle, so the phase at
    // any frame is the anchor phase plus the frames since the anchor times the step, exactly as
    // if stepped frame by frame: a wheel is computed only when a voice reads it, and silent
    // frames cost nothing. The anchor moves when the steps change (pitch bend).
    std::array<uint64_t, kWheelCount> wheelAnchorPhase {};
    std::array<uint64_t, kWheelCount> wheelStep {};
    std::array<double, kWheelCount> wheelFrequency {};
    std::array<bool, kWheelCount> wheelAudible {};
    std::array<float, kWheelCount> wheelValue {};
    std::array<uint64_t, kWheelCount> wheelStamp {};
    // The wheels this frame's voices read (in the order first asked for) and
    // the sine and cosine of their phases, kept while the voices and settings stay: from one
    // frame to the next each pair is turned by that of its wheel's step, and every 64 frames,
    // after a frame without voices, or once the epoch moved (a voice started or ended, a
    // parameter or the steps changed) the list is made again and its sines evaluated afresh.
    struct WheelPlan
    {
        int count = 0;
        int32_t countdown = 0;
        uint64_t epoch = 0;
        uint64_t frame = 0;
        std::array<int, kVoiceCount * 11> wheel {};
        alignas (16) std::array<double, kVoiceCount * 11> sine {};
        alignas (16) std::array<double, kVoiceCount * 11> cosine {};
        alignas (16) std::array<double, kVoiceCount * 11> stepSine {};
        alignas (16) std::array<double, kVoiceCount * 11> stepCosine {};
    };
    WheelPlan wheelPlan {};
    uint64_t wheelEpoch = 1;
    uint64_t frameCount = 0;   // frames since prepare
    uint64_t wheelAnchorFrame = 0;
    bool wheelStepsStale = true;

    // Output smoothers of 57 and 62.
    std::array<float, 2> smoothing {};
};

// The frame's per-voice steps, inline for the renderers of runs in the model files.
template <typename State>
inline bool InstrumentEngine::stepEnvelope (State& v, float sustain) noexcept
{
    switch (v.stage)
    {
        case 1:
            v.level += frame.attackStep;
            if (v.level >= 1.0f)
            {
                v.level = 1.0f;
                v.stage = 2;
            }
            break;
        case 2:
            v.level += (sustain - v.level) * frame.decayCoefficient;
            if (std::fabs (v.level - sustain) < 1e-5f)
            {
                v.level = sustain;
                v.stage = 3;
            }
            break;
        case 3: v.level = sustain; break;
        default:
            v.level = frame.releaseCoefficient * v.level;
            if (v.level < 1e-5f)
                return false;
            break;
    }
    return true;
}

inline double InstrumentEngine::frequencyOf (Voice& v) noexcept
{
    const double key = v.pitch + pitchBend;
    if (key != v.frequencyKey)
    {
        v.frequencyKey = key;
        v.frequency = std::min (440.0 * twoToThe ((key - 69.0) / 12.0), 0.44 * rate);
    }
    return v.frequency;
}

inline void InstrumentEngine::mixVoice (Voice& v, VoiceOutput out, float& outL, float& outR) noexcept
{
    const float y = out.sample * v.level * v.velocity;
    if (id == 60)
    {
        outL += frame.panLeft * y;
        outR += frame.panRight * y;
    }
    else
    {
        float gainLeft, gainRight;
        panGainsOf (v, out.pan, gainLeft, gainRight);
        outL += gainLeft * y;
        outR += gainRight * y;
    }
    v.time += 1.0 / rate;
}

inline void InstrumentEngine::panGainsOf (Voice& v, float pan, float& gainLeft, float& gainRight) noexcept
{
    if (pan == 0.0f)
    {
        gainLeft = 0.70710677f;
        gainRight = 0.70710677f;
        return;
    }
    if (pan != v.panKey)
    {
        v.panKey = pan;
        v.panLeft = panGainLeft (pan);
        v.panRight = panGainRight (pan);
    }
    gainLeft = v.panLeft;
    gainRight = v.panRight;
}
} // namespace tevsuite
