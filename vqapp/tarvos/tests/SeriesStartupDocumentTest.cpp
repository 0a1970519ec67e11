// The series start-up document on real files and the installation's system configuration
// database: view and function entries (field order, missing elements, long texts), the OPC,
// log-event and access sections, the quick menus between document and database, the gauging
// memory image, and the one reading cursor across a second load.
#include "TarvosTestSupport.h"

#include "platform/testing/TempDir.h"
#include "vqapp/tarvos/modules/seriesstartup/SeriesStartupDocument.h"
#include "vqdll/plantdata/AESysDB.h"
#include "vqdll/plantdata/DirectSQL.h"
#include "vqlib/vqbas/ModuleType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace series_startup_document_test {

using namespace kvtest;

namespace {

using Bytes = std::vector<BYTE>;

// The numbers of these three constants also stand as literals in the tests, in expected texts such
// as "<id>41</id>", in the ModuleID of DocViewEntry and in the XML of the new module, so a change
// here must be made there too.
constexpr int kDocAe = 41;       // an acoustic-emission module of these tests
constexpr int kDocHarrier = 42;  // a Harrier module of these tests
constexpr int kDocNewAe = 43;    // an acoustic-emission module the database has no row for

// The text between tags without the blanks pretty printing puts there.
std::string DocCompact(const std::string& text)
{
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '>') {
            out += '>';
            // When nothing but blanks follows, the search gives npos and they are copied as they
            // are; otherwise the jump lands on the '<', which the next turn copies.
            size_t next = text.find_first_not_of(" \t\r\n", i + 1);
            if (next != std::string::npos && text[next] == '<')
                i = next;
            else
                ++i;
            continue;
        }
        out += text[i++];
    }
    return out;
}

// A db_entry with every element, in order; `missing` leaves one out.
std::string DocViewEntry(const std::string& missing)
{
    // The order of the elements matters: a reader stops at the first one missing, so the fields
    // expected to be filled depend on what stands before it here. The tests that replace a value
    // search for these exact texts.
    const std::pair<const char*, const char*> fields[] = {
        {"PageID", "3"},  {"ModuleID", "41"}, {"ModuleType", "AE"}, {"DLLName", "emitbasic1.dll"},
        {"PosX", "10"},   {"PosY", "20"},     {"SizeX", "300"},     {"SizeY", "200"},
        {"Config1", "1"}, {"Config2", "2"},   {"Config3", "3"},     {"Config4", "-4"},
        {"Color1", "11"}, {"Color2", "12"},   {"Color3", "13"},     {"Color4", "14"},
        {"Color5", "15"}, {"Color6", "16"},   {"Label1", "L1"},     {"Label2", "L2"},
        {"Label3", "L3"}, {"Label4", "L4"}};
    std::string entry = "\n  <db_entry>";
    for (const auto& [name, text] : fields) {
        // This compares the text, not the pointer. An empty `missing` equals no name, which gives
        // the complete entry.
        if (missing != name)
            entry += std::string("\n    <") + name + ">" + text + "</" + name + ">";
    }
    return entry + "\n  </db_entry>";
}

// The tests share the rows of modules 41 to 43 in the system configuration database, so each test
// starts with those rows removed. The helpers open connections of their own and thus see what a
// document really stored, not what it holds in memory.
class SeriesStartupDocumentTest : public TarvosTest {
protected:
    void SetUp() override
    {
        // The base class comes first, the database after it. If an assertion fails here, the test
        // body is skipped but TearDown still runs.
        TarvosTest::SetUp();
        CDirectSQL sql;
        ASSERT_EQ(sql.Open("Cockpit_SysConfig"), 0);
        sql.EnableAutoLogging(0);
        // The tests insert their quick-menu rows without looking for old ones, so rows left by an
        // earlier run have to go first.
        ASSERT_NE(
            sql.ExecuteSQLStatement("DELETE FROM QuickMenu WHERE ModuleID=?;", CSqlParameters().Int(kDocHarrier), 1),
            -1);
        RemoveMaskRows();
    }
    // The mask rows go before the base class takes its part down, the reverse of the order in
    // SetUp.
    void TearDown() override
    {
        RemoveMaskRows();
        TarvosTest::TearDown();
    }
    // One connection, opened for kDocAe, removes the rows of all three modules. The Harrier's
    // address is among them because a test gives it a mask row, and kDocNewAe because its test
    // needs the row to be missing.
    static void RemoveMaskRows()
    {
        CAESysDB masks;
        if (masks.InitDatabase(kDocAe)) {
            for (int id : {kDocAe, kDocHarrier, kDocNewAe})
                masks.RemoveModule(id);
        }
    }

    // A document loaded from `text`.
    void LoadText(CSeriesStartupDocument& document, const std::string& text, const char* name = "file.ibn")
    {
        // The assertions leave this helper but not the calling test, which goes on after a failed
        // load. Files of different names can stand side by side in the test's directory.
        const std::string path = m_dir / name;
        ASSERT_TRUE(WriteFile(path, text));
        ASSERT_TRUE(document.Load(path.c_str())) << document.m_ErrorText.GetString();
    }
    // The document saved (pretty printed) and its text.
    std::string SavedText(CSeriesStartupDocument& document)
    {
        // Each call overwrites the same file. A failed save is reported without ending the test,
        // and whatever the file then holds is returned.
        const std::string path = m_dir / "saved.ibn";
        EXPECT_TRUE(document.Save(path.c_str()));
        return ReadFile(path);
    }

    // Inserts a row by column position (module, type, set, data). It does not replace one that is
    // there, so a test calls it once per set.
    static void SetQuickMenuRow(int set, const char* data)
    {
        CDirectSQL sql;
        ASSERT_EQ(sql.Open("Cockpit_SysConfig"), 0);
        ASSERT_NE(sql.ExecuteSQLStatement("INSERT INTO QuickMenu VALUES(?,'HARRIER',?,?);",
                                          CSqlParameters().Int(kDocHarrier).Int(set).Text(data), 1),
                  -1);
    }
    // The Data of the Harrier row of `set`; "(none)" without a row.
    static std::string QuickMenuRow(int set)
    {
        CDirectSQL sql;
        // The preset value tells a missing row from one whose Data is empty, which the test of an
        // inserted empty menu depends on. It also comes back when the database cannot be opened or
        // the query fails.
        CString data = "(none)";
        if (sql.Open("Cockpit_SysConfig") == 0 &&
            sql.ExecuteQueryStatement(
                "SELECT Data FROM QuickMenu WHERE ModuleID=? AND ModuleType='HARRIER' AND [Set]=?;",
                CSqlParameters().Int(kDocHarrier).Int(set)))
            sql.GetCol(1, data);
        return data.GetString();
    }
    // The stored display mask halves of the acoustic-emission module `id` (row made when missing).
    static void SetMaskHalves(int id, int high, int low)
    {
        // The halves are written straight into their columns, past the class that joins them, so
        // that a test can choose each half and check the joining. The row has to exist first,
        // because the UPDATE below changes nothing without it.
        CAESysDB masks;
        ASSERT_TRUE(masks.InitDatabase(id));
        if (!masks.ModuleExists(id)) {
            ASSERT_EQ(masks.AddModule(id), 0);
        }
        CDirectSQL sql;
        ASSERT_EQ(sql.Open("Cockpit_SysConfig"), 0);
        // The row is looked up as type 'AE' even for the Harrier's address; that is how a test
        // puts a mask under a module that must not carry one.
        ASSERT_NE(sql.ExecuteSQLStatement("UPDATE ModuleParameters SET nParam1=?, nParam2=? WHERE ModuleID=? AND "
                                          "ModuleType='AE';",
                                          CSqlParameters().Int(high).Int(low).Int(id), 1),
                  -1);
    }
    static unsigned long long Mask(int id)
    {
        CAESysDB masks;
        unsigned long long mask = 0;
        EXPECT_TRUE(masks.InitDatabase(id));
        EXPECT_EQ(masks.GetMaskValue(id, mask, 0), 0);
        return mask;
    }
};

// What one read must leave in the view: the result and a few fields chosen from before and after
// the possible gaps.
struct DocViewCase {
    const char* missing;  // the element left out; "" none
    bool result;
    int moduleType;
    const char* dll;
    int posX;
    int color6;
    const char* label3;
    const char* label4;
};

// Fields in front of the gap keep what was read, and those behind it are empty or 0. Without
// Color6, for example, the DLL name and PosX are there, while Color6 and all labels are cleared,
// because the labels follow the colors.
TEST_F(SeriesStartupDocumentTest, AViewEntryIsReadInItsOrderUpToAMissingElement)
{
    const DocViewCase cases[] = {
        {"", true, ModuleType_AE, "emitbasic1.dll", 10, 16, "L3", "L4"},
        {"Label4", false, ModuleType_AE, "emitbasic1.dll", 10, 16, "L3", ""},
        {"Color6", false, ModuleType_AE, "emitbasic1.dll", 10, 0, "", ""},
        {"DLLName", false, ModuleType_AE, "", 0, 0, "", ""},
        {"ModuleType", false, ModuleType_Unknown, "", 0, 0, "", ""},
    };
    for (const DocViewCase& c : cases) {
        CSeriesStartupDocument document;
        LoadText(document, "<Falcon>\n<views>" + DocViewEntry(c.missing) + "\n</views>\n</Falcon>\n");
        _DLLView_ view{};
        // A value the file does not hold: where the gap comes before PosX, the expected 0 proves
        // that the read clears the view instead of leaving old contents.
        view.PosX = 99;
        EXPECT_EQ(document.GetFirstView(&view), c.result) << c.missing;
        EXPECT_EQ(view.PageID, 3) << c.missing;
        EXPECT_EQ(view.ModuleType, c.moduleType) << c.missing;
        EXPECT_STREQ(view.DLLName, c.dll) << c.missing;
        EXPECT_EQ(view.PosX, c.posX) << c.missing;
        EXPECT_EQ(view.Color6, c.color6) << c.missing;
        EXPECT_STREQ(view.Label3, c.label3) << c.missing;
        EXPECT_STREQ(view.Label4, c.label4) << c.missing;
        // The fields near the end are compared for the complete entry, including a negative
        // number, which must keep its sign.
        if (c.result) {
            EXPECT_EQ(view.Config4, -4);
            EXPECT_EQ(view.SizeY, 200);
            EXPECT_EQ(view.pNext, nullptr);
        }
        // The file has one entry, so the walk ends after it whether that entry was complete or
        // not.
        EXPECT_FALSE(document.GetNextView(&view)) << c.missing;
    }
}

// Positions are held between minus and plus the screen's width or height, sizes between 0 and the
// same limits, with -1 as an exception that passes through. So 99999 becomes 1280 and -99999
// becomes -1024, a size of -7 becomes 0 and -1 stays. A size is bounded on its own, not reduced by
// the position: at 10,20 it may still be 1280 x 1024.
TEST_F(SeriesStartupDocumentTest, AViewPlaceBeyondTheScreenIsBoundedToIt)
{
    // The test desktop is the panel screen of 1280 x 1024 pixels.
    const struct {
        const char* place[4];  // PosX, PosY, SizeX, SizeY as the file gives them
        int read[4];
    } cases[] = {
        {{"10", "20", "300", "200"}, {10, 20, 300, 200}},
        {{"10", "20", "20000", "20000"}, {10, 20, 1280, 1024}},
        {{"10", "20", "-1", "-1"}, {10, 20, -1, -1}},
        {{"99999", "-99999", "2147483647", "-7"}, {1280, -1024, 1280, 0}},
    };
    // The names, the standing texts and the places of a case belong together by index.
    const char* const names[] = {"PosX", "PosY", "SizeX", "SizeY"};
    for (const auto& c : cases) {
        std::string entry = DocViewEntry("");
        const char* const standing[] = {"<PosX>10<", "<PosY>20<", "<SizeX>300<", "<SizeY>200<"};
        // The search text includes the '<' of the closing tag, so the whole number is matched, and
        // the replacement puts that '<' back. Should the numbers in DocViewEntry change, find
        // would give npos and replace would throw std::out_of_range.
        for (int i = 0; i < 4; ++i)
            entry.replace(entry.find(standing[i]), std::strlen(standing[i]),
                          std::string("<") + names[i] + ">" + c.place[i] + "<");
        CSeriesStartupDocument document;
        LoadText(document, "<Falcon>\n<views>" + entry + "\n</views>\n</Falcon>\n");
        _DLLView_ view{};
        ASSERT_TRUE(document.GetFirstView(&view)) << c.place[2];
        EXPECT_EQ((std::vector<int>{view.PosX, view.PosY, view.SizeX, view.SizeY}),
                  (std::vector<int>(std::begin(c.read), std::end(c.read))))
            << c.place[0] << "," << c.place[1] << " " << c.place[2] << " x " << c.place[3];
        EXPECT_STREQ(view.Label4, "L4") << "the rest of the entry is read as it stands";
    }
}

// The cut is made in reading, not in writing. The two-byte character behind 253 letters would fill
// bytes 254 and 255, so a cut at 254 would split it, and the whole character goes: 253 bytes
// remain. Behind 252 letters it ends exactly at byte 254 and stays.
TEST_F(SeriesStartupDocumentTest, LongTextsAreCutTo254BytesAndNeverInsideACharacter)
{
    CSeriesStartupDocument document;
    _DLLView_ view{};
    // The terminating zero is the one that view{} left behind these 255 bytes, so the field must
    // have room for 256.
    std::memset(view.DLLName, 'x', 255);
    const std::string umlautAtTheEdge = std::string(253, 'a') + "\xC3\xBC";  // 255 bytes
    std::strcpy(view.Label1, umlautAtTheEdge.c_str());
    std::strcpy(view.Label2, std::string(252, 'b').append("\xC3\xBC").c_str());  // 254 bytes: fits
    document.AddView(view);
    _MacroFN_ function{};
    // The texts of a function entry follow the same limit as those of a view; Option6 stands for
    // them here.
    std::strcpy(function.Option6, umlautAtTheEdge.c_str());
    document.AddFunction(0, function);
    const std::string text = SavedText(document);
    EXPECT_NE(text.find(std::string(255, 'x')), std::string::npos) << "written whole";

    // A second document reads the file, so the values compared come from the text and not from the
    // records put in.
    CSeriesStartupDocument loaded;
    LoadText(loaded, text);
    _DLLView_ read{};
    ASSERT_TRUE(loaded.GetFirstView(&read));
    EXPECT_EQ(std::string(read.DLLName), std::string(254, 'x'));
    EXPECT_EQ(std::string(read.Label1), std::string(253, 'a'));
    EXPECT_EQ(std::string(read.Label2), std::string(252, 'b').append("\xC3\xBC"));
    _MacroFN_ readFunction{};
    ASSERT_TRUE(loaded.GetFirstFunction(&readFunction));
    EXPECT_EQ(std::string(readFunction.Option6), std::string(253, 'a'));
}

// A field that holds elements beside its text (a foreign file) reads the same after a save, though
// saving indents the elements and the indentation would push the text past its cut: the blanks at
// the tags of such a field are not read. A field of only text keeps its blanks.
TEST_F(SeriesStartupDocumentTest, AFieldHoldingElementsReadsTheSameAfterSaving)
{
    // Each part adds two bytes of text, as i % 10 keeps the number to one digit. That makes 48
    // bytes, or 62 with the name around them, far below the cut at 254: a text that comes out
    // short can have lost its end only to blanks counted along.
    std::string parts;
    std::string partTexts;
    for (int i = 0; i < 24; ++i) {
        parts += "<p><q>a" + std::to_string(i % 10) + "</q></p>";
        partTexts += "a" + std::to_string(i % 10);
    }
    // A comment inside the field counts like a tag: in the third case the blanks on both sides of
    // it go as well, and "emit" and "basic1" join. The last case has no tags inside and keeps its
    // two leading and two trailing blanks.
    struct FieldCase {
        const char* name;
        std::string dll;       // the content of DLLName as the file holds it
        std::string expected;  // what the view reads, before and after saving
    } cases[] = {
        {"text around elements", "emitbasic1" + parts + ".dll", "emitbasic1" + partTexts + ".dll"},
        {"only elements", parts, partTexts},
        {"blanks at the elements", "  emit <!-- x --> basic1 " + parts + " .dll ", "emitbasic1" + partTexts + ".dll"},
        {"only text", "  emitbasic1.dll  ", "  emitbasic1.dll  "},
    };
    for (const FieldCase& c : cases) {
        std::string entry = DocViewEntry("");
        const std::string plain = "<DLLName>emitbasic1.dll</DLLName>";
        entry.replace(entry.find(plain), plain.size(), "<DLLName>" + c.dll + "</DLLName>");
        CSeriesStartupDocument loaded;
        LoadText(loaded, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Falcon><views>" + entry + "</views></Falcon>");
        _DLLView_ read{};
        ASSERT_TRUE(loaded.GetFirstView(&read)) << c.name;
        EXPECT_EQ(std::string(read.DLLName), c.expected) << c.name;

        // The saved text goes through a document of its own. Both reads are held against the same
        // expectation, so the saving may change the layout of the field but not its value.
        const std::string saved = SavedText(loaded);
        CSeriesStartupDocument again;
        LoadText(again, saved, "again.ibn");
        _DLLView_ readAgain{};
        ASSERT_TRUE(again.GetFirstView(&readAgain)) << c.name;
        EXPECT_EQ(std::string(readAgain.DLLName), c.expected) << c.name << "\n" << saved;
    }
}

// The position is passed beside the record and written in two places, at the start of the entry
// and again between Set and Option1. The reader has to pass over both to get the fields behind
// them.
TEST_F(SeriesStartupDocumentTest, AFunctionEntryCarriesItsPositionTwiceAndReadsBackWithoutIt)
{
    CSeriesStartupDocument document;
    _MacroFN_ function{};
    // The element names count from 0 and the fields from 1: Language1 is written as Language0.
    std::strcpy(function.Language1, "Abrichten");
    std::strcpy(function.Language16, "Dressage");
    function.ModuleID = kDocHarrier;
    function.ModuleType = ModuleType_HARRIER;
    function.PageID = 110;
    function.Set = 3;
    function.Option3 = -2;
    std::strcpy(function.Option4, "vier");
    document.AddFunction(5, function);
    const std::string text = DocCompact(SavedText(document));
    EXPECT_NE(text.find("<fn_element><Position>5</Position><Language0>Abrichten</Language0>"), std::string::npos)
        << text;
    EXPECT_NE(text.find("<Set>3</Set><Position>5</Position><Option1>0</Option1>"), std::string::npos) << text;
    EXPECT_NE(text.find("<ModuleType>HARRIER</ModuleType>"), std::string::npos);

    CSeriesStartupDocument loaded;
    // The compacted text is loaded, so the reading is shown to work without line breaks and
    // indents too.
    LoadText(loaded, text);
    _MacroFN_ read{};
    ASSERT_TRUE(loaded.GetFirstFunction(&read));
    EXPECT_STREQ(read.Language1, "Abrichten");
    EXPECT_STREQ(read.Language16, "Dressage");
    EXPECT_EQ(read.ModuleType, ModuleType_HARRIER);
    EXPECT_EQ(read.PageID, 110);
    EXPECT_EQ(read.Option3, -2);
    EXPECT_STREQ(read.Option4, "vier");
    EXPECT_FALSE(loaded.GetNextFunction(&read));

    // Without its last element the entry is read up to there, and the result is false.
    const std::string cut = text.substr(0, text.find("<Option6>")) + "</fn_element></functions></Falcon>";
    // The text is cut in front of Option6 and the open elements are closed by hand, so it is still
    // well-formed XML and the load succeeds; it is the read of the entry that fails.
    CSeriesStartupDocument partial;
    LoadText(partial, cut, "cut.ibn");
    _MacroFN_ part{};
    EXPECT_FALSE(partial.GetFirstFunction(&part));
    EXPECT_STREQ(part.Option4, "vier");
}

// An item is identified by its connection and its name. Adding one that exists reports success but
// changes neither value nor type, so the second address must not appear in the file.
TEST_F(SeriesStartupDocumentTest, OpcItemsKeepTheirFirstValueAndConnectionsComeBackInOrder)
{
    CSeriesStartupDocument document;
    EXPECT_TRUE(document.AddOpcItem("Line 1", "DriveLoad", "/Channel/a", "R4"));
    EXPECT_TRUE(document.AddOpcItem("Line 1", "DriveLoad", "/Channel/b", "I2"));
    // The literals are split behind \xBC because the following 'd' is a hexadecimal digit and
    // would be taken into the escape.
    EXPECT_TRUE(document.AddOpcItem("Schleifen S\xC3\xBC"
                                    "d",
                                    "OpcServer",
                                    "OPC.S\xC3\xBC"
                                    "d",
                                    nullptr));
    const std::string text = SavedText(document);
    EXPECT_EQ(text.find("/Channel/b"), std::string::npos);

    CSeriesStartupDocument loaded;
    LoadText(loaded, text);
    CString name;
    ASSERT_TRUE(loaded.GetFirstOpcConnection(name));
    EXPECT_EQ(name, "Line 1");
    CString value;
    CString type = "unchanged";
    ASSERT_TRUE(loaded.GetOpcItem("Line 1", "DriveLoad", value, &type));
    EXPECT_EQ(value, "/Channel/a");
    EXPECT_EQ(type, "R4");
    // Reading an item by name leaves the walk over the connections where it was, so a caller may
    // read the items of each connection inside the loop.
    ASSERT_TRUE(loaded.GetNextOpcConnection(name)) << "an item read between the steps moves nothing";
    EXPECT_EQ(name, "Schleifen S\xC3\xBC"
                    "d");
    type = "unchanged";
    ASSERT_TRUE(loaded.GetOpcItem(name, "OpcServer", value, &type));
    EXPECT_EQ(value, "OPC.S\xC3\xBC"
                     "d");
    EXPECT_EQ(type, "unchanged") << "an item without type leaves it";
    // The item exists under the first connection, not under this one. A null pointer for the type
    // is accepted.
    EXPECT_FALSE(loaded.GetOpcItem(name, "DriveLoad", value, nullptr));
    EXPECT_FALSE(loaded.GetNextOpcConnection(name));
    // Asking again behind the end gives false again; the walk does not start over.
    EXPECT_FALSE(loaded.GetNextOpcConnection(name));
}

// In the expected values, -9 stands for a variable the read left alone.
struct DocLogEventCase {
    const char* section;
    bool result;
    int show;
    int hide;
};

// The section is taken as a direct child of the root; inside another element it is not found. Of
// two autoShow elements the first counts, 1 and not 7. If one switch is missing the result is
// false, yet the other one is still stored.
TEST_F(SeriesStartupDocumentTest, LogEventSwitchesComeFromTheFirstChildren)
{
    const DocLogEventCase cases[] = {
        {"<logEvent><autoShow>1</autoShow><autoHide>0</autoHide><autoShow>7</autoShow></logEvent>", true, 1, 0},
        {"<logEvent><autoHide>4</autoHide></logEvent>", false, -9, 4},
        {"<logEvent><autoShow>2</autoShow></logEvent>", false, 2, -9},
        {"<other><logEvent><autoShow>2</autoShow><autoHide>3</autoHide></logEvent></other>", false, -9, -9},
    };
    for (const DocLogEventCase& c : cases) {
        CSeriesStartupDocument document;
        LoadText(document, std::string("<Falcon>") + c.section + "</Falcon>");
        int show = -9;
        int hide = -9;
        EXPECT_EQ(document.GetLogEvent(&show, &hide), c.result) << c.section;
        EXPECT_EQ(show, c.show) << c.section;
        EXPECT_EQ(hide, c.hide) << c.section;
    }
    // Switches added to a loaded file go behind the ones there, which stay in force.
    CSeriesStartupDocument document;
    LoadText(document, "<Falcon><logEvent><autoShow>1</autoShow><autoHide>0</autoHide></logEvent></Falcon>");
    // The call succeeds, but the values 0 and 5 stand behind the loaded ones, so the read below
    // still gives 1 and 0.
    EXPECT_TRUE(document.SetLogEvent(0, 5));
    int show = -9;
    int hide = -9;
    EXPECT_TRUE(document.GetLogEvent(&show, &hide));
    EXPECT_EQ(show, 1);
    EXPECT_EQ(hide, 0);
}

// The levels stand in the order observer, operator, expert, administrator, and "old" marks a
// string the read must leave alone.
struct DocRightsCase {
    const char* section;
    bool result;
    const char* config;
    const char* table;
    const char* levels[4];
};

// An empty value and a missing one differ: in the second case the expert level becomes "", while
// the operator element without a value leaves "old", as does the missing table attribute. The
// result depends on the pwd element being there, not on how much it holds.
TEST_F(SeriesStartupDocumentTest, RightsFillOnlyWhatTheFileHolds)
{
    const DocRightsCase cases[] = {
        {"<rights><pwd config=\"12\" s=\"3132\"><observer><value>o</value></observer><operator><value>p</value>"
         "</operator><expert><value>e</value></expert><administrator><value>a</value></administrator></pwd></rights>",
         true,
         "12",
         "3132",
         {"o", "p", "e", "a"}},
        {"<rights><pwd config=\"5\"><expert><value></value></expert><operator/></pwd></rights>",
         true,
         "5",
         "old",
         {"old", "old", "", "old"}},
        {"<rights/>", false, "old", "old", {"old", "old", "old", "old"}},
        {"<other><rights><pwd config=\"1\"/></rights></other>", false, "old", "old", {"old", "old", "old", "old"}},
    };
    for (const DocRightsCase& c : cases) {
        CSeriesStartupDocument document;
        LoadText(document, std::string("<Falcon>") + c.section + "</Falcon>");
        CString config = "old";
        CString table = "old";
        CString levels[4] = {"old", "old", "old", "old"};
        EXPECT_EQ(document.GetRights(config, table, levels), c.result) << c.section;
        EXPECT_EQ(config, c.config) << c.section;
        EXPECT_EQ(table, c.table) << c.section;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(levels[i], c.levels[i]) << c.section << " level " << i;
    }
}

TEST_F(SeriesStartupDocumentTest, OnlyAnAcousticEmissionModuleCarriesItsDisplayMask)
{
    // Each half carries 31 bits, the high one shifted by 31: 0x7FFFFFFF x 2^31 + 0x7FFFFFFF = 2^62
    // - 1 = 4611686018427387903, the largest mask and the number expected in the file.
    SetMaskHalves(kDocAe, 0x7FFFFFFF, 0x7FFFFFFF);
    SetMaskHalves(kDocHarrier, 1, 2);  // a row of the Harrier's address: never written
    CSeriesStartupDocument document;
    document.AddModuleElement(kDocAe, ModuleType_AE);
    document.AddModuleElement(kDocHarrier, ModuleType_HARRIER);
    const std::string text = DocCompact(SavedText(document));
    EXPECT_NE(text.find("<id>41</id><type>AE</type><qmenu>4611686018427387903</qmenu></module>"), std::string::npos)
        << text;
    // The closing tag directly behind the type shows that no qmenu was written, although the
    // database has a mask row under this address.
    EXPECT_NE(text.find("<id>42</id><type>HARRIER</type></module>"), std::string::npos) << text;

    // Back into the database of another machine.
    SetMaskHalves(kDocAe, 0, 5);
    // The stored mask is 5 by now, so the full mask found afterwards can only have come from the
    // file.
    CSeriesStartupDocument loaded;
    LoadText(loaded, text);
    EXPECT_TRUE(loaded.WriteQuickMenu(kDocAe));
    EXPECT_EQ(Mask(kDocAe), (1ull << 62) - 1);
    EXPECT_TRUE(Logged("quick menu for module (id=41) was set successfully in database"));
    EXPECT_FALSE(loaded.WriteQuickMenu(kDocHarrier)) << "no qmenu";
    EXPECT_FALSE(Logged("(id=42)"));

    // A module this machine has no row for gets one with the mask of the file.
    CSeriesStartupDocument newModule;
    // The number is read past the leading blank and up to the first character that is no digit: "
    // 12345x" gives 12345.
    LoadText(newModule,
             "<Falcon><module_configuration><module><id>43</id><type>AE</type><qmenu> 12345x</qmenu>"
             "</module></module_configuration></Falcon>",
             "new.ibn");
    EXPECT_TRUE(newModule.WriteQuickMenu(kDocNewAe));
    EXPECT_EQ(Mask(kDocNewAe), 12345u);
}

// Writing and reading both work on a current set: the menu goes into the set added last, and comes
// from the set the walk stands on. Without such a set both calls return false. The row in the
// database is chosen by the low byte of the set number.
TEST_F(SeriesStartupDocumentTest, QuickMenusOfHarrierSetsGoIntoTheFileAndBack)
{
    SetQuickMenuRow(1, "1;0;2;7");
    SetQuickMenuRow(4, "it's set 4");
    CSeriesStartupDocument document;
    EXPECT_FALSE(document.AppendQuickMenu(kDocHarrier, 0, 1)) << "no set yet";
    document.AddModuleElement(kDocHarrier, ModuleType_HARRIER);
    const Bytes record = {1, 2, 3};
    document.AddSet(1, record.data(), 3);
    // The menu is appended between AddSet and AddEnvelope, which gives the order values,
    // quickmenu, envelope checked in the text below.
    EXPECT_TRUE(document.AppendQuickMenu(kDocHarrier, 0, 1));
    document.AddEnvelope(record.data(), 3);
    document.AddSet(2, record.data(), 3);
    // The result is false, but the set still gets an empty quickmenu element, as the text shows.
    // On the way back that element makes an empty row.
    EXPECT_FALSE(document.AppendQuickMenu(kDocHarrier, 0, 2)) << "no row";
    document.AddSet(4, record.data(), 3);
    // 260 is 0x104, and its low byte is 4. The apostrophe in this row's text would end an SQL
    // string literal, so it has to come through both directions unchanged.
    EXPECT_TRUE(document.AppendQuickMenu(kDocHarrier, 0, 260)) << "set 260 is row 4";
    const std::string text = DocCompact(SavedText(document));
    EXPECT_NE(text.find("<value>3</value><quickmenu>1;0;2;7</quickmenu><envelope>"), std::string::npos) << text;
    EXPECT_NE(
        text.find("<set number=\"2\"><value>1</value><value>2</value><value>3</value><quickmenu></quickmenu></set>"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("<quickmenu>it's set 4</quickmenu>"), std::string::npos);
    EXPECT_FALSE(Logged("quick menu data failed")) << "a missing row is no failure";
    EXPECT_FALSE(Logged("SQL fetch failed"));
    EXPECT_FALSE(Logged("SQL GetCol failed"));

    // Another machine: row 1 changed, row 2 missing.
    CDirectSQL sql;
    ASSERT_EQ(sql.Open("Cockpit_SysConfig"), 0);
    // The condition names only the module, so row 4 is changed along with row 1, and finding its
    // old text again later proves that it was written back.
    ASSERT_NE(sql.ExecuteSQLStatement("UPDATE QuickMenu SET Data='changed' WHERE ModuleID=?;",
                                      CSqlParameters().Int(kDocHarrier), 1),
              -1);
    sql.Close();
    CSeriesStartupDocument loaded;
    LoadText(loaded, text);
    EXPECT_FALSE(loaded.SaveQuickMenuToDatabase(kDocHarrier, ModuleType_HARRIER, 1)) << "no set read yet";
    Bytes bytes(16);
    int number = 0;
    int count = 0;
    ASSERT_TRUE(loaded.GetFirstSet(kDocHarrier, &number, bytes.data(), 16, &count));
    EXPECT_TRUE(loaded.SaveQuickMenuToDatabase(kDocHarrier, ModuleType_HARRIER, number));
    EXPECT_EQ(QuickMenuRow(1), "1;0;2;7") << "the existing row updated";
    // Stepping to the next set is what moves the source of the menu; the number passed to the save
    // chooses only the row it goes to.
    ASSERT_TRUE(loaded.GetNextSet(&number, bytes.data(), 16, &count));
    EXPECT_TRUE(loaded.SaveQuickMenuToDatabase(kDocHarrier, ModuleType_HARRIER, number));
    EXPECT_EQ(QuickMenuRow(2), "") << "inserted, empty";
    ASSERT_TRUE(loaded.GetNextSet(&number, bytes.data(), 16, &count));
    EXPECT_TRUE(loaded.SaveQuickMenuToDatabase(kDocHarrier, ModuleType_HARRIER, 260));
    EXPECT_EQ(QuickMenuRow(4), "it's set 4");
    // The row went to set 4, and none was made under the full number.
    EXPECT_EQ(QuickMenuRow(260), "(none)");
}

// `stored` is the number of bytes the read must put into the image, also where it reports the
// image as short.
struct DocImageCase {
    const char* name;
    std::vector<std::pair<int, int>> modules;  // (bus address, dta-blocks of 64 values) per module element
    bool result;
    size_t stored;
};

// The image is whole at 128 blocks x 64 values = 8192 bytes. With 127 blocks, 8128 bytes are
// delivered and the result is false. Blocks are collected over all module elements of the address
// in file order, so 100 + 28 blocks fill it although another module stands between them. The 129th
// block is left out without an error.
TEST_F(SeriesStartupDocumentTest, AGaugingImageIsReadWholeOrReportedShort)
{
    constexpr int kGauge = 9;
    const DocImageCase cases[] = {
        {"128 blocks", {{kGauge, 128}}, true, 8192},
        {"127 blocks", {{kGauge, 127}}, false, 8128},
        {"two elements of the address", {{kGauge, 100}, {8, 128}, {kGauge, 28}}, true, 8192},
        {"more than the image", {{kGauge, 129}}, true, 8192},
        {"another address only", {{8, 128}}, false, 0},
    };
    for (const DocImageCase& c : cases) {
        CSeriesStartupDocument document;
        // The values go up by 7 and wrap at 256, also across the blocks of other addresses. The
        // pattern repeats only after four blocks, so a block lost or moved by one place would
        // show.
        BYTE next = 0;
        Bytes expected;
        for (const auto& [address, blocks] : c.modules) {
            document.AddModuleElement(static_cast<UINT>(address), ModuleType_VUVERI);
            for (int block = 0; block < blocks; ++block) {
                Bytes bytes(64);
                for (BYTE& b : bytes)
                    b = next += 7;
                document.AddDtaBlock(bytes.data(), 64);
                if (address == kGauge)
                    expected.insert(expected.end(), bytes.begin(), bytes.end());
            }
        }
        CSeriesStartupDocument loaded;
        LoadText(loaded, SavedText(document));
        // A module element that holds no sets gives -1.
        EXPECT_EQ(loaded.GetSetCount(c.modules.front().first), -1) << c.name;
        // The filling shows how far the read wrote: behind the stored bytes every 0xEE must still
        // be there.
        Bytes image(CSeriesStartupDocument::kDtaImageBytes, 0xEE);
        EXPECT_EQ(loaded.GetDtaBlock(kGauge, image.data()), c.result) << c.name;
        // This cuts the 129 blocks collected, 8256 bytes, to the 8192 that fit; in the other cases
        // the length is already right.
        expected.resize(c.stored);
        EXPECT_EQ(Bytes(image.begin(), image.begin() + static_cast<long>(c.stored)), expected) << c.name;
        EXPECT_EQ(std::count(image.begin() + static_cast<long>(c.stored), image.end(), 0xEE),
                  static_cast<long>(image.size() - c.stored))
            << c.name << ": nothing written beyond";
    }
}

// Two properties of a document that is used again: a load drops the reading position, and
// additions to a loaded file get a section of their own, which a reader of the saved file does not
// reach.
TEST_F(SeriesStartupDocumentTest, ASecondLoadEndsTheWalkOfTheFirstAndLoadedSectionsAreNotReused)
{
    const std::string two = "<Falcon><views>" + DocViewEntry("") + DocViewEntry("") + "</views></Falcon>";
    CSeriesStartupDocument document;
    LoadText(document, two, "two.ibn");
    _DLLView_ view{};
    ASSERT_TRUE(document.GetFirstView(&view));
    std::string one = "<Falcon><views>" + DocViewEntry("") + "</views></Falcon>";
    // 14 is the length of "emitbasic1.dll". The new name tells the loaded view from those added
    // later.
    one.replace(one.find("emitbasic1.dll"), 14, "old.dll");
    LoadText(document, one, "one.ibn");
    // The first file had a second view to give, so a position kept across the load would show
    // here.
    EXPECT_FALSE(document.GetNextView(&view)) << "the walk of the released document is over";

    // Views added to the loaded file form a second section behind its own, which readers take.
    _DLLView_ added{};
    std::strcpy(added.DLLName, "new.dll");
    document.AddView(added);
    document.AddView(added);
    const std::string text = SavedText(document);
    // The first and the last opening tag stand at different places, so there are at least two
    // sections.
    EXPECT_NE(text.find("<views>"), text.rfind("<views>"));
    CSeriesStartupDocument loaded;
    LoadText(loaded, text, "again.ibn");
    ASSERT_TRUE(loaded.GetFirstView(&view));
    EXPECT_STREQ(view.DLLName, "old.dll");
    // The walk ends with the first section and does not go on into the second, where the two added
    // views are.
    EXPECT_FALSE(loaded.GetNextView(&view));
}

}  // namespace

}  // namespace series_startup_document_test
