#pragma once
// Instrument family (ids 55 and above). Until its voices are built the engine keeps its id,
// descriptor, pitch bend and the set of sounding notes, and renders silence.

#include "catalog/catalog.h"

#include <bitset>

namespace tevsuite
{
class InstrumentEngine
{
public:
    explicit InstrumentEngine (int productId);

    void prepare (double sampleRate);
    void processFrame (float& left, float& right, const float* parameters);

    void noteOn (int note, float velocity);
    void noteOff (int note);
    void allNotesOff();
    void setPitchBend (double semitones) { pitchBend = semitones; }

    int productId() const { return id; }
    const tev::ModelDescriptor& model() const { return descriptor; }
    double pitchBendSemitones() const { return pitchBend; }
    bool isNoteOn (int note) const { return note >= 0 && note < 128 && sounding.test (static_cast<std::size_t> (note)); }
    int soundingNotes() const { return static_cast<int> (sounding.count()); }

private:
    int id;
    tev::ModelDescriptor descriptor {};
    double sampleRate = 48000.0;
    double pitchBend = 0.0;
    std::bitset<128> sounding;
};
} // namespace tevsuite
