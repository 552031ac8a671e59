// Voices of the drum kit (61): kick, snare, clap, hats, toms, cymbal and bell by General MIDI
// note, each ending by itself.

#include "engines/instrument/instrument_engine.h"
#include "engines/instrument/voice_parts.h"

#include <cmath>

namespace tevsuite
{
using namespace voiceparts;

float InstrumentEngine::drumVoice (Voice& v) noexcept
{
    const float* p = params.data();
    const double t = v.time;
    const double kp = frame.kitPitch;
    const double len = frame.lengthScale;
    const double limit = 0.45 * rate;
    auto envelope = [t] (double tau) { return exponential (-t / tau); };
    // A sine read before its phase advances.
    auto oscillator = [&] (int k, double frequency) {
        const float y = static_cast<float> (oscillatorSine (v.phase[k]));
        advance (v.phase[k], std::min (frequency, limit) / rate);
        return y;
    };

    // Every drum voice draws one noise value per frame; n - nf is the high-passed noise.
    const float n = nextNoise (noiseState);
    v.noiseFilter = flushTiny (v.noiseFilter + frame.noiseCoefficient * (n - v.noiseFilter));
    const float nf = v.noiseFilter;

    float out = 0.0f;
    switch (v.drumType)
    {
        case 0: // kick: a sine falling from 173 Hz to 48 Hz, with a noise click
        {
            const float y0 = oscillator (0, kp * (envelope (0.025) * 125.0 + 48.0));
            out = (static_cast<float> (envelope (0.65 * len)) * (p[3] * 0.8f + 0.2f) * y0
                   + static_cast<float> (envelope (0.008)) * n * p[6] * 0.18f)
                  * p[7];
            break;
        }
        case 1: // snare: two shell modes and low-passed noise
        {
            const float y0 = oscillator (0, 180.0 * kp);
            const float y1 = oscillator (1, 330.0 * kp);
            out = ((y1 * 0.2f + y0 * p[3]) * static_cast<float> (envelope (0.17 * len))
                   + static_cast<float> (envelope (0.32 * len)) * (p[6] + 0.3f) * nf)
                  * p[8];
            break;
        }
        case 2:
        case 3:
        case 6: // hats and cymbal: six inharmonic sines multiplied, plus high-passed noise
        {
            constexpr double ratios[6] = { 1.0, 1.342, 1.791, 2.137, 2.641, 3.173 };
            const double base = (v.drumType == 6 ? 1290.0 : 3700.0) * kp;
            float product = 1.0f;
            for (int k = 0; k < 6; ++k)
                product *= oscillator (k, base * ratios[k]);
            const double tau = v.drumType == 2 ? 0.09 : v.drumType == 3 ? 0.65 : 1.5;
            const float level = v.drumType == 6 ? p[12] : p[9];
            out = static_cast<float> (envelope (tau * len)) * (product + product + (n - nf) * 0.6f) * level;
            break;
        }
        case 4: // clap: three bursts 11 and 12 ms apart over a short room
        {
            double bursts = envelope (0.005);
            if (t >= 0.011)
                bursts += exponential (-(t - 0.011) / 0.005);
            if (t >= 0.023)
                bursts += exponential (-(t - 0.023) / 0.005);
            out = static_cast<float> (envelope (0.25 * len) * 0.4 + bursts) * (n - nf) * p[10];
            break;
        }
        case 5: // tom: three semitones above its note, with a short downward sweep
        {
            const double ft = 440.0 * twoToThe ((v.note + 3 - 69) / 12.0) * kp * (envelope (0.02) * 0.4 + 1.0);
            const float y0 = oscillator (0, ft);
            const float y1 = oscillator (1, 1.59 * ft);
            out = static_cast<float> (envelope (0.55 * len)) * (y1 * 0.2f + (p[3] * 0.8f + 0.2f) * y0) * p[11];
            break;
        }
        default: // 7, bell: three partials, two of them ring-modulated
        {
            const float y0 = oscillator (0, 540.0 * kp);
            const float y1 = oscillator (1, 800.0 * kp);
            const float y2 = oscillator (2, 1130.0 * kp);
            out = (y2 * 0.2f + y1 * y0) * static_cast<float> (envelope (0.25 * len)) * p[12];
            break;
        }
    }

    // The voice ends once the longest decay has faded; its velocity becomes 0 with it.
    if (t > std::max (0.1, 15.0 * len))
        v = Voice {};

    // "attack" fades the hit in.
    const double fade = t / static_cast<double> (p[1]);
    if (fade < 1.0)
        out *= static_cast<float> (fade);
    return out;
}
} // namespace tevsuite
