#pragma once
// The Model menu of tev-suite, made from the catalog: one submenu per engine family, in the
// order the families' ids begin, each holding its models by id as "32 Quartz Veil — subtitle".

#include <string>
#include <vector>

namespace tevsuiteapp
{
struct ModelMenuItem
{
    int productId = 0;
    std::string text;
};

struct ModelMenuFamily
{
    std::string title;
    std::vector<ModelMenuItem> items;
};

// Every catalog model, each exactly once.
std::vector<ModelMenuFamily> modelMenu();
} // namespace tevsuiteapp
