#pragma once
// Checks on the files named on the command line, before anything is read or written.

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace tevrender
{
// 'path' in quotes, as messages show it.
std::string quoted (const juce::File& file);

// Throws Failure unless the file exists and is a regular file (not a directory, pipe or device).
void requireRegularFile (const juce::File& file, const std::string& what);

// Throws Failure if writing `output` would replace one of the inputs: the same file under any
// name, through a symbolic link or a hard link.
void refuseOverwritingInputs (const juce::File& output, const std::vector<juce::File>& inputs);

// Throws Failure when the output cannot even be attempted: a directory, or a missing folder.
void requireWritableOutputPath (const juce::File& output);
} // namespace tevrender
