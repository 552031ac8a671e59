#pragma once
// Whether the wide lane code runs on this machine: functions compiled for AVX2 (without FMA, so
// every lane rounds as in the SSE2 code) where GCC builds for a Linux x86-64 target and the
// processor reports AVX2. MinGW's GCC cannot keep 32-byte stack slots aligned and clang refuses
// the wide lanes through the shared templates, so both keep the SSE2 code.

#if defined(__GNUC__) && ! defined(__clang__) && defined(__x86_64__) && ! defined(_WIN32)
#define TEV_WIDE_LANES 1
#endif

namespace tevsuite
{
// False wherever TEV_WIDE_LANES is not defined.
bool hasWideLanes() noexcept;
} // namespace tevsuite
