#pragma once
// Reading and replacing the Turtle files of a built LV2 bundle, for the tools that edit them
// after JUCE's LV2 helper.

#include <filesystem>
#include <optional>
#include <string>

namespace tev
{
// The whole file, or nothing when it cannot be read.
std::optional<std::string> readTtlFile (const std::filesystem::path& path);

// Writes beside the file and renames over it, so that a failed run leaves the old file whole.
// False with a one-line `error` when it cannot.
bool replaceTtlFile (const std::filesystem::path& path, const std::string& text, std::string& error);
} // namespace tev
