#pragma once
// Numbers as people typed them: the shortest text that reads back as the same value, so that
// the catalog's 0.15f shows as "0.15" and not as 0.150000006.

#include <charconv>
#include <string>

namespace tevrender
{
template <typename T>
std::string numberText (T value)
{
    char text[64];
    const auto result = std::to_chars (text, text + sizeof (text), value);
    return std::string (text, result.ptr);
}
} // namespace tevrender
