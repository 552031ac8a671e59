#pragma once
// Files and subprocesses for the LV2 tests: reading a TTL, scratch folders, running the tools,
// serdi, lv2_validate and lv2info.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace lv2test
{
inline std::string readFile (const std::filesystem::path& path)
{
    std::ifstream in (path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

inline void writeFile (const std::filesystem::path& path, const std::string& text)
{
    std::ofstream (path, std::ios::binary | std::ios::trunc) << text;
}

// `text` with the first `from` replaced by `to`; a `from` that is not there fails the test.
inline std::string replaced (std::string text, const std::string& from, const std::string& to)
{
    const auto at = text.find (from);
    EXPECT_NE (at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace (at, from.size(), to);
}

struct Run
{
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs a program found on PATH (or by its path) without a shell, stdout and stderr captured apart.
// Exit code 127: it could not be started.
inline Run runProgram (const std::vector<std::string>& arguments)
{
    const auto folder = std::filesystem::temp_directory_path();
    const auto outFile = folder / ("lv2test-" + std::to_string (::getpid()) + ".out");
    const auto errFile = folder / ("lv2test-" + std::to_string (::getpid()) + ".err");
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back (const_cast<char*> (argument.c_str()));
    argv.push_back (nullptr);

    const pid_t child = ::fork();
    if (child == 0)
    {
        const int in = ::open ("/dev/null", O_RDONLY);
        const int out = ::open (outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open (errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0 || ::dup2 (in, 0) < 0 || ::dup2 (out, 1) < 0 || ::dup2 (err, 2) < 0)
            ::_exit (127);
        ::execvp (argv[0], argv.data());
        ::_exit (127);
    }
    int status = 0;
    Run run;
    if (child > 0 && ::waitpid (child, &status, 0) == child)
        run.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
    run.out = readFile (outFile);
    run.err = readFile (errFile);
    std::filesystem::remove (outFile);
    std::filesystem::remove (errFile);
    return run;
}

// A fresh folder of this process for one test's files, removed with the object.
struct ScratchFolder
{
    const std::filesystem::path path;
    explicit ScratchFolder (const std::string& name)
        : path (std::filesystem::temp_directory_path() / (name + "-" + std::to_string (::getpid())))
    {
        std::filesystem::remove_all (path);
        std::filesystem::create_directories (path);
    }
    ~ScratchFolder() { std::filesystem::remove_all (path); }
    ScratchFolder (const ScratchFolder&) = delete;
    ScratchFolder& operator= (const ScratchFolder&) = delete;
};

// True when `program` is an executable file in a folder of PATH.
inline bool onPath (const std::string& program)
{
    const char* path = std::getenv ("PATH");
    std::stringstream folders (path != nullptr ? path : "");
    for (std::string folder; std::getline (folders, folder, ':');)
        if (! folder.empty() && ::access ((std::filesystem::path (folder) / program).c_str(), X_OK) == 0)
            return true;
    return false;
}

inline bool serdiAvailable()
{
    return runProgram ({ "serdi", "-v" }).exitCode == 0;
}

// The file parsed as Turtle and written back as N-Triples, one triple a line.
inline Run parseTurtle (const std::filesystem::path& path)
{
    return runProgram ({ "serdi", "-i", "turtle", "-o", "ntriples", path.string() });
}
// The bundle's Turtle files, sorted by name.
inline std::vector<std::filesystem::path> ttlFilesOf (const std::filesystem::path& bundle)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator (bundle))
        if (entry.path().extension() == ".ttl")
            files.push_back (entry.path().filename());
    std::sort (files.begin(), files.end());
    return files;
}

// lv2_validate over every Turtle file of the bundle. The script passes its arguments on
// unquoted, so the bundle, whose name has spaces, is reached through a link in `scratch`.
inline Run validateBundle (const std::filesystem::path& bundle, const std::filesystem::path& scratch)
{
    const auto link = scratch / "bundle.lv2";
    std::filesystem::remove (link);
    std::filesystem::create_directory_symlink (std::filesystem::absolute (bundle), link);
    std::vector<std::string> arguments { "lv2_validate" };
    for (const auto& file : ttlFilesOf (bundle))
        arguments.push_back ((link / file).string());
    return runProgram (arguments);
}

// The N of lv2_validate's closing line "Found N errors among ...", or -1 without that line.
inline int errorsFound (const Run& validation)
{
    const std::string_view found = "Found ";
    for (std::size_t at = validation.out.find (found); at != std::string::npos; at = validation.out.find (found, at + 1))
        if (at == 0 || validation.out[at - 1] == '\n')
            return std::atoi (validation.out.c_str() + at + found.size());
    return -1;
}

// lv2info on the plug-in `uri` with the bundle as the only plug-in on LV2_PATH (through a link in
// `scratch`, as a host that finds it installed) beside the LV2 vocabularies Debian installs, which
// give hosts the plug-in classes.
inline Run describePlugin (const std::filesystem::path& bundle, const std::string& uri, const std::filesystem::path& scratch)
{
    const auto folder = scratch / "lv2";
    std::filesystem::remove_all (folder);
    std::filesystem::create_directories (folder);
    std::filesystem::create_directory_symlink (std::filesystem::absolute (bundle), folder / "bundle.lv2");
    // Debian's vocabulary bundles (their manifests declare an lv2:Spec... class or an
    // owl:Ontology); plug-ins installed there stay out.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator ("/usr/lib/lv2", error))
    {
        const auto manifest = readFile (entry.path() / "manifest.ttl");
        if (manifest.find ("lv2:Spec") != std::string::npos || manifest.find ("owl:Ontology") != std::string::npos)
            std::filesystem::create_directory_symlink (entry.path(), folder / entry.path().filename(), error);
    }
    return runProgram ({ "env", "LV2_PATH=" + folder.string(), "lv2info", uri });
}

// The preset names lv2info lists under "Presets:", one a line.
inline std::vector<std::string> listedPresets (const std::string& info)
{
    std::vector<std::string> names;
    const auto start = info.find ("\tPresets:");
    if (start == std::string::npos)
        return names;
    std::stringstream lines (info.substr (info.find ('\n', start) + 1));
    for (std::string line; std::getline (lines, line) && line.find_first_not_of (" \t") != std::string::npos;)
        names.push_back (line.substr (line.find_first_not_of (" \t")));
    return names;
}
} // namespace lv2test
