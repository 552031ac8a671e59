// The cabinet's impulse-response import on arbitrary audio-file bytes. An import either fails
// with "IR load failed" and changes nothing, or installs at most 2048 finite samples within +-4
// that survive a save and restore with the host's project.

#include "plugin/file_actions.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    tevfuzz::initialiseJuce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static tevfuzz::ScratchFile scratch (".wav");
    const auto& file = scratch.write (data, size);

    tev::Processor processor (53);
    processor.prepareToPlay (48000.0, 64);
    const auto before = tevfuzz::stateOf (processor);
    const auto outcome = tev::importImpulseResponse (processor, file);
    if (outcome.failed)
    {
        tevfuzz::check (outcome.title == "IR load failed", "an import failed with an unexpected title");
        tevfuzz::check (tevfuzz::stateOf (processor) == before, "a failed import changed the state");
        return 0;
    }
    tevfuzz::check (! processor.cabinetImpulse.empty(), "an accepted import installed nothing");
    tevfuzz::checkCabinet (processor);

    // The project keeps the response: a new processor restores it sample for sample.
    const auto saved = tevfuzz::stateOf (processor);
    tev::Processor restored (53);
    restored.setStateInformation (saved.getData(), (int) saved.getSize());
    tevfuzz::check (restored.cabinetImpulse == processor.cabinetImpulse, "the imported response did not survive a restore");
    return 0;
}
