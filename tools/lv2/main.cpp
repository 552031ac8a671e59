// tev-lv2-units <product id> <path to dsp.ttl>: adds the catalog units of the product's
// parameters to the dsp.ttl that JUCE's LV2 helper wrote into its bundle. The build runs it after
// that helper on every link of an LV2 wrapper. Errors are one line on stderr and exit 1.
#include "tools/lv2/lv2_units.h"
#include "tools/lv2/ttl_file.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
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
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
        return fail ("usage: tev-lv2-units <product id> <path to dsp.ttl>");
    int productId = 0;
    if (! parseProductId (argv[1], productId))
        return fail (std::string ("not a product id: ") + argv[1]);

    const std::filesystem::path path (argv[2]);
    const auto contents = tev::readTtlFile (path);
    if (! contents)
        return fail ("cannot read " + path.string());
    const std::string& original = *contents;

    const auto result = tev::addLv2Units (original, tev::describeModel (productId));
    if (! result.ok)
        return fail (path.string() + ": " + result.error);
    if (result.text == original)
        return 0;
    std::string error;
    if (! tev::replaceTtlFile (path, result.text, error))
        return fail (error);
    return 0;
}
