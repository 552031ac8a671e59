/*
 * Declares the builder of the usage text, returned rather than printed.
 */
#pragma once
// tev-render --help.

#include <string>

namespace tevrender
{
std::string helpText (int defaultProductId);
}
