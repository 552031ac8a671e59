#pragma once
// Text helpers for the Turtle files JUCE's LV2 helper writes: the result of an edit, and the
// prefixes a file declares. Plain C++: no JUCE.

#include <string>
#include <string_view>
#include <utility>

namespace tev
{
struct TtlEdit
{
    bool ok = false;
    std::string text;  // the whole file after the edit (when ok)
    std::string error; // one line saying what is wrong (when not ok)
};

inline TtlEdit ttlEditFailure (std::string error)
{
    return { false, {}, std::move (error) };
}

// True when a line of `ttl` declares `@prefix <name>:` as an IRI that starts with `iri`.
bool declaresPrefix (std::string_view ttl, std::string_view name, std::string_view iri);
} // namespace tev
