// What loading and saving the configuration store cost in memory: besides the document itself,
// no more than a small multiple of the file's size, whatever the file holds (a document of many
// small entries or nodes costs more per byte of text than a typical one, but only in itself):
// loading at most the document and 2.5 times the file, a save at most 3 times the file on top of
// the document. A store of many small nodes (the shape that costs most per byte of text) costs at
// most 4 times its file to open, everything counted (a node of a one-letter name and text, a line of a
// dozen bytes, would cost more than that if its strings and empty lists took room of their own).
// Peak heap bytes are counted by the program's own operator new (HeapPeak). A closed document's
// memory is kept for the next one the process opens: the next open takes it instead of the heap.
#include "platform/testing/heap/HeapPeak.h"
#include "platform/testing/TempDir.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"
#include "vqlib/vqbas/util/ZRString.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace {

using CNode = CZRXMLData::CNode;

constexpr size_t kFileBytes = 4u << 20;

// Fills the store's document with about `bytes` bytes of text in one shape.
struct Shape {
    const char* name;
    std::function<void(CZRXMLData&, CNode*, size_t)> fill;
};

const Shape kShapes[] = {
    {"modules of 20 parameters",
     [](CZRXMLData& doc, CNode* under, size_t bytes) {
         for (int module = 0; static_cast<size_t>(module) < bytes / 1160 + 1; ++module) {
             CNode* node = doc.AddNode(under, FormatString("Module%05d", module));
             for (int entry = 0; entry < 20; ++entry)
                 doc.AddEntry(node, FormatString("Parameter%02d", entry),
                              FormatString("value %d of module %d with text", entry, module));
         }
     }},
    {"many small entries",
     [](CZRXMLData& doc, CNode* under, size_t bytes) {
         CNode* node = doc.AddNode(under, "m");
         for (size_t i = 0; i < bytes / 12; ++i)
             doc.AddEntry(node, FormatString("a%zx", i), "1");
     }},
    {"many small nodes with a text",
     [](CZRXMLData& doc, CNode* under, size_t bytes) {
         for (size_t i = 0; i < bytes / 16; ++i)
             doc.SetNodeText(doc.AddNode(under, "a"), "1");
     }},
};

}  // namespace

TEST(StoreMemoryTest, LoadAndSaveCostTheDocumentAndAFewTimesTheFile)
{
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        kvtest::TempDir dir;
        const std::string path = dir / "cockpit.xdb";
        {
            CVQXMLConfig config;
            ASSERT_EQ(config.OpenFile(path.c_str()), 1);
            ASSERT_EQ(config.SetDefaultContent(), 1);
            ASSERT_EQ(config.Save(), 1);
            CZRXMLData document;
            ASSERT_TRUE(document.LoadFromFile(path.c_str()));
            shape.fill(document, document.AddNode(document.FindNode("System_4700"), "Bulk"), kFileBytes);
            ASSERT_TRUE(document.SaveToFile(path.c_str())) << document.GetErrorText();
        }
        const auto file = static_cast<double>(std::filesystem::file_size(path));

        CZRXMLData::ReleaseKeptMemory();  // everything the open takes is counted
        kvtest::HeapPeak load;
        CVQXMLConfig config;
        ASSERT_EQ(config.OpenFile(path.c_str()), 1) << config.GetErrorText();
        const auto document = static_cast<double>(load.Live());
        const auto loadPeak = static_cast<double>(load.Peak());
        EXPECT_LE(loadPeak, document + 2.5 * file) << "document " << document << ", file " << file;

        kvtest::HeapPeak save;
        ASSERT_EQ(config.SetInt("System_4700", "pcAddress", 7), 1);
        ASSERT_EQ(config.Save(), 1) << config.GetErrorText();
        EXPECT_LE(static_cast<double>(save.Peak()), 3 * file) << "document " << document << ", file " << file;
    }
}

// Stores of 100 000 small nodes: the shapes that cost most per byte of text. A node of a one-letter
// name and text is a line of a dozen bytes in the file.
const Shape kSmallNodeShapes[] = {
    {"groups of 1000 small nodes, every other with a short entry",
     [](CZRXMLData& doc, CNode*, size_t count) {
         CNode* group = nullptr;
         for (size_t node = 0; node < count; ++node) {
             if (node % 1000 == 0)
                 group = doc.AddNode(nullptr, FormatString("Group%03zu", node / 1000));
             CNode* small = doc.AddNode(group, FormatString("N%06zu", node));
             if (node % 2 == 0)
                 doc.AddEntry(small, "v", "1");
         }
     }},
    {"small nodes with a one-letter text",
     [](CZRXMLData& doc, CNode* under, size_t count) {
         for (size_t node = 0; node < count; ++node)
             doc.SetNodeText(doc.AddNode(under, "a"), "1");
     }},
    {"empty small nodes below the root",
     [](CZRXMLData& doc, CNode*, size_t count) {
         for (size_t node = 0; node < count; ++node)
             doc.AddNode(nullptr, "a");
     }},
};

TEST(StoreMemoryTest, OpeningManySmallNodesCostsAtMostFourTimesTheFile)
{
    for (const Shape& shape : kSmallNodeShapes) {
        SCOPED_TRACE(shape.name);
        kvtest::TempDir dir;
        const std::string path = dir / "cockpit.xdb";
        {
            CZRXMLData document;
            ASSERT_TRUE(document.CreateRoot(CVQXMLConfig::kRootName));
            shape.fill(document, document.AddNode(nullptr, "Bulk"), 100000);
            ASSERT_TRUE(document.SaveToFile(path.c_str())) << document.GetErrorText();
        }
        const auto file = static_cast<double>(std::filesystem::file_size(path));

        CZRXMLData::ReleaseKeptMemory();  // everything the open takes is counted
        kvtest::HeapPeak open;
        CVQXMLConfig config;
        ASSERT_EQ(config.OpenFile(path.c_str()), 1) << config.GetErrorText();
        const auto peak = static_cast<double>(open.Peak());
        EXPECT_LE(peak, 4 * file) << "peak " << peak << ", document " << open.Live() << ", file " << file;

        // Everything was read: the document gives the file's text again.
        CString text;
        ASSERT_TRUE(config.GetData().GetText(text));
        std::ifstream in(path, std::ios::binary);
        EXPECT_TRUE(text.View() == std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
}

// A store laid out by hand as one small section a line, each of one short entry: ten bytes of
// text a section, the shape that costs most per byte. The section and its entries together cost
// less than three times their text while they are not used one by one.
TEST(StoreMemoryTest, OpeningManySmallSectionsCostsAtMostFourTimesTheFile)
{
    kvtest::TempDir dir;
    const std::string path = dir / "cockpit.xdb";
    constexpr int kSections = 300000;
    {
        std::ofstream out(path, std::ios::binary);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Korvel>\n";
        for (int section = 0; section < kSections; ++section)
            out << "<s a=\"" << section % 10 << "\"/>\n";
        out << "</Korvel>\n";
    }
    const auto file = static_cast<double>(std::filesystem::file_size(path));

    CZRXMLData::ReleaseKeptMemory();  // everything the open takes is counted
    kvtest::HeapPeak open;
    CVQXMLConfig config;
    ASSERT_EQ(config.OpenFile(path.c_str()), 1) << config.GetErrorText();
    const auto peak = static_cast<double>(open.Peak());
    EXPECT_LE(peak, 4 * file) << "peak " << peak << ", document " << open.Live() << ", file " << file;

    // Everything was read, and a section's entries are there when they are used.
    const CZRXMLData& document = config.GetData();
    CZRXMLData::CNode* root = document.GetRootNode();
    POSITION pos = document.GetFirstSectionPosition(root);
    int count = 0;
    while (CZRXMLData::CSection* section = document.GetNextSection(root, pos)) {
        if (count % 1000 == 7) {
            EXPECT_EQ(document.GetSectionEntryInt(section, "a", -1), count % 10);
        }
        ++count;
    }
    EXPECT_EQ(count, kSections);
}

TEST(StoreMemoryTest, EditsReuseTheMemoryOfWhatTheyReplace)
{
    // A store kept open and edited over and over: values rewritten, entries and whole subtrees
    // removed and made again. After the first round everything comes from what the previous
    // round gave back.
    CZRXMLData document;
    ASSERT_TRUE(document.CreateRoot(CVQXMLConfig::kRootName));
    CNode* settings = document.AddNode(nullptr, "Settings");
    const auto round = [&](int i) {
        document.SetEntryInt(settings, "counter", i % 1000);
        document.SetEntryString(settings, "long", std::string(static_cast<size_t>(300 + i % 7), 'x').c_str());
        CNode* module = document.AddNode(settings, "Module");
        for (int entry = 0; entry < 20; ++entry)
            document.SetEntryFormat(module, FormatString("p%02d", entry), "%d", i);
        document.SetNodeText(document.AddNode(module, "Child"), "text");
        document.AddSectionEntry(document.AddSection(module, "s"), "a", "1");
        document.RemoveEntry(settings, "counter");
        document.RemoveNode(module);
    };
    round(0);
    kvtest::HeapPeak edits;
    for (int i = 1; i < 20000; ++i)
        round(i);
    EXPECT_LE(edits.Live(), 4096) << "bytes kept by 20 000 rounds of edits";
    CString text;
    ASSERT_TRUE(document.GetText(text, 1));
    EXPECT_EQ(text.Find("Module"), -1);
}

TEST(StoreMemoryTest, ReopeningTakesTheMemoryOfTheClosedDocument)
{
    // A program opens, reads and closes its store again and again: the second open takes the
    // first one's blocks (already in memory) instead of new memory from the heap.
    kvtest::TempDir dir;
    const std::string path = dir / "cockpit.xdb";
    {
        CZRXMLData document;
        ASSERT_TRUE(document.CreateRoot(CVQXMLConfig::kRootName));
        kShapes[0].fill(document, document.AddNode(nullptr, "Bulk"), 200u << 10);
        ASSERT_TRUE(document.SaveToFile(path.c_str())) << document.GetErrorText();
    }
    CZRXMLData::ReleaseKeptMemory();
    long long firstDocument = 0;
    {
        kvtest::HeapPeak first;
        CVQXMLConfig config;
        ASSERT_EQ(config.OpenFile(path.c_str()), 1) << config.GetErrorText();
        firstDocument = first.Live();
    }
    kvtest::HeapPeak second;
    CVQXMLConfig config;
    ASSERT_EQ(config.OpenFile(path.c_str()), 1) << config.GetErrorText();
    EXPECT_LT(second.Live(), firstDocument / 4) << "first open kept " << firstDocument;
    EXPECT_EQ(config.GetString("Bulk\\Module00003", "Parameter07", "").View(), "value 7 of module 3 with text");
}
