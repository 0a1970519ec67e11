// The ".xdb" text: what the writer produces, what the reader accepts and its error texts, and
// the writer's refusal of what the format cannot hold.
#include "vqlib/vqbas/util/ZRXMLData.h"

#include "platform/testing/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

std::string Nested(int depth)
{
    std::string text = kHeader;
    for (int i = 0; i < depth; ++i)
        text += "<n>";
    for (int i = 0; i < depth; ++i)
        text += "</n>";
    return text;
}

}  // namespace

TEST(ZRXMLFormatTest, WriterLaysOutEntriesSectionsTextsAndChildren)
{
    CZRXMLData doc;
    ASSERT_TRUE(doc.CreateRoot("Korvel"));
    CZRXMLData::CNode* system = doc.AddNode(doc.GetRootNode(), "System_4700");
    doc.SetEntry(system, "pcAddress", "100");
    doc.SetSectionEntry(doc.AddSection(system, "s"), "a", "1");
    doc.AddSection(system, "empty");
    doc.SetNodeText(doc.AddNode(system, "k"), "42");
    CZRXMLData::CNode* single = doc.AddNode(doc.GetRootNode(), "single");
    doc.SetEntry(single, "x", "1");

    const std::string expected = kHeader + "<Korvel>\r\n"
                                           "\t<System_4700\r\n\t\tpcAddress=\"100\" \r\n\t>\r\n"
                                           "\t\t<s \r\n\t\t\ta=\"1\" \r\n\t\t/>\r\n"
                                           "\t\t<empty \r\n\t\t/>\r\n"
                                           "\t\t<k>42</k>\r\n"
                                           "\t</System_4700>\r\n"
                                           "\t<single\r\n\t\tx=\"1\" \r\n\t>\r\n\t</single>\r\n"
                                           "</Korvel>\r\n";
    CString text = "before";
    ASSERT_TRUE(doc.GetText(text)) << doc.GetErrorText();
    EXPECT_EQ(text.StdString(), expected);
    ASSERT_TRUE(doc.GetText(text, 1));
    EXPECT_EQ(text.StdString(), expected.substr(kHeader.size()));
    CStringW wide;
    ASSERT_TRUE(doc.GetTextW(wide));
    EXPECT_EQ(CString(wide).StdString(), expected);

    CZRXMLData back;
    ASSERT_TRUE(back.Parse(text)) << back.GetErrorText();  // also without the declaration
    CString again;
    ASSERT_TRUE(back.GetText(again));
    EXPECT_EQ(again.StdString(), expected);

    CZRXMLData empty;
    text = "before";
    EXPECT_FALSE(empty.GetText(text));
    EXPECT_EQ(text, "before");
    EXPECT_FALSE(empty.GetTextW(wide));
    EXPECT_TRUE(wide.IsEmpty());
}

TEST(ZRXMLFormatTest, ReaderErrorTexts)
{
    struct Case {
        std::string text;
        bool ok;
        const char* error;
    } cases[] = {
        {"", false, "No data to parse."},
        {"   plain text", false, "No data to parse."},
        {kHeader, false, "Irregular xml header or missing end tag."},
        {kHeader + "<!-- x -->", true, ""},
        {"<a><b>1</b></a>", true, ""},
        {"<a><b>1</b></A>", false, "Irregular xml header or missing end tag."},
        {kHeader + "<a><b>1</b></A>", false, "Unexpected token '</A>' at node 'a'."},
        {kHeader + "<a>x<b/>y</a>", false, "Unexpected token 'y' at node 'a'."},
        {kHeader + "<a><b>", false, "Missing closing tag or invalid end of file."},
        {kHeader + "<Korvel>\r\n\t<System_4700\r\n\t\tpcAdd", false, "Missing closing tag or invalid end of file."},
        {kHeader + "<a></a><b></b>", false, "Unexpected token '<b>' at node 'a'."},
        {kHeader + "<a><b>/x</b></a>", false, "Unexpected token '</b>' at node 'a'."},
        {kHeader + "<a ></a>", false, "Unexpected token '</a>' at node 'a_'."},
        {kHeader + "<a ></a >", true, ""},
        {kHeader + "</a>", false, "Unexpected token '</a>'"},
        {Nested(CZRXMLData::kMaxDepth), true, ""},
        {Nested(CZRXMLData::kMaxDepth + 1), false, "Unexpected token '</n>' at node 'n'."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 80));
        CZRXMLData doc;
        EXPECT_EQ(doc.Parse(c.text.c_str()), c.ok);
        EXPECT_EQ(doc.GetErrorText(), c.error);
        EXPECT_EQ(doc.IsEmpty(), !c.ok || c.text.find("<!--") != std::string::npos);
    }
}

TEST(ZRXMLFormatTest, ReaderKeepsTheDialectsQuirks)
{
    CZRXMLData doc;
    ASSERT_TRUE(doc.Parse((kHeader + "<a v=\"x\ty\r\nz\" amp=\"&amp;\" y =\"2\">\r\n"
                                     "\t<s k=\"1\" />\r\n\t<s x />\r\n</a>\r\n \t\r\n")
                              .c_str()))
        << doc.GetErrorText();
    CZRXMLData::CNode* a = doc.GetRootNode();
    EXPECT_EQ(doc.GetEntry(a, "v", ""), "x y z");  // tab and line feed become blanks, CR is lost
    EXPECT_EQ(doc.GetEntry(a, "amp", ""), "&amp;");
    EXPECT_EQ(doc.GetEntry(a, "y", ""), "2");
    POSITION pos = doc.GetFirstSectionPosition(a);
    EXPECT_EQ(doc.GetSectionEntry(doc.GetNextSection(a, pos), "k", ""), "1");
    EXPECT_EQ(doc.GetSectionName(doc.GetNextSection(a, pos)), "s x");

    // What the reader accepted is written so that it reads back the same.
    CString text;
    ASSERT_TRUE(doc.GetText(text)) << doc.GetErrorText();
    CZRXMLData back;
    ASSERT_TRUE(back.Parse(text));
    EXPECT_EQ(back.GetSectionName(back.FindSection(back.GetRootNode(), "s x")), "s x");

    CZRXMLData declared;
    ASSERT_TRUE(declared.Parse("<?xml version=\"2.5\" encoding=\"\"?><r></r>"));
    EXPECT_EQ(declared.GetVersion(), "2.5");
    EXPECT_EQ(declared.GetEncoding(), "UTF-8");
    EXPECT_FALSE(declared.Parse("<r></r>"));  // not empty
}

// Damage that the dialect's rules would drop or misread without a word is refused with its place.
TEST(ZRXMLFormatTest, ReaderRefusesTrailingTextAndUnquotedValues)
{
    struct Case {
        std::string text;
        const char* error;
    } cases[] = {
        {kHeader + "<a></a>junk", "Text after the last element at line 2, column 8."},
        {kHeader + "<a>\r\n</a>\r\n  <b", "Text after the last element at line 4, column 3."},
        {"<a></a>\xC3\xA4x", "Text after the last element at line 1, column 8."},
        {kHeader + "<!-- x -->junk", "Text after the last element at line 2, column 11."},
        {kHeader + "<a>\r\n\t<b>1</b>\r\n</a>\r\n</a>", "Unexpected token '</a>' at node 'a'."},
        {kHeader + "<a\r\n\tx=1 y=\"2\" >\r\n</a>", "Value without quotation marks in 'x=1y' at line 3, column 2."},
        {kHeader + "<a y=\"2\" z=3></a>", "Value without quotation marks in 'z=3' at line 2, column 10."},
        {kHeader + "<a><s k=\"1\" j=2 /></a>", "Value without quotation marks in 'j=2' at line 2, column 13."},
        {kHeader + "<a\r\n\tk=\"1\" \r\n\t\xC3\xA4=x \r\n></a>",
         "Value without quotation marks in '\xC3\xA4=x' at line 4, column 2."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CZRXMLData doc;
        EXPECT_FALSE(doc.Parse(c.text.c_str()));
        EXPECT_EQ(doc.GetErrorText(), c.error);
        EXPECT_TRUE(doc.IsEmpty());
    }
}

TEST(ZRXMLFormatTest, WriterRefusesWhatTheTextCannotHold)
{
    struct Case {
        const char* name;
        void (*spoil)(CZRXMLData& doc, CZRXMLData::CNode* node);
        const char* mention;  // part of the error text
    } cases[] = {
        {"quote in a value", [](CZRXMLData& d, CZRXMLData::CNode* n) { d.SetEntry(n, "k", "say \"hi\""); }, "'k'"},
        {"tab in a value", [](CZRXMLData& d, CZRXMLData::CNode* n) { d.SetEntry(n, "k", "a\tb"); }, "'k'"},
        {"line break in a value", [](CZRXMLData& d, CZRXMLData::CNode* n) { d.SetEntry(n, "k", "a\r\nb"); }, "'k'"},
        {"end of a section in a value", [](CZRXMLData& d, CZRXMLData::CNode* n) { d.SetEntry(n, "k", "a/>b"); }, "'k'"},
        {"markup in a text", [](CZRXMLData& d, CZRXMLData::CNode* n) { d.SetNodeText(n, "a<b"); }, "text"},
        {"surrounding blanks of a text", [](CZRXMLData& d, CZRXMLData::CNode* n) { d.SetNodeText(n, " x "); }, "text"},
        {"text starting with /", [](CZRXMLData& d, CZRXMLData::CNode* n) { d.SetNodeText(n, "/path"); }, "text"},
        {"blank in a node name", [](CZRXMLData& d, CZRXMLData::CNode* n) { d.SetNodeName(n, "a b"); }, "name"},
        {"bytes that are not UTF-8", [](CZRXMLData& d, CZRXMLData::CNode* n) { d.SetEntry(n, "k", "\xFF\xFE"); },
         "'k'"},
    };
    kvtest::TempDir dir;
    const std::string path = dir / "kept.xdb";
    ASSERT_TRUE(kvtest::WriteFile(path, "old content"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZRXMLData doc;
        ASSERT_TRUE(doc.CreateRoot("Korvel"));
        c.spoil(doc, doc.AddNode(doc.GetRootNode(), "node"));
        CString text = "before";
        EXPECT_FALSE(doc.GetText(text));
        EXPECT_EQ(text, "before");
        EXPECT_NE(doc.GetErrorText().Find(c.mention), -1) << doc.GetErrorText();
        EXPECT_FALSE(doc.SaveToFile(path.c_str()));
        EXPECT_EQ(kvtest::ReadFile(path), "old content");
    }
}

TEST(ZRXMLFormatTest, SaveAndLoadKeepEveryCharacter)
{
    kvtest::TempDir dir;
    CZRXMLData doc;
    ASSERT_TRUE(doc.CreateRoot("Korvel"));
    CZRXMLData::CNode* node = doc.AddNode(doc.GetRootNode(), "Texte");
    doc.SetEntry(node,
                 "Gr\xC3\xBC\xC3\x9F"
                 "e",
                 "\xE2\x82\xAC 5 \xF0\x9F\x98\x80 & <ok> 'x'");
    doc.SetNodeText(doc.AddNode(node, "t"), "a > b & c");
    const std::string path = dir / "doc.xdb";
    ASSERT_TRUE(doc.SaveToFile(path.c_str())) << doc.GetErrorText();
    EXPECT_EQ(kvtest::ReadFile(path).substr(0, 5), "<?xml");  // no byte-order mark

    CZRXMLData back;
    ASSERT_TRUE(back.LoadFromFile(path.c_str())) << back.GetErrorText();
    CZRXMLData::CNode* read = back.FindNode("texte");
    EXPECT_EQ(back.GetEntry(read,
                            "Gr\xC3\xBC\xC3\x9F"
                            "e",
                            ""),
              "\xE2\x82\xAC 5 \xF0\x9F\x98\x80 & <ok> 'x'");
    EXPECT_EQ(back.GetNodeText(back.FindNode("t")), "a > b & c");
    EXPECT_FALSE(back.LoadFromFile(path.c_str()));  // not empty
    CZRXMLData missing;
    EXPECT_FALSE(missing.LoadFromFile((dir / "missing.xdb").c_str()));
}
