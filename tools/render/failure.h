#pragma once
// The one way tev-render reports a problem: a single line for stderr and an exit code.

#include <stdexcept>
#include <string>

namespace tevrender
{
struct Failure : std::runtime_error
{
    // 2: the command line itself is wrong; 1: the command was fine but could not be carried out.
    explicit Failure (const std::string& message, int code = 1) : std::runtime_error (message), exitCode (code) {}
    int exitCode;
};

// A render ended by SIGINT or SIGTERM; nothing is left behind.
inline Failure interruption()
{
    return Failure ("interrupted; no output written");
}

inline Failure usageError (const std::string& message)
{
    return Failure (message + " (see tev-render --help)", 2);
}
} // namespace tevrender
