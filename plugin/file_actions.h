#pragma once
// What the editor's SAVE, LOAD and LOAD IR buttons do with the chosen file. Each function takes
// the file, so that the behaviour can be exercised without a dialog; the dialogs only call them
// and show the outcome's message box when it failed.

#include "plugin/processor.h"

#include <functional>

namespace tev
{
struct FileActionOutcome
{
    bool failed = false;   // true: show a warning box with title and message
    juce::String title;
    juce::String message;
    juce::String reason;   // what was wrong with the file, worded to follow its name (import only)
};

// Writes the state blob to the chosen file with its extension replaced by ".tevpreset".
FileActionOutcome savePreset (Processor& processor, const juce::File& chosen);
// Restores a preset of this product; an unreadable file does nothing and reports nothing.
FileActionOutcome loadPreset (Processor& processor, const juce::File& file);
// Imports a WAV, AIFF or FLAC impulse response for the cabinet model. `shouldStop` (may be
// empty) is asked during long reads; true makes the import fail without changing anything.
FileActionOutcome importImpulseResponse (Processor& processor, const juce::File& file,
                                         const std::function<bool()>& shouldStop = {});
} // namespace tev
