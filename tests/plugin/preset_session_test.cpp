// The preset bar's memory: the chosen preset, the modified mark, stepping with wrap and A/B.

#include "plugin/preset_session.h"

#include <gtest/gtest.h>

#include <limits>

using tev::PresetSession;
using tev::SlotValues;

namespace
{
SlotValues setting (float first, float second)
{
    SlotValues v {};
    v[0] = first;
    v[1] = second;
    v[5] = 99.0f;  // past the parameter count: never compared
    return v;
}
} // namespace

TEST (PresetSession, StartsAtDefaultWithBothSidesAtTheDefaults)
{
    const PresetSession session (2, 4, setting (1.0f, 2.0f));
    EXPECT_EQ (session.choice().name, "Default");
    EXPECT_EQ (session.choice().program, 0);
    EXPECT_FALSE (session.modified (setting (1.0f, 2.0f)));
    EXPECT_EQ (session.activeSide(), PresetSession::Side::a);
    EXPECT_EQ (session.sideSetting (PresetSession::Side::b), setting (1.0f, 2.0f));
}

TEST (PresetSession, ModifiedWhenAnyComparedSlotMovesByAStep)
{
    PresetSession session (2, 4, setting (1.0f, 2.0f));
    session.choose ({ "Bright", 2, setting (6500.0f, 0.25f) });
    struct Case
    {
        SlotValues now;
        bool modified;
    };
    const Case cases[] = {
        { setting (6500.0f, 0.25f), false },
        { setting (6500.0005f, 0.25f), false },  // a host's float round trip
        { setting (6500.0f, 0.2501f), false },
        { setting (6500.0f, 0.251f), true },      // one 0.001 step
        { setting (6501.0f, 0.25f), true },
        { [] { auto v = setting (6500.0f, 0.25f); v[2] = 5.0f; return v; }(), false },  // slot 2 is not the model's
        { setting (std::numeric_limits<float>::quiet_NaN(), 0.25f), true },
    };
    for (const auto& c : cases)
        EXPECT_EQ (session.modified (c.now), c.modified) << c.now[0] << ", " << c.now[1];
}

TEST (PresetSession, StepsWrapAtBothEnds)
{
    PresetSession session (1, 3, {});
    struct Case
    {
        int program, direction, expected;
    };
    for (const auto& c : { Case { 0, 1, 1 }, Case { 1, 1, 2 }, Case { 2, 1, 0 }, Case { 0, -1, 2 }, Case { 2, -1, 1 },
                           Case { -1, 1, 0 }, Case { -1, -1, 2 }, Case { 7, 1, 0 } })
    {
        session.choose ({ "x", c.program, {} });
        EXPECT_EQ (session.stepProgram (c.direction), c.expected) << c.program << " " << c.direction;
    }
    // Only "Default": every step stays there.
    PresetSession single (1, 1, {});
    EXPECT_EQ (single.stepProgram (1), 0);
    EXPECT_EQ (single.stepProgram (-1), 0);
}

TEST (PresetSession, ABKeepsTwoSettingsWithTheirPresets)
{
    PresetSession session (2, 4, setting (1.0f, 2.0f));
    session.choose ({ "Bright", 1, setting (3.0f, 4.0f) });
    const auto tweakedA = setting (3.5f, 4.0f);

    // A -> B: B still holds the defaults it started with.
    const auto toB = session.switchSide (tweakedA);
    EXPECT_EQ (session.activeSide(), PresetSession::Side::b);
    EXPECT_EQ (toB, setting (1.0f, 2.0f));
    EXPECT_EQ (session.choice().name, "Default");
    session.choose ({ "my take", -1, setting (7.0f, 8.0f) });

    // B -> A: A comes back as it was left, tweak and preset and modified mark included.
    const auto toA = session.switchSide (setting (7.0f, 8.0f));
    EXPECT_EQ (session.activeSide(), PresetSession::Side::a);
    EXPECT_EQ (toA, tweakedA);
    EXPECT_EQ (session.choice().name, "Bright");
    EXPECT_TRUE (session.modified (toA));
    EXPECT_EQ (session.sideSetting (PresetSession::Side::b), setting (7.0f, 8.0f));

    // Copy A into B, then switch: B is now what A was.
    session.copyToOther (toA);
    EXPECT_EQ (session.activeSide(), PresetSession::Side::a);
    const auto copied = session.switchSide (toA);
    EXPECT_EQ (copied, tweakedA);
    EXPECT_EQ (session.choice().name, "Bright");
}
