// What loading and saving the configuration store cost in memory: besides the document itself,
// no more than a small multiple of the file's size, whatever the file holds (a document of many
// small entries or nodes costs more per byte of text than a typical one, but only in itself):
// loading at most the document and 2.5 times the file, a save at most 3 times the file on top of
// the document.
// Peak heap bytes are counted by the program's own operator new (HeapPeak).
#include "platform/testing/heap/HeapPeak.h"
#include "platform/testing/TempDir.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"
#include "vqlib/vqbas/util/ZRString.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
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
    {"many one-letter entries",
     [](CZRXMLData& doc, CNode* under, size_t bytes) {
         CNode* node = doc.AddNode(under, "m");
         for (size_t i = 0; i < bytes / 12; ++i)
             doc.AddEntry(node, "a", "1");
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
