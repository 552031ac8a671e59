// The manual's pages as tev-render --manual writes them. Everything on a page comes from the
// processor of its product (names, ranges, defaults, units, tail, latency, buses), so that a
// page says what a host sees.

#include "tools/render/manual_pages.h"
#include "tools/render/preset_text.h"

#include "plugin/processor.h"
#include "tools/render/failure.h"
#include "tools/render/number_text.h"

#include <sstream>
#include <vector>

namespace tevrender
{
namespace
{
// Both ends are inclusive, which makes 61 models. The index and the page loop share this range, so
// each link in the index gets its page.
constexpr int kFirstModel = 2, kLastModel = 62;

// Used inside "an effect of the ... family" and as a column of the index, hence a bare phrase
// without article or full stop. A family without a case gives an empty string.
const char* familyTitle (int productId)
{
    switch (tev::familyOf (productId))
    {
        case tev::EngineFamily::Dynamics: return "dynamics, EQ and filter";
        case tev::EngineFamily::Colour: return "colour";
        case tev::EngineFamily::Time: return "time and space";
        case tev::EngineFamily::Instrument: return "instrument";
    }
    return "";
}

// Follows a sentence that already ends in a space and closes its paragraph, so it needs no space
// at either end. The lists are written by hand and do not follow the catalog: a new kind of
// product has to be added here.
const char* familyText (int productId)
{
    switch (tev::familyOf (productId))
    {
        case tev::EngineFamily::Dynamics:
            return "It belongs to the dynamics, EQ and filter family: compressors, a transient shaper, a gate, a de-esser, "
                   "a lookahead limiter, a three-band compressor, equalisers and filters.";
        case tev::EngineFamily::Colour:
            return "It belongs to the colour family: tape, saturation, clipping, folding, degradation, a vocal enhancer, "
                   "preamps, a convolution cabinet, pitch correction and harmony.";
        case tev::EngineFamily::Time:
            return "It belongs to the time and space family: reverbs, echoes, modulation and filters.";
        case tev::EngineFamily::Instrument:
            return "It belongs to the instrument family: eight synthesizers played over MIDI.";
    }
    return "";
}

// Turns a name into lower-case ASCII letters and digits, with one hyphen for each run of other
// characters between them: "A / B!" becomes "a-b". The hyphen is skipped while `out` is empty, so
// none can lead.
std::string slug (const char* name)
{
    std::string out;
    for (const char* c = name; *c != '\0'; ++c)
    {
        // std::tolower is undefined for negative values, which a plain char can hold for non-ASCII
        // bytes; hence the cast.
        const char lower = (char) std::tolower ((unsigned char) *c);
        if ((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9'))
            out += lower;
        else if (! out.empty() && out.back() != '-')
            out += '-';
    }
    // A name that ends in punctuation has left a hyphen behind, as "a-b-" in the example above.
    while (! out.empty() && out.back() == '-')
        out.pop_back();
    return out;
}

// Markdown table cells may not hold a bar.
std::string cell (const std::string& text)
{
    std::string out;
    for (const char c : text)
        out += c == '|' ? std::string ("\\|") : std::string (1, c);
    return out;
}

// An empty unit would leave a blank table cell, so it is spelled out.
std::string unitText (const tev::ParameterSpec& p)
{
    return p.unit[0] == '\0' ? std::string ("(none)") : cell (p.unit);
}

// Leaves the processor released again. The latency is read between prepareToPlay and
// releaseResources, so that a value set while preparing is included; it counts samples at 48 kHz
// and may differ at other rates.
int latencyAt48k (tev::Processor& processor)
{
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);
    const int latency = processor.getLatencySamples();
    processor.releaseResources();
    return latency;
}
} // namespace

// The page's file name, its picture link, the index link and the lines writeManual returns all use
// this stem, so they change together. The id in front keeps two models apart even if their names
// give the same slug.
std::string manualStem (int productId)
{
    return std::to_string (productId) + "-" + slug (tev::describeModel (productId).name);
}

// Builds a real processor for the product and asks it for name, tail, latency and MIDI input; the
// parameter table comes from its descriptor. `d` refers into `processor`, so it is valid only as
// long as that lives.
std::string manualPage (int productId)
{
    tev::Processor processor (productId);
    const auto& d = processor.descriptor;
    const auto name = processor.getName().toStdString();
    const bool instrument = processor.acceptsMidi();
    const auto tail = processor.getTailLengthSeconds();
    const int latency = latencyAt48k (processor);

    std::ostringstream page;
    page << "# " << name << "\n\n";
    page << "*" << d.subtitle << "*. Product " << productId << ", "
         << (instrument ? std::string ("an instrument") : "an effect of the " + std::string (familyTitle (productId)) + " family")
         << ".\n\n";
    page << name << " is " << (instrument ? "an instrument: it plays the notes of its MIDI input into a stereo output. "
                                          : "a stereo effect: a stereo input (a mono one feeds both sides) into a stereo output. ")
         << familyText (productId) << "\n\n";
    // Tail and impulse response sentences are optional, so they are collected first and joined
    // with single spaces. The latency sentence is there in either form, so the paragraph is never
    // empty.
    std::vector<std::string> sentences;
    if (tail > 0.0)
        sentences.push_back ("After its input stops it goes on sounding for up to " + numberText (tail)
                             + " s; hosts and tev-render play that tail out.");
    // At 48 kHz a millisecond is 48 samples: a latency of 240 samples reads as 5 ms.
    if (latency > 0)
        sentences.push_back ("It delays its output by " + std::to_string (latency) + " samples at 48 kHz (" + numberText (latency / 48.0)
                             + " ms), which it reports to the host for compensation.");
    else
        sentences.push_back ("It adds no latency.");
    if (productId == 53)
        sentences.push_back ("Its panel's LOAD IR button imports an impulse response from a WAV, AIFF or FLAC file.");
    for (size_t n = 0; n < sentences.size(); ++n)
        page << (n > 0 ? " " : "") << sentences[n];
    page << "\n\n";
    page << "![The panel of " << name << "](" << manualStem (productId) << ".png)\n\n";

    page << "## Parameters\n\n";
    // Bypass is not among the descriptor's parameters, so it is mentioned separately in both
    // branches.
    if (d.parameterCount == 0)
        page << "None but Bypass.\n\n";
    else
    {
        page << "| parameter | id | minimum | maximum | default | unit |\n";
        page << "|---|---|---:|---:|---:|---|\n";
        for (int n = 0; n < d.parameterCount; ++n)
        {
            const auto& p = d.parameters[n];
            page << "| " << cell (p.label) << " | `" << p.id << "` | " << numberText (p.minimum) << " | " << numberText (p.maximum)
                 << " | " << numberText (p.defaultValue) << " | " << unitText (p) << " |\n";
        }
        page << "\nBesides these, **Bypass** (`bypass`) passes the input through";
        page << (latency > 0 ? " delayed by the same latency" : "") << ".\n\n";
    }

    page << "## Factory presets\n\n";
    page << "The host's program list and the panel's preset bar offer \"Default\" and these; "
         << "`tev-render --preset NAME` takes them by name.\n\n";
    page << presetsTable (productId) << "\n";

    page << "## Where to find it\n\n";
    page << "- VST3: `" << name << ".vst3` (in `/usr/lib/vst3` from the `tev-suite-vst3` package)\n";
    // The slug stands here without the product id, unlike the page's stem.
    page << "- LV2: `https://tev-audio.example/plugins/" << slug (d.name) << "` (in `/usr/lib/lv2` from `tev-suite-lv2`)\n";
    page << "- Offline: `tev-render --product " << productId << (instrument ? " --midi song.mid out.wav`" : " in.wav out.wav`")
         << "; `tev-render --describe " << productId << "` lists the parameters above\n";
    return page.str();
}

std::string manualIndex()
{
    std::ostringstream page;
    page << "# The Tev Suite models\n\n";
    page << "One page per model, written by `tev-render --manual` from the catalog (run `bash tools/make-manual.sh` "
            "to write them again with their panel pictures). Every model is a VST3 and an LV2 plug-in.\n\n";
    page << "| id | model | family | kind | what it is |\n";
    page << "|---:|---|---|---|---|\n";
    // No processor is built for the index, so the kind is decided by the id, while manualPage asks
    // acceptsMidi. The two have to agree when models are added.
    for (int id = kFirstModel; id <= kLastModel; ++id)
    {
        const auto d = tev::describeModel (id);
        page << "| " << id << " | [Tev " << cell (d.name) << "](" << manualStem (id) << ".md) | " << familyTitle (id) << " | "
             << (id >= 55 ? "instrument" : "effect") << " | " << cell (d.subtitle) << " |\n";
    }
    return page.str();
}

// Does not create the folder. The first file that cannot be written ends the run with a Failure,
// and the pages written before it stay.
std::string writeManual (const juce::File& dir)
{
    if (! dir.isDirectory())
        throw Failure ("no such folder: " + dir.getFullPathName().toStdString());
    const auto write = [&dir] (const std::string& fileName, const std::string& text) {
        const auto file = dir.getChildFile (fileName);
        // The two false flags select UTF-8 without a byte order mark; the last argument replaces
        // JUCE's default of CRLF line ends.
        if (! file.replaceWithText (text, false, false, "\n"))
            throw Failure ("cannot write " + file.getFullPathName().toStdString());
    };
    // Handed back only after the last page, so a failed run prints no partial list.
    std::ostringstream written;
    write ("README.md", manualIndex());
    for (int id = kFirstModel; id <= kLastModel; ++id)
    {
        write (manualStem (id) + ".md", manualPage (id));
        written << id << " " << manualStem (id) << "\n";
    }
    return written.str();
}
} // namespace tevrender
