#pragma once
// Shared by the libFuzzer targets: the JUCE message manager the parameter tree needs, checks
// that abort (so that libFuzzer keeps the input) and a scratch file the file actions can open.

#include "plugin/processor.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>
#include <unistd.h>

namespace tevfuzz
{
inline void initialiseJuce()
{
    juce::MessageManager::getInstance();
}

[[noreturn]] inline void fail (const char* what)
{
    std::fprintf (stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

inline void check (bool condition, const char* what)
{
    if (! condition)
        fail (what);
}

inline juce::MemoryBlock stateOf (tev::Processor& processor)
{
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    return blob;
}

// Every host parameter's raw value: all finite after any restore.
inline void checkParametersFinite (tev::Processor& processor)
{
    for (auto* parameter : processor.getParameters())
        check (std::isfinite (parameter->getValue()), "a parameter is not finite after the restore");
}

// What a restore left behind must describe itself: restoring the processor's own state changes
// nothing.
inline void checkStateIsStable (tev::Processor& processor)
{
    const auto first = stateOf (processor);
    check (! first.isEmpty(), "the processor wrote no state");
    processor.setStateInformation (first.getData(), (int) first.getSize());
    check (stateOf (processor) == first, "restoring the processor's own state changed it");
}

// The cabinet response a restore or import may leave: at most 2048 finite samples within +-4.
inline void checkCabinet (const tev::Processor& processor)
{
    check (processor.cabinetImpulse.size() <= 2048, "cabinet response longer than 2048 samples");
    for (float x : processor.cabinetImpulse)
        check (std::isfinite (x) && std::abs (x) <= 4.0f, "cabinet sample not finite or beyond 4");
    check (processor.cabinetRate >= 8000.0 && processor.cabinetRate <= 384000.0, "cabinet rate out of range");
}

// A processor kept from one input to the next, so that an input does not pay for building one
// (the instruments build their tables then). Each input gets it in the state it had when new:
// its first parameter tree put back, which sets every parameter and drops whatever else the
// last document carried, and checked to hold that tree and those values. A processor that took
// more than its parameters (a cabinet response, a prepare) is marked spent and made anew.
class KeptProcessor
{
public:
    explicit KeptProcessor (int id) : productId (id) { renew(); }

    tev::Processor& asNew()
    {
        if (spent)
        {
            renew();
            return *processor;
        }
        // What restoring the processor's own first state does, without writing and parsing
        // the document again.
        processor->parameterState.replaceState (initialTree.createCopy());
        check (processor->parameterState.state.isEquivalentTo (initialTree), "a kept processor did not take its first tree");
        const auto& parameters = processor->getParameters();
        for (int i = 0; i < parameters.size(); ++i)
            check (parameters[i]->getValue() == initialValues[(size_t) i], "a kept processor did not return to its first values");
        check (processor->cabinetImpulse.empty(), "a kept processor holds a cabinet response");
        return *processor;
    }

    void markSpent() noexcept { spent = true; }

private:
    void renew()
    {
        processor = std::make_unique<tev::Processor> (productId);
        initialTree = processor->parameterState.copyState();
        initialValues.clear();
        for (auto* parameter : processor->getParameters())
            initialValues.push_back (parameter->getValue());
        spent = false;
    }

    const int productId;
    std::unique_ptr<tev::Processor> processor;
    juce::ValueTree initialTree;
    std::vector<float> initialValues;
    bool spent = false;
};

// One file per process, rewritten for every input.
class ScratchFile
{
public:
    explicit ScratchFile (const char* extension)
        : file (juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getChildFile ("tev_fuzz_" + juce::String ((int) getpid()) + extension))
    {
    }
    ~ScratchFile() { file.deleteFile(); }

    const juce::File& write (const uint8_t* data, size_t size)
    {
        if (! file.replaceWithData (data, size))
            fail ("cannot write the scratch file");
        return file;
    }

private:
    juce::File file;
};
} // namespace tevfuzz
