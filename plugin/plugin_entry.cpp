// The wrapper's entry point: the product id of this build is a compile-time constant, so the
// module links only its family's engine, and the audio file code only for the cabinet.
#include "plugin/file_actions.h"
#include "plugin/processor.h"

namespace tev
{
constexpr int kProductId = TEV_PRODUCT_ID;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    constexpr auto id = tev::kProductId;
    auto* processor = new tev::Processor (id, tev::createFamilyEngine<tev::familyOf (id)> (id));
    if constexpr (id == 53)
        processor->impulseImport = &tev::importImpulseResponse;
    return processor;
}
