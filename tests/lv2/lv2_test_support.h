#pragma once
// Files and subprocesses for the LV2 unit tests: reading a TTL, running tev-lv2-units and serdi.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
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

inline bool serdiAvailable()
{
    return runProgram ({ "serdi", "-v" }).exitCode == 0;
}

// The file parsed as Turtle and written back as N-Triples, one triple a line.
inline Run parseTurtle (const std::filesystem::path& path)
{
    return runProgram ({ "serdi", "-i", "turtle", "-o", "ntriples", path.string() });
}
} // namespace lv2test
