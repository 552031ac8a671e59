#pragma once
// Brings a product's processor into the state the command line asks for, in a host's order:
// preset, impulse response, parameter settings, bypass, then prepareToPlay.

#include "plugin/processor.h"
#include "tools/render/options.h"

#include <functional>

namespace tevrender
{
// Throws Failure for an unusable preset or impulse response and for bad --set values.
// `interrupted` (may be empty) is asked while the impulse response is read.
void setUpProcessor (tev::Processor& processor, const Options& options, double sampleRate,
                     const std::function<bool()>& interrupted = {});
} // namespace tevrender
