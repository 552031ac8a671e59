// The Model menu from the catalog (see model_menu.h).

#include "tools/suite_app/model_menu.h"

#include "catalog/catalog.h"

#include <array>

namespace tevsuiteapp
{
namespace
{
constexpr int kFirstId = 2, kLastId = 62;

struct FamilyTitle
{
    tev::EngineFamily family;
    const char* title;
};

// In the order of each family's first id; the colour family's ids come in two runs.
constexpr std::array<FamilyTitle, 4> kFamilies { {
    { tev::EngineFamily::Dynamics, "Dynamics, EQ and filters" },
    { tev::EngineFamily::Colour, "Colour" },
    { tev::EngineFamily::Time, "Time and space" },
    { tev::EngineFamily::Instrument, "Instruments" },
} };
} // namespace

std::vector<ModelMenuFamily> modelMenu()
{
    std::vector<ModelMenuFamily> menu;
    for (const auto& family : kFamilies)
    {
        ModelMenuFamily entry { family.title, {} };
        for (int id = kFirstId; id <= kLastId; ++id)
        {
            if (! tev::isCatalogModel (id) || tev::familyOf (id) != family.family)
                continue;
            const auto model = tev::describeModel (id);
            entry.items.push_back ({ id, std::to_string (id) + " " + model.name + " \u2014 " + model.subtitle });
        }
        if (! entry.items.empty())
            menu.push_back (std::move (entry));
    }
    return menu;
}
} // namespace tevsuiteapp
