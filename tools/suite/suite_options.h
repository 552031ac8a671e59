#pragma once
// The Tev Suite app's command line: which model to open first.

#include <optional>
#include <string>
#include <vector>

namespace tevsuiteapp
{
struct SuiteOptions
{
    std::optional<int> productId;   // absent: the model opened last, else the plate (32)
    bool help = false;
    bool version = false;
    std::string problem;    // not empty: the command line is wrong, and this says why
};

// --product N (a catalog model, 2 to 62), --help, --version.
SuiteOptions parseSuiteOptions (const std::vector<std::string>& arguments);

std::string suiteHelpText();
} // namespace tevsuiteapp
