#pragma once
// A FLAC input decoded once in full before the render: JUCE's FLAC reader fills whatever a cut
// or corrupt file cannot deliver with silence and reports success.

#include <juce_core/juce_core.h>

namespace tevrender
{
// Throws Failure unless every frame decodes, the frame count matches the stream header and the
// audio matches the MD5 signature the encoder stored.
void requireIntactFlac (const juce::File& file);
} // namespace tevrender
