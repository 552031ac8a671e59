/*
 * Checks the catalog's records through describeModel, the two family describers called directly,
 * and familyOf. One sweep holds every id from -3 to 70 to general rules, which the parameter
 * layout and the fixed-size arrays depend on. The other tests pin exact values for chosen models,
 * the fallback records for unsupported ids, and the ids where one family gives way to the next.
 * The tests share no state and can run in any order.
 */
#include "catalog/catalog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

using namespace tev;

namespace
{
// Joins the ids with commas in catalog order, so one string comparison checks which parameters
// exist, how many there are and how they are ordered.
std::string idsOf (const ModelDescriptor& d)
{
    std::string ids;
    for (int n = 0; n < d.parameterCount; ++n)
        ids += std::string (n ? "," : "") + d.parameters[n].id;
    return ids;
}
} // namespace

TEST (Catalog, EveryModelIsWellFormed)
{
    int models = 0;
    // The sweep runs past both ends of the catalog on purpose, because fallback records must obey
    // the same rules as real models.
    for (int id = -3; id <= 70; ++id)
    {
        SCOPED_TRACE (id);
        const auto d = describeModel (id);
        // The pointer and count checks are ASSERTs since later steps depend on them: a count above
        // kMaxParameters would send the loop below past the array.
        ASSERT_NE (d.name, nullptr);
        ASSERT_NE (d.subtitle, nullptr);
        ASSERT_GE (d.parameterCount, 0);
        ASSERT_LE (d.parameterCount, kMaxParameters);
        // The top byte is the alpha, so every accent must be fully opaque.
        EXPECT_EQ (d.accentColour >> 24, 0xFFu);
        std::set<std::string> seen;
        for (int n = 0; n < d.parameterCount; ++n)
        {
            const auto& p = d.parameters[n];
            // Must stop the test on null, because the set below builds a std::string from the id.
            ASSERT_NE (p.id, nullptr);
            ASSERT_NE (p.label, nullptr);
            ASSERT_NE (p.unit, nullptr);
            // insert reports false in second when the id is already there, which catches a repeat
            // within one model.
            EXPECT_TRUE (seen.insert (p.id).second) << p.id;
            // createParameterLayout adds its own "bypass" parameter to every product, so a model
            // using that id would clash with it.
            EXPECT_STRNE (p.id, "bypass");
            EXPECT_LE (p.minimum, p.defaultValue) << p.id;
            EXPECT_LE (p.defaultValue, p.maximum) << p.id;
            // A default may sit on either end of the range, but the range itself must have some
            // width.
            EXPECT_LT (p.minimum, p.maximum) << p.id;
        }
        // Slots past the count must stay null and zero, so leftovers from another record can't
        // hide there.
        for (int n = d.parameterCount; n < kMaxParameters; ++n)
        {
            const auto& p = d.parameters[n];
            EXPECT_TRUE (p.id == nullptr && p.label == nullptr && p.unit == nullptr);
            EXPECT_TRUE (p.minimum == 0.0f && p.maximum == 0.0f && p.defaultValue == 0.0f);
        }
        if (isCatalogModel (id))
        {
            ++models;
            // Only catalog models must have parameters; some fallback records have none.
            EXPECT_GT (d.parameterCount, 0);
        }
    }
    // Ids 2 to 62 inclusive make 62 - 2 + 1 = 61 models. Adding or removing a model means changing
    // this number and the id ranges in the tests below.
    EXPECT_EQ (models, 61);
}

TEST (Catalog, NamesAreUniqueAcrossTheSuite)
{
    std::set<std::string> names;
    for (int id = 2; id <= 62; ++id)
        EXPECT_TRUE (names.insert (describeModel (id).name).second) << id;
}

TEST (Catalog, PlateRecord)
{
    const auto d = describeModel (32);
    EXPECT_STREQ (d.name, "Quartz Veil");
    EXPECT_STREQ (d.subtitle, "Cross-coupled all-pass plate");
    EXPECT_EQ (d.accentColour, 0xFFB6BBBEu);
    EXPECT_EQ (idsOf (d), "decay,diffusion,predelay,damping,modulation,width,mix");
    // Index 2 is the third id in the list above, so reordering the parameters breaks the checks
    // that follow.
    const auto& predelay = d.parameters[2];
    EXPECT_STREQ (predelay.label, "Predelay");
    EXPECT_EQ (predelay.minimum, 0.0f);
    EXPECT_EQ (predelay.maximum, 200.0f);
    EXPECT_EQ (predelay.defaultValue, 15.0f);
    EXPECT_STREQ (predelay.unit, "ms");
    EXPECT_EQ (d.parameters[0].minimum, 0.15f);
    EXPECT_STREQ (d.parameters[1].unit, "");
}

TEST (Catalog, SpotChecksAcrossFamilies)
{
    // A null id or a zero accent means that the row leaves that field unchecked. Zero can't be
    // mistaken for a real accent, since those are opaque.
    struct Row
    {
        int id;
        const char* name;
        int count;
        uint32_t accent;
        const char* firstId;
        const char* lastId;
    };
    const Row rows[] = {
        { 2, "Basalt Sprint", 7, 0xFF404650u, nullptr, nullptr },
        { 11, "Umbra Curve", 8, 0xFFB8794Bu, "low_boost", "output" },
        { 39, "Jasper Lattice", 15, 0xFF777D81u, "time1", "mix" },
        { 38, "Cross Fjord", 7, 0xFF445C77u, "timeL", "mix" },
        { 53, "Lichen Alcove", 5, 0u, nullptr, "mix" },
        { 60, "Gear Chapel", 20, 0u, "output", nullptr },
        { 62, "Root Tremor", 11, 0u, "output", "click" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.id);
        const auto d = describeModel (row.id);
        EXPECT_STREQ (d.name, row.name);
        EXPECT_EQ (d.parameterCount, row.count);
        if (row.accent != 0)
        {
            EXPECT_EQ (d.accentColour, row.accent);
        }
        if (row.firstId)
        {
            EXPECT_STREQ (d.parameters[0].id, row.firstId);
        }
        if (row.lastId)
        {
            EXPECT_STREQ (d.parameters[d.parameterCount - 1].id, row.lastId);
        }
    }
    // The mix conventions of the families.
    EXPECT_EQ (describeModel (46).parameters[5].defaultValue, 1.0f);
    EXPECT_EQ (describeModel (51).parameters[describeModel (51).parameterCount - 1].defaultValue, 0.5f);
    // This model's last parameter runs on a percent scale up to 100, whereas the two defaults
    // above are fractions, 1.0 and 0.5.
    const auto dynamics = describeModel (2);
    EXPECT_STREQ (dynamics.parameters[dynamics.parameterCount - 1].unit, "%");
    EXPECT_EQ (dynamics.parameters[dynamics.parameterCount - 1].maximum, 100.0f);
}

TEST (Catalog, FallbackEntries)
{
    // Ids below 2 get the dynamics fallback with no parameters, including negative ones.
    for (int id : { 0, 1, -5 })
    {
        const auto d = describeModel (id);
        EXPECT_STREQ (d.name, "Dynamics / EQ");
        EXPECT_STREQ (d.subtitle, "Unsupported catalog ID: bypass");
        EXPECT_EQ (d.parameterCount, 0);
        EXPECT_EQ (d.accentColour, 0xFFB7BAC0u);
    }
    // Starts right after the last model, 62, and goes up to the largest 32-bit int.
    for (int id : { 63, 64, 1000, 2147483647 })
    {
        const auto d = describeModel (id);
        EXPECT_STREQ (d.name, "Unknown Instrument");
        EXPECT_STREQ (d.subtitle, "Unsupported instrument");
        EXPECT_EQ (d.parameterCount, 0);
        EXPECT_EQ (d.accentColour, 0xFF777777u);
    }
    // These ids lie just outside the time family's 31 to 48. describeTimeModel is called directly
    // because familyOf assigns both to Colour. Unlike the fallbacks above, this record still
    // carries one parameter.
    for (int id : { 30, 49 })
    {
        ModelDescriptor d {};
        describeTimeModel (id, d);
        EXPECT_STREQ (d.name, "Time / Space");
        EXPECT_STREQ (d.subtitle, "Unsupported ID");
        ASSERT_EQ (d.parameterCount, 1);
        EXPECT_STREQ (d.parameters[0].id, "mix");
        EXPECT_EQ (d.parameters[0].defaultValue, 0.35f);
        EXPECT_EQ (d.accentColour, 0xFF9BADAFu);
    }
    // Id 31 is the first of the time family, so the colour describer has to be called directly to
    // reach its own fallback.
    ModelDescriptor colour {};
    describeColourModel (31, colour);
    EXPECT_STREQ (colour.name, "Unknown");
    EXPECT_STREQ (colour.subtitle, "UNSUPPORTED");
    EXPECT_EQ (idsOf (colour), "output,mix");
    EXPECT_EQ (colour.parameters[0].minimum, -24.0f);
    EXPECT_EQ (colour.parameters[0].maximum, 12.0f);
    EXPECT_STREQ (colour.parameters[0].unit, "dB");
    EXPECT_EQ (colour.parameters[1].defaultValue, 1.0f);
    EXPECT_EQ (colour.accentColour, 0xFF414748u);
}

TEST (Catalog, FamilyBoundaries)
{
    // The cases sit on both sides of each change of family. Colour covers two separate ranges, 21
    // to 30 and 49 to 54, with Time between them, so a family can't be tested with a single range
    // comparison. Ids beyond either end still get a family: Dynamics below, Instrument above.
    const std::pair<int, EngineFamily> cases[] = {
        { -100, EngineFamily::Dynamics }, { 0, EngineFamily::Dynamics }, { 20, EngineFamily::Dynamics },
        { 21, EngineFamily::Colour },     { 30, EngineFamily::Colour },   { 31, EngineFamily::Time },
        { 48, EngineFamily::Time },       { 49, EngineFamily::Colour },   { 54, EngineFamily::Colour },
        { 55, EngineFamily::Instrument }, { 62, EngineFamily::Instrument }, { 63, EngineFamily::Instrument },
    };
    for (const auto& [id, family] : cases)
        EXPECT_EQ (familyOf (id), family) << id;
}

TEST (Catalog, LargestModels)
{
    int largest = 0, largestId = 0;
    // The strict comparison keeps the first id on a tie, so largestId would stay at 60 if a later
    // model also had 20 parameters.
    for (int id = 2; id <= 62; ++id)
        if (describeModel (id).parameterCount > largest)
        {
            largest = describeModel (id).parameterCount;
            largestId = id;
        }
    EXPECT_EQ (largestId, 60);
    EXPECT_EQ (largest, 20);
    int timeLargest = 0;
    // Covers just the time family; the 15 matches the count listed for id 39 in the spot checks.
    for (int id = 31; id <= 48; ++id)
        timeLargest = std::max (timeLargest, describeModel (id).parameterCount);
    EXPECT_EQ (timeLargest, 15);
}
