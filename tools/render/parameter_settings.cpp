#include "tools/render/parameter_settings.h"

#include "tools/render/failure.h"
#include "tools/render/product_text.h"
#include "tools/render/number_text.h"

#include <cstring>

namespace tevrender
{
std::string parameterRanges (const tev::ModelDescriptor& d)
{
    std::string text;
    for (int n = 0; n < d.parameterCount; ++n)
    {
        const auto& p = d.parameters[n];
        if (n > 0)
            text += ", ";
        text += p.id;
        text.append (" ").append (numberText (p.minimum)).append (" to ").append (numberText (p.maximum));
        if (std::strlen (p.unit) > 0)
            text.append (" ").append (p.unit);
    }
    return text;
}

namespace
{
const tev::ParameterSpec* findParameter (const tev::ModelDescriptor& d, const std::string& id)
{
    for (int n = 0; n < d.parameterCount; ++n)
        if (id == d.parameters[n].id)  // ids are case-sensitive
            return &d.parameters[n];
    return nullptr;
}
} // namespace

void applySettings (tev::Processor& processor, const std::vector<ParameterSetting>& settings)
{
    const auto& d = processor.descriptor;
    // Every setting is checked before the first is applied, so that a mistake anywhere on the
    // command line is reported the same way.
    for (const auto& setting : settings)
    {
        const auto* spec = findParameter (d, setting.id);
        if (spec == nullptr)
        {
            const std::string valid = d.parameterCount > 0 ? "; valid: " + parameterRanges (d) : ", which has no parameters";
            const std::string hint = setting.id == "bypass" ? " (use --bypass)" : "";
            throw Failure ("unknown parameter '" + setting.id + "'" + hint + " for " + productText (processor.productId) + valid, 2);
        }
        // The catalog's limits are floats; compare in float so that typing "0.15" for a minimum
        // of 0.15f is not refused over the last bit.
        const float value = (float) setting.value;
        if (! (value >= spec->minimum && value <= spec->maximum))
        {
            std::string unit;
            if (std::strlen (spec->unit) > 0)
                unit.append (" ").append (spec->unit);
            throw Failure (setting.id + "=" + numberText (setting.value) + " is outside the range of " + setting.id + ", "
                               + numberText (spec->minimum) + " to " + numberText (spec->maximum) + unit + ", for "
                               + productText (processor.productId),
                           2);
        }
    }
    for (const auto& setting : settings)
    {
        auto* parameter = processor.parameterState.getParameter (setting.id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) setting.value));
    }
}
} // namespace tevrender
