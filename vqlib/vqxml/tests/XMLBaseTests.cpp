// CXMLBase on real files: a new document saved and loaded, module, set and envelope elements
// written and read back (pretty printed), the cursor walks, the capacity of the byte readers, the
// node helpers, and files that must not load: malformed, cut, empty, not a regular file, or
// carrying external DTDs, external entities or entity bombs.
#include "vqlib/vqxml/XMLBase.h"

#include "platform/testing/TempDir.h"

#include <gtest/gtest.h>

#include <xercesc/dom/DOM.hpp>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Opens the root element to the node helpers.
class CProbe : public CXMLBase {
public:
    xercesc::DOMElement* Root() const { return m_pRootElement; }
};

// Reads the first set of a module that GetFirstSet accepts and leaves the document's cursor on it,
// so ReadEnvelope can follow. An empty result means GetFirstSet refused: an unknown module, no
// readable set, or more values than the capacity.
Bytes ReadSet(CXMLBase& document, int moduleID, int* set, int capacity = 4096)
{
    // The buffer starts at full capacity because GetFirstSet writes through a raw pointer; it is
    // cut to the reported count afterwards.
    Bytes bytes(static_cast<size_t>(capacity));
    int count = -1;
    if (!document.GetFirstSet(moduleID, set, bytes.data(), capacity, &count))
        return {};
    bytes.resize(static_cast<size_t>(count));
    return bytes;
}

// Reads the envelope of the set the cursor stands on, so a successful GetFirstSet or GetNextSet
// has to come first. It uses EXPECT_TRUE because the ASSERT macros return without a value and do
// not compile in a function that returns one.
Bytes ReadEnvelope(CXMLBase& document)
{
    Bytes bytes(4096);
    int count = -1;
    EXPECT_TRUE(document.GetEnvelope(bytes.data(), 4096, &count));
    bytes.resize(static_cast<size_t>(count));
    return bytes;
}

}  // namespace

TEST(XMLBase, NewDocumentSavesEmptyRoot)
{
    kvtest::TempDir dir;
    CXMLBase document;
    ASSERT_TRUE(document.HasDocument());
    ASSERT_TRUE(document.Save((dir / "empty.xml").c_str()));
    const std::string text = kvtest::ReadFile(dir / "empty.xml");
    // The root is written as a self-closing tag, which shows that a new document holds not even an
    // empty module section.
    EXPECT_NE(text.find("<Falcon/>"), std::string::npos) << text;

    CXMLBase loaded;
    ASSERT_TRUE(loaded.Load((dir / "empty.xml").c_str())) << loaded.m_ErrorText.GetString();
    // The file name is taken over by a load that succeeds; the tests of refused files below check
    // that it stays empty there.
    EXPECT_EQ(loaded.m_FileName, (dir / "empty.xml").c_str());
    int id = 0, type = 0;
    EXPECT_FALSE(loaded.GetFirstModule(&id, &type));
}

TEST(XMLBase, ModulesSetsAndEnvelopesRoundTrip)
{
    kvtest::TempDir dir;
    const std::string path = dir / "modules.xml";
    {
        // The writing document lives in its own scope, so all that is read below comes from the
        // saved file and not from a tree still in memory.
        CXMLBase document;
        document.AddEnvelope(Bytes{9}.data(), 1);  // no set yet: nothing
        // Sets go to the module added last and envelopes to the set added last, so the order of
        // these calls decides the tree: sets 2, 3 and 4 fall under module 5, set 1 under module 9.
        document.AddModuleElement(5, 3);
        // The values 0, 127 and 255 cover both ends of a byte and the largest signed char, so a
        // sign slip on the way to text and back would show.
        const Bytes set2 = {0, 127, 255};
        document.AddSet(2, set2.data(), 3);
        document.AddEnvelope(Bytes{1, 0, 7}.data(), 3);
        document.AddSet(3, nullptr, 0);  // written, but never read as a set
        document.AddSet(4, Bytes{44}.data(), 1);
        // Gives set 4 an envelope element that holds no values. That differs from having no
        // envelope: it reads back as a success with zero bytes, while set 1 below makes
        // GetEnvelope fail.
        document.AddEnvelope(nullptr, 0);
        document.AddModuleElement(9, 7);
        document.AddSet(1, Bytes{11, 12}.data(), 2);
        ASSERT_TRUE(document.Save(path.c_str()));
    }
    const std::string text = kvtest::ReadFile(path);
    EXPECT_NE(text.find("<set number=\"2\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<value>255</value>"), std::string::npos);
    // Types are stored as names, not numbers: the 3 given for module 5 becomes AE and the 7 of
    // module 9 becomes HARRIER. Loading turns them back into 3 and 7.
    EXPECT_NE(text.find("<type>AE</type>"), std::string::npos);
    EXPECT_NE(text.find("<type>HARRIER</type>"), std::string::npos);
    EXPECT_EQ(text.find("\n\n"), std::string::npos) << "no blank lines between elements";
    // The 9 from the envelope added before any set must not turn up anywhere. Module 9 does not
    // disturb the check, as its number is written in an id element.
    EXPECT_EQ(text.find("<value>9</value>"), std::string::npos);

    CXMLBase document;
    ASSERT_TRUE(document.Load(path.c_str())) << document.m_ErrorText.GetString();
    int id = 0, type = 0;
    ASSERT_TRUE(document.GetFirstModule(&id, &type));
    EXPECT_EQ(id, 5);
    EXPECT_EQ(type, 3);
    ASSERT_TRUE(document.GetNextModule(&id, &type));
    EXPECT_EQ(id, 9);
    EXPECT_EQ(type, 7);
    EXPECT_FALSE(document.GetNextModule(&id, &type));
    // Asking again after the end keeps failing; the walk does not start over at the first module.
    EXPECT_FALSE(document.GetNextModule(&id, &type));

    int set = -1;
    EXPECT_EQ(ReadSet(document, 5, &set), (Bytes{0, 127, 255}));
    EXPECT_EQ(set, 2);
    // This has to come before GetNextSet: GetEnvelope takes no set number and reads from the
    // current set, which is still set 2.
    EXPECT_EQ(ReadEnvelope(document), (Bytes{1, 0, 7}));
    Bytes bytes(16);
    int count = -1;
    ASSERT_TRUE(document.GetNextSet(&set, bytes.data(), 16, &count));  // set 3 is passed over
    EXPECT_EQ(set, 4);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(bytes[0], 44);
    EXPECT_EQ(ReadEnvelope(document), Bytes{});  // an envelope without values
    EXPECT_FALSE(document.GetNextSet(&set, bytes.data(), 16, &count));
    // Once GetNextSet has run off the end there is no current set, so GetEnvelope fails too and
    // does not fall back to the envelope of set 4.
    EXPECT_FALSE(document.GetEnvelope(bytes.data(), 16, &count));

    EXPECT_EQ(ReadSet(document, 9, &set), (Bytes{11, 12}));
    EXPECT_FALSE(document.GetEnvelope(bytes.data(), 16, &count));  // set 1 has no envelope
    EXPECT_EQ(count, 0);
    // There is no module 6 in the file, so GetFirstSet fails and ReadSet returns an empty vector.
    EXPECT_EQ(ReadSet(document, 6, &set), Bytes{});
}

// Covers blocks found by module id and name, and how GetSetCount tells apart modules with sets,
// modules with a memory image and unknown modules.
TEST(XMLBase, NamedBlocksAndSetCounts)
{
    kvtest::TempDir dir;
    const std::string path = dir / "blocks.xml";
    {
        CXMLBase document;
        document.AddBlock("parameter1", Bytes{1}.data(), 1);  // no module yet: nothing
        document.AddModuleElement(5, 3);
        document.AddSet(1, Bytes{1}.data(), 1);
        document.AddSet(2, nullptr, 0);  // counted, never read
        document.AddBlock("parameter1", nullptr, 0);
        document.AddBlock("parameter1", Bytes{7, 8}.data(), 2);
        document.AddModuleElement(6, 4);
        document.AddSet(1, Bytes{1}.data(), 1);
        document.AddBlock("dta-block", Bytes{3}.data(), 1);
        document.AddModuleElement(5, 3);  // a second module 5 only counts for blocks
        document.AddBlock("parameter2", Bytes{9}.data(), 1);
        ASSERT_TRUE(document.Save(path.c_str()));
    }
    CXMLBase document;
    ASSERT_TRUE(document.Load(path.c_str()));
    // Sets 1 and 2 both count, although set 2 is empty and the set walk would pass over it. The
    // second module 5 has no sets and does not change the result.
    EXPECT_EQ(document.GetSetCount(5), 2);
    // The dta-block turns the answer into -1, even though module 6 also holds one ordinary set
    // written before it.
    EXPECT_EQ(document.GetSetCount(6), -1) << "a memory image, whatever came before";
    EXPECT_EQ(document.GetSetCount(7), 0);
    Bytes bytes(4);
    int count = -1;
    // Only the first block of that name is considered. It is empty, so the call fails, and the
    // later parameter1 with 7 and 8 is not used in its place.
    EXPECT_FALSE(document.GetBlock(5, "parameter1", bytes.data(), 4, &count)) << "the first block is empty";
    // The search for a block goes on through every module with the id: parameter2 stands only in
    // the second module 5 and is still found.
    ASSERT_TRUE(document.GetBlock(5, "parameter2", bytes.data(), 4, &count));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(bytes[0], 9);
    EXPECT_FALSE(document.GetBlock(6, "parameter1", bytes.data(), 4, &count));
    EXPECT_FALSE(document.GetBlock(5, "parameter2", bytes.data(), 0, &count)) << "beyond the capacity";
    EXPECT_EQ(count, 1);
}

TEST(XMLBase, ByteReadersKeepToTheirCapacity)
{
    kvtest::TempDir dir;
    const std::string path = dir / "big.xml";
    {
        CXMLBase document;
        document.AddModuleElement(1, 7);
        const Bytes ten(10, 3);
        document.AddSet(0, ten.data(), 10);
        document.AddEnvelope(ten.data(), 10);
        ASSERT_TRUE(document.Save(path.c_str()));
    }
    CXMLBase document;
    ASSERT_TRUE(document.Load(path.c_str()));
    // One byte more than the capacity passed below. The 0xEE in the last place differs from the
    // stored value 3, so a write past the four allowed bytes would change it.
    Bytes bytes(5, 0xEE);
    int set = -1, count = -1;
    EXPECT_FALSE(document.GetFirstSet(1, &set, bytes.data(), 4, &count));
    // On a set that does not fit, count still gives the full size, 10, so a caller can tell how
    // large a buffer it needs.
    EXPECT_EQ(count, 10);
    EXPECT_EQ(bytes[4], 0xEE);
    // The set that was too large for the buffer remains the current one, so its envelope is found
    // and then refused for its own size, again with count 10.
    EXPECT_FALSE(document.GetEnvelope(bytes.data(), 4, &count));
    EXPECT_EQ(count, 10);
    EXPECT_EQ(bytes[4], 0xEE);
}

TEST(XMLBase, ReadsValuesAsTheCLibraryDoes)
{
    kvtest::TempDir dir;
    const std::string path = dir / "values.xml";
    // The root is named Other here and the file still loads and reads, so neither Load nor the
    // walks insist on the name Falcon.
    ASSERT_TRUE(kvtest::WriteFile(path, R"(<?xml version="1.0"?>
<Other><module_configuration><module><id> 12x</id><type>HARRIER</type>
<set number="260"><value>abc</value><value>300</value><value>-1</value><value> +7</value>
<value>99999999999999999999</value></set></module></module_configuration></Other>)"));
    CXMLBase document;
    ASSERT_TRUE(document.Load(path.c_str())) << document.m_ErrorText.GetString();
    int id = 0, type = 0;
    ASSERT_TRUE(document.GetFirstModule(&id, &type));
    // Leading blanks are skipped and reading stops at the first character that is no digit, so "
    // 12x" gives 12. ReadSet below finds the module by that same number.
    EXPECT_EQ(id, 12);
    EXPECT_EQ(type, 7);
    int set = 0;
    const Bytes bytes = ReadSet(document, 12, &set);
    // The set number is kept as an int: 260 does not shrink to 4 as it would in a byte.
    EXPECT_EQ(set, 260);
    // All five values are stored, also the one without digits and the one too large for an int. A
    // bad value is not dropped, which would move the values behind it to other positions.
    ASSERT_EQ(bytes.size(), 5u);
    EXPECT_EQ(bytes[0], 0);
    // Values are cut to their low eight bits: 300 becomes 44, and -1 becomes 255 in the next
    // check. The text abc has no digits and gives 0.
    EXPECT_EQ(bytes[1], 300 & 0xFF);
    EXPECT_EQ(bytes[2], 255);
    EXPECT_EQ(bytes[3], 7);
}

TEST(XMLBase, NodeHelpers)
{
    // Works on the tree in memory without saving, which also shows that the Add methods put their
    // elements in place at once.
    CProbe document;
    document.AddModuleElement(5, 3);
    xercesc::DOMElement* section = document.FindChildElement(document.Root(), "module_configuration");
    ASSERT_NE(section, nullptr);
    xercesc::DOMElement* module = document.FindChildElement(section, "module");
    ASSERT_NE(module, nullptr);
    xercesc::DOMElement* id = document.FindChildElement(module, "id");
    EXPECT_EQ(document.GetNodeValue(id, "id"), "5");
    // GetNodeValue gives the text only when the element bears the name asked for. A wrong name or
    // a null element gives an empty string, so callers can pass on the result of FindChildElement
    // unchecked.
    EXPECT_EQ(document.GetNodeValue(id, "type"), "");
    EXPECT_EQ(document.GetNodeValue(nullptr, "id"), "");
    // Element names are compared with regard to case, so ID does not find id.
    EXPECT_EQ(document.FindChildElement(module, "ID"), nullptr);
    // A null parent gives null, which lets calls be nested without a check at each level.
    EXPECT_EQ(document.FindChildElement(nullptr, "id"), nullptr);
    document.AddSet(1, Bytes{1}.data(), 1);
    document.AddSet(2, Bytes{2}.data(), 1);
    // With an attribute name and value given, both the tag and the attribute have to match. Set 1
    // comes first and has the right tag, but its number is 1, so it is passed over.
    xercesc::DOMElement* second = document.FindChildElement(module, "set", "number", "2");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, document.FindChildElement(module, "set"));
    EXPECT_EQ(document.FindChildElement(module, "set", "number", "3"), nullptr);
}

// Pretty printing puts line breaks into an element that holds text beside elements: such a
// document (only a foreign file has one) is saved as it stands and reads the same again. The
// documents the system writes stay indented.
TEST(XMLBase, TextBesideElementsIsSavedWithoutAddedWhiteSpace)
{
    // The text of an element is joined across its children and comments are left out, so 4 and 2
    // read as 42. Had the printer put a line break after the 4, the number would end there and
    // read as 4 after saving.
    struct MixedCase {
        const char* name;
        const char* id;  // the content of the first module's id element
        int expected;    // the module id read, before and after saving
        bool indented;   // the saved file is pretty printed
    } cases[] = {
        {"digits around elements", "4<x><y/></x>2", 42, false},
        {"digits around a comment", "4<!-- c -->2", 42, false},
        {"digits only", "42", 42, true},
    };
    kvtest::TempDir dir;
    for (const MixedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = dir / "input.xml";
        const std::string saved = dir / "saved.xml";
        // The input has no line break between the module tag and the id tag. The check on the
        // saved text depends on this: a break found there can only come from the printer.
        ASSERT_TRUE(kvtest::WriteFile(
            input, std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Falcon>\n"
                               "  <module_configuration>\n    <module><id>") +
                       c.id + "</id><type>AE</type></module>\n  </module_configuration>\n</Falcon>\n"));
        CXMLBase loaded;
        ASSERT_TRUE(loaded.Load(input.c_str())) << loaded.m_ErrorText.GetString();
        int moduleID = 0;
        int moduleType = 0;
        ASSERT_TRUE(loaded.GetFirstModule(&moduleID, &moduleType));
        EXPECT_EQ(moduleID, c.expected);
        ASSERT_TRUE(loaded.Save(saved.c_str()));
        CXMLBase again;
        ASSERT_TRUE(again.Load(saved.c_str())) << again.m_ErrorText.GetString();
        // Set back to 0 so that the 42 from the first load cannot pass for a result of the second.
        moduleID = 0;
        ASSERT_TRUE(again.GetFirstModule(&moduleID, &moduleType));
        EXPECT_EQ(moduleID, c.expected);
        const std::string text = kvtest::ReadFile(saved);
        // For an indented file the first module tag must be followed directly by a line break; for
        // the others that sequence must not occur at all.
        EXPECT_EQ(text.find("<module>\n"), c.indented ? text.find("<module>") : std::string::npos) << text;
    }
}

struct BadFile {
    const char* name;
    std::string text;
    // When set, a refused load must also leave an error text, not just return false.
    bool reportExpected;
};

TEST(XMLBase, RefusesFilesThatMustNotLoad)
{
    kvtest::TempDir dir;
    // Files beside the document that a parser resolving outside references would read.
    ASSERT_TRUE(kvtest::WriteFile(dir / "secret.txt", "LEAKED"));
    ASSERT_TRUE(kvtest::WriteFile(dir / "outside.dtd", "<!ENTITY secret \"LEAKED\">"));
    std::string good;
    {
        CXMLBase document;
        document.AddModuleElement(5, 3);
        // Fifty values make the file long enough for the truncated case, which keeps the first
        // half, to break off with elements still open.
        document.AddSet(2, Bytes(50, 100).data(), 50);
        ASSERT_TRUE(document.Save((dir / "good.xml").c_str()));
        good = kvtest::ReadFile(dir / "good.xml");
    }
    // Each entity holds ten references to the one before it. From the single character of a0, a1
    // grows to 10 characters, a2 to 100 and a9 to 10^9, all from a file of a few hundred bytes.
    std::string bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE Falcon [\n<!ENTITY a0 \"x\">\n";
    for (int i = 1; i < 10; ++i) {
        bomb += "<!ENTITY a" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k)
            bomb += "&a" + std::to_string(i - 1) + ";";
        bomb += "\">\n";
    }
    bomb += "]>\n<Falcon><module_configuration><module><id>&a9;</id></module></module_configuration></Falcon>\n";
    const BadFile cases[] = {
        {"malformed", "<Falcon><module_configuration></Falcon>", true},
        {"truncated", good.substr(0, good.size() / 2), true},
        {"empty", "", true},
        {"external entity",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE Falcon [<!ENTITY secret SYSTEM \"" + (dir / "secret.txt") +
             "\">]>\n<Falcon><module_configuration><module><id>&secret;</id><type>AE</type></module>"
             "</module_configuration></Falcon>",
         true},
        {"external DTD",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE Falcon SYSTEM \"" + (dir / "outside.dtd") +
             "\">\n<Falcon><module_configuration><module><id>&secret;</id><type>AE</type></module>"
             "</module_configuration></Falcon>",
         true},
        {"parameter entity",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE Falcon [<!ENTITY % outside SYSTEM \"" + (dir / "outside.dtd") +
             "\"> %outside;]>\n<Falcon><module_configuration><module><id>&secret;</id></module>"
             "</module_configuration></Falcon>",
         true},
        {"entity bomb", bomb, true},
    };
    for (const BadFile& c : cases) {
        const std::string path = dir / (std::string(c.name) + ".xml");
        ASSERT_TRUE(kvtest::WriteFile(path, c.text));
        // A new document for each case, so an error text or file name left by an earlier file
        // cannot satisfy the checks.
        CProbe document;
        EXPECT_FALSE(document.Load(path.c_str())) << c.name;
        EXPECT_TRUE(document.m_FileName.IsEmpty()) << c.name;
        if (c.reportExpected) {
            EXPECT_FALSE(document.m_ErrorText.IsEmpty()) << c.name;
        }
        // Whatever partial tree stayed holds no text from outside the file.
        EXPECT_EQ(std::string(document.GetNodeValue(document.Root(), "Falcon").GetString()).find("LEAKED"),
                  std::string::npos)
            << c.name;
        // The message must not quote outside content either, since it could reach the user even
        // though the tree is refused.
        EXPECT_EQ(std::string(document.m_ErrorText.GetString()).find("LEAKED"), std::string::npos) << c.name;
    }

    // A few internal entities stay allowed.
    const std::string small = dir / "small.xml";
    // Refusing every DOCTYPE would pass the cases above but fail here: an entity declared and used
    // inside the file has to expand, so that the id reads as 5.
    ASSERT_TRUE(kvtest::WriteFile(small, "<?xml version=\"1.0\"?>\n<!DOCTYPE Falcon [<!ENTITY five \"5\">]>\n"
                                         "<Falcon><module_configuration><module><id>&five;</id><type>AE</type>"
                                         "</module></module_configuration></Falcon>"));
    CXMLBase document;
    ASSERT_TRUE(document.Load(small.c_str())) << document.m_ErrorText.GetString();
    int id = 0, type = 0;
    ASSERT_TRUE(document.GetFirstModule(&id, &type));
    EXPECT_EQ(id, 5);
}

namespace {

// A series start-up file whose module id is `idText`, with `declarations` as its internal DTD.
std::string FileWithModuleID(const std::string& declarations, const std::string& idText)
{
    std::string text = "<?xml version=\"1.0\"?>\n";
    // Without declarations the DOCTYPE is left out altogether. Each declaration passed in must end
    // with its own line break, as the closing bracket follows directly.
    if (!declarations.empty())
        text += "<!DOCTYPE Falcon [\n" + declarations + "]>\n";
    return text + "<Falcon><module_configuration><module><id>" + idText +
           "</id><type>AE</type></module></module_configuration></Falcon>\n";
}

std::string Repeated(const std::string& part, size_t count)
{
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += part;
    return text;
}

// Elements nested `depth` deep, the root included.
std::string NestedFile(size_t depth)
{
    // The root counts as the first level, so depth 3 gives Falcon with two nested elements. The
    // depth must be at least 1: for 0 the unsigned subtraction would wrap to a huge count.
    return "<Falcon>" + Repeated("<a>", depth - 1) + Repeated("</a>", depth - 1) + "</Falcon>";
}

std::string AttributesFile(size_t count)
{
    std::string text = "<Falcon><module_configuration><module><set";
    // The names are numbered (a0, a1 and so on) because XML forbids the same attribute twice in
    // one tag; the file would then be refused for that and not for the count.
    for (size_t i = 0; i < count; ++i)
        text += " a" + std::to_string(i) + "=\"1\"";
    return text + "/></module></module_configuration></Falcon>";
}

struct BoundCase {
    const char* name;
    std::string text;
    bool loads;
    // Left empty for files that load, where it is not looked at.
    const char* reason;  // a part of the error text of a refused file
};

}  // namespace

// Each bound of a loaded file at its limit and one beyond: the file at the limit loads, the other
// is refused with an error text naming the bound, before the parser builds what crosses it.
TEST(XMLBase, RefusesFilesCrossingTheBounds)
{
    kvtest::TempDir dir;
    const std::string fullEntity = "<!ENTITY e \"" + std::string(CXMLBase::kEntityTextLimit, '7') + "\">\n";
    // The division rounds down, so this many references stay within the total, and one more
    // crosses it even if the total is no exact multiple of the entity limit.
    const size_t fullExpansions = CXMLBase::kExpandedTextLimit / CXMLBase::kEntityTextLimit;
    // In the nested case s holds a 32nd of the total and t refers to it 32 times, so one &t; comes
    // to about the whole limit and two cross it. The many siblings are ten times as many elements
    // as the depth limit but only two levels deep: a count that did not go down at each end tag
    // would refuse them.
    const BoundCase cases[] = {
        {"entity at its limit", FileWithModuleID(fullEntity, "&e;"), true, ""},
        {"entity beyond its limit",
         FileWithModuleID("<!ENTITY e \"" + std::string(CXMLBase::kEntityTextLimit + 1, '7') + "\">\n", "&e;"), false,
         "replacement text of the entity \"e\""},
        {"expansion at its limit", FileWithModuleID(fullEntity, Repeated("&e;", fullExpansions)), true, ""},
        {"expansion beyond its limit", FileWithModuleID(fullEntity, Repeated("&e;", fullExpansions + 1)), false,
         "entity references expand"},
        // Nested references count each: 16 references of an entity that holds 16 references of
        // a short one expand to little text per reference but cross the total.
        {"nested expansion beyond its limit",
         FileWithModuleID("<!ENTITY s \"" + std::string(CXMLBase::kExpandedTextLimit / 32, '7') + "\">\n<!ENTITY t \"" +
                              Repeated("&s;", 32) + "\">\n",
                          "&t;&t;"),
         false, "entity references expand"},
        {"depth at its limit", NestedFile(CXMLBase::kDepthLimit), true, ""},
        {"depth beyond its limit", NestedFile(CXMLBase::kDepthLimit + 1), false, "nested deeper"},
        {"many empty siblings", "<Falcon>" + Repeated("<a/>", 10 * CXMLBase::kDepthLimit) + "</Falcon>", true, ""},
        {"attributes at their limit", AttributesFile(CXMLBase::kAttributeLimit), true, ""},
        {"attributes beyond their limit", AttributesFile(CXMLBase::kAttributeLimit + 1), false, "attributes"},
        // Without namespace processing a prefix is part of the name; a prefix with no declaration
        // is no error.
        {"undeclared prefix", "<Falcon><x:module_configuration/></Falcon>", true, ""},
    };
    for (const BoundCase& c : cases) {
        // The same file is overwritten for every case, so the texts do not pile up in the
        // directory.
        const std::string path = dir / "bound.xml";
        ASSERT_TRUE(kvtest::WriteFile(path, c.text));
        CXMLBase document;
        EXPECT_EQ(document.Load(path.c_str()), c.loads) << c.name << ": " << document.m_ErrorText.GetString();
        if (!c.loads) {
            const std::string error = document.m_ErrorText.GetString();
            // The reason is checked as well as the refusal, since a file refused by another bound
            // or by a syntax error would otherwise pass unnoticed.
            EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
            EXPECT_NE(error.find(path), std::string::npos) << c.name << ": " << error;
        }
    }

    // A document that loaded after a refused one is whole: the parser is made afresh each load.
    CXMLBase document;
    ASSERT_TRUE(kvtest::WriteFile(dir / "deep.xml", NestedFile(CXMLBase::kDepthLimit + 1)));
    // The entity is declared at its full length but not used. It loads only if nothing counted for
    // the refused file is carried over, and the id stays a plain 12.
    ASSERT_TRUE(kvtest::WriteFile(dir / "entity.xml", FileWithModuleID(fullEntity, "12")));
    EXPECT_FALSE(document.Load((dir / "deep.xml").c_str()));
    ASSERT_TRUE(document.Load((dir / "entity.xml").c_str())) << document.m_ErrorText.GetString();
    int id = 0, type = 0;
    ASSERT_TRUE(document.GetFirstModule(&id, &type));
    EXPECT_EQ(id, 12);
}

TEST(XMLBase, RefusesMissingFilesAndPipes)
{
    kvtest::TempDir dir;
    CXMLBase document;
    EXPECT_FALSE(document.Load((dir / "missing.xml").c_str()));
    // Opening a pipe for reading normally waits until someone opens it for writing. Nobody does
    // here, so a Load that did not turn the pipe away would hang the test instead of failing it.
    ASSERT_EQ(mkfifo((dir / "pipe.xml").c_str(), 0600), 0);
    EXPECT_FALSE(document.Load((dir / "pipe.xml").c_str()));
    int id = 0, type = 0;
    // After two failed loads the walk finds no module and returns false; it must not touch a tree
    // that is not there.
    EXPECT_FALSE(document.GetFirstModule(&id, &type));
}

// The prefix, the path of the file and the line part, joined in this order, are the expected start
// of the error text.
struct ReportCase {
    const char* name;
    const char* text;
    const char* prefix;
    const char* line;
};

// A load that fails before the parser reports anything still says why.
TEST(XMLBase, EveryFailedLoadSaysWhy)
{
    CXMLBase document;
    EXPECT_FALSE(document.Load(nullptr));
    // Searching backwards from position 0 can only match at the very start, so this tests what the
    // text begins with.
    EXPECT_EQ(std::string(document.m_ErrorText.GetString()).rfind("Fatal Error at file ", 0), 0u)
        << document.m_ErrorText.GetString();
    EXPECT_NE(std::string(document.m_ErrorText.GetString()).find(", Error message: "), std::string::npos);
}

TEST(XMLBase, ErrorTextNamesSeverityFileAndLine)
{
    const ReportCase cases[] = {
        {"malformed", "<Falcon>\n<a>\n</Falcon>\n", "Fatal Error at file ", ", line 3, char "},
        // A second declaration of an attribute is only a warning, and a warning fails the load too.
        {"warning",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE Falcon [\n<!ATTLIST Falcon a CDATA #IMPLIED>\n"
         "<!ATTLIST Falcon a CDATA #IMPLIED>\n]>\n<Falcon/>\n",
         "Warning at file ", ", line 4, char "},
    };
    kvtest::TempDir dir;
    for (const ReportCase& c : cases) {
        const std::string path = dir / (std::string(c.name) + ".xml");
        ASSERT_TRUE(kvtest::WriteFile(path, c.text));
        CXMLBase document;
        EXPECT_FALSE(document.Load(path.c_str())) << c.name;
        EXPECT_TRUE(document.m_FileName.IsEmpty()) << c.name;
        const std::string text = document.m_ErrorText.GetString();
        EXPECT_EQ(text.rfind(std::string(c.prefix) + path + c.line, 0), 0u) << text;
        EXPECT_NE(text.find(", Error message: "), std::string::npos) << text;
    }
}

struct EncodingCase {
    const char* name;
    std::string file;        // empty: a new document
    const char* declared;    // the encoding the saved file names
    // The literals are split before the d because a hex escape takes in every hex digit that
    // follows: written in one piece, \xBC and d would be read as a single, too large number.
    std::string savedBytes;  // the label's bytes in the saved file
};

TEST(XMLBase, SavesInTheEncodingOfTheLoadedFileElseUtf8)
{
    const EncodingCase cases[] = {
        {"new", "", "UTF-8",
         "S\xC3\xBC"
         "d"},
        {"latin1",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Falcon><module_configuration><module><id>1</id>"
         "<type>AE</type><parameter1><value>7</value></parameter1><label>S\xFC"
         "d</label></module>"
         "</module_configuration></Falcon>\n",
         "ISO-8859-1",
         "S\xFC"
         "d"},
        {"utf8",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Falcon><module_configuration><module><id>1</id>"
         "<type>AE</type><parameter1><value>7</value></parameter1><label>S\xC3\xBC"
         "d</label></module>"
         "</module_configuration></Falcon>\n",
         "UTF-8",
         "S\xC3\xBC"
         "d"},
        // UTF-7 does not come back as it was read (its decoder and encoder disagree on the
        // characters it cannot hold directly): such a file is saved in UTF-8.
        {"utf7",
         "<?xml version=\"1.0\" encoding=\"UTF-7\"?>\n<Falcon><module_configuration><module><id>1</id>"
         "<type>AE</type><parameter1><value>7</value></parameter1><label>S+APw-d</label></module>"
         "</module_configuration></Falcon>\n",
         "UTF-8",
         "S\xC3\xBC"
         "d"},
    };
    kvtest::TempDir dir;
    for (const EncodingCase& c : cases) {
        const std::string source = dir / (std::string(c.name) + "-in.xml");
        const std::string saved = dir / (std::string(c.name) + "-out.xml");
        {
            CXMLBase document;
            if (c.file.empty()) {
                document.AddModuleElement(1, 3);
                document.AddBlock("parameter1", Bytes{7}.data(), 1);
                // The name is handed over as UTF-8 and becomes the tag of the block, so for the
                // new document the saved bytes are looked for in an element name, not in the text
                // of a label.
                document.AddBlock("S\xC3\xBC"
                                  "d",
                                  Bytes{7}.data(), 1);  // a name outside ASCII
            } else {
                ASSERT_TRUE(kvtest::WriteFile(source, c.file));
                ASSERT_TRUE(document.Load(source.c_str())) << document.m_ErrorText.GetString();
            }
            ASSERT_TRUE(document.Save(saved.c_str())) << c.name;
        }
        const std::string text = kvtest::ReadFile(saved);
        EXPECT_NE(text.find(std::string("encoding=\"") + c.declared + "\""), std::string::npos) << text;
        // The same letter takes two bytes in UTF-8 and one, FC, in ISO-8859-1. Finding the exact
        // bytes shows that the content was really converted and not just the declaration changed.
        EXPECT_NE(text.find(c.savedBytes), std::string::npos) << c.name;
        // Read back, the narrow texts are UTF-8 whatever the file's encoding.
        CProbe again;
        ASSERT_TRUE(again.Load(saved.c_str())) << again.m_ErrorText.GetString();
        // If an element is missing, null passes through the nested calls and GetNodeValue ends in
        // an empty string, so the test fails with a message and does not crash.
        xercesc::DOMElement* module =
            again.FindChildElement(again.FindChildElement(again.Root(), "module_configuration"), "module");
        if (c.file.empty()) {
            xercesc::DOMElement* value = again.FindChildElement(again.FindChildElement(module, "S\xC3\xBC"
                                                                                               "d"),
                                                                "value");
            EXPECT_EQ(again.GetNodeValue(value, "value"), "7") << c.name;
        } else {
            EXPECT_EQ(again.GetNodeValue(again.FindChildElement(module, "label"), "label"), "S\xC3\xBC"
                                                                                            "d")
                << c.name;
        }
        Bytes bytes(4);
        int count = 0;
        // The block written beside the label has to survive the saving as well, for the new
        // document and for each loaded file.
        EXPECT_TRUE(again.GetBlock(1, "parameter1", bytes.data(), 4, &count)) << c.name;
    }
}
