#pragma once
// What the editor's SAVE, LOAD and LOAD IR buttons do with the chosen file. Each function takes
// the file, so that the behaviour can be exercised without a dialog; the dialogs only call them
// and show the outcome's message box when it failed.

#include "plugin/processor.h"

#include <functional>
#include <vector>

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
// Whether the bytes are a preset of the product: a state blob that the state reader takes, with
// the root TevState and the product's id. LOAD, the preset bar's list and tev-render ask this.
bool isPresetOf (int productId, const void* data, size_t size);

// The user's preset files of one product in a folder, as the preset bar lists them: every
// *.tevpreset directly in it that isPresetOf accepts, sorted by name. A missing or unreadable
// folder gives none; broken, foreign and oversized files are counted, not listed; at most
// kMaxListed files are read, so that a huge folder cannot stall the menu.
struct UserPresetList
{
    static constexpr int kMaxListed = 256;
    static constexpr juce::int64 kMaxFileBytes = 64 * 1024; // four times a preset with a full cabinet response

    juce::File folder;
    bool folderReadable = false;
    std::vector<juce::File> files;
    int skipped = 0;   // broken, foreign, oversized or unreadable files
    bool truncated = false;
};

UserPresetList listUserPresets (int productId, const juce::File& folder);

// The folder SAVE's dialog opens in, where the bar looks for the user's presets.
juce::File userPresetFolder();

// Imports a WAV, AIFF or FLAC impulse response for the cabinet model. `shouldStop` (may be
// empty) is asked during long reads; true makes the import fail without changing anything.
FileActionOutcome importImpulseResponse (Processor& processor, const juce::File& file,
                                         const std::function<bool()>& shouldStop = {});
} // namespace tev
