// tev-lv2-metadata <bundle folder>: mends the dsp.ttl and ui.ttl that JUCE's LV2 helper wrote into
// the bundle (tools/lv2/lv2_metadata.h says what it changes). The build runs it after that helper
// and tev-lv2-units on every link of an LV2 wrapper. A bundle without an editor has no ui.ttl.
// Both files are checked before either is written. Errors are one line on stderr and exit 1.
#include "tools/lv2/lv2_metadata.h"
#include "tools/lv2/ttl_file.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace
{
int fail (const std::string& message)
{
    std::fprintf (stderr, "tev-lv2-metadata: %s\n", message.c_str());
    return 1;
}

struct BundleFile
{
    std::filesystem::path path;
    std::string original;
    tev::TtlEdit edit;
};
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
        return fail ("usage: tev-lv2-metadata <bundle folder>");
    const std::filesystem::path bundle (argv[1]);
    std::error_code error;
    if (! std::filesystem::is_directory (bundle, error))
        return fail ("not a folder: " + bundle.string());

    BundleFile files[] = { { bundle / "dsp.ttl", {}, {} }, { bundle / "ui.ttl", {}, {} } };
    for (auto& file : files)
    {
        const bool isUi = &file == &files[1];
        if (isUi && ! std::filesystem::exists (file.path, error))
        {
            file.edit = { true, {}, {} };
            continue;
        }
        const auto contents = tev::readTtlFile (file.path);
        if (! contents)
            return fail ("cannot read " + file.path.string());
        file.original = *contents;
        file.edit = isUi ? tev::mendLv2UiTtl (file.original) : tev::mendLv2PluginTtl (file.original);
        if (! file.edit.ok)
            return fail (file.path.string() + ": " + file.edit.error);
    }
    for (const auto& file : files)
    {
        if (file.edit.text == file.original)
            continue;
        std::string writeError;
        if (! tev::replaceTtlFile (file.path, file.edit.text, writeError))
            return fail (writeError);
    }
    return 0;
}
