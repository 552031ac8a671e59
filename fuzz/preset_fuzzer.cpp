// The preset loader on arbitrary files. A load either restores the file (the outcome is no
// failure) or reports "Wrong preset"; the processor's state stays usable either way, and a
// refused preset changes nothing.

#include "plugin/file_actions.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    tevfuzz::initialiseJuce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static tevfuzz::ScratchFile scratch (".tevpreset");
    const auto& file = scratch.write (data, size);
    for (int id : { 32, 53 })
    {
        tev::Processor processor (id);
        const auto before = tevfuzz::stateOf (processor);
        const auto outcome = tev::loadPreset (processor, file);
        if (outcome.failed)
        {
            tevfuzz::check (outcome.title == "Wrong preset", "a preset load failed with an unexpected title");
            tevfuzz::check (tevfuzz::stateOf (processor) == before, "a refused preset changed the state");
        }
        tevfuzz::checkParametersFinite (processor);
        tevfuzz::checkCabinet (processor);
        tevfuzz::checkStateIsStable (processor);
    }
    return 0;
}
