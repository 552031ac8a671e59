#include "tools/render/progress_bar.h"

#include <cstdio>
#include <unistd.h>

namespace tevrender
{
namespace
{
constexpr int kWidth = 40;
}

ProgressBar::ProgressBar() : enabled (isatty (STDERR_FILENO) != 0) {}

ProgressBar::~ProgressBar()
{
    // Clears the bar's line, so that a following message starts at the left edge.
    if (enabled && shown >= 0)
        std::fprintf (stderr, "\r%*s\r", kWidth + 8, "");
}

void ProgressBar::update (juce::int64 done, juce::int64 total)
{
    if (! enabled || total <= 0)
        return;
    const int percent = (int) (100 * done / total);
    if (percent == shown)
        return;
    shown = percent;
    const int filled = kWidth * percent / 100;
    std::fprintf (stderr, "\r[%.*s%*s] %3d%%", filled, "========================================", kWidth - filled, "", percent);
    std::fflush (stderr);
}
} // namespace tevrender
