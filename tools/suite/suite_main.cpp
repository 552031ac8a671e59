// tev-suite: the Tev Suite app, every model in one window (see suite_options.cpp for its
// command line and suite_window.cpp for the window).

#include "tools/suite/suite_options.h"
#include "tools/suite/suite_window.h"

#include <cstdio>
#include <iostream>

namespace tevsuiteapp
{
namespace
{
// Filled by main before JUCE starts and read in SuiteApp::initialise. JUCE creates the application
// through a function without arguments, so the parsed options travel in this variable.
SuiteOptions commandLine;

juce::PropertiesFile::Options settingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "tev-suite";
    options.filenameSuffix = ".settings";
    options.folderName = ".config/tev-suite";   // ~/.config/tev-suite/tev-suite.settings
    options.osxLibrarySubFolder = "Application Support";
    return options;
}

class SuiteApp final : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Tev Suite"; }
    const juce::String getApplicationVersion() override { return TEV_VERSION; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override
    {
        settings = std::make_unique<juce::PropertiesFile> (settingsOptions());
        const int saved = settings->getIntValue ("product", 32);
        // The command line wins over the saved product, and 32 is the last resort. The saved id is
        // checked because the settings file may name a product the catalog does not have.
        const int product = commandLine.productId.value_or (tev::isCatalogModel (saved) ? saved : 32);
        window = std::make_unique<SuiteWindow> (product, *settings);
    }

    void shutdown() override
    {
        // The window goes first because it was given a reference to the settings; they are saved
        // once it is gone, and only then released.
        window.reset();
        if (settings != nullptr)
            settings->saveIfNeeded();
        settings.reset();
    }

    void systemRequestedQuit() override { quit(); }

private:
    std::unique_ptr<juce::PropertiesFile> settings;
    std::unique_ptr<SuiteWindow> window;
};

juce::JUCEApplicationBase* createSuiteApp()
{
    return new SuiteApp();
}
} // namespace
} // namespace tevsuiteapp

// The command line is read before JUCE starts, so that --help, --version and a wrong argument
// need no display.
int main (int argc, char* argv[])
{
    using namespace tevsuiteapp;
    // argv + 1 leaves out the program's name. A problem is reported before help or version is
    // considered, so it wins over both.
    commandLine = parseSuiteOptions ({ argv + 1, argv + argc });
    if (! commandLine.problem.empty())
    {
        std::fprintf (stderr, "tev-suite: %s (see tev-suite --help)\n", commandLine.problem.c_str());
        return 2;
    }
    if (commandLine.help)
    {
        std::cout << suiteHelpText();
        return 0;
    }
    if (commandLine.version)
    {
        std::cout << "tev-suite " << TEV_VERSION << "\n";
        return 0;
    }
    // Has to be set before JUCE's main runs, which calls it to create the application object and
    // later deletes that object.
    juce::JUCEApplicationBase::createInstance = &createSuiteApp;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
