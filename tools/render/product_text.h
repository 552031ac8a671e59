#pragma once
// How messages name a product: "product 32 (Tev Quartz Veil)".

#include "catalog/catalog.h"

#include <string>

namespace tevrender
{
inline std::string productText (int productId)
{
    std::string text = "product ";
    text.append (std::to_string (productId)).append (" (Tev ").append (tev::describeModel (productId).name).append (")");
    return text;
}
} // namespace tevrender
