// Envelope files on real files: what an Osprey and a Harrier envelope write (values under set
// and envelope), both read back, the set attribute taken modulo 256, the family checks, files
// with two modules, envelopes without samples, and files that must not load: malformed, cut at
// many places, carrying entities, or too large for the record buffer.
#include "EnvelopeFixtures.h"

#include "vqlib/vqprt/commonae/EnvelopeXMLConverter.h"

#include "platform/core/DebugOutput.h"
#include "platform/core/MessageBox.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "vqlib/vqbas/testing/LogCaptureRoot.h"
#include "vqlib/vqprt/core/ProtocolLog.h"
#include "vqlib/vqxml/XMLBase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace EnvelopeXMLTests {

using namespace CommonAE;
using aetest::HarrierEnvelope;
using aetest::OspreyEnvelope;
using aetest::Samples;

namespace {

// Runs during static initialisation, before the tests. Without it the protocol log would not reach
// the debug output, and the test that looks for "wrong module type" there would find nothing. The
// variable exists only for this side effect.
[[maybe_unused]] const bool g_logToDebugOutput = kvtest::RouteLogToDebugOutputForTests(Base::g_pLogProtocols);

// A field that stays at -1 shows that reading stopped before it, which differs from an element
// that was found with 0 values.
struct FileCounts {
    int set = -1;
    int setValues = -1;
    int envelopeValues = -1;
    int moduleType = -1;
};

// Reads the file straight through the XML document and not through the converter, so a mistake
// made alike in the converter's writing and reading would still show in the counts.
FileCounts CountsOf(const std::string& path)
{
    FileCounts counts;
    CXMLBase document;
    if (!document.Load(path.c_str()))
        return counts;
    int id = 0;
    if (!document.GetFirstModule(&id, &counts.moduleType))
        return counts;
    std::vector<BYTE> bytes(8192);
    // The calls depend on their order: GetFirstSet needs the id that GetFirstModule returned, and
    // GetEnvelope, which takes no id at all, is called after the set was found. Both reuse the
    // same bytes, since only the counts matter here.
    document.GetFirstSet(id, &counts.set, bytes.data(), 8192, &counts.setValues);
    document.GetEnvelope(bytes.data(), 8192, &counts.envelopeValues);
    return counts;
}

// Changes only the first occurrence. The assertion needs a void function and leaves just this
// helper when it fails, so the calling test goes on with its text unchanged.
void Replace(std::string& text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

}  // namespace

TEST(EnvelopeXML, OspreyFileValuesAndRoundTrip)
{
    kvtest::TempDir dir;
    CEnvelopeXMLConverter converter;
    // The expected counts follow from one flags byte, two bytes a sample and an end pair, filled
    // up to a multiple of 64. 100 samples give 1 + 200 + 2 = 203, so 256; 32 give 67, so 128; 1
    // gives 5, so 64; 2027 give 4057, so 4096.
    const struct {
        DWORD samples;
        int envelopeValues;
    } cases[] = {{100, 256}, {32, 128}, {1, 64}, {2027, 4096}};
    for (const auto& c : cases) {
        const std::string path = dir / ("osprey" + std::to_string(c.samples) + ".xml");
        CCommonEnvelope source = OspreyEnvelope(5, c.samples);
        // The fixture does not check whether its record was accepted, so this has to hold before
        // the file is worth looking at.
        ASSERT_EQ(source.GetNumberSamples(), c.samples);
        ASSERT_EQ(converter.EnvelopeToXML(source, path.c_str(), 12), 1);
        const FileCounts counts = CountsOf(path);
        // The type stays 3 although 12 is passed to EnvelopeToXML, so it does not come from that
        // argument.
        EXPECT_EQ(counts.moduleType, 3);
        EXPECT_EQ(counts.set, 5);
        // Only the 41 header bytes stand under the set. The flags byte behind them is already part
        // of the envelope values.
        EXPECT_EQ(counts.setValues, 41);
        EXPECT_EQ(counts.envelopeValues, c.envelopeValues);

        CCommonEnvelope back(CommonAEEnums::InvalidAE);
        ASSERT_EQ(converter.XMLToEnvelope(back, path.c_str()), 1) << c.samples;
        EXPECT_EQ(back.GetType(), CommonAEEnums::AE);
        EXPECT_EQ(back.GetSetNumber(), 5);
        EXPECT_EQ(Samples(back), Samples(source));
        EXPECT_EQ(back.GetUpperLimit(CommonEnvelopeEnums::CurrentValue), 12.5);
        EXPECT_EQ(back.GetHorizontalOffset(CommonEnvelopeEnums::CurrentValue), 0.5);
    }
}

TEST(EnvelopeXML, HarrierFileValuesAndRoundTrip)
{
    kvtest::TempDir dir;
    const std::string path = dir / "harrier.xml";
    CEnvelopeXMLConverter converter;
    CCommonEnvelope source = HarrierEnvelope(2, 100, 10000, {5, 4001, 9999});
    // The rounded points expected below hold only for a factor of 4, so the test stops here if the
    // duration gives another one.
    ASSERT_EQ(source.GetSyncPointFactor(), 4);
    ASSERT_EQ(converter.EnvelopeToXML(source, path.c_str(), 7), 1);
    const FileCounts counts = CountsOf(path);
    EXPECT_EQ(counts.moduleType, 7);
    EXPECT_EQ(counts.set, 2);
    // 10 bytes of duration, sample time, counts and the like, 200 sample bytes filled up to 256,
    // and 3 points of 2 bytes: 10 + 256 + 6 = 272.
    EXPECT_EQ(counts.envelopeValues, 272);

    CCommonEnvelope back(CommonAEEnums::InvalidHarrier);
    ASSERT_EQ(converter.XMLToEnvelope(back, path.c_str()), 1);
    EXPECT_EQ(back.GetType(), CommonAEEnums::Harrier);
    EXPECT_EQ(back.GetSetNumber(), 2);
    EXPECT_EQ(Samples(back), Samples(source));
    EXPECT_EQ(back.GetEnvelopeDuration(), 10000u);
    ASSERT_EQ(back.GetNumberOfSynchronisationPoints(), 3u);
    // Points are stored divided by the factor and multiplied again on reading, which loses the
    // remainder: 5 / 4 = 1 gives 4, 4001 / 4 = 1000 gives 4000, and 9999 / 4 = 2499 gives 9996.
    EXPECT_EQ(back.GetSynchronisationPointAt(0), 4u);
    EXPECT_EQ(back.GetSynchronisationPointAt(1), 4000u);
    EXPECT_EQ(back.GetSynchronisationPointAt(2), 9996u);
    EXPECT_EQ(back.GetUpperLimit(CommonEnvelopeEnums::CurrentValue), 12.5);
    EXPECT_EQ(back.GetHarrierEnvelope()->GetSet().GetSetParams()->GetSetName(), "Roughing");
    // The file written again from what was read is the same file.
    const std::string again = dir / "again.xml";
    ASSERT_EQ(converter.EnvelopeToXML(back, again.c_str(), 7), 1);
    // Holds although the first pass rounded the points: they are multiples of 4 now, so a second
    // pass loses nothing more.
    EXPECT_EQ(kvtest::ReadFile(again), kvtest::ReadFile(path));
}

TEST(EnvelopeXML, SetNumberIsTakenModulo256)
{
    kvtest::TempDir dir;
    const std::string path = dir / "set260.xml";
    CEnvelopeXMLConverter converter;
    CCommonEnvelope source = HarrierEnvelope(2, 100, 1000, {});
    ASSERT_EQ(converter.EnvelopeToXML(source, path.c_str(), 7), 1);
    std::string text = kvtest::ReadFile(path);
    Replace(text, "number=\"2\"", "number=\"260\"");
    ASSERT_TRUE(kvtest::WriteFile(path, text));
    CCommonEnvelope back(CommonAEEnums::Harrier);
    EXPECT_EQ(converter.XMLToEnvelope(back, path.c_str()), 1);
    // 260 - 256 = 4. The source had set 2, so the number comes from the attribute in the file.
    EXPECT_EQ(back.GetSetNumber(), 4);
}

TEST(EnvelopeXML, FamilyOfTheFileMustMatch)
{
    kvtest::TempDir dir;
    CEnvelopeXMLConverter converter;
    const std::string harrierFile = dir / "harrier.xml";
    const std::string ospreyFile = dir / "osprey.xml";
    CCommonEnvelope harrier = HarrierEnvelope(2, 100, 1000, {});
    CCommonEnvelope osprey = OspreyEnvelope(2, 100);
    ASSERT_EQ(converter.EnvelopeToXML(harrier, harrierFile.c_str(), 7), 1);
    ASSERT_EQ(converter.EnvelopeToXML(osprey, ospreyFile.c_str(), 7), 1);

    // Pairs each file with both types of the other family, with and without an implementation for
    // data, since an empty envelope may take a new type on reading but only within its own family.
    const struct {
        const std::string* file;
        int targetType;
    } cases[] = {{&harrierFile, CommonAEEnums::AE},
                 {&harrierFile, CommonAEEnums::InvalidAE},
                 {&ospreyFile, CommonAEEnums::Harrier},
                 {&ospreyFile, CommonAEEnums::InvalidHarrier}};
    for (const auto& c : cases) {
        // A new capture for each case, so that a message logged by an earlier case cannot satisfy
        // the check of a later one.
        platform::DebugOutputCapture capture;
        CCommonEnvelope target(c.targetType);
        EXPECT_EQ(converter.XMLToEnvelope(target, c.file->c_str()), 0);
        // A refused file must leave the target as it was, without switching it to the family of
        // the file.
        EXPECT_EQ(target.GetType(), c.targetType);
        EXPECT_TRUE(capture.Contains("wrong module type"));
    }
}

TEST(EnvelopeXML, ReadsTheFirstModuleOnly)
{
    kvtest::TempDir dir;
    const std::string path = dir / "two.xml";
    CEnvelopeXMLConverter converter;
    CCommonEnvelope source = OspreyEnvelope(1, 20);
    ASSERT_EQ(converter.EnvelopeToXML(source, path.c_str(), 3), 1);
    std::string text = kvtest::ReadFile(path);
    // A second module of the other family behind the first.
    Replace(text, "</module_configuration>",
            "<module><id>4</id><type>HARRIER</type><set number=\"9\"><value>1</value></set></module>"
            "</module_configuration>");
    ASSERT_TRUE(kvtest::WriteFile(path, text));
    CCommonEnvelope back(CommonAEEnums::InvalidAE);
    EXPECT_EQ(converter.XMLToEnvelope(back, path.c_str()), 1);
    // Set 9 of the Harrier module would show up here if the reader went on to the second module,
    // and its family would not fit the target either.
    EXPECT_EQ(back.GetSetNumber(), 1);
    EXPECT_EQ(Samples(back), Samples(source));
}

TEST(EnvelopeXML, NoFileForAnEnvelopeWithoutSamples)
{
    kvtest::TempDir dir;
    CEnvelopeXMLConverter converter;
    // This envelope has a complete set and supervision but no samples, so it is the missing
    // samples alone that prevent the file.
    CCommonEnvelope harrier = HarrierEnvelope(2, 0, 0, {});
    EXPECT_EQ(converter.EnvelopeToXML(harrier, (dir / "h.xml").c_str(), 7), 0);
    // Needed before the empty envelope is converted, because asking such an envelope for its
    // number of samples raises a box.
    platform::ScopedMessageBoxAnswer boxes;
    CCommonEnvelope empty(CommonAEEnums::InvalidAE);
    EXPECT_EQ(converter.EnvelopeToXML(empty, (dir / "e.xml").c_str(), 7), 0);
    // A return value of 0 is not enough: no file may be left behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(dir / "h.xml"));
    EXPECT_FALSE(std::filesystem::exists(dir / "e.xml"));
}

TEST(EnvelopeXML, RefusesBadFiles)
{
    kvtest::TempDir dir;
    CEnvelopeXMLConverter converter;
    const std::string goodPath = dir / "good.xml";
    CCommonEnvelope source = HarrierEnvelope(2, 100, 10000, {5, 4001});
    ASSERT_EQ(converter.EnvelopeToXML(source, goodPath.c_str(), 7), 1);
    const std::string good = kvtest::ReadFile(goodPath);
    // The content is digits on purpose, so an entity that was loaded would still give a number,
    // and the refusal cannot be put down to text in a value.
    ASSERT_TRUE(kvtest::WriteFile(dir / "secret.txt", "77"));

    std::vector<std::pair<std::string, std::string>> files;
    files.emplace_back("malformed", "<Falcon><module_configuration><module></Falcon>");
    files.emplace_back("not xml", "just text");
    // Takes about 23 cuts spread over the file. Starting at 1 leaves out the empty file, and the
    // step is above 0 only while the good file has at least 23 bytes.
    for (size_t cut = 1; cut < good.size(); cut += good.size() / 23)
        files.emplace_back("cut at " + std::to_string(cut), good.substr(0, cut));
    std::string external = good;
    Replace(external, "<Falcon>",
            "<!DOCTYPE Falcon [<!ENTITY secret SYSTEM \"" + (dir / "secret.txt") + "\">]>\n<Falcon>");
    Replace(external, "<value>", "<value>&secret;");
    files.emplace_back("external entity", external);
    std::string bomb = good;
    std::string entities = "<!DOCTYPE Falcon [<!ENTITY a0 \"1\">";
    // Each level holds the one below four times, so a7 would expand to 4 to the power of 7, or
    // 16384 digits. That is small enough for the test to end even if the entities were expanded.
    for (int i = 1; i < 8; ++i)
        entities += "<!ENTITY a" + std::to_string(i) + " \"&a" + std::to_string(i - 1) + ";&a" + std::to_string(i - 1) +
                    ";&a" + std::to_string(i - 1) + ";&a" + std::to_string(i - 1) + ";\">";
    Replace(bomb, "<Falcon>", entities + "]>\n<Falcon>");
    Replace(bomb, "<value>", "<value>&a7;");
    files.emplace_back("entity bomb", bomb);
    std::string big = good;
    std::string many;
    // 5000 extra values in front of the real ones exceed what the record buffer takes, while the
    // XML itself stays well formed.
    for (int i = 0; i < 5000; ++i)
        many += "<value>1</value>";
    Replace(big, "<envelope>", "<envelope>" + many);
    files.emplace_back("too big", big);
    std::string noEnvelope = good;
    // Both tags are renamed so that the file remains well formed and only the envelope element is
    // absent.
    Replace(noEnvelope, "<envelope>", "<other>");
    Replace(noEnvelope, "</envelope>", "</other>");
    files.emplace_back("no envelope", noEnvelope);

    platform::ScopedMessageBoxAnswer boxes;
    for (const auto& [name, text] : files) {
        const std::string path = dir / "bad.xml";
        ASSERT_TRUE(kvtest::WriteFile(path, text));
        // InvalidHarrier accepts the unaltered file, so each refusal is due to the damage and not
        // to the family. A new target for each file keeps the cases apart.
        CCommonEnvelope target(CommonAEEnums::InvalidHarrier);
        EXPECT_EQ(converter.XMLToEnvelope(target, path.c_str()), 0) << name;
    }
    CCommonEnvelope target(CommonAEEnums::Harrier);
    EXPECT_EQ(converter.XMLToEnvelope(target, (dir / "missing.xml").c_str()), 0);
}

// Records longer than 4096 bytes: a Harrier set with 2000 samples (4000 bytes) and points, an
// Osprey envelope filling its transfer buffer, written with end pairs beyond it.
TEST(EnvelopeXML, LargestEnvelopesReadBack)
{
    kvtest::TempDir dir;
    CEnvelopeXMLConverter converter;
    const std::string harrierPath = dir / "harrier.xml";
    std::vector<DWORD> points;
    for (DWORD i = 0; i < 10; ++i)
        points.push_back(i * 2000);
    // 4000 sample bytes are filled up to 4032. With 10 bytes in front and 10 points of 2 bytes
    // that makes 4062 envelope values, and the set record comes on top.
    CCommonEnvelope harrier = HarrierEnvelope(3, 2000, 20000, points);
    ASSERT_EQ(converter.EnvelopeToXML(harrier, harrierPath.c_str(), 7), 1);
    CCommonEnvelope harrierBack(CommonAEEnums::InvalidHarrier);
    ASSERT_EQ(converter.XMLToEnvelope(harrierBack, harrierPath.c_str()), 1);
    EXPECT_EQ(Samples(harrierBack), Samples(harrier));
    EXPECT_EQ(harrierBack.GetNumberOfSynchronisationPoints(), 10u);

    const std::string ospreyPath = dir / "osprey.xml";
    // 2027 samples take 4054 bytes, which with the 42 bytes in front make a record of exactly
    // 4096, so the fixture adds no end pair. In the file, 41 set values and 4096 envelope values
    // make 4137, more than the record it came from.
    CCommonEnvelope osprey = OspreyEnvelope(3, 2027);
    ASSERT_EQ(converter.EnvelopeToXML(osprey, ospreyPath.c_str(), 7), 1);
    CCommonEnvelope ospreyBack(CommonAEEnums::InvalidAE);
    ASSERT_EQ(converter.XMLToEnvelope(ospreyBack, ospreyPath.c_str()), 1);
    EXPECT_EQ(Samples(ospreyBack), Samples(osprey));
}

}  // namespace EnvelopeXMLTests
