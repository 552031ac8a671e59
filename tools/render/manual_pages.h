#pragma once
// --manual DIR: the manual's pages, one per model and an index, written from the catalog so
// that they always say what the products do (docs/models/, tools/make-manual.sh).

#include <juce_core/juce_core.h>

#include <string>

namespace tevrender
{
// The file name of a model's page and picture without extension: "32-quartz-veil".
std::string manualStem (int productId);
// A model's page (Markdown): what it does, its panel picture, its parameters.
std::string manualPage (int productId);
// The index page: every model with a link to its page.
std::string manualIndex();
// Writes README.md and every model's page into the existing folder `dir`; returns one line
// per model, "ID STEM", for the script that takes the panel pictures.
std::string writeManual (const juce::File& dir);
} // namespace tevrender
