#pragma once
// A progress bar on stderr, drawn only when stderr is a terminal: logs and pipes stay clean.

#include <juce_core/juce_core.h>

namespace tevrender
{
class ProgressBar
{
public:
    ProgressBar();
    ~ProgressBar();

    void update (juce::int64 done, juce::int64 total);

private:
    bool enabled;
    int shown = -1;  // percent last drawn
};
} // namespace tevrender
