// tev-render: runs audio files through any product's processor offline (see help_text.cpp).

#include "tools/render/catalog_text.h"
#include "tools/render/failure.h"
#include "tools/render/help_text.h"
#include "tools/render/manual_pages.h"
#include "tools/render/options.h"
#include "tools/render/preset_text.h"
#include "tools/render/render_job.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <csignal>
#include <cstdio>
#include <iostream>

namespace
{
volatile std::sig_atomic_t interrupted = 0;

void onSignal (int)
{
    interrupted = 1;
}

// SIGINT and SIGTERM only raise the flag (all a handler may safely do); the render asks for
// it between blocks and the file reads between chunks, and unwinds, which removes the
// temporary output.
bool interruptRequested()
{
    return interrupted != 0;
}
} // namespace

int main (int argc, char** argv)
{
    // The parameter tree of every processor needs JUCE's message manager.
    juce::ScopedJuceInitialiser_GUI juce;
    std::signal (SIGINT, onSignal);
    std::signal (SIGTERM, onSignal);

    try
    {
        const auto options = tevrender::parseArguments ({ argv + 1, argv + argc }, TEV_PRODUCT_ID);
        switch (options.command)
        {
            case tevrender::Command::help: std::cout << tevrender::helpText (TEV_PRODUCT_ID); break;
            case tevrender::Command::version: std::cout << "tev-render " << TEV_VERSION << "\n"; break;
            case tevrender::Command::list: std::cout << tevrender::listModels (options.json); break;
            case tevrender::Command::describe: std::cout << tevrender::describeProduct (options.productId, options.json); break;
            case tevrender::Command::presets: std::cout << tevrender::listPresets (options.productId, options.json); break;
            case tevrender::Command::presetsPage: std::cout << tevrender::presetsPage(); break;
            case tevrender::Command::manual: std::cout << tevrender::writeManual (options.output); break;
            case tevrender::Command::render: std::cout << tevrender::runRender (options, interruptRequested) << "\n"; break;
        }
        std::cout.flush();
        return std::cout.good() ? 0 : 1;
    }
    catch (const tevrender::Failure& failure)
    {
        std::fprintf (stderr, "tev-render: %s\n", failure.what());
        return failure.exitCode;
    }
    catch (const std::exception& e)
    {
        std::fprintf (stderr, "tev-render: %s\n", e.what());
        return 1;
    }
}
