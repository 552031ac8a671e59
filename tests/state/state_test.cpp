/*
 * Tests what a processor saves, what it takes back from a saved blob and what it refuses. The
 * usual path is to scramble a source, take its state, perhaps edit that as XML or raw bytes,
 * restore it into a processor scrambled with another seed, and compare parameter snapshots. A
 * cabinet response exists in two forms, the stored samples with their rate and name, and the
 * engine's installed copy derived from them by resampleImpulse, so cabinet tests look at both. The
 * conversion and the reset to defaults are then tested directly.
 */
#include "tests/state/state_support.h"

#include <array>
#include <cmath>
#include <limits>

using tev::Processor;
using namespace tevtest;

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Despite its name this gives a sine, scale * sin (0.37 * i), so neighbouring samples differ and
// the values stay within ±scale. A scale of 0.9 therefore keeps well inside the limit of four that
// a restored response must meet.
std::vector<float> ramp (size_t n, float scale)
{
    std::vector<float> x (n);
    for (size_t i = 0; i < n; ++i)
        x[i] = scale * (float) std::sin (0.37 * (double) i);
    return x;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Round trip and the written document

TEST (StateRoundTrip, RestoresEveryParameterExactly)
{
    for (int product : { 32, 60 })
    {
        SCOPED_TRACE (product);
        Processor source (product);
        scramble (source, 1);
        // Scrambling gives the last of the plate's eight parameters only (7 * 37 + 11) % 89 + 5 =
        // 8, that is 0.08. Setting it to 1 afterwards makes the state carry a bypass that is on.
        source.getParameters().getLast()->setValueNotifyingHost (1.0f);  // bypass on
        const auto blob = stateOf (source);

        Processor target (product);
        scramble (target, 2);
        // The two settings must differ before the restore, otherwise the comparison after it would
        // pass even if the restore did nothing.
        ASSERT_NE (snapshot (target), snapshot (source));
        restore (target, blob);
        EXPECT_EQ (snapshot (target), snapshot (source));
    }
    // Product 60 is in the loop for its long parameter list. Pinning the count shows if that
    // product stops being the large case.
    EXPECT_EQ (Processor (60).descriptor.parameterCount, 20);
}

TEST (StateDocument, PlateBlobIsWrappedXmlWithOnlyTheProductAttribute)
{
    Processor p (32);
    scramble (p, 3);
    const auto blob = stateOf (p);
    const auto* bytes = static_cast<const uint8_t*> (blob.getData());

    // Nine bytes are the fixed cost of a blob: four of magic number, four of length and one
    // terminating zero. This has to be an assertion that stops the test, since the reads below
    // index into the header and the last byte.
    ASSERT_GT (blob.getSize(), 9u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);
    // The length field counts the text alone, without the header or the terminating zero, hence
    // the size less 9.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (uint32_t) blob.getSize() - 9);
    EXPECT_EQ (bytes[blob.getSize() - 1], 0);
    const auto text = juce::String::fromUTF8 ((const char*) bytes + 8, (int) blob.getSize() - 9);
    EXPECT_FALSE (text.containsChar ('\n'));

    const auto xml = xmlOf (blob);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "TevState");
    ASSERT_EQ (xml->getNumAttributes(), 1);
    EXPECT_EQ (xml->getAttributeName (0), "product");
    EXPECT_EQ (xml->getAttributeValue (0), "32");

    juce::StringArray ids;
    for (auto* child : xml->getChildIterator())
    {
        EXPECT_EQ (child->getTagName(), "PARAM");
        ids.add (child->getStringAttribute ("id"));
        const float stored = (float) child->getDoubleAttribute ("value");
        // The comparison is exact on purpose. The decimal text must carry enough digits to give
        // the same float back after being parsed as a double and narrowed.
        EXPECT_EQ (stored, p.parameterState.getRawParameterValue (ids.strings.getLast())->load());
    }
    // The parameter tree keeps its children in its own order; every parameter is there once.
    ids.sort (false);
    EXPECT_EQ (ids.joinIntoString (","), "bypass,damping,decay,diffusion,mix,modulation,predelay,width");
}

TEST (StateDocument, CarriesNoRootAttributesItDidNotWrite)
{
    // A restored document may hold attributes of its own; they must not come back out.
    Processor p (32);
    auto xml = xmlOf (stateOf (p));
    xml->setAttribute ("foreign", "x");
    // This response is well formed, so it is the product, not a decoding error, that must keep it
    // out of the plate's next save.
    xml->setAttribute ("cabinetIR", encodeSamples ({ 0.5f }));
    restore (p, wrap (*xml));
    const auto saved = xmlOf (stateOf (p));
    ASSERT_EQ (saved->getNumAttributes(), 1);
    EXPECT_EQ (saved->getAttributeName (0), "product");

    // The cabinet model refusing a response must not keep writing it either.
    Processor cabinet (53);
    // The sample of 4.5 lies outside ±4, so the response is refused while the rate and name beside
    // it are fine. This processor had no installed response before, so none of the three
    // attributes may appear in the next save.
    restore (cabinet, cabinetState (cabinet, encodeSamples ({ 4.5f }), "48000", "bad.wav"));
    const auto cabinetXml = xmlOf (stateOf (cabinet));
    EXPECT_FALSE (cabinetXml->hasAttribute ("cabinetIR"));
    EXPECT_FALSE (cabinetXml->hasAttribute ("cabinetName"));
    EXPECT_FALSE (cabinetXml->hasAttribute ("cabinetRate"));
}

TEST (StateDocument, CabinetAttributesFollowTheProduct)
{
    Processor p (53);
    p.prepareToPlay (48000.0, 256);
    EXPECT_FALSE (xmlOf (stateOf (p))->hasAttribute ("cabinetIR"));  // built-in cabinet: none

    // The rate differs from the prepared 48000 so that the checks below can tell the response as
    // supplied from the converted one. The state must hold the former: two samples at 44100.
    p.installCabinetImpulse ({ 1.0f, -0.5f }, 44100.0, "Two taps.wav");
    const auto xml = xmlOf (stateOf (p));
    ASSERT_EQ (xml->getNumAttributes(), 4);
    EXPECT_EQ (xml->getAttributeName (0), "product");
    EXPECT_EQ (xml->getAttributeName (1), "cabinetIR");
    EXPECT_EQ (xml->getAttributeName (2), "cabinetName");
    EXPECT_EQ (xml->getAttributeName (3), "cabinetRate");
    // Little-endian floats, JUCE's base-64 alphabet, least significant bits first.
    EXPECT_EQ (xml->getStringAttribute ("cabinetIR"), "8....f+....7K");
    EXPECT_EQ (xml->getStringAttribute ("cabinetName"), "Two taps.wav");
    EXPECT_EQ (xml->getDoubleAttribute ("cabinetRate"), 44100.0);

    // Other products never write the cabinet, even when one was installed.
    Processor plate (32);
    plate.installCabinetImpulse ({ 1.0f }, 48000.0, "x.wav");
    EXPECT_EQ (xmlOf (stateOf (plate))->getNumAttributes(), 1);
}

TEST (StateRoundTrip, CabinetComesBackInANewProcessor)
{
    Processor source (53);
    source.prepareToPlay (48000.0, 256);
    const auto impulse = ramp (300, 0.9f);
    source.installCabinetImpulse (impulse, 96000.0, "Hall.aiff");

    Processor target (53);
    target.prepareToPlay (48000.0, 256);
    // Only the blob links the two processors. The target has to decode the samples, keep them at
    // their own 96000 and convert them for its engine, which was prepared at 48000.
    restore (target, stateOf (source));
    EXPECT_EQ (target.cabinetImpulse, impulse);
    EXPECT_EQ (target.cabinetRate, 96000.0);
    EXPECT_EQ (target.cabinetName, "Hall.aiff");
    EXPECT_EQ (installedImpulse (target), tev::resampleImpulse (impulse, 96000.0, 48000.0));
    // 300 samples * 48000 / 96000 = 150.
    EXPECT_EQ (installedImpulse (target).size(), 150u);
}

// ---------------------------------------------------------------------------------------------
// States that must change nothing, and odd ones that are still fine

TEST (StateRestore, ForeignAndBrokenBlobsChangeNothing)
{
    Processor p (32);
    scramble (p, 4);
    const auto own = stateOf (p);
    // The same document as bare text, so that wrap can put a false length or magic number in front
    // of content that is otherwise valid.
    const auto ownText = xmlOf (own)->toString (juce::XmlElement::TextFormat().singleLine());

    Processor reverb (31);
    scramble (reverb, 5);
    // This keeps the plate's own parameter ids and changes only the product number. A restore that
    // skipped the product check would find every id and visibly change the target.
    auto otherProduct = xmlOf (stateOf (p));
    otherProduct->setAttribute ("product", 31);
    auto otherTag = xmlOf (stateOf (p));
    otherTag->setTagName ("OtherState");
    auto badProduct = xmlOf (stateOf (p));
    badProduct->setAttribute ("product", "plate");

    juce::MemoryBlock randomBytes;
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    juce::Random random (8);
    for (int i = 0; i < 4000; ++i)
        randomBytes.append (std::array<uint8_t, 1> { (uint8_t) random.nextInt (256) }.data(), 1);
    auto randomAfterMagic = wrap ("");
    randomAfterMagic.setSize (8);
    randomAfterMagic.append (randomBytes.getData(), randomBytes.getSize());

    // Cuts the blob without touching its header, so the length field still claims the full text
    // while fewer bytes follow.
    const auto prefix = [&] (size_t n) { return juce::MemoryBlock (own.getData(), n); };

    // The cases go from a wrong identity, through blobs too short to hold text, to bad headers and
    // damaged text. 0xFFFFFFF0 is -16 when read as a signed 32-bit length. Cutting 12 bytes
    // removes the terminating zero and the 11 characters of the closing TevState tag, so the XML
    // is left open.
    const struct
    {
        const char* name;
        juce::MemoryBlock blob;
    } cases[] = {
        { "another product's state", stateOf (reverb) },
        { "product attribute 31", wrap (*otherProduct) },
        { "product attribute not a number", wrap (*badProduct) },
        { "another tag", wrap (*otherTag) },
        { "empty", {} },
        { "4 bytes", prefix (4) },
        { "8 bytes: header only", prefix (8) },
        { "wrong magic number", wrap (ownText, std::nullopt, 0x21324357) },
        { "length field 0", wrap (ownText, 0u) },
        { "negative length field", wrap (ownText, 0xFFFFFFF0u) },
        { "truncated to half", prefix (own.getSize() / 2) },
        { "truncated by 12 bytes", prefix (own.getSize() - 12) },
        { "length field shorter than the text", wrap (ownText, (uint32_t) ownText.length() / 2) },
        { "random bytes", randomBytes },
        { "random bytes after a valid header", randomAfterMagic },
        { "text that is no XML", wrap ("TevState product=32") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh target for each case keeps one case from affecting the next. Seed 6 differs from
        // the seeds 4 and 5 behind the blobs, so a state applied by mistake would show in the
        // snapshot.
        Processor target (32);
        scramble (target, 6);
        const auto before = snapshot (target);
        restore (target, c.blob);
        EXPECT_EQ (snapshot (target), before);
    }

    // A null pointer with a size is refused rather than read.
    Processor target (32);
    const auto before = snapshot (target);
    target.setStateInformation (nullptr, 100);
    EXPECT_EQ (snapshot (target), before);
}

TEST (StateRestore, OddButReadableBlobsAreAccepted)
{
    Processor source (32);
    scramble (source, 7);
    const auto own = stateOf (source);
    auto withoutProduct = xmlOf (own);
    withoutProduct->removeAttribute ("product");
    const auto text = xmlOf (own)->toString (juce::XmlElement::TextFormat().singleLine());

    // In these cases the text itself is whole and only its surroundings are off. For n bytes of
    // text, n + 1 follow the header because of the terminating zero, so a length field of n + 2
    // points exactly one byte past the data. Reading must stop at the real size, not at the
    // claimed one.
    const struct
    {
        const char* name;
        juce::MemoryBlock blob;
    } cases[] = {
        { "no product attribute", wrap (*withoutProduct) },
        { "length field far beyond the data", wrap (text, 0x7FFFFFFFu) },
        { "length field one beyond the data", wrap (text, (uint32_t) text.getNumBytesAsUTF8() + 2) },
        { "without the terminating zero", juce::MemoryBlock (own.getData(), own.getSize() - 1) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Processor target (32);
        scramble (target, 8);
        // An exact-size heap copy, so that a memory checker sees any read past the end.
        std::vector<char> exact (static_cast<const char*> (c.blob.getData()),
                                 static_cast<const char*> (c.blob.getData()) + c.blob.getSize());
        target.setStateInformation (exact.data(), (int) exact.size());
        EXPECT_EQ (snapshot (target), snapshot (source));
    }
}

TEST (StateRestore, NaNParameterValueRestoresTheDefault)
{
    Processor source (32);
    scramble (source, 12);
    // Only decay is spoilt; the other values stay valid, so the test can tell a single replaced
    // value from a whole state refused.
    auto xml = xmlOf (stateOf (source));
    for (auto* child : xml->getChildIterator())
        if (child->getStringAttribute ("id") == "decay")
            child->setAttribute ("value", "nan");
    Processor target (32);
    scramble (target, 13);
    restore (target, wrap (*xml));
    // 2.5 is the plate's default for decay. The result must be neither NaN nor the value that seed
    // 13 left in the target.
    EXPECT_NEAR (target.parameterState.getRawParameterValue ("decay")->load(), 2.5f, 1.0e-5f);
    EXPECT_EQ (target.parameterState.getRawParameterValue ("mix")->load(),
               source.parameterState.getRawParameterValue ("mix")->load());
}

// ---------------------------------------------------------------------------------------------
// The cabinet response in a state (product 53)

class CabinetRestore : public ::testing::Test
{
protected:
    // Gives each test a cabinet of its own to lose. Preparing at 48000 while the response is at
    // 44100 makes the engine's copy a converted one, distinct from the stored samples.
    void SetUp() override
    {
        p.prepareToPlay (48000.0, 256);
        p.installCabinetImpulse (prior, 44100.0, "prior.wav");
        // This has to be a copy: installedImpulse returns a reference to the engine's own vector,
        // which would follow any later change and make the comparison meaningless.
        installedBefore = installedImpulse (p);
    }

    // Checks the stored samples, rate and name as well as the engine's copy, so a restore that
    // replaced only one of the two forms is caught.
    void expectPriorCabinet()
    {
        EXPECT_EQ (p.cabinetImpulse, prior);
        EXPECT_EQ (p.cabinetRate, 44100.0);
        EXPECT_EQ (p.cabinetName, "prior.wav");
        EXPECT_EQ (installedImpulse (p), installedBefore);
    }

    Processor p { 53 };
    const std::vector<float> prior { 0.5f, -0.25f, 0.125f, 1.0f };
    std::vector<float> installedBefore;
};

TEST_F (CabinetRestore, BrokenResponsesAreIgnored)
{
    const auto valid = encodeSamples ({ 0.1f, 0.2f, 0.3f, 0.4f });  // "16." and 22 characters
    // The characters after the byte count, so that the cases can put a different count in front of
    // the same data.
    const auto body = valid.fromFirstOccurrenceOf (".", false, false);
    auto withGarbage = valid;
    // Index 6 lies past the three characters of "16.", so the replacement spoils the encoded data
    // and leaves the count readable.
    withGarbage = withGarbage.replaceSection (6, 1, "*");

    // A usable response has 1 to 2048 samples of four bytes, each finite and within ±4, and a
    // count that agrees with the characters. 2049 samples make 8196 bytes, one sample too many; 6
    // and 2 bytes are no whole number of floats. A count of 32 would need 43 characters at six
    // bits each, but the body has 22.
    const struct
    {
        const char* name;
        juce::String text;
    } cases[] = {
        { "8196 bytes", encodeSamples (std::vector<float> (2049, 0.1f)) },
        { "6 bytes", juce::MemoryBlock (std::array<char, 6> {}.data(), 6).toBase64Encoding() },
        { "2 bytes", juce::MemoryBlock (std::array<char, 2> {}.data(), 2).toBase64Encoding() },
        { "0 bytes", "0." },
        { "a sample of 4.5", encodeSamples ({ 0.1f, 4.5f }) },
        { "a sample of -4.5", encodeSamples ({ -4.5f }) },
        { "a NaN", encodeSamples ({ 0.1f, kNaN, 0.2f }) },
        { "an infinity", encodeSamples ({ kInf }) },
        { "truncated characters", valid.dropLastCharacters (3) },
        { "extra characters", valid + "ABCD" },
        { "a character outside the alphabet", withGarbage },
        { "count says more than the characters hold", "32." + body },
        { "count not a number", "sixteen." + body },
        { "negative count", "-16." + body },
        { "huge count", "4000000000." + body },
        { "no dot", body },
        { "empty", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        scramble (p, 9);
        Processor source (53);
        scramble (source, 10);
        // The rate and name are valid, so a cabinet that took them over without the samples would
        // fail the check that follows. As each case must leave the prior cabinet in place, the
        // same processor serves for all of them.
        restore (p, cabinetState (source, c.text, "96000", "new.wav"));
        expectPriorCabinet();
        // The parameters of such a state still apply; only the response is refused.
        EXPECT_EQ (snapshot (p), snapshot (source));
    }
}

TEST_F (CabinetRestore, FullLengthResponseWithinFourIsAccepted)
{
    // The largest response allowed: 2048 floats of four bytes are the 8192 bytes asserted below.
    std::vector<float> samples (2048);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = -4.0f + 8.0f * (float) i / 2047.0f;  // both ends exactly ±4
    const auto text = encodeSamples (samples);
    ASSERT_TRUE (text.startsWith ("8192."));

    restore (p, cabinetState (p, text, "48000", "Long.flac"));
    EXPECT_EQ (p.cabinetImpulse, samples);
    EXPECT_EQ (p.cabinetRate, 48000.0);
    EXPECT_EQ (p.cabinetName, "Long.flac");
    // The response's rate equals the prepared 48000, so the engine must hold the samples
    // unchanged.
    EXPECT_EQ (installedImpulse (p), samples);
}

TEST_F (CabinetRestore, StateWithoutResponseLeavesTheCabinet)
{
    Processor source (53);
    // The source never had a response installed, so its state has no cabinetIR. That means leave
    // the cabinet as it is, not return to the built-in one.
    restore (p, stateOf (source));
    expectPriorCabinet();
}

TEST_F (CabinetRestore, ForeignStateLeavesTheCabinet)
{
    Processor source (53);
    source.installCabinetImpulse ({ 0.7f }, 48000.0, "other.wav");
    auto xml = xmlOf (stateOf (source));
    // The response in this state is valid and would be accepted under product 53. The product
    // number alone must stop it.
    xml->setAttribute ("product", 52);
    restore (p, wrap (*xml));
    expectPriorCabinet();
}

TEST_F (CabinetRestore, RateIsClampedAndDefaultsToTheCurrentRate)
{
    // Moves away from the fixture's 48000, so that the cases which fall back to the current rate
    // must follow the latest prepare.
    p.prepareToPlay (44100.0, 256);
    // Rates are limited to 8000 to 384000. A missing rate or a NaN takes the current rate instead,
    // while infinity ends at the upper limit, and text without a number ends at the lower one just
    // as -5 does.
    const struct
    {
        std::optional<juce::String> rate;
        double stored;
    } cases[] = {
        { "1000", 8000.0 },
        { "500000", 384000.0 },
        { std::nullopt, 44100.0 },
        { "96000", 96000.0 },
        { "8000", 8000.0 },
        { "384000", 384000.0 },
        { "-5", 8000.0 },
        { "nan", 44100.0 },
        { "inf", 384000.0 },
        { "fast", 8000.0 },
    };
    const std::vector<float> samples { 0.25f, 0.5f, 0.75f, 1.0f };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate.value_or ("missing"));
        restore (p, cabinetState (p, encodeSamples (samples), c.rate, "r.wav"));
        EXPECT_EQ (p.cabinetImpulse, samples);
        EXPECT_EQ (p.cabinetRate, c.stored);
        // The engine's copy must be derived from the limited rate, not from the text in the state.
        // At 96000, for example, the four samples become 4 * 44100 / 96000 = 1.84, rounded to 2.
        EXPECT_EQ (installedImpulse (p), tev::resampleImpulse (samples, c.stored, 44100.0));
    }
}

TEST_F (CabinetRestore, MissingNameBecomesEmpty)
{
    restore (p, cabinetState (p, encodeSamples ({ 0.3f }), "48000", std::nullopt));
    EXPECT_EQ (p.cabinetImpulse, std::vector<float> { 0.3f });
    // The earlier "prior.wav" must not remain, or it would label a response it does not belong to.
    EXPECT_EQ (p.cabinetName, "");
}

TEST_F (CabinetRestore, PrepareRederivesTheResponseAtTheNewRate)
{
    // The order matters: 22050 leaves only two of the four samples in the engine, and 44100 then
    // has to bring back all four. That works only if each prepare starts from the stored response
    // rather than from the last converted one.
    for (double rate : { 88200.0, 22050.0, 44100.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        p.prepareToPlay (rate, 512);
        EXPECT_EQ (installedImpulse (p), tev::resampleImpulse (prior, 44100.0, rate));
        EXPECT_EQ (p.cabinetImpulse, prior);  // the stored form never changes
        EXPECT_EQ (p.cabinetRate, 44100.0);
    }
    EXPECT_EQ (installedImpulse (p).size(), 17u);  // 4 × 192000 / 44100 = 17.4
}

// ---------------------------------------------------------------------------------------------
// Rate conversion

TEST (ResampleImpulse, LengthRule)
{
    // The expected length is inputLength * to / from, rounded to the nearest whole number and held
    // between 1 and 2048. The upper limit applies even when the rates are equal, as 10000 samples
    // at 48000 show, and 2048 * 384000 / 8000 = 98304 is cut to it as well.
    const struct
    {
        size_t inputLength;
        double from, to;
        size_t expected;
    } cases[] = {
        { 4000, 96000.0, 48000.0, 2000 },
        { 100, 48000.0, 96000.0, 200 },
        { 10000, 48000.0, 48000.0, 2048 },
        { 1000, 44100.0, 48000.0, 1088 },   // 1088.4
        { 3, 48000.0, 8000.0, 1 },          // 0.5 rounds up to the minimum of one
        { 1, 8000.0, 384000.0, 48 },
        { 2048, 8000.0, 384000.0, 2048 },
        { 2047, 48000.0, 48000.0, 2047 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.inputLength << " at " << c.from << " to " << c.to);
        EXPECT_EQ (tev::resampleImpulse (std::vector<float> (c.inputLength, 0.5f), c.from, c.to).size(), c.expected);
    }
    // The minimum of one sample does not apply to an empty input, which has no sample to repeat.
    EXPECT_TRUE (tev::resampleImpulse ({}, 48000.0, 96000.0).empty());
}

TEST (ResampleImpulse, LinearInterpolation)
{
    // Output i is read at input position i * from / to. Doubling the rate steps by 0.5, so the
    // last output, i = 7, falls at 3.5, beyond index 3, and repeats the final sample. Halving the
    // rate steps by 2 and picks samples 0 and 2.
    const std::vector<float> x { 0.0f, 1.0f, 2.0f, 3.0f };
    EXPECT_EQ (tev::resampleImpulse (x, 48000.0, 96000.0),
               (std::vector<float> { 0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 3.0f }));  // past the end: last sample
    EXPECT_EQ (tev::resampleImpulse ({ 0.0f, 10.0f, 20.0f, 30.0f }, 96000.0, 48000.0), (std::vector<float> { 0.0f, 20.0f }));
    EXPECT_EQ (tev::resampleImpulse (x, 44100.0, 44100.0), x);

    // A ratio that is no simple fraction, against the formula worked in double.
    const auto input = ramp (500, 1.0f);
    const auto out = tev::resampleImpulse (input, 44100.0, 48000.0);
    // 500 * 48000 / 44100 = 544.2, rounded to 544.
    ASSERT_EQ (out.size(), 544u);
    for (size_t i = 0; i < out.size(); ++i)
    {
        const double p = (double) i * 44100.0 / 48000.0;
        // Both neighbours are held to the last index, so the reference itself cannot read past the
        // input.
        const size_t a = std::min ((size_t) p, input.size() - 1);
        const size_t b = std::min (a + 1, input.size() - 1);
        const double expected = input[a] + (p - std::floor (p)) * (input[b] - input[a]);
        EXPECT_NEAR (out[i], expected, 1e-6) << i;
    }
}

TEST (ResampleImpulse, DegenerateRatesStayInsideTheInput)
{
    const std::vector<float> x { 0.25f, 0.5f, 0.75f };
    // Zero, negative and NaN rates give no usable ratio, and 1e300 / 1e-300 overflows a double to
    // infinity. The result must still have a length from 1 to 2048.
    const double rates[][2] = { { 48000.0, 0.0 }, { 0.0, 48000.0 }, { -48000.0, 48000.0 }, { 48000.0, -1.0 },
                                { std::nan (""), 48000.0 }, { 48000.0, std::nan ("") }, { 1e-300, 1e300 } };
    for (const auto& r : rates)
    {
        SCOPED_TRACE (testing::Message() << r[0] << " to " << r[1]);
        const auto out = tev::resampleImpulse (x, r[0], r[1]);
        ASSERT_GE (out.size(), 1u);
        ASSERT_LE (out.size(), 2048u);
        // Linear interpolation between input samples cannot leave their range of 0.25 to 0.75, so
        // a value outside it means a bad position or a read elsewhere. A NaN fails too, because
        // both comparisons are then false.
        for (float v : out)
            EXPECT_TRUE (v >= 0.25f && v <= 0.75f) << v;
    }
}

// ---------------------------------------------------------------------------------------------
// Reset

TEST (ResetToDefaults, PlateDefaultsAndBypassUntouched)
{
    const struct
    {
        const char* id;
        float value;
    } defaults[] = { { "decay", 2.5f }, { "diffusion", 0.7f }, { "predelay", 15.0f }, { "damping", 6500.0f },
                     { "modulation", 0.2f }, { "width", 1.0f }, { "mix", 0.35f } };

    for (float bypass : { 0.0f, 1.0f })
    {
        SCOPED_TRACE (bypass);
        Processor p (32);
        scramble (p, 11);
        // This must come after scramble, which also writes the bypass. Both settings are tried
        // because a reset that forced either one would pass with the other.
        p.getBypassParameter()->setValueNotifyingHost (bypass);
        // Makes sure each parameter is really away from its default first, so that the check after
        // the reset cannot pass by chance.
        for (const auto& d : defaults)
            ASSERT_GT (std::abs (p.parameterState.getRawParameterValue (d.id)->load() - d.value), 0.001f) << d.id;

        p.resetToDefaults();
        // The default travels through the host's normalised float, which at 6500 on a skewed
        // range is about a microunit per unit coarse: one grid step plus that.
        for (const auto& d : defaults)
            EXPECT_NEAR (p.parameterState.getRawParameterValue (d.id)->load(), d.value, 0.001f + 1.0e-6f * d.value) << d.id;
        EXPECT_EQ (p.parameterState.getRawParameterValue ("bypass")->load(), bypass);
    }
}

TEST (ResetToDefaults, LeavesTheCabinetAlone)
{
    Processor p (53);
    p.installCabinetImpulse ({ 0.5f, 0.25f }, 96000.0, "keep.wav");
    // The cabinet is not a parameter, so a reset must keep the samples, rate and name the user
    // loaded.
    p.resetToDefaults();
    EXPECT_EQ (p.cabinetImpulse, (std::vector<float> { 0.5f, 0.25f }));
    EXPECT_EQ (p.cabinetRate, 96000.0);
    EXPECT_EQ (p.cabinetName, "keep.wav");
}
