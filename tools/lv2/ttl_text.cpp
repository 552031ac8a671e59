/*
 * Finds a prefix declaration at the start of a line and compares only the beginning of its IRI.
 */
#include "tools/lv2/ttl_text.h"

namespace tev
{
bool declaresPrefix (std::string_view ttl, std::string_view name, std::string_view iri)
{
    const std::string start = "@prefix " + std::string (name) + ":";
    for (std::size_t at = ttl.find (start); at != std::string_view::npos; at = ttl.find (start, at + 1))
    {
        if (at != 0 && ttl[at - 1] != '\n')
            continue;
        std::size_t i = at + start.size();
        while (i < ttl.size() && (ttl[i] == ' ' || ttl[i] == '\t'))
            ++i;
        // Nothing strips the IRI's opening '<', so `iri` has to include it.
        if (ttl.substr (i, iri.size()) == iri)
            return true;
    }
    return false;
}
} // namespace tev
