#include "engines/dsp/wide_lanes.h"

namespace tevsuite
{
namespace
{
// Asked once as the program loads, so the audio thread never waits on a first-use guard.
#ifdef TEV_WIDE_LANES
const bool wideLanes = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") != 0;
}();
#else
const bool wideLanes = false;
#endif
} // namespace

bool hasWideLanes() noexcept
{
    return wideLanes;
}
} // namespace tevsuite
