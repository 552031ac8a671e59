#pragma once
// What the editor's SAVE, LOAD and LOAD IR buttons do with the chosen file. Each function takes
// the file, so that the behaviour can be exercised without a dialog; the dialogs only call them
// and show the outcome's message box when it failed.

#include "plugin/processor.h"

namespace tev
{
struct FileActionOutcome
{
    bool failed = false;   // true: show a warning box with title and message
    juce::String title;
    juce::String message;
};

// Writes the state blob to the chosen file with its extension replaced by ".tevpreset".
FileActionOutcome savePreset (Processor& processor, const juce::File& chosen);
// Restores a preset of this product; an unreadable file does nothing and reports nothing.
FileActionOutcome loadPreset (Processor& processor, const juce::File& file);
// Imports a WAV, AIFF or FLAC impulse response for the cabinet model.
FileActionOutcome importImpulseResponse (Processor& processor, const juce::File& file);
} // namespace tev
