#pragma once
// --list and --describe: the catalog as text for people or as JSON for scripts.

#include <string>

namespace tevrender
{
std::string listModels (bool json);
std::string describeProduct (int productId, bool json);
} // namespace tevrender
