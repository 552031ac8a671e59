#pragma once
// --presets and --presets-page: the factory presets as text, as JSON, and as the Markdown page
// docs/presets.md (generated from the catalog, so that it cannot drift from the tables).

#include <string>

namespace tevrender
{
// One product's programs: "Default" and its factory presets with their purposes and settings.
std::string listPresets (int productId, bool json);

// One product's factory presets as a Markdown table (the settings each one moves).
std::string presetsTable (int productId);

// Every model's factory presets as a Markdown page.
std::string presetsPage();
} // namespace tevrender
