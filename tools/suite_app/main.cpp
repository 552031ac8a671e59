// tev-suite: one application for every model of the suite (see command_line.cpp for its
// command line). The command line is read before JUCE starts, so --help and --version need no
// display.

#include "tools/suite_app/audio_host.h"
#include "tools/suite_app/command_line.h"
#include "tools/suite_app/suite_settings.h"
#include "tools/suite_app/suite_window.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>

#include <langinfo.h>

namespace
{
tevsuiteapp::CommandLine commandLine;

volatile std::sig_atomic_t stopRequested = 0;

void onSignal (int)
{
    stopRequested = 1;
}

class SuiteApplication final : public juce::JUCEApplication, private juce::Timer
{
public:
    const juce::String getApplicationName() override { return "Tev Suite"; }
    const juce::String getApplicationVersion() override { return TEV_VERSION; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override
    {
        // Without an X server JUCE has no display to place a window on.
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        {
            std::fprintf (stderr, "tev-suite: cannot open the display: it needs a graphical desktop (is DISPLAY set?)\n");
            setApplicationReturnValue (1);
            quit();
            return;
        }
        settings = std::make_unique<tevsuiteapp::SuiteSettings> (tevsuiteapp::SuiteSettings::defaultFile());
        host = std::make_unique<tevsuiteapp::AudioHost>();
        host->setInputMuted (settings->inputMuted());
        const auto deviceError = host->open (settings->deviceSetup().get());
        window = std::make_unique<tevsuiteapp::SuiteWindow> (*host, *settings, deviceError);
        window->openProduct (commandLine.productId.value_or (settings->lastProduct()));
        window->centreWithSize (window->getWidth(), window->getHeight());
        window->setVisible (true);
        // SIGTERM and SIGINT (a session's logout, Ctrl-C in a terminal) end the application as
        // its Quit does, settings kept; the handler only raises a flag.
        std::signal (SIGTERM, onSignal);
        std::signal (SIGINT, onSignal);
        startTimer (100);
    }

    void shutdown() override
    {
        stopTimer();
        if (window != nullptr)
            window->keepSettings();
        window.reset();
        host.reset();
        if (settings != nullptr)
            settings->save();
        settings.reset();
    }

    void systemRequestedQuit() override { quit(); }

    void anotherInstanceStarted (const juce::String&) override {}

private:
    void timerCallback() override
    {
        if (stopRequested != 0)
        {
            stopTimer();
            systemRequestedQuit();
        }
    }

    std::unique_ptr<tevsuiteapp::SuiteSettings> settings;
    std::unique_ptr<tevsuiteapp::AudioHost> host;
    std::unique_ptr<tevsuiteapp::SuiteWindow> window;
};
} // namespace

int main (int argc, char** argv)
{
    commandLine = tevsuiteapp::parseCommandLine ({ argv + 1, argv + argc });
    switch (commandLine.action)
    {
        case tevsuiteapp::CommandLine::Action::help: std::cout << tevsuiteapp::helpText(); return 0;
        case tevsuiteapp::CommandLine::Action::version: std::cout << "tev-suite " << TEV_VERSION << "\n"; return 0;
        case tevsuiteapp::CommandLine::Action::fail: std::fprintf (stderr, "tev-suite: %s\n", commandLine.error.c_str()); return 1;
        case tevsuiteapp::CommandLine::Action::run: break;
    }
    // Xlib converts the window title by the character type of the locale; the title holds an
    // em dash, so it must be UTF-8 (the C locale would turn it into three Latin-1 characters).
    std::setlocale (LC_CTYPE, "");
    if (std::strcmp (nl_langinfo (CODESET), "UTF-8") != 0)
        std::setlocale (LC_CTYPE, "C.UTF-8");
    juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return new SuiteApplication(); };
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}
