// The ".xdb" text: what the writer produces, what the reader accepts and its error texts, and
// the writer's refusal of what the format cannot hold.
#include "vqlib/vqbas/util/ZRXMLData.h"

#include "platform/testing/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Fixes the text form of the store from both sides. ParseWellFormed reads strict XML; Parse also
// falls back to the store's own dialect for texts that are not XML. Most tests run a table of
// texts through a fresh document, because Parse refuses one that already has content, and compare
// the result as written text or as the compact tree that Dump makes. Written texts are read back
// into a second document, since the writer must not produce what the reader refuses. Layouts and
// error texts are compared character by character, so changing a blank, a message or the counting
// of columns means changing the expectations here.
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

// The tree as text: a node as its name, "[entries]", "'text'" and "(sections, then children)", a
// section as "<name[entries]>".
std::string DumpEntries(const CZRXMLData& doc, CZRXMLData::CNode* node, CZRXMLData::CSection* section)
{
    std::string out;
    // Exactly one of node and section is set, and the other is null. That choice is made here and
    // again for each step, so one loop serves both kinds of owner.
    POSITION pos = node != nullptr ? doc.GetFirstEntryPosition(node) : doc.GetFirstSectionEntryPosition(section);
    while (pos != nullptr) {
        CZRXMLData::CEntry* entry =
            node != nullptr ? doc.GetNextEntry(node, pos) : doc.GetNextSectionEntry(section, pos);
        // An empty out means this is the first entry. Without entries no bracket is opened, and
        // the result is an empty text, not "[]".
        out += out.empty() ? "[" : ",";
        out += doc.GetEntryName(entry).StdString() + "=" + doc.GetEntryValue(entry, "").StdString();
    }
    return out.empty() ? out : out + "]";
}

std::string DumpNode(const CZRXMLData& doc, CZRXMLData::CNode* node)
{
    std::string out = doc.GetNodeName(node).StdString() + DumpEntries(doc, node, nullptr);
    const CString text = doc.GetNodeText(node);
    if (!text.IsEmpty())
        out += "'" + text.StdString() + "'";
    // Sections are collected before child nodes, so the dump does not show how the two were mixed
    // in the text; SectionsKeepTheirPlaceAmongTheChildren looks at the written text for that. As
    // an example, <a> holding the sections s with k="1" and t gives "a(<s[k=1]><t>)".
    std::string inner;
    for (POSITION pos = doc.GetFirstSectionPosition(node); pos != nullptr;) {
        CZRXMLData::CSection* section = doc.GetNextSection(node, pos);
        inner += "<" + doc.GetSectionName(section).StdString() + DumpEntries(doc, nullptr, section) + ">";
    }
    // The position moves on before the call descends, so each level of the recursion walks its own
    // list.
    for (POSITION pos = doc.GetFirstChildPosition(node); pos != nullptr;)
        inner += DumpNode(doc, doc.GetNextChild(node, pos));
    return inner.empty() ? out : out + "(" + inner + ")";
}

std::string Dump(const CZRXMLData& doc)
{
    // An empty document gives an empty text, which is what the tables expect for a refused input.
    return doc.IsEmpty() ? std::string() : DumpNode(doc, doc.GetRootNode());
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

    // Each entry has its own line and a blank after the closing quotation mark. A node with
    // entries closes its start tag on a line of its own, while a node with only a text stays on
    // one line. A section has a blank after its name even when it holds nothing, and ends with
    // "/>"; a node without content still gets a separate end tag, as "single" shows.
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
    // The second argument 1 leaves out the declaration, so the result is the expected text without
    // the header.
    ASSERT_TRUE(doc.GetText(text, 1));
    EXPECT_EQ(text.StdString(), expected.substr(kHeader.size()));
    CStringW wide;
    ASSERT_TRUE(doc.GetTextW(wide));
    EXPECT_EQ(CString(wide).StdString(), expected);

    CZRXMLData back;
    // text has no declaration at this point, because the last narrow GetText left it out. The
    // document read from it must still write the full header again.
    ASSERT_TRUE(back.Parse(text)) << back.GetErrorText();  // also without the declaration
    CString again;
    ASSERT_TRUE(back.GetText(again));
    EXPECT_EQ(again.StdString(), expected);

    CZRXMLData empty;
    text = "before";
    // An empty document is refused. The narrow text keeps its old content, but the wide one,
    // filled by the call further up, must come back empty.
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
        {"<!-- x --><?pi data?>", true, ""},
        {"<a><b>1</b></a>", true, ""},
        {"<a><b>1</b></A>", false, "Unexpected token '</A>' (the open element is 'a') at line 1, column 12."},
        {kHeader + "<a>x<b/>y</a>", false, "Text in more than one place of the element 'a' at line 2, column 9."},
        {kHeader + "<a><b>", false, "Missing closing tag or invalid end of file."},
        {kHeader + "<Korvel>\r\n\t<System_4700\r\n\t\tpcAdd", false, "Missing closing tag or invalid end of file."},
        {kHeader + "<a></a><b></b>", false, "Text after the last element at line 2, column 8."},
        {kHeader + "</a>", false, "Unexpected markup before the first element at line 2, column 1."},
        {kHeader + "<!DOCTYPE a [<!ENTITY e \"x\">]><a/>", false,
         "A document type declaration that declares entities is not read at line 2, column 14."},
        {"<?xml version=\"1.1\"?><a/>", false, "XML version '1.1' is not read (only 1.0) at line 1, column 1."},
        {"<a/><?xml version=\"1.0\"?>", false, "XML declaration not at the beginning of the text at line 1, column 5."},
        {"<a>x &nbsp; y</a>", false, "Unknown reference '&nbsp;' at line 1, column 6."},
        {"<a>x & y</a>", false, "'&' that begins no reference at line 1, column 6."},
        {"<a>&#0;</a>", false, "Character reference '&#0;' to no character XML allows at line 1, column 4."},
        {"<a>\x01</a>", false, "Character 0x01 that XML does not allow at line 1, column 4."},
        {"<a>\xC3</a>", false, "Bytes that are not UTF-8 text at line 1, column 4."},
        {"<a>]]></a>", false, "']]>' in a text at line 1, column 4."},
        {"<a v=\"<\"/>", false, "'<' in a value at line 1, column 7."},
        {"<a v=\"1\" v='2'/>", false, "Entry 'v' given twice at line 1, column 10."},
        {"<a v=\"1\"w=\"2\"/>", false, "Unexpected character in the tag '<a' at line 1, column 9."},
        {"<a v></a>", false, "Entry 'v' without a value at line 1, column 4."},
        {"<a><!-- x -- y --></a>", false, "'--' inside a comment at line 1, column 11."},
        {"<1a></1a>", false, "Unexpected markup before the first element at line 1, column 1."},
        {"<a></a >", true, ""},
        {"<a >\n</a\n>", true, ""},
        {Nested(CZRXMLData::kMaxDepth), true, ""},
        {Nested(CZRXMLData::kMaxDepth + 1), false, "Elements nested deeper than 257 levels at line 2, column 772."},
    };
    for (const Case& c : cases) {
        // The trace is cut short because the nested rows run to more than 1800 characters.
        SCOPED_TRACE(c.text.substr(0, 80));
        CZRXMLData doc;
        // The strict reader is called directly; Parse would try the dialect after a refusal and
        // report that reader's message instead.
        EXPECT_EQ(doc.ParseWellFormed(c.text.c_str()), c.ok);
        EXPECT_EQ(doc.GetErrorText(), c.error);
        // A text of comments and processing instructions alone is accepted but leaves the document
        // empty. Looking for "</" or "/>" is enough to tell such rows from those with an element.
        const bool hasElement = c.text.find("</") != std::string::npos || c.text.find("/>") != std::string::npos;
        EXPECT_EQ(doc.IsEmpty(), !c.ok || !hasElement);
    }
}

// A store edited by hand is laid out in any way XML allows; each of these reads as the store the
// program writes.
TEST(ZRXMLFormatTest, ReaderTakesHandWrittenLayouts)
{
    // The one layout expected from every row. It includes the standard header, so the row that
    // declares ISO-8859-1 is also written back with UTF-8 in its declaration.
    const std::string written =
        kHeader + "<Korvel>\r\n\t<System_4700\r\n\t\tpcAddress=\"100\" \r\n\t\tName=\"a b\" \r\n\t>\r\n"
                  "\t\t<s \r\n\t\t\tk=\"1\" \r\n\t\t/>\r\n\t\t<t>42</t>\r\n\t</System_4700>\r\n</Korvel>\r\n";
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"single quotes, blanks around =",
         "<Korvel>\n  <System_4700 pcAddress = '100'\n                Name='a b'>\n    <s k='1' />\n"
         "    <t>42</t>\n  </System_4700>\n</Korvel>\n"},
        {"line feeds only, blanks in end tags", "<?xml version='1.0'?>\n<Korvel\n>\n<System_4700 pcAddress=\"100\" "
                                                "Name=\"a b\"\n>\n<s\nk=\"1\"\n/>\n<t\n>42</t\n>\n"
                                                "</System_4700 >\n</Korvel >"},
        {"comments and processing instructions everywhere",
         "<!-- before --><?tool run?><Korvel><!-- in --><System_4700 pcAddress=\"100\" Name=\"a b\"><?pi?>"
         "<s k=\"1\"/><t>4<!-- inside the text -->2</t></System_4700></Korvel><!-- after -->\r\n"},
        {"references", "<Korvel><System_4700 pcAddress=\"&#49;0&#x30;\" Name=\"a&#32;b\"><s k=\"&#x31;\"/>"
                       "<t>&#52;&#x32;</t></System_4700></Korvel>"},
        {"CDATA", "<Korvel><System_4700 pcAddress=\"100\" Name=\"a b\"><s k=\"1\"/><t><![CDATA[4]]>2</t>"
                  "</System_4700></Korvel>"},
        {"declaration with encoding and standalone after a byte-order mark",
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone='yes' ?>\r\n<Korvel><System_4700 "
         "pcAddress=\"100\" Name=\"a b\"><s k=\"1\"/><t>42</t></System_4700></Korvel>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZRXMLData doc;
        CString text;
        // Reading and writing share one check, so the message is printed whichever of them fails;
        // if reading fails, text stays empty and the comparison below fails too.
        EXPECT_TRUE(doc.Parse(c.text.c_str()) && doc.GetText(text)) << doc.GetErrorText();
        EXPECT_EQ(text.StdString(), written);
    }
}

// A document type declaration that declares nothing the document would hold is skipped; one that
// declares entities (which could expand without bound or reach outside the file) or attribute
// defaults (values the file does not show) is refused.
TEST(ZRXMLFormatTest, DocumentTypeDeclarations)
{
    const std::string body = "<Korvel><PWD value=\"13\"/></Korvel>";
    // Stands without the declaration, as the text is fetched with 1 as the second argument. PWD
    // was read from an empty-element tag, so it is written back as a section.
    const std::string written = "<Korvel>\r\n\t<PWD \r\n\t\tvalue=\"13\" \r\n\t/>\r\n</Korvel>\r\n";
    // The columns point into the internal subset. "<!DOCTYPE Korvel [" is 18 characters long, so a
    // declaration right behind the bracket is reported at column 19, and "%p;" after one more
    // blank at column 20.
    struct Case {
        std::string text;
        std::string error;  // empty: read
    } cases[] = {
        {kHeader + "<!DOCTYPE Korvel>\r\n" + body, ""},
        {"<!DOCTYPE Korvel >" + body, ""},
        {"<!-- a --><!DOCTYPE Korvel><!-- b --><?pi x?>\n" + body + "<!-- c -->", ""},
        {"<!DOCTYPE Korvel SYSTEM \"korvel.dtd\">" + body, ""},
        {"<!DOCTYPE Korvel PUBLIC '-//Korvel//Store 1.0//EN' 'http://example.invalid/k.dtd'>" + body, ""},
        {"<!DOCTYPE Korvel [\n  <!ELEMENT Korvel (PWD)*>\n  <!ATTLIST PWD value CDATA #IMPLIED>\n"
         "  <!NOTATION n SYSTEM \"a>b\">\n  <!-- ] > -->\n  <?pi ]>?>\n]>" +
             body,
         ""},
        {"<!DOCTYPE Korvel SYSTEM 'k.dtd' [ ]>" + body, ""},
        // refused, bounded: nothing is expanded or fetched
        {"<!DOCTYPE Korvel [<!ENTITY a \"1\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]><Korvel>&b;</Korvel>",
         "A document type declaration that declares entities is not read at line 1, column 19."},
        {"<!DOCTYPE Korvel [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><Korvel>&x;</Korvel>",
         "A document type declaration that declares entities is not read at line 1, column 19."},
        {"<!DOCTYPE Korvel [ %p; ]>" + body,
         "A document type declaration that declares entities is not read at line 1, column 20."},
        {"<!DOCTYPE Korvel [<!ELEMENT Korvel %m;>]>" + body,
         "A document type declaration that declares entities is not read at line 1, column 36."},
        {"<!DOCTYPE Korvel [<!ATTLIST PWD value CDATA \"03\">]>" + body,
         "A document type declaration that gives attribute defaults is not read at line 1, column 19."},
        {"<!DOCTYPE Korvel [<!ATTLIST PWD value CDATA #FIXED '03'>]>" + body,
         "A document type declaration that gives attribute defaults is not read at line 1, column 19."},
        {"<!DOCTYPE Korvel [<!ELEMENT Korvel ANY>" + body, "Irregular document type declaration at line 1, column 40."},
        {"<!DOCTYPE Korvel [<!ELEMENT Korvel ANY>", "Missing closing tag or invalid end of file."},
        {"<!DOCTYPE>" + body, "Irregular document type declaration at line 1, column 10."},
        {"<!DOCTYPE Korvel SYSTEM>" + body, "Irregular document type declaration at line 1, column 24."},
        {"<!DOCTYPE Korvel PUBLIC \"a{b\" \"k\">" + body, "Irregular document type declaration at line 1, column 27."},
        {body + "<!DOCTYPE Korvel>", "Text after the last element at line 1, column 35."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Both readers must agree on which declarations are accepted; only the wording of a
        // refusal may differ between them.
        for (const bool wellFormed : {true, false}) {
            CZRXMLData doc;
            const bool read = wellFormed ? doc.ParseWellFormed(c.text.c_str()) : doc.Parse(c.text.c_str());
            EXPECT_EQ(read, c.error.empty());
            // Parse reads what XML refuses in the dialect, where a text that does not begin with
            // the tag its last tag closes is irregular.
            const std::string kMissing = "Missing closing tag or invalid end of file.";
            // The message is the same for both when the text is read or when it simply ends too
            // early. In the other rows the last tag closes Korvel while the first one is a
            // declaration or comment, so Parse answers with the dialect's complaint about the
            // header.
            const bool sameReason = wellFormed || c.error.empty() || c.error == kMissing;
            EXPECT_EQ(doc.GetErrorText().StdString(),
                      sameReason ? c.error : std::string("Irregular xml header or missing end tag."));
            CString text;
            if (read) {
                ASSERT_TRUE(doc.GetText(text, 1)) << doc.GetErrorText();
                EXPECT_EQ(text.StdString(), written);  // the declaration is not written back
            } else {
                // A refusal must not leave a partly built tree behind.
                EXPECT_TRUE(doc.IsEmpty());
            }
        }
    }
}

// An empty-element tag keeps its place among the other children of its element, as read and
// after edits: it is written back where it stood.
TEST(ZRXMLFormatTest, SectionsKeepTheirPlaceAmongTheChildren)
{
    // The tags a, b and c are empty-element tags and become sections, while n and m hold texts and
    // become nodes. All names are one letter long because the helper below takes a single
    // character for each.
    const char* const text = "<r><a/><n>1</n><b k=\"2\"/><m>2</m><c/></r>";
    const auto order = [](const CZRXMLData& doc) {
        // The names of the root's elements in the order the text has them.
        CString written;
        EXPECT_TRUE(doc.GetText(written, 1)) << doc.GetErrorText();
        std::string names;
        const std::string out = written.StdString();
        // A line break, one tab and "<" mark exactly the elements directly below the root: the
        // root's own tags have no tab, and deeper ones have a second tab before the "<".
        for (size_t at = out.find("\n\t<"); at != std::string::npos; at = out.find("\n\t<", at + 1))
            if (out[at + 3] != '/')
                names += out[at + 3];
        return names;
    };
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture anything and must
        // reach all they need through doc and root.
        void (*edit)(CZRXMLData& doc, CZRXMLData::CNode* root);
        const char* order;
    } cases[] = {
        {"as read", [](CZRXMLData&, CZRXMLData::CNode*) {}, "anbmc"},
        {"a child removed", [](CZRXMLData& doc, CZRXMLData::CNode* root) { doc.RemoveNode(doc.FindNode("n", root)); },
         "abmc"},
        {"the last child removed",
         [](CZRXMLData& doc, CZRXMLData::CNode* root) { doc.RemoveNode(doc.FindNode("m", root)); }, "anbc"},
        {"a section removed", [](CZRXMLData& doc, CZRXMLData::CNode* root) { doc.RemoveSection(root, "b"); }, "anmc"},
        {"a child added (at the end)", [](CZRXMLData& doc, CZRXMLData::CNode* root) { doc.AddNode(root, "z"); },
         "anbmcz"},
        {"a section added (after the last section)",
         [](CZRXMLData& doc, CZRXMLData::CNode* root) { doc.AddSection(root, "s"); }, "anbmcs"},
        {"a section made a node",
         [](CZRXMLData& doc, CZRXMLData::CNode* root) {
             // A failing ASSERT leaves only this lambda, not the test; the order check after the
             // call still runs.
             ASSERT_NE(doc.ConvertSectionToNode(root, doc.FindSection(root, "b")), nullptr);
             // Adding after the conversion shows that the new node b took its old place between n
             // and m, and that z still goes behind the trailing section c.
             doc.AddNode(root, "z");
         },
         "anbmcz"},
        {"the first section made a node, then the child before the others removed",
         [](CZRXMLData& doc, CZRXMLData::CNode* root) {
             ASSERT_NE(doc.ConvertSectionToNode(root, doc.FindSection(root, "a")), nullptr);
             // The converted a now stands before n in the list of child nodes. Removing n must
             // leave the sections b and c where they were relative to a and m, which gives "abmc".
             doc.RemoveNode(doc.FindNode("n", root));
         },
         "abmc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZRXMLData doc;
        ASSERT_TRUE(doc.Parse(text)) << doc.GetErrorText();
        // The edit works on a document that was just parsed, so places taken from the text are
        // tested together with the changes made to them.
        c.edit(doc, doc.GetRootNode());
        EXPECT_EQ(order(doc), c.order);
        // What is written reads back alike.
        CString written;
        // Written with the declaration this time, and read into a fresh document, so the order has
        // to survive a full round trip and not just the edit.
        ASSERT_TRUE(doc.GetText(written));
        CZRXMLData back;
        ASSERT_TRUE(back.Parse(written)) << back.GetErrorText();
        EXPECT_EQ(order(back), c.order);
    }
}

// A section made a node keeps its name and entries and stands where it stood; a section search
// goes through the subtree in the order of the text.
TEST(ZRXMLFormatTest, SectionsAreFoundInTextOrderAndBecomeNodesInTheirPlace)
{
    CZRXMLData doc;
    // There are two sections named p, one below x and one directly below the root; their v values
    // tell which one a search has found.
    ASSERT_TRUE(doc.Parse("<r><x><p v=\"1\" w=\"a b\"/></x><p v=\"2\"/><q/></r>")) << doc.GetErrorText();
    CZRXMLData::CNode* root = doc.GetRootNode();
    CZRXMLData::CNode* x = doc.FindNode("x", root);
    CZRXMLData::CNode* owner = nullptr;
    // A null start node means the root, and the case of the name is ignored. The p inside x comes
    // first in the text, so it is found before the root's own p, and owner receives the node that
    // holds it.
    CZRXMLData::CSection* p = doc.FindSectionBelow("P", nullptr, owner);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(owner, x);
    EXPECT_EQ(doc.GetSectionEntry(p, "v", ""), "1");
    // The search stays within the subtree of its start node, and q lies outside x.
    EXPECT_EQ(doc.FindSectionBelow("q", x, owner), nullptr);
    EXPECT_EQ(doc.FindSectionBelow("q", root, owner), doc.FindSection(root, "q"));
    EXPECT_EQ(owner, root);

    // Asking through the wrong node is refused without changing anything, so p can still be
    // converted by the next call.
    EXPECT_EQ(doc.ConvertSectionToNode(root, p), nullptr);  // not the root's
    // From here on p is no longer a section of x; its content is reached through the returned
    // node.
    CZRXMLData::CNode* node = doc.ConvertSectionToNode(x, p);
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(doc.HasSections(x));
    EXPECT_EQ(doc.GetParentNode(node), x);
    EXPECT_EQ(doc.GetNodeName(node), "p");
    EXPECT_EQ(doc.GetEntry(node, "w", ""), "a b");
    // Having become a node, it can take children, which the expected text shows.
    doc.AddNode(node, "child");
    CString text;
    ASSERT_TRUE(doc.GetText(text, 1)) << doc.GetErrorText();
    // The converted p is written as a node, with ">" on its own line and an end tag, while the
    // root's p keeps the "/>" of a section.
    EXPECT_EQ(text.StdString(), "<r>\r\n\t<x>\r\n\t\t<p\r\n\t\t\tv=\"1\" \r\n\t\t\tw=\"a b\" \r\n\t\t>\r\n"
                                "\t\t\t<child>\r\n\t\t\t</child>\r\n\t\t</p>\r\n\t</x>\r\n"
                                "\t<p \r\n\t\tv=\"2\" \r\n\t/>\r\n\t<q \r\n\t/>\r\n</r>\r\n");
}

// Sections read from a text keep their entries packed until they are used; then they behave as
// sections made by the program.
TEST(ZRXMLFormatTest, SectionsReadFromATextWorkAsMadeOnes)
{
    CZRXMLData doc;
    ASSERT_TRUE(doc.Parse("<r><a k=\"1\"/><b name=\"a longer value\" other=\"2\"/><c/></r>")) << doc.GetErrorText();
    CZRXMLData::CNode* root = doc.GetRootNode();
    CZRXMLData::CSection* a = doc.FindSection(root, "a");
    CZRXMLData::CSection* b = doc.FindSection(root, "b");
    CZRXMLData::CSection* c = doc.FindSection(root, "c");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(doc.HasSectionEntries(b));
    EXPECT_FALSE(doc.HasSectionEntries(c));
    // The name is found regardless of case in a section that was only read so far, as in one made
    // by AddSection.
    EXPECT_EQ(doc.GetSectionEntryInt(a, "K", 0), 1);
    EXPECT_EQ(doc.GetSectionEntry(b, "name", ""), "a longer value");
    // The walk hands out the entries in the order of the text and leaves pos null after the second
    // one.
    POSITION pos = doc.GetFirstSectionEntryPosition(b);
    EXPECT_EQ(doc.GetEntryName(doc.GetNextSectionEntry(b, pos)), "name");
    EXPECT_EQ(doc.GetEntryName(doc.GetNextSectionEntry(b, pos)), "other");
    EXPECT_EQ(pos, nullptr);
    // From here each section is changed in another way: an entry is removed from b, one is added
    // to a, which had one already, and one to c, which had none.
    doc.RemoveSectionEntry(b, "name");
    EXPECT_TRUE(doc.SetSectionEntry(a, "added", "3"));
    EXPECT_TRUE(doc.AddSectionEntry(c, "x", "4"));
    // The removal runs first and the lookup second, and b must not be used afterwards.
    EXPECT_TRUE(doc.RemoveSection(root, "b") && doc.FindSection(root, "b") == nullptr);
    CString text;
    ASSERT_TRUE(doc.GetText(text, 1)) << doc.GetErrorText();
    // The entry that was read stays in front of the added one, and c has its new entry although it
    // was empty in the text.
    EXPECT_EQ(text.StdString(),
              "<r>\r\n\t<a \r\n\t\tk=\"1\" \r\n\t\tadded=\"3\" \r\n\t/>\r\n\t<c \r\n\t\tx=\"4\" \r\n\t/>\r\n"
              "</r>\r\n");
}

// What a hand-written store may hold beyond what the program writes is read as XML reads it.
TEST(ZRXMLFormatTest, ReaderDecodesReferencesAndKeepsTheirCharacters)
{
    CZRXMLData doc;
    // A line break written as such in a value becomes one blank, so "|\r\n|" is read as "| |",
    // while &#9;, &#10; and &#13; keep their characters. In the element text "\r\n" becomes "\n"
    // and the blanks around the whole text fall away, but the indentation inside it stays.
    ASSERT_TRUE(doc.Parse("<a v=\"x&amp;y &lt;&gt; &quot;&apos; &#9;&#10;&#13;|\r\n|\" w='\"'>\r\n"
                          "  <s k=\"1\" />\r\n  one &amp; <![CDATA[<two>]]>\r\n  line\r\n</a>"))
        << doc.GetErrorText();
    CZRXMLData::CNode* a = doc.GetRootNode();
    EXPECT_EQ(doc.GetEntry(a, "v", ""), "x&y <> \"' \t\n\r| |");
    EXPECT_EQ(doc.GetEntry(a, "w", ""), "\"");
    EXPECT_EQ(doc.GetNodeText(a), "one & <two>\n  line");
    // The section is found although text follows it in the same element.
    POSITION pos = doc.GetFirstSectionPosition(a);
    EXPECT_EQ(doc.GetSectionEntry(doc.GetNextSection(a, pos), "k", ""), "1");

    // The writer escapes what it must, and the text reads back the same.
    CString text;
    ASSERT_TRUE(doc.GetText(text)) << doc.GetErrorText();
    // "&", "<" and the quotation mark are escaped; ">" and the apostrophe can stand in a quoted
    // value as they are. Tab and line breaks must be written as numeric references, because the
    // reader would turn the plain characters into blanks.
    EXPECT_NE(text.Find("v=\"x&amp;y &lt;> &quot;' &#9;&#10;&#13;| |\""), -1) << text;
    CZRXMLData back;
    ASSERT_TRUE(back.Parse(text)) << back.GetErrorText();
    EXPECT_EQ(back.GetEntry(back.GetRootNode(), "v", ""), "x&y <> \"' \t\n\r| |");
    EXPECT_EQ(back.GetNodeText(back.GetRootNode()), "one & <two>\n  line");

    CZRXMLData declared;
    // The declared encoding is kept as it was given and can be asked for afterwards.
    ASSERT_TRUE(declared.Parse("<?xml version=\"1.0\" encoding=\"latin1\"?><r></r>"));
    EXPECT_EQ(declared.GetVersion(), "1.0");
    EXPECT_EQ(declared.GetEncoding(), "latin1");
    EXPECT_FALSE(declared.Parse("<r></r>"));  // not empty
}

// A text that is not well-formed XML of the store's shape is read in the store's own dialect, as
// the earlier installations read it: what they took is taken alike, what they refused is refused
// with their words.
TEST(ZRXMLFormatTest, TextsThatAreNoXmlAreReadInTheDialect)
{
    // The wording tells which reader answered last: the dialect names the node it was in, while
    // the strict reader gives line and column. Several rows contain "R&D" because a bare "&" is
    // not well-formed; without it the strict reader would accept the text, comments and blanks
    // included, and the dialect would not be reached.
    struct Case {
        const char* name;
        std::string text;
        const char* error;  // empty: read
        // In the dialect a carriage return disappears, while a line feed and a tab each become one
        // blank. So "x\ty\r\nz\r|" is read as "x y z|", and "R&D\r\n\tdone" keeps two blanks.
        // References are not decoded: "&amp;" stays as five characters. A blank before the ">" of
        // a start tag becomes part of the name, as in "a_".
        const char* tree;   // what was read (Dump)
    } cases[] = {
        {"nothing", "", "No data to parse.", ""},
        {"no tag", "   plain text", "No data to parse.", ""},
        {"only the declaration", kHeader, "Irregular xml header or missing end tag.", ""},
        {"the declaration and a comment", kHeader + "<!-- x -->", "", ""},
        {"without a declaration", "<a><b>1</b></a>", "", "a(b'1')"},
        {"an end tag of another case", kHeader + "<a><b>1</b></A>", "Unexpected token '</A>' at node 'a'.", ""},
        // Without a declaration the first tag must begin with the name of the last, case and all.
        {"an end tag of another case, no declaration", "<a><b>1</b></A>", "Irregular xml header or missing end tag.",
         ""},
        {"a second text", "<a>x<b/>y</a>", "Unexpected token 'y' at node 'a'.", ""},
        {"a text beginning with '/' ends its element", "<a>/x &</a>", "Unexpected token '</a>' at node 'a'.", ""},
        {"tabs and line breaks in a value, no references", "<a v=\"x\ty\r\nz\r|&amp;\" w=1></a>", "",
         "a[v=x y z|&amp;]"},
        {"nested 258 levels", Nested(CZRXMLData::kMaxDepth + 1), "Unexpected token '</n>' at node 'n'.", ""},
        {"a second root", "<a></a><a></a>", "Unexpected token '<a>' at node 'a'.", ""},
        {"an end tag too many", kHeader + "<a>\r\n\t<b>1</b>\r\n</a>\r\n</a>", "Unexpected token '</a>' at node 'a'.",
         ""},
        {"a blank after the name, closed alike", "<a ><b>R&D</b></a >", "", "a_(b'R&D')"},
        {"a blank after the name, closed without", "<a ><b>R&D</b></a>", "Unexpected token '</a>' at node 'a_'.", ""},
        {"unquoted values join the next name or are dropped", "<a x=1 y=\"2\" z=3></a>", "", "a[x=1y=2]"},
        {"the first tag not named by the last", "<a><b>1</b>", "Irregular xml header or missing end tag.", ""},
        {"an element left open", kHeader + "<a><b>1</b>", "Missing closing tag or invalid end of file.", ""},
        {"text before the root", kHeader + "junk<a></a>", "Unexpected token 'junk'", ""},
        {"a text after the root", kHeader + "<a></a>junk<b", "Unexpected token 'junk' at node 'a'.", ""},
        {"what follows the last tag is dropped", kHeader + "<a></a>junk", "", "a"},
        {"a comment inside an element", "<a><!-- c --><b>R&D</b></a>", "Unexpected token '</a>' at node 'a'.", ""},
        {"quotation marks in a text", "<a>say \"x<y\" R&D</a>", "", "a'say \"x<y\" R&D'"},
        {"sections, an unquoted value dropped", "<a><s k=\"1\" j=2 /><t/></a>", "", "a(<s[k=1]><t>)"},
        {"line breaks of a text are blanks", "<a>R&D\r\n\tdone</a>", "", "a'R&D  done'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZRXMLData doc;
        const bool read = doc.Parse(c.text.c_str());
        // A row is read exactly when its error text is empty; for a refused row the dump must be
        // empty too.
        EXPECT_EQ(read, *c.error == '\0');
        EXPECT_EQ(doc.GetErrorText().StdString(), c.error);
        EXPECT_EQ(Dump(doc), c.tree);
    }

    CZRXMLData declared;
    // The strict reader refuses version 1.1, so this text is taken by the dialect, which keeps the
    // declared version as it stands.
    ASSERT_TRUE(declared.Parse("<?xml version=\"1.1\" encoding=\"latin1\"?><a></a>")) << declared.GetErrorText();
    EXPECT_EQ(declared.GetVersion(), "1.1");
    EXPECT_EQ(declared.GetEncoding(), "latin1");
    CZRXMLData deep;
    // The names of the outermost elements are lost, and the text leaves them open.
    std::string unclosed = Nested(CZRXMLData::kMaxDepth + 1);
    // Takes off the last "</n>", four characters, so 258 elements are opened and 257 closed. With
    // that end tag in place the table above expects a different message.
    unclosed.resize(unclosed.size() - 4);
    EXPECT_FALSE(deep.Parse(unclosed.c_str()));
    EXPECT_EQ(deep.GetErrorText(), "Elements nested deeper than 257 levels.");
    EXPECT_TRUE(deep.IsEmpty());
}

// A store of the earlier installations holds names that are no XML names ("4" below DLL), entries
// given twice and bare '&' and '<' in values; it is written back in that form, unescaped, and reads
// back alike. A store of XML names is written as XML, escaped.
TEST(ZRXMLFormatTest, StoresOfTheDialectAreWrittenInTheDialect)
{
    const std::string earlier =
        kHeader + "<Korvel>\r\n\t<Names \r\n\t\tline=\"Pumps & <drives>\" \r\n\t\tref=\"&amp;\" \r\n"
                  "\t\tcode=\"&#65;&#x;&\" \r\n\t>\r\n\t</Names>\r\n\t<Note>R&D &nbsp;</Note>\r\n</Korvel>\r\n";
    CZRXMLData strict;
    EXPECT_FALSE(strict.ParseWellFormed(earlier.c_str()));
    EXPECT_EQ(strict.GetErrorText(), "'&' that begins no reference at line 4, column 15.");

    CZRXMLData doc;
    ASSERT_TRUE(doc.Parse(earlier.c_str())) << doc.GetErrorText();
    // The same check runs on the store as first read and again after saving, so the conversion to
    // escaped XML must not change any value. "&amp;" is here five characters of content, not a
    // single "&".
    const auto expectValues = [](const CZRXMLData& store) {
        CZRXMLData::CNode* names = store.FindNode("Names");
        ASSERT_NE(names, nullptr);
        EXPECT_EQ(store.GetEntry(names, "line", ""), "Pumps & <drives>");
        EXPECT_EQ(store.GetEntry(names, "ref", ""), "&amp;");
        EXPECT_EQ(store.GetEntry(names, "code", ""), "&#65;&#x;&");
        EXPECT_EQ(store.GetNodeText(store.FindNode("Note")), "R&D &nbsp;");
    };
    expectValues(doc);
    CString text;
    ASSERT_TRUE(doc.GetText(text)) << doc.GetErrorText();
    CZRXMLData saved;
    ASSERT_TRUE(saved.ParseWellFormed(text)) << saved.GetErrorText() << "\n" << text;  // XML names: escaped
    expectValues(saved);

    CZRXMLData dialect;
    // Three things make this text no XML: the names "4" and "1", the name "A&B", and an entry
    // given twice.
    ASSERT_TRUE(dialect.Parse("<Korvel><DLL><4 1=\"one\" 1=\"two\" A&B=\"x & <y>\"/></DLL></Korvel>"))
        << dialect.GetErrorText();
    CZRXMLData::CSection* four = dialect.FindSection(dialect.FindNode("DLL"), "4");
    ASSERT_NE(four, nullptr);
    // The walk is needed to see both entries named 1, since a lookup by name takes the first
    // match.
    POSITION pos = dialect.GetFirstSectionEntryPosition(four);
    EXPECT_EQ(dialect.GetEntryValue(dialect.GetNextSectionEntry(four, pos), ""), "one");
    EXPECT_EQ(dialect.GetEntryValue(dialect.GetNextSectionEntry(four, pos), ""), "two");
    EXPECT_EQ(dialect.GetSectionEntry(four, "A&B", ""), "x & <y>");
    // "&amp;" as XML would be read as "&" before the name "4" shows the text is none.
    dialect.SetEntry(dialect.FindNode("DLL"), "path", "R&D <1> &amp;");
    ASSERT_TRUE(dialect.GetText(text, 1)) << dialect.GetErrorText();
    // Entry values are written without escapes here. The dialect reads references as plain
    // characters, so an escaped "&" would come back as "&amp;".
    EXPECT_EQ(text.StdString(),
              "<Korvel>\r\n\t<DLL\r\n\t\tpath=\"R&D <1> &amp;\" \r\n\t>\r\n"
              "\t\t<4 \r\n\t\t\t1=\"one\" \r\n\t\t\t1=\"two\" \r\n\t\t\tA&B=\"x & <y>\" \r\n\t\t/>\r\n"
              "\t</DLL>\r\n</Korvel>\r\n");
    CZRXMLData again;
    ASSERT_TRUE(again.Parse(text)) << again.GetErrorText();
    CString textAgain;
    ASSERT_TRUE(again.GetText(textAgain, 1));
    // Writing, reading and writing again must give the same text, or a store would change each
    // time it is saved.
    EXPECT_EQ(textAgain, text);

    // What the dialect cannot hold is refused, the text stays as it was.
    dialect.SetEntry(dialect.FindNode("DLL"), "quoted", "say \"hi\"");
    // With no references in the dialect, a quotation mark inside a value would end that value
    // early, so the writer refuses it. The message gives the path of the node so that the entry
    // can be found.
    text = "before";
    EXPECT_FALSE(dialect.GetText(text));
    EXPECT_EQ(text, "before");
    EXPECT_EQ(dialect.GetErrorText(),
              "The value of entry 'quoted' of node 'Korvel\\DLL' holds a quotation mark, tab or "
              "line break (or, in a text, a '<' or a leading '/' or '!>'), which a store with "
              "names that are no XML names cannot hold.");
}

TEST(ZRXMLFormatTest, WriterRefusesWhatTheTextCannotHold)
{
    struct Case {
        const char* name;
        // Each function spoils one fresh node in a single way. The name with a blank is set with
        // SetNodeName, as AddNode would replace the blank by an underscore.
        void (*spoil)(CZRXMLData& doc, CZRXMLData::CNode* node);
        // For a bad entry this is its name in quotation marks, so the message must say which entry
        // is at fault; for a text or a node name it is just the word.
        const char* mention;  // part of the error text
    } cases[] = {
        {"control character in a value", [](CZRXMLData& d, CZRXMLData::CNode* n) { d.SetEntry(n, "k", "a\x01"); },
         "'k'"},
        {"quotation mark in an entry name", [](CZRXMLData& d, CZRXMLData::CNode* n) { d.SetEntry(n, "k\"", "1"); },
         "'k\"'"},
        {"'=' in an entry name", [](CZRXMLData& d, CZRXMLData::CNode* n) { d.SetEntry(n, "k=1", "1"); }, "'k=1'"},
        {"control character in a text", [](CZRXMLData& d, CZRXMLData::CNode* n) { d.SetNodeText(n, "a\x02"); }, "text"},
        {"surrounding blanks of a text", [](CZRXMLData& d, CZRXMLData::CNode* n) { d.SetNodeText(n, " x "); }, "text"},
        {"line break ending a text", [](CZRXMLData& d, CZRXMLData::CNode* n) { d.SetNodeText(n, "x\r\n"); }, "text"},
        {"blank in a node name", [](CZRXMLData& d, CZRXMLData::CNode* n) { d.SetNodeName(n, "a b"); }, "name"},
        {"bytes that are not UTF-8", [](CZRXMLData& d, CZRXMLData::CNode* n) { d.SetEntry(n, "k", "\xFF\xFE"); },
         "'k'"},
    };
    // One file serves all rows. Its old content must survive each refused save, so the refusal has
    // to come before the file is overwritten.
    kvtest::TempDir dir;
    const std::string path = dir / "kept.xdb";
    ASSERT_TRUE(kvtest::WriteFile(path, "old content"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZRXMLData doc;
        ASSERT_TRUE(doc.CreateRoot("Korvel"));
        // The spoiling calls are accepted by the model; the refusal comes only when the text is
        // asked for.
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
    // The name is split into two literals because a hex escape takes in all hex digits that
    // follow, and the "e" would otherwise belong to \x9F. The value holds characters of three and
    // four bytes.
    doc.SetEntry(node,
                 "Gr\xC3\xBC\xC3\x9F"
                 "e",
                 "\xE2\x82\xAC 5 \xF0\x9F\x98\x80 & <ok> 'x'");
    // Tab and line break must be saved as references, because the reader turns plain ones in a
    // value into blanks. The "/>" must not be taken for the end of a tag.
    doc.SetEntry(node, "quoted", "say \"hi\"\tthen\r\nend/>");
    // "]]>" is refused by the strict reader when it stands plainly in a text, and a plain "\r\n"
    // would come back as "\n", so both need escaping to return unchanged.
    doc.SetNodeText(doc.AddNode(node, "t"), "a > b & c ]]> \"d\"\tline\r\nnext");
    const std::string path = dir / "doc.xdb";
    ASSERT_TRUE(doc.SaveToFile(path.c_str())) << doc.GetErrorText();
    EXPECT_EQ(kvtest::ReadFile(path).substr(0, 5), "<?xml");  // no byte-order mark

    CZRXMLData back;
    ASSERT_TRUE(back.LoadFromFile(path.c_str())) << back.GetErrorText();
    // The node is looked up in another case than it was saved in, as lookups by name ignore case.
    CZRXMLData::CNode* read = back.FindNode("texte");
    EXPECT_EQ(back.GetEntry(read,
                            "Gr\xC3\xBC\xC3\x9F"
                            "e",
                            ""),
              "\xE2\x82\xAC 5 \xF0\x9F\x98\x80 & <ok> 'x'");
    EXPECT_EQ(back.GetEntry(read, "quoted", ""), "say \"hi\"\tthen\r\nend/>");
    EXPECT_EQ(back.GetNodeText(back.FindNode("t")), "a > b & c ]]> \"d\"\tline\r\nnext");
    EXPECT_FALSE(back.LoadFromFile(path.c_str()));  // not empty
    CZRXMLData missing;
    // A file that does not exist gives false, like a text that cannot be read.
    EXPECT_FALSE(missing.LoadFromFile((dir / "missing.xdb").c_str()));
}
