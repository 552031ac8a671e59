#pragma once
// tev-suite's command line: --product N opens that model, --help and --version print and
// quit. Read before any window or audio device exists, so that help2man and scripts can run
// it without a display.

#include <optional>
#include <string>
#include <vector>

namespace tevsuiteapp
{
struct CommandLine
{
    enum class Action
    {
        run,      // open the window
        help,     // print helpText()
        version,  // print "tev-suite VERSION"
        fail      // print `error` on stderr as one line, exit 1
    };

    Action action = Action::run;
    std::optional<int> productId;  // absent: the model of the last session
    std::string error;
};

// `arguments` without the program name. Anything JUCE or a desktop launcher adds that is not
// one of these options is refused, so a typing slip is not silently ignored.
CommandLine parseCommandLine (const std::vector<std::string>& arguments);

std::string helpText();
} // namespace tevsuiteapp
