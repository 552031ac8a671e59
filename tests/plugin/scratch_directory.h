#pragma once
// A fresh folder under the system's temporary folder, removed with its content at the end.
// ctest runs test processes side by side, so the folder is made with mkdtemp: a name picked
// first and created afterwards could be picked by another process in between, and whichever
// finished first would delete the other's files.

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <stdlib.h>
#include <string>

namespace tevtest
{
class ScratchDirectory
{
public:
    explicit ScratchDirectory (const char* prefix = "tev_test")
        : directory (makeDirectory (prefix))
    {
    }
    ~ScratchDirectory() { directory.deleteRecursively(); }

    ScratchDirectory (const ScratchDirectory&) = delete;
    ScratchDirectory& operator= (const ScratchDirectory&) = delete;

    juce::File operator/ (const juce::String& name) const { return directory.getChildFile (name); }
    const juce::File& get() const { return directory; }

    // Every name in the folder, hidden ones included.
    std::set<std::string> names() const
    {
        std::set<std::string> result;
        for (const auto& entry : std::filesystem::directory_iterator (directory.getFullPathName().toStdString()))
            result.insert (entry.path().filename().string());
        return result;
    }

private:
    static juce::File makeDirectory (const char* prefix)
    {
        const auto base = juce::File::getSpecialLocation (juce::File::tempDirectory);
        base.createDirectory();
        std::string pattern = base.getChildFile (juce::String (prefix) + "_XXXXXX").getFullPathName().toStdString();
        if (mkdtemp (pattern.data()) == nullptr)
            ADD_FAILURE() << "cannot create a scratch folder from " << pattern;
        return juce::File (pattern);
    }

    juce::File directory;
};
} // namespace tevtest
