/*
 * Turns unusable paths into one-line failures: each check throws at the first problem it finds and
 * otherwise returns silently. Inputs are judged by file type, outputs by their folder, and an
 * output is compared with the inputs by file identity. Nothing is opened or created here, so a
 * path that passes can still fail when it is used.
 */
#include "tools/render/file_checks.h"

#include "tools/render/failure.h"

#include <filesystem>

namespace tevrender
{
namespace fs = std::filesystem;

std::string quoted (const juce::File& file)
{
    std::string text (1, '\'');
    text += file.getFullPathName().toStdString();
    text += '\'';
    return text;
}

void requireRegularFile (const juce::File& file, const std::string& what)
{
    std::error_code error;
    const auto status = fs::status (file.getFullPathName().toStdString(), error);
    // A missing path may set the error as well, so the type is tested first to give the plainer
    // message.
    if (status.type() == fs::file_type::not_found)
        throw Failure (what + " " + quoted (file) + " does not exist");
    if (error)
        throw Failure ("cannot open " + what + " " + quoted (file) + ": " + error.message());
    if (status.type() == fs::file_type::directory)
        throw Failure (what + " " + quoted (file) + " is a directory, not a file");
    // A pipe or a device would block or never end.
    if (status.type() != fs::file_type::regular)
        throw Failure (what + " " + quoted (file) + " is not a regular file");
}

void refuseOverwritingInputs (const juce::File& output, const std::vector<juce::File>& inputs)
{
    for (const auto& input : inputs)
    {
        // Not examined afterwards: an output that does not exist yet makes equivalent() report an
        // error and return false, which lets it pass.
        std::error_code error;
        // equivalent() compares device and inode, so links and relative names cannot hide an input.
        if (fs::equivalent (output.getFullPathName().toStdString(), input.getFullPathName().toStdString(), error))
            throw Failure ("refusing to write the output over the input " + quoted (input));
    }
}

void requireWritableOutputPath (const juce::File& output)
{
    if (output.isDirectory())
        throw Failure ("output " + quoted (output) + " is a directory; name a .wav file");
    const auto folder = output.getParentDirectory();
    // Tested before the missing folder, because a file in the folder's place also fails
    // isDirectory().
    if (folder.existsAsFile())
        throw Failure ("cannot write " + quoted (output) + ": " + quoted (folder) + " is a file, not a folder");
    if (! folder.isDirectory())
        throw Failure ("cannot write " + quoted (output) + ": folder " + quoted (folder) + " does not exist");
}
} // namespace tevrender
