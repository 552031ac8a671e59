// The Model menu: every catalog model once, under its family, in id order, as "id name — subtitle".

#include "tools/suite_app/model_menu.h"

#include "catalog/catalog.h"

#include <gtest/gtest.h>

#include <map>

using tevsuiteapp::modelMenu;

// Checks the order as well as the content: families and the ids inside them are compared position
// by position.
TEST (ModelMenu, FamiliesInOrderWithTheirIds)
{
    const auto menu = modelMenu();
    struct Expected
    {
        const char* title;
        std::vector<int> ids;
    };
    // Appends first to last, both included, to the ids passed in. For Colour the inner call gives
    // 21 to 30 and the outer one adds 49 to 54, so a family can have a gap in its ids.
    auto range = [] (int first, int last, std::vector<int> ids = {}) {
        for (int id = first; id <= last; ++id)
            ids.push_back (id);
        return ids;
    };
    const std::vector<Expected> expected {
        { "Dynamics, EQ and filters", range (2, 20) },
        { "Colour", range (49, 54, range (21, 30)) },
        { "Time and space", range (31, 48) },
        { "Instruments", range (55, 62) },
    };
    // The loop indexes expected with the menu's positions, so a different size must end the test
    // here.
    ASSERT_EQ (menu.size(), expected.size());
    for (size_t f = 0; f < menu.size(); ++f)
    {
        EXPECT_EQ (menu[f].title, expected[f].title);
        std::vector<int> ids;
        for (const auto& item : menu[f].items)
            ids.push_back (item.productId);
        EXPECT_EQ (ids, expected[f].ids) << menu[f].title;
    }
}

TEST (ModelMenu, EveryModelExactlyOnceNamedFromTheCatalog)
{
    std::map<int, std::string> seen;
    for (const auto& family : modelMenu())
        for (const auto& item : family.items)
        {
            // emplace leaves the map alone and returns false when the id is already there, which
            // is how a duplicate shows.
            EXPECT_TRUE (seen.emplace (item.productId, item.text).second) << "twice: " << item.productId;
            EXPECT_EQ (tev::familyOf (item.productId), tev::familyOf (family.items.front().productId)) << item.text;
        }
    // Ids 2 to 62 make 62 - 2 + 1 = 61 models.
    EXPECT_EQ (seen.size(), 61u);
    for (int id = 2; id <= 62; ++id)
    {
        // Checked before seen[id] is used, because operator[] would insert an empty text for an id
        // that is not there.
        ASSERT_TRUE (seen.count (id)) << id;
        const auto model = tev::describeModel (id);
        EXPECT_EQ (seen[id], std::to_string (id) + " " + model.name + " \u2014 " + model.subtitle);
    }
    // Two texts written out in full, so that a wrong name in the catalog cannot agree with itself.
    EXPECT_EQ (seen[32], "32 Quartz Veil \u2014 Cross-coupled all-pass plate");
    EXPECT_EQ (seen[55], "55 Garnet Regent \u2014 Polyphonic dual oscillator subtractive");
}
