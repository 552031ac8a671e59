#pragma once
// One render from the command line: opens the sources, sets up the processor, runs the blocks
// and writes the output file.

#include "tools/render/options.h"

#include <functional>
#include <string>

namespace tevrender
{
// Throws Failure on any problem, leaving no output file behind. `interrupted` is asked after
// every block and during every long read; once it answers true the render ends with
// interruption(). Returns a one-line summary of what was written.
std::string runRender (const Options& options, const std::function<bool()>& interrupted);
} // namespace tevrender
