// The document model of the utility XML data store: nodes, entries, sections, lookups and the
// typed entries.
#include "vqlib/vqbas/util/ZRXMLData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// Exercises CZRXMLData as a tree in memory: one root, with nodes below it that carry entries,
// sections and child nodes. The tests build a document through the Add and Set calls, look things
// up again by name, path or position and check what removal leaves behind. Node, entry and section
// pointers belong to the document, so the tests never free them and must not use them once the
// element is removed. Typed values are stored as text, so their tests check both the stored text
// and the value converted back from it.
TEST(ZRXMLDataTest, RootAndNodesFollowTheDocumentRules)
{
    CZRXMLData doc;
    EXPECT_TRUE(doc.IsEmpty());
    EXPECT_EQ(doc.AddNode(nullptr, "x"), nullptr);  // no root to add to
    EXPECT_EQ(doc.GetVersion(), "1.0");
    EXPECT_EQ(doc.GetEncoding(), "UTF-8");
    ASSERT_TRUE(doc.CreateRoot("Korvel"));
    EXPECT_FALSE(doc.CreateRoot("Other"));
    EXPECT_EQ(doc.CreateNode(nullptr, "Other"), nullptr);
    CZRXMLData::CNode* root = doc.GetRootNode();
    // AddNode turns the blank into an underscore, while SetNodeName below stores the name as
    // given.
    CZRXMLData::CNode* key = doc.AddNode(root, "my key");
    EXPECT_EQ(doc.GetNodeName(key), "my_key");
    doc.SetNodeName(key, "my key");
    EXPECT_EQ(doc.GetNodeName(key), "my key");
    EXPECT_EQ(doc.AddNode(nullptr, "child")->m_parent, root);  // no parent: below the root
    EXPECT_EQ(doc.GetChildCount(root), 2);
    EXPECT_EQ(doc.GetParentNode(key), root);
    EXPECT_EQ(doc.GetParentNode(root), nullptr);

    std::string names;
    // Without an argument the walk starts at the root's first child. GetNextChild moves pos on and
    // sets it to null after the last child, which ends the loop.
    for (POSITION pos = doc.GetFirstChildPosition(); pos != nullptr;)
        names += doc.GetNodeName(doc.GetNextChild(root, pos)).GetString() + std::string(",");
    EXPECT_EQ(names, "my key,child,");

    doc.RemoveNode(key);
    EXPECT_EQ(doc.GetChildCount(root), 1);
    // Everything below the root goes with it, so neither root nor an earlier child pointer may be
    // used from here on.
    doc.RemoveNode(root);  // removing the root empties the document
    EXPECT_TRUE(doc.IsEmpty());
    EXPECT_TRUE(doc.CreateRoot("again"));

    // Null arguments do nothing and give the neutral result.
    EXPECT_EQ(doc.GetNodeName(nullptr), "");
    EXPECT_FALSE(doc.HasChildNodes(nullptr));
    EXPECT_EQ(doc.GetChildCount(nullptr), 0);
    EXPECT_FALSE(doc.AddEntry(nullptr, "a", "b"));
    EXPECT_EQ(doc.GetEntry(nullptr, "a", "dflt"), "dflt");
    EXPECT_EQ(doc.AddSection(nullptr, "s"), nullptr);
    doc.RemoveNode(nullptr);
}

TEST(ZRXMLDataTest, LookupsIgnoreCaseAndTakeTheFirstMatchDepthFirst)
{
    CZRXMLData doc;
    ASSERT_TRUE(doc.CreateRoot("Korvel"));
    CZRXMLData::CNode* root = doc.GetRootNode();
    CZRXMLData::CNode* a = doc.AddNode(root, "a");
    CZRXMLData::CNode* deepB = doc.AddNode(doc.AddNode(a, "x"), "b");
    CZRXMLData::CNode* laterB = doc.AddNode(root, "b");
    // The search visits a, then x and the b below it, before it comes to the second child of the
    // root.
    EXPECT_EQ(doc.FindNode("B"), deepB);  // a child's descendants come before later siblings
    EXPECT_EQ(doc.FindNode("korvel"), root);
    // Each part is searched from the node the part before it found, and that node itself counts as
    // a match. So the second "a" finds the same node again.
    EXPECT_EQ(doc.FindNodePath("a\\a", "\\"), a);  // both parts find it
    // A path made of separators alone has no parts and finds nothing, just like an empty one.
    EXPECT_EQ(doc.FindNodePath("\\\\", "\\"), nullptr);
    EXPECT_EQ(doc.FindNodePath("", "\\"), nullptr);
    EXPECT_EQ(doc.FindNodePath("a\\missing", "\\"), nullptr);
    // The start node is tried first; from the root the same path would give the deeper b.
    EXPECT_EQ(doc.FindNodePath("b", "\\", laterB), laterB);

    ASSERT_TRUE(doc.AddEntry(a, "Port", "1"));
    // AddEntry appends even when the name is taken, whereas SetEntry changes the first match.
    // After the next line the node holds Port=3 and port=2.
    ASSERT_TRUE(doc.AddEntry(a, "port", "2"));
    ASSERT_TRUE(doc.SetEntry(a, "PORT", "3"));
    EXPECT_EQ(doc.GetEntryName(doc.FindEntry(a, "port")), "Port");  // the first one, name kept
    EXPECT_EQ(doc.GetEntry(a, "PORT", "x"), "3");
    // Removes the first match only, so the "2" behind it becomes the value that is found.
    doc.RemoveEntry(a, "port");
    EXPECT_EQ(doc.GetEntry(a, "port", "x"), "2");
    doc.RemoveEntry(a, doc.FindEntry(a, "port"));
    EXPECT_FALSE(doc.HasEntries(a));

    CZRXMLData::CSection* first = doc.AddSection(a, "my section");
    EXPECT_EQ(doc.GetSectionName(first), "my_section");
    doc.AddSection(a, "my_section");
    EXPECT_EQ(doc.FindSection(a, "MY_SECTION"), first);
    // A section pointer is removed only through the node that holds it. By name, each call below
    // takes one of the two sections called "my_section", so the third call finds none.
    EXPECT_FALSE(doc.RemoveSection(laterB, first));  // not that node's
    EXPECT_TRUE(doc.RemoveSection(a, "my_section"));
    EXPECT_TRUE(doc.RemoveSection(a, "my_section"));
    EXPECT_FALSE(doc.RemoveSection(a, "my_section"));
}

TEST(ZRXMLDataTest, TypedEntriesStoreTheirTextForms)
{
    CZRXMLData doc;
    ASSERT_TRUE(doc.CreateRoot("r"));
    CZRXMLData::CNode* node = doc.GetRootNode();
    CZRXMLData::CSection* section = doc.AddSection(node, "s");

    EXPECT_TRUE(doc.SetEntryInt(node, "i", -42));
    EXPECT_EQ(doc.GetEntry(node, "i", ""), "-42");
    EXPECT_EQ(doc.GetEntryInt(node, "i", 0), -42);
    EXPECT_EQ(doc.GetEntryInt(node, "missing", 7), 7);
    // This value is above the largest signed 32-bit number, 2147483647, so it must be written and
    // read as unsigned.
    EXPECT_TRUE(doc.SetEntryULong(node, "u", 4000000000u));
    EXPECT_EQ(doc.GetEntry(node, "u", ""), "4000000000");
    EXPECT_TRUE(doc.SetEntryInt64(node, "l", -9000000000LL));
    EXPECT_EQ(doc.GetEntry(node, "l", ""), "-9000000000");
    EXPECT_EQ(doc.GetEntryInt64(node, "l", 0), -9000000000LL);
    // The text keeps six significant digits, so 3.14159265 comes back as 3.14159.
    EXPECT_TRUE(doc.SetEntryDouble(node, "d", 3.14159265));
    EXPECT_EQ(doc.GetEntry(node, "d", ""), "3.14159");
    EXPECT_DOUBLE_EQ(doc.GetEntryDouble(node, "d", 0), 3.14159);

    // The integer getters are called with default 5, yet no row expects 5: a text that is present
    // but unreadable gives 0, and the default is for an absent entry. The double getter does fall
    // back to its default, for "abc" and "". Too large a number stops at the limit of the type,
    // and "-1" read as unsigned wraps to 0xFFFFFFFF.
    struct Conversion {
        const char* text;
        int asInt;
        ULONG asNodeULong;
        ULONG asSectionULong;
        double asDouble;  // default 1.5 when unreadable
    } conversions[] = {
        {"0x1F", 0, 31, 0, 0.0},
        {"31", 31, 31, 31, 31.0},
        {"abc", 0, 0, 0, 1.5},
        {"", 0, 0, 0, 1.5},
        {"99999999999", 2147483647, 0xFFFFFFFFu, 0xFFFFFFFFu, 99999999999.0},
        {" 12 rest", 12, 12, 12, 12.0},
        {"-1", -1, 0xFFFFFFFFu, 0xFFFFFFFFu, -1.0},
    };
    for (const Conversion& c : conversions) {
        SCOPED_TRACE(c.text);
        doc.SetEntry(node, "v", c.text);
        doc.SetSectionEntry(section, "v", c.text);
        EXPECT_EQ(doc.GetEntryInt(node, "v", 5), c.asInt);
        // The node getter accepts the 0x prefix and reads "0x1F" as 31; the section getter below
        // stops at the x and gives 0.
        EXPECT_EQ(doc.GetEntryULong(node, "v", 5), c.asNodeULong);
        EXPECT_EQ(doc.GetSectionEntryULong(section, "v", 5), c.asSectionULong);
        EXPECT_DOUBLE_EQ(doc.GetEntryDouble(node, "v", 1.5), c.asDouble);
    }
}

TEST(ZRXMLDataTest, BinaryEntriesAreHexDigitsLastByteFirst)
{
    CZRXMLData doc;
    ASSERT_TRUE(doc.CreateRoot("r"));
    CZRXMLData::CNode* node = doc.GetRootNode();
    EXPECT_TRUE(doc.SetEntryDWord(node, "w", 0xABCD));
    EXPECT_EQ(doc.GetEntry(node, "w", ""), "0000ABCD");
    struct Case {
        const char* text;
        // Reading takes digits of either case, but fewer than eight digits or a character that is
        // no hex digit gives the default.
        DWORD value;  // default 77 when unreadable
    } cases[] = {{"0000abcd", 0xABCD}, {"ABCD", 77}, {"0000ABCG", 77}, {"", 77}, {"FFFFFFFF", 0xFFFFFFFF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        doc.SetEntry(node, "w", c.text);
        EXPECT_EQ(doc.GetEntryDWord(node, "w", 77), c.value);
    }

    // The last byte differs clearly from the first, which shows the order: the text begins with
    // FE0F and ends with 01.
    const unsigned char guid[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0xFE};
    EXPECT_TRUE(doc.SetEntryGUID(node, "g", guid));
    EXPECT_EQ(doc.GetEntry(node, "g", ""), "FE0F0E0D0C0B0A090807060504030201");
    unsigned char back[16] = {};
    doc.GetEntryGUID(node, "g", back);
    EXPECT_EQ(std::memcmp(back, guid, 16), 0);
    unsigned char fallback[16];
    std::memset(fallback, 0xAA, sizeof fallback);
    // The array still holds the GUID read before. A missing entry without a fallback must clear
    // it, so byte 0 goes from 1 to 0.
    doc.GetEntryGUID(node, "missing", back);
    EXPECT_EQ(back[0], 0);
    doc.GetEntryGUID(node, "missing", back, fallback);
    EXPECT_EQ(back[15], 0xAA);

    CZRXMLData::CSection* section = doc.AddSection(node, "s");
    EXPECT_TRUE(doc.SetSectionEntryDWord(section, "w", 0x01020304));
    EXPECT_EQ(doc.GetSectionEntry(section, "w", ""), "01020304");
    EXPECT_EQ(doc.GetSectionEntryDWord(section, "w", 0), 0x01020304u);
}

TEST(ZRXMLDataTest, FormatEntriesFormatRemoveAndSurviveBadFormats)
{
    CZRXMLData doc;
    ASSERT_TRUE(doc.CreateRoot("r"));
    CZRXMLData::CNode* node = doc.GetRootNode();
    EXPECT_TRUE(doc.SetEntryFormat(node, "k", "%d/%s", 3, "x"));
    EXPECT_EQ(doc.GetEntry(node, "k", ""), "3/x");
    const char* bad = "%n";
    // The format is not carried out; its own text is stored as the value.
    EXPECT_TRUE(doc.SetEntryFormat(node, "k", bad, 0));
    EXPECT_EQ(doc.GetEntry(node, "k", ""), "%n");
    // A null format removes the entry instead of storing an empty value.
    EXPECT_TRUE(doc.SetEntryFormat(node, "k", nullptr));
    EXPECT_EQ(doc.FindEntry(node, "k"), nullptr);
}

TEST(ZRXMLDataTest, StringStackKeepsLimitPlusOneNames)
{
    // A limit of 2 keeps three names. Pushing "d" drops the oldest, and popping an empty stack
    // gives an empty text.
    CZRXMLData::CStringStack stack(2);
    for (const char* name : {"a", "b", "c", "d"})
        stack.Push(name);
    EXPECT_EQ(stack.GetCount(), 3);
    EXPECT_EQ(stack.Pop(), "d");
    EXPECT_EQ(stack.Pop(), "c");
    EXPECT_EQ(stack.Pop(), "b");
    EXPECT_EQ(stack.Pop(), "");  // "a" was dropped
}

TEST(ZRXMLDataTest, NestingIsLimitedToWhatTheTextCanHold)
{
    CZRXMLData doc;
    ASSERT_TRUE(doc.CreateRoot("n"));
    CZRXMLData::CNode* node = doc.GetRootNode();
    // The root counts as the first level. AddNode returns null at the limit, which ends the loop.
    int depth = 1;
    while (CZRXMLData::CNode* child = doc.AddNode(node, "n")) {
        node = child;
        ++depth;
    }
    EXPECT_EQ(depth, CZRXMLData::kMaxDepth);
    CString text;
    EXPECT_TRUE(doc.GetText(text));
    CZRXMLData back;
    // Reader and model must share one limit, or a document that can be built could not be loaded
    // again.
    EXPECT_TRUE(back.Parse(text)) << back.GetErrorText();
}

TEST(ZRXMLDataTest, WalksGoOnWhenTheElementJustReturnedIsRemoved)
{
    // Each list, walked to its end while every element it hands out is removed, then refilled:
    // the order of what is added after a removal is the order of adding.
    CZRXMLData doc;
    ASSERT_TRUE(doc.CreateRoot("Korvel"));
    CZRXMLData::CNode* root = doc.GetRootNode();
    for (const char* name : {"a", "b", "c"}) {
        // Each of the three lists gets a, b, c. The walks collect values for the nodes and names
        // for the entries and sections, so together they spell "abc" three times.
        doc.AddEntry(doc.AddNode(root, name), "v", name);
        doc.AddEntry(root, name, "1");
        doc.AddSectionEntry(doc.AddSection(root, name), "v", "1");
    }
    std::string walked;
    for (POSITION pos = doc.GetFirstChildPosition(root); pos != nullptr;) {
        // pos already points to the following child when this returns, so removing the returned
        // one does not break the walk.
        CZRXMLData::CNode* child = doc.GetNextChild(root, pos);
        walked += doc.GetEntry(child, "v", "?").GetString();
        doc.RemoveNode(child);
    }
    for (POSITION pos = doc.GetFirstEntryPosition(root); pos != nullptr;) {
        CZRXMLData::CEntry* entry = doc.GetNextEntry(root, pos);
        walked += doc.GetEntryName(entry).GetString();
        doc.RemoveEntry(root, entry);
    }
    for (POSITION pos = doc.GetFirstSectionPosition(root); pos != nullptr;) {
        CZRXMLData::CSection* section = doc.GetNextSection(root, pos);
        walked += doc.GetSectionName(section).GetString();
        EXPECT_TRUE(doc.RemoveSection(root, section));
    }
    EXPECT_EQ(walked, "abcabcabc");
    EXPECT_FALSE(doc.HasChildNodes(root));
    EXPECT_FALSE(doc.HasEntries(root));
    EXPECT_FALSE(doc.HasSections(root));

    doc.AddNode(root, "x");
    doc.AddNode(root, "y");
    doc.AddEntry(root, "p", "1");
    doc.AddEntry(root, "q", "2");
    CString text;
    ASSERT_TRUE(doc.GetText(text, 1));
    EXPECT_EQ(text, "<Korvel\r\n\tp=\"1\" \r\n\tq=\"2\" \r\n>\r\n\t<x>\r\n\t</x>\r\n\t<y>\r\n\t</y>\r\n</Korvel>\r\n");

    // An element of another document is left alone.
    CZRXMLData other;
    ASSERT_TRUE(other.CreateRoot("Other"));
    CZRXMLData::CNode* foreign = other.AddNode(nullptr, "z");
    // RemoveNode is given no owner, so the document has to find out by itself that this node is
    // not its own.
    doc.RemoveNode(foreign);
    EXPECT_EQ(other.GetChildCount(other.GetRootNode()), 1);
}
