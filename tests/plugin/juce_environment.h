#pragma once
// JUCE's message manager must exist before any processor is built (the parameter tree uses timers).
#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

namespace tevtest
{
class JuceEnvironment final : public ::testing::Environment
{
public:
    void SetUp() override { juce::MessageManager::getInstance(); }
    void TearDown() override { juce::DeletedAtShutdown::deleteAll(); juce::MessageManager::deleteInstance(); }
};

inline const auto* const juceEnvironment = ::testing::AddGlobalTestEnvironment (new JuceEnvironment);
} // namespace tevtest
