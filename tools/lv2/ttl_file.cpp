/*
 * Loads a Turtle file as raw bytes and swaps in new text through a temporary sibling, reporting
 * I/O failures by return value.
 */
#include "tools/lv2/ttl_file.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace tev
{
std::optional<std::string> readTtlFile (const std::filesystem::path& path)
{
    std::ifstream in (path, std::ios::binary);
    std::ostringstream contents;
    // An empty file sets failbit on contents, not on in, so it gives an empty string rather than
    // nullopt.
    if (in)
        contents << in.rdbuf();
    if (! in || in.bad())
        return std::nullopt;
    return contents.str();
}

bool replaceTtlFile (const std::filesystem::path& path, const std::string& text, std::string& error)
{
    auto temporary = path;
    // dsp.ttl becomes dsp.ttl.tev-tmp in the same folder, which keeps the rename within one
    // directory.
    temporary += ".tev-tmp";
    {
        std::ofstream out (temporary, std::ios::binary | std::ios::trunc);
        out.write (text.data(), (std::streamsize) text.size());
        // Closing flushes the buffer, so a late write error reaches the check below; the
        // destructor would swallow it.
        out.close();
        if (! out)
        {
            std::error_code ignored;
            std::filesystem::remove (temporary, ignored);
            error = "cannot write " + temporary.string();
            return false;
        }
    }
    std::error_code renameError;
    std::filesystem::rename (temporary, path, renameError);
    if (renameError)
    {
        std::error_code ignored;
        std::filesystem::remove (temporary, ignored);
        error = "cannot replace " + path.string() + ": " + renameError.message();
        return false;
    }
    return true;
}
} // namespace tev
