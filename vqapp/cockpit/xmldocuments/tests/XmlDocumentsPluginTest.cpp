// The documents of the plug-in of XML documents as the programs make them, through the plug-in
// loaded from beside the test program: each factory's document writes and reads back a module's
// set, refuses a malformed file with a reason, and keeps its own parts; a function the plug-in
// lacks is refused with its name.
#include "platform/testing/TempDir.h"
#include "vqapp/cockpit/CockpitXMLDocument.h"
#include "vqapp/tarvos/modules/seriesstartup/api/SeriesStartupDocumentApi.h"
#include "vqlib/vqxml/api/XMLDocumentsPlugin.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace {

// Runs the same checks over three kinds of document by walking a table that pairs a trace label
// with a maker. The makers hand back the common IXMLDocument interface, so the first two tests can
// write, load and question a document without knowing its kind. The third test calls the
// specialised factories directly, because it needs methods of their own interfaces. Within a test,
// a file in a temporary directory is what passes from one document to the next.
struct Factory {
    const char* name;
    std::function<std::unique_ptr<IXMLDocument>(CString&)> make;
};

// The trailing return types make each lambda convert its unique_ptr of a derived interface to one
// of IXMLDocument, so all entries fit the one function type.
const std::array<Factory, 3> kFactories{{
    {"plain", [](CString& error) { return vqxml::NewXMLDocument(error); }},
    {"series start-up",
     [](CString& error) -> std::unique_ptr<IXMLDocument> { return NewSeriesStartupDocument(error); }},
    {"control center", [](CString& error) -> std::unique_ptr<IXMLDocument> { return NewCockpitXMLDocument(error); }},
}};

TEST(XmlDocumentsPluginTest, EveryDocumentWritesAndReadsBackAModuleSet)
{
    kvtest::TempDir dir;
    // All kinds share this path, so each pass has to replace the file that the previous kind left.
    const std::string path = dir / "series.xml";
    // The zero would end the set early if it were handled as a C string, and 255 would not survive
    // a signed byte.
    const std::array<BYTE, 4> set{7, 0, 255, 12};
    for (const Factory& factory : kFactories) {
        SCOPED_TRACE(factory.name);
        CString error;
        std::unique_ptr<IXMLDocument> written = factory.make(error);
        ASSERT_TRUE(written) << error.GetString();
        written->AddModuleElement(5, 3);
        // AddSet names no module. The set is read back below under module 5, so it has to follow
        // the AddModuleElement it belongs to.
        written->AddSet(2, set.data(), static_cast<int>(set.size()));
        ASSERT_TRUE(written->Save(path.c_str()));

        // A second document from the same factory: it starts without the values, so whatever it
        // answers has come from the file.
        std::unique_ptr<IXMLDocument> read = factory.make(error);
        ASSERT_TRUE(read);
        ASSERT_TRUE(read->Load(path.c_str())) << read->ErrorText().GetString();
        EXPECT_EQ(read->FileName(), CString(path.c_str()));
        int module = 0;
        int type = 0;
        ASSERT_TRUE(read->GetFirstModule(&module, &type));
        EXPECT_EQ(module, 5);
        EXPECT_EQ(type, 3);
        // Larger than the set on purpose: a count of 4 then shows the stored length and not the
        // size of the buffer.
        std::array<BYTE, 8> bytes{};
        int number = 0;
        int count = 0;
        ASSERT_TRUE(read->GetFirstSet(5, &number, bytes.data(), static_cast<int>(bytes.size()), &count));
        EXPECT_EQ(number, 2);
        ASSERT_EQ(count, 4);
        EXPECT_TRUE(std::equal(set.begin(), set.end(), bytes.begin()));
    }
}

TEST(XmlDocumentsPluginTest, EveryDocumentRefusesAMalformedFileWithAReason)
{
    kvtest::TempDir dir;
    const std::string path = dir / "broken.xml";
    // module_configuration is still open when Falcon is closed, so the text is not well-formed
    // XML.
    ASSERT_TRUE(kvtest::WriteFile(path, "<Falcon><module_configuration></Falcon>"));
    for (const Factory& factory : kFactories) {
        SCOPED_TRACE(factory.name);
        CString error;
        std::unique_ptr<IXMLDocument> document = factory.make(error);
        ASSERT_TRUE(document) << error.GetString();
        EXPECT_FALSE(document->Load(path.c_str()));
        EXPECT_NE(document->ErrorText().Find(path.c_str()), -1) << document->ErrorText().GetString();
    }
}

TEST(XmlDocumentsPluginTest, DocumentsKeepTheirOwnParts)
{
    kvtest::TempDir dir;
    const std::string path = dir / "parts.xml";
    CString error;
    {
        // The inner block ends this document's life before the next one loads the file.
        std::unique_ptr<ICockpitXMLDocument> program = NewCockpitXMLDocument(error);
        ASSERT_TRUE(program) << error.GetString();
        program->AddIniSection("Language");
        program->AddIniLine("Name", "deutsch");
        ASSERT_TRUE(program->Save(path.c_str()));
    }
    std::unique_ptr<ISeriesStartupDocument> series = NewSeriesStartupDocument(error);
    ASSERT_TRUE(series) << error.GetString();
    ASSERT_TRUE(series->Load(path.c_str()));
    // Changes a document that was loaded, not built: saving it to the same path must keep the
    // Language section, which this interface did not write.
    EXPECT_TRUE(series->SetLogEvent(1, 0));
    ASSERT_TRUE(series->Save(path.c_str()));

    std::unique_ptr<ICockpitXMLDocument> program = NewCockpitXMLDocument(error);
    ASSERT_TRUE(program->Load(path.c_str()));
    CString language;
    EXPECT_EQ(program->GetIniString("Language", "Name", language), 1);
    EXPECT_EQ(language, CString("deutsch"));
    EXPECT_EQ(program->ContainsElement("logEvent"), 1);
    std::unique_ptr<ISeriesStartupDocument> again = NewSeriesStartupDocument(error);
    ASSERT_TRUE(again->Load(path.c_str()));
    // Both start as the opposite of what is expected, so a GetLogEvent that left them untouched
    // would fail the test.
    int show = 0;
    int hide = 1;
    ASSERT_TRUE(again->GetLogEvent(&show, &hide));
    EXPECT_EQ(show, 1);
    EXPECT_EQ(hide, 0);
}

TEST(XmlDocumentsPluginTest, AFunctionThePluginLacksIsRefusedByName)
{
    CString error;
    EXPECT_EQ(vqxml::DocumentsPluginFunction("CreateNoSuchDocument", error), nullptr);
    EXPECT_NE(error.Find("CreateNoSuchDocument"), -1) << error.GetString();
    EXPECT_FALSE(vqxml::NewDocumentFromPlugin<IXMLDocument>("CreateNoSuchDocument", error));
}

}  // namespace
