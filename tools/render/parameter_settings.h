#pragma once
// --set ID=VALUE checked against the product's catalog entry and applied as a host would.

#include "plugin/processor.h"
#include "tools/render/options.h"

#include <string>
#include <vector>

namespace tevrender
{
// Throws Failure for an unknown id or a value outside the parameter's range.
void applySettings (tev::Processor& processor, const std::vector<ParameterSetting>& settings);

// "decay 0.15 to 12 s, diffusion 0 to 0.8, ...": every parameter of the model with its range.
std::string parameterRanges (const tev::ModelDescriptor& descriptor);
} // namespace tevrender
