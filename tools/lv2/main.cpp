// tev-lv2-units <product id> <path to dsp.ttl>: adds the catalog units of the product's
// parameters to the dsp.ttl that JUCE's LV2 helper wrote into its bundle. The build runs it after
// that helper on every link of an LV2 wrapper. Errors are one line on stderr and exit 1.
#include "tools/lv2/lv2_units.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

namespace
{
int fail (const std::string& message)
{
    std::fprintf (stderr, "tev-lv2-units: %s\n", message.c_str());
    return 1;
}

bool parseProductId (std::string_view text, int& id)
{
    const auto* last = text.data() + text.size();
    const auto [end, error] = std::from_chars (text.data(), last, id);
    return error == std::errc() && end == last && ! text.empty();
}

// Writes beside the file and renames over it, so that a failed run leaves the old file whole.
bool replaceFile (const std::filesystem::path& path, const std::string& text, std::string& error)
{
    auto temporary = path;
    temporary += ".units-tmp";
    {
        std::ofstream out (temporary, std::ios::binary | std::ios::trunc);
        out.write (text.data(), (std::streamsize) text.size());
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
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
        return fail ("usage: tev-lv2-units <product id> <path to dsp.ttl>");
    int productId = 0;
    if (! parseProductId (argv[1], productId))
        return fail (std::string ("not a product id: ") + argv[1]);

    const std::filesystem::path path (argv[2]);
    std::ifstream in (path, std::ios::binary);
    std::ostringstream contents;
    if (in)
        contents << in.rdbuf();
    if (! in || in.bad())
        return fail ("cannot read " + path.string());
    const std::string original = contents.str();

    const auto result = tev::addLv2Units (original, tev::describeModel (productId));
    if (! result.ok)
        return fail (path.string() + ": " + result.error);
    if (result.text == original)
        return 0;
    std::string error;
    if (! replaceFile (path, result.text, error))
        return fail (error);
    return 0;
}
