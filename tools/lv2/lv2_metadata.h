#pragma once
// Mends the metadata JUCE's LV2 helper writes into a bundle, where JUCE cannot be told to write
// it otherwise, so that a bundle holds only statements its vocabularies allow:
//   dsp.ttl  doap:maintainer and doap:release move from the plug-in to its lv2:project, a
//            doap:Project; the maintainer's foaf:mbox is a mailto: IRI (JUCE writes the bare
//            address, which a host resolves as a file beside the bundle); a parameter carries
//            no lv2:portProperty (JUCE gives discrete ones the port properties lv2:enumeration
//            and lv2:toggled); and the preset state's `plug:Program` property is defined, with
//            a label, once for all presets, however many programs the manifest lists.
//   ui.ttl   ui:noUserResize is not listed as lv2:extensionData, nor opts:interface as
//            lv2:optionalFeature (it stays extension data).
// Each mend leaves a file it already mended as it is. Plain C++: no JUCE.

#include "tools/lv2/ttl_text.h"

#include <string_view>

namespace tev
{
// The Turtle block that defines the preset state's program index, as the mend writes it.
extern const std::string_view kLv2ProgramDefinition;

TtlEdit mendLv2PluginTtl (std::string_view dspTtl);
TtlEdit mendLv2UiTtl (std::string_view uiTtl);
} // namespace tev
