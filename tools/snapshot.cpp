// tev-snapshot: renders the editor of any product id to a PNG, without a display.
//
//   tev-snapshot --product 32 --width 1100 --out plate.png [--signal]
//
// --signal plays a short decaying tone through the processor first, so that the meters and
// the scope show a level instead of silence.

#include "plugin/processor.h"
#include "gui/editor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdio>
#include <optional>

namespace
{
constexpr int kMinWidth = 990, kMaxWidth = 1650;

constexpr const char* kHelp =
    "tev-snapshot: draws the panel of a Tev product to a PNG picture, without a display.\n"
    "\n"
    "  tev-snapshot --product N --width W --out FILE.png [--signal]\n"
    "\n"
    "Options:\n"
    "  --product N    product id (default 32); tev-render --list names them all\n"
    "  --width W      picture width in pixels, 990 to 1650 (default 1100); the height follows\n"
    "                 from the panel's proportions\n"
    "  --out FILE     the PNG file to write (required); its folder must exist\n"
    "  --scale S      draw the picture at S times the width, 0.25 to 1 (default 1)\n"
    "  --signal       play half a second of a decaying tone (a note, for instruments) first,\n"
    "                 so that the meters and the scope show a level\n"
    "  --help         this text\n"
    "  --version      the program's version\n"
    "\n"
    "Errors: one line on stderr, exit code 1 (2 for usage).\n";

// Returns the exit code so that main can report and leave in one statement. The default of 2 marks
// a usage error; the failed write at the end of main passes 1.
int fail (const juce::String& message, int code = 2)
{
    std::fprintf (stderr, "tev-snapshot: %s\n", message.toRawUTF8());
    return code;
}

std::optional<int> parseInt (const juce::String& text)
{
    const auto trimmed = text.trim();
    // The limit of ten characters, a minus sign included, keeps the conversion below well inside
    // 64 bits, but not inside an int.
    if (trimmed.isEmpty() || ! trimmed.substring (trimmed[0] == '-' ? 1 : 0).containsOnly ("0123456789") || trimmed.length() > 10)
        return std::nullopt;
    const auto value = trimmed.getLargeIntValue();
    // Ten digits can still be too many for an int: 3000000000 passes the test above and is refused
    // here, before the cast could change its value.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return (int) value;
}

struct Options
{
    int productId = 32;
    int width = 1100;
    // Scales the finished picture, not the layout: width 1100 at scale 0.5 lays the panel out at
    // 1100 and writes an image 550 pixels wide.
    double scale = 1.0;
    juce::File out;
    bool signal = false;
};

// Half a second of a decaying 220 Hz tone, block by block, as a host would play it.
void playSignal (tev::Processor& processor)
{
    constexpr double rate = 48000.0;
    constexpr int block = 512;
    processor.setRateAndBufferSizeDetails (rate, block);
    processor.prepareToPlay (rate, block);
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    // Whole blocks only: 0.5 s is 24000 frames, the last block starts at 23552, and so 47 blocks
    // or 24064 frames are played.
    for (int start = 0; start < (int) (0.5 * rate); start += block)
    {
        // The instruments get a note instead, released before the picture is taken.
        if (processor.productId >= 55 && start == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100), 0);
        // start moves in steps of one block, so it meets this value exactly, at frame 12288 or
        // 0.256 s. That leaves the second half of the signal for the note's release.
        if (processor.productId >= 55 && start == 24 * block)
            midi.addEvent (juce::MidiMessage::noteOff (1, 57), 0);
        for (int i = 0; i < block; ++i)
        {
            // Time counts from the start of the signal, not of the block, so that the sine and its
            // decay run on smoothly across block edges. The level falls from a peak near 0.7 to
            // about 0.09 after half a second.
            const double t = (start + i) / rate;
            const auto v = (float) (0.7 * std::exp (-4.0 * t) * std::sin (juce::MathConstants<double>::twoPi * 220.0 * t));
            buffer.setSample (0, i, v);
            buffer.setSample (1, i, v);
        }
        // Processing happens in place, so the buffer holds output afterwards; the loop above
        // refills both channels for each block.
        processor.processBlock (buffer, midi);
        // Without this the note-on of the first block would still be in the buffer and would be
        // played again with every following block.
        midi.clear();
    }
}
} // namespace

// Reads and checks the whole command line before any GUI object exists, so usage errors and --help
// need no JUCE start-up. After that the order is processor, optional signal, editor, picture,
// file.
int main (int argc, char** argv)
{
    Options options;
    bool haveOut = false;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        if (arg == "--help" || arg == "-h")
        {
            std::fputs (kHelp, stdout);
            return 0;
        }
        if (arg == "--version")
        {
            std::printf ("tev-snapshot %s\n", TEV_VERSION);
            return 0;
        }
        if (arg == "--signal")
        {
            options.signal = true;
            continue;
        }
        if (arg != "--product" && arg != "--width" && arg != "--out" && arg != "--scale")
            return fail ("unknown argument '" + arg + "' (usage: tev-snapshot --product ID --width W --out FILE.png [--scale S] [--signal])");
        if (i + 1 >= argc)
            return fail (arg + " needs a value");
        // Takes the value and moves i past it, so that the next turn of the loop starts at the
        // following option.
        const juce::String value (argv[++i]);
        if (arg == "--out")
        {
            if (value.isEmpty())
                return fail ("--out needs a file name");
            // A relative name is resolved against the working directory; getChildFile takes an
            // absolute path as it is.
            options.out = juce::File::getCurrentWorkingDirectory().getChildFile (value);
            haveOut = true;
            continue;
        }
        if (arg == "--scale")
        {
            const auto trimmed = value.trim();
            // Only digits and a point are accepted, which refuses signs and exponents such as
            // "1e0" before the range is tested.
            if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789.") || trimmed.getDoubleValue() < 0.25
                || trimmed.getDoubleValue() > 1.0)
                return fail ("--scale must be a number from 0.25 to 1 (got '" + value + "')");
            options.scale = trimmed.getDoubleValue();
            continue;
        }
        const auto number = parseInt (value);
        if (! number)
            return fail (arg + " must be an integer (got '" + value + "')");
        if (arg == "--product")
            options.productId = *number;
        else
            options.width = *number;
    }
    if (! haveOut)
        return fail ("missing --out FILE.png");
    if (options.width < kMinWidth || options.width > kMaxWidth)
        return fail ("width must be between " + juce::String (kMinWidth) + " and " + juce::String (kMaxWidth) + " (got "
                     + juce::String (options.width) + ")");
    if (! options.out.getParentDirectory().isDirectory())
        return fail ("no such directory: " + options.out.getParentDirectory().getFullPathName());

    // Declared before the processor and the editor so that it is destroyed after them; both may
    // use JUCE's message and GUI services until they are gone.
    juce::ScopedJuceInitialiser_GUI gui;
    tev::Processor processor (options.productId);
    if (options.signal)
        playSignal (processor);

    int status = 0;
    {
        // The inner scope destroys the editor before the processor it refers to.
        tev::Editor editor (processor);
        // The height follows from the width through the editor's own fixed-ratio limits.
        editor.setBoundsConstrained ({ 0, 0, options.width, (int) std::lround (options.width * editor.getBaseHeight() / 1100.0) });
        // No message loop runs here, so the timer would not fire by itself; its callback is called
        // by hand.
        for (int tick = 0; tick < 30; ++tick)
            editor.timerCallback(); // let the reduction figure settle as it would in a second
        const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, (float) options.scale);

        // FileOutputStream opens an existing file at its end, so without the deletion the new
        // picture would be appended to the old one's bytes.
        options.out.deleteFile();
        juce::FileOutputStream stream (options.out);
        juce::PNGImageFormat png;
        if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
            status = fail ("cannot write " + options.out.getFullPathName(), 1);
        else
            std::printf ("%s: product %d, %d x %d\n", options.out.getFullPathName().toRawUTF8(), options.productId, image.getWidth(),
                         image.getHeight());
    }
    return status;
}
