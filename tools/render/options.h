#pragma once
// tev-render's command line: what to do, with which product, files and settings.

#include <juce_core/juce_core.h>

#include <optional>
#include <string>
#include <vector>

namespace tevrender
{
enum class Command
{
    render,
    list,
    describe,
    presets,
    presetsPage,
    manual,
    help,
    version
};

// One --set ID=VALUE, in the parameter's plain unit; checked against the catalog later, when
// the processor of the product exists.
struct ParameterSetting
{
    std::string id;
    double value = 0.0;
};

struct Options
{
    Command command = Command::render;
    int productId = 0;
    bool json = false;

    // render
    std::optional<juce::File> input;    // absent with --demo and for instruments
    juce::File output;                  // with --manual: the folder of the pages
    std::optional<juce::File> preset, impulse, midi;
    std::optional<int> program;          // --preset NAME of a factory preset: the program index
    std::vector<ParameterSetting> settings;
    bool bypass = false;
    bool demo = false;
    int blockSize = 512;
    int bits = 32;                       // 32: float; 24 and 16: integer PCM
    std::optional<double> tailSeconds;   // absent: the product's own tail length
    double sampleRate = 48000.0;         // only for renders without an input file
};

constexpr int kMinBlock = 1, kMaxBlock = 65536;
constexpr double kMinRate = 8000.0, kMaxRate = 384000.0;
constexpr double kMaxTailSeconds = 600.0;

// Throws Failure (exit code 2) for anything the command line alone shows to be wrong.
Options parseArguments (const std::vector<std::string>& arguments, int defaultProductId);

// Strict numbers: the whole text must be the number.
std::optional<int> parseInteger (const std::string& text);
std::optional<double> parseNumber (const std::string& text);
} // namespace tevrender
