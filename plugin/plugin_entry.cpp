// The wrapper's entry point: the product id of this build is a compile-time constant.
#include "plugin/processor.h"

namespace tev
{
constexpr int kProductId = TEV_PRODUCT_ID;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return tev::createProcessor (tev::kProductId);
}
