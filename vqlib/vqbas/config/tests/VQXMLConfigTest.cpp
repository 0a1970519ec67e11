// The configuration store on "cockpit.xdb" of a private installation: the new file, reading,
// writing, saving byte for byte, damaged input, refused writes and concurrent savers.
#include "vqlib/vqbas/config/VQXMLConfig.h"

#include "vqlib/vqbas/testing/VqbasTestInstall.h"
#include "platform/core/FileSystem.h"
#include "platform/testing/TestPrivileges.h"
#include "platform/testing/TestProcess.h"
#include "vqlib/vqbas/util/ZREncoding.h"
#include "vqlib/vqbas/util/ZRString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace {

// The UTF-8 byte order mark, with which each file saved by the store is expected to begin.
const std::string kBom = "\xEF\xBB\xBF";

// Builds the attribute lines as the store writes them: each on a line of its own, indented by
// depth tabs and followed by a blank after the closing quotation mark. Nothing is escaped, so the
// values must not need it.
std::string Entries(int depth, std::initializer_list<std::pair<const char*, const char*>> entries)
{
    std::string text;
    for (const auto& [name, value] : entries)
        text += "\r\n" + std::string(static_cast<size_t>(depth), '\t') + name + "=\"" + value + "\" ";
    return text;
}

// An element with entries has its ">" on a line of its own, at the element's indent.
std::string PageList(const char* type, const char* pages)
{
    return "\t\t\t<" + std::string(type) + Entries(4, {{"value", pages}}) + "\r\n\t\t\t>\r\n\t\t\t</" + type + ">\r\n";
}

// Without entries the ">" follows the name directly, unlike in PageList.
std::string EmptyNode(const char* name)
{
    return "\t\t\t<" + std::string(name) + ">\r\n\t\t\t</" + name + ">\r\n";
}

// The bytes of a new installation's file, as the store writes them.
std::string DefaultFile(const char* address = "100")
{
    // The mixed case and the commas in the HARRIER list are part of the expected bytes and must
    // not be tidied. Only the address varies, so that a test can show that changing one entry
    // leaves all other bytes alone.
    return kBom + "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + "<Korvel>\r\n" + "\t<System_4700" +
           Entries(2, {{"pcAddress", address},
                       {"cc1_mediaID", "0"},
                       {"cc1_lpszParam1", "1"},
                       {"cc1_lpszParam2", "57600"},
                       {"EnableVOXA", "0"},
                       {"EnableVOXAFuncChange", "0"}}) +
           "\r\n\t>\r\n" + "\t\t<DLL>\r\n" + PageList("AE", "EMITBASIC1; ENVVIEW1; LABEL; NCVIEW1") +
           PageList("DA", "ACQVIEW1; ACQVIEW2; LABEL; NCVIEW1") +
           PageList("HARRIER", "HARRIER001; HARRIER002; HARRIER003, LABEL, NCVIEW1") +
           PageList("VUVERI", "MEASUREVIEW; LABEL; NCVIEW1") +
           PageList("DUZ", "VECTORTRIM; HYDROVIEW1; MECHVIEW2; MECHVIEW3; Label; NCVIEW1") +
           PageList("ZUV", "VECTORTRIM; MECHVIEW1; MECHVIEW2; MECHVIEW3; Label; NCVIEW1") +
           PageList("Q5", "Q5PAGE; Label") + PageList("ZAZ", "PLANEBAL1; PLANEBAL2; LABEL; NCVIEW1") +
           PageList("PALOMIR", "PALOMIRVIEW; LABEL; NCVIEW1") +
           PageList("TMP", "CHECKUP; checkdual; checkquad; Label; NCVIEW1") + "\t\t</DLL>\r\n" + "\t\t<Proxy" +
           Entries(3, {{"ProxyLinks", "1,0,0,|8000,3@9,;"}, {"ProxyPriority", "32768"}, {"Binding", ""}}) +
           "\r\n\t\t>\r\n\t\t</Proxy>\r\n" + "\t\t<PWD" + Entries(3, {{"value", "03"}, {"S", "363961"}}) +
           "\r\n\t\t>\r\n" + EmptyNode("administrator") + EmptyNode("expert") + EmptyNode("observer") +
           EmptyNode("operator") + "\t\t</PWD>\r\n" + "\t</System_4700>\r\n" + "</Korvel>\r\n";
}

}  // namespace

// Goes through three lives of the file: created with the defaults, reopened with one entry
// changed, and saved without a change. Each store object is gone before the file is compared or
// opened again.
TEST(VQXMLConfigTest, NewFileGetsTheDefaultContentAndSavesByteForByte)
{
    kvtest::TestInstallation install;
    {
        CVQXMLConfig config;
        ASSERT_EQ(config.Open(), 1);
        EXPECT_EQ(config.GetFilePath(), install.Xdb().c_str());
        EXPECT_EQ(config.IsChanged(), 1);             // a new document
        EXPECT_FALSE(IsFile(install.Xdb().c_str()));  // only Save writes
        ASSERT_EQ(config.SetDefaultContent(), 1);
        ASSERT_EQ(config.Save(), 1) << config.GetErrorText();
        EXPECT_EQ(config.IsChanged(), 0);
    }
    EXPECT_EQ(kvtest::ReadFile(install.Xdb()), DefaultFile());
    {
        CVQXMLConfig config;
        ASSERT_EQ(config.Open(), 1);
        EXPECT_EQ(config.IsChanged(), 0);
        // The path is written in another case than in the file, so this also shows that sections
        // are found regardless of case.
        EXPECT_EQ(config.GetString("system_4700\\proxy", "ProxyLinks", ""), "1,0,0,|8000,3@9,;");
        EXPECT_EQ(config.GetInt("System_4700", "pcAddress", 0), 100);
        EXPECT_EQ(config.SetDefaultContent(), 1);  // everything there: nothing changes
        EXPECT_EQ(config.IsChanged(), 0);
        ASSERT_EQ(config.SetInt("System_4700", "pcAddress", 105), 1);
        ASSERT_EQ(config.Save(), 1);
    }
    EXPECT_EQ(kvtest::ReadFile(install.Xdb()), DefaultFile("105"));
    {
        CVQXMLConfig config;  // saving without a change writes the same bytes again
        ASSERT_EQ(config.Open(), 1);
        ASSERT_EQ(config.Save(), 1);
    }
    EXPECT_EQ(kvtest::ReadFile(install.Xdb()), DefaultFile("105"));
}

// Works on the document in memory alone; nothing is saved here.
TEST(VQXMLConfigTest, ReadingFollowsPathsTypesAndDefaults)
{
    kvtest::TestInstallation install;
    CVQXMLConfig config;
    ASSERT_EQ(config.Open(), 1);
    ASSERT_EQ(config.SetDefaultContent(), 1);
    ASSERT_EQ(config.SetString("System_4700\\Test", "hex", "0x10"), 1);
    ASSERT_EQ(config.SetString("System_4700\\Test", "dec", "10"), 1);
    ASSERT_EQ(config.SetString("System_4700\\Test", "minus", "-1"), 1);
    ASSERT_EQ(config.SetString("System_4700\\Test", "two", "2"), 1);

    EXPECT_EQ(config.GetString("system_4700\\pwd", "value", "x"), "03");
    EXPECT_EQ(config.GetString("System_4700\\PWD", "VALUE", "x"), "03");
    EXPECT_EQ(config.GetString("PWD", "value", "x"), "03");  // intermediate levels may be skipped
    // Entries are stored as text and converted on reading: "0x10" is taken as hexadecimal and
    // gives 16, "10" as decimal and gives 10.
    EXPECT_EQ(config.GetDWord("test", "hex", 0), 16u);
    EXPECT_EQ(config.GetDWord("test", "dec", 0), 10u);
    EXPECT_EQ(config.GetInt("test", "missing", 7), 7);
    EXPECT_EQ(config.GetInt("missing\\section", "dec", 7), 7);
    bool flag = true;
    // The flag starts with the opposite of what a careless getter would leave behind: "-1" returns
    // false and leaves the true flag untouched, while "2" returns true and changes the false flag
    // to true.
    EXPECT_FALSE(config.GetBool("test", "minus", flag));
    EXPECT_TRUE(flag);
    flag = false;
    EXPECT_TRUE(config.GetBool("test", "two", flag));
    EXPECT_TRUE(flag);

    // An object that has a document refuses to open another and keeps the first, as the read after
    // it shows.
    EXPECT_EQ(config.OpenFile((install.Dir() / "other.xdb").c_str()), 0);  // one document at a time
    EXPECT_EQ(config.GetString("system_4700\\pwd", "value", "x"), "03");
}

TEST(VQXMLConfigTest, WritingCreatesSectionsOnceAndKeepsDefaults)
{
    kvtest::TestInstallation install;
    CVQXMLConfig config;
    ASSERT_EQ(config.Open(), 1);
    ASSERT_EQ(config.SetInt("A\\B\\C", "n", 1), 1);
    ASSERT_EQ(config.SetInt("A\\B\\C", "n", 2), 1);
    // The reference is used again after further writes and a Save, and is expected to show the
    // current document then.
    const CZRXMLData& data = config.GetData();
    // One child below the root and one below B: the second write found the path A\B\C instead of
    // creating it again.
    EXPECT_EQ(data.GetChildCount(data.GetRootNode()), 1);
    EXPECT_EQ(data.GetChildCount(data.FindNode("B")), 1);
    EXPECT_EQ(config.GetInt("a\\b\\c", "N", 0), 2);

    ASSERT_EQ(config.Save(), 1);
    EXPECT_EQ(config.IsChanged(), 0);
    // A default for an existing entry reports success but changes nothing, so the value stays 2
    // and the document unchanged. The missing entry "m" is added and marks the document as
    // changed.
    EXPECT_EQ(config.SetDefaultInt("A\\B\\C", "n", 9), 1);
    EXPECT_EQ(config.IsChanged(), 0);
    EXPECT_EQ(config.GetInt("A\\B\\C", "n", 0), 2);
    EXPECT_EQ(config.SetDefaultDWord("A\\B\\C", "m", 9), 1);
    EXPECT_EQ(config.IsChanged(), 1);
    EXPECT_EQ(config.GetDWord("A\\B\\C", "m", 0), 9u);

    // Two sections of the same name below the path: the first in depth-first order wins.
    ASSERT_NE(config.FindOrCreateSection("X\\deep\\dup"), nullptr);
    // X\dup matches X\deep\dup because a level may be skipped, so the entry is written into the
    // existing section and no new one is made directly below X.
    ASSERT_EQ(config.SetInt("X\\dup", "first", 1), 1);
    EXPECT_EQ(config.GetInt("X\\deep\\dup", "first", 0), 1);

    // A blank becomes "_": a lookup with the blank finds nothing, the next write makes another.
    ASSERT_EQ(config.SetInt("my section", "v", 1), 1);
    EXPECT_NE(data.FindNode("my_section"), nullptr);
    EXPECT_EQ(config.GetInt("my section", "v", 0), 0);
    ASSERT_EQ(config.SetInt("my section", "v", 2), 1);
    // The four are A, X and two sections named my_section, one from each write with the blank.
    EXPECT_EQ(data.GetChildCount(data.GetRootNode()), 4);
}

TEST(VQXMLConfigTest, NonAsciiValuesSurviveSaveAndLoadCycles)
{
    kvtest::TestInstallation install;
    // Holds characters of two, three and four bytes in UTF-8. The literal is split before the "e"
    // because a hex escape takes in every hex digit that follows, and "e" is one.
    const char* value = "Gr\xC3\xBC\xC3\x9F"
                        "e \xE2\x82\xAC \xE6\xB8\xA9\xE5\xBA\xA6 \xF0\x9F\x94\xA7";
    // The value is set in the first cycle only; the other two read it and save it again. A
    // conversion that went wrong in one direction would add up over the cycles and show.
    for (int cycle = 0; cycle < 3; ++cycle) {
        CVQXMLConfig config;
        ASSERT_EQ(config.Open(), 1);
        if (cycle == 0) {
            ASSERT_EQ(config.SetString("System_4700", "Name", value), 1);
        }
        EXPECT_EQ(config.GetString("System_4700", "Name", ""), value);
        ASSERT_EQ(config.Save(), 1);
    }
}

TEST(VQXMLConfigTest, DamagedOrTruncatedFilesFailClearlyAndStayOnDisk)
{
    kvtest::TestInstallation install;
    const std::string good = DefaultFile();
    // The reason is looked up as a part of the error text, so the message may say more around it.
    // The last two cases show that a second root element and an end tag in another case are
    // errors, although lookups ignore case.
    struct Case {
        const char* name;
        std::string content;
        std::string reason;
    } cases[] = {
        {"truncated", good.substr(0, good.size() / 2), "Missing closing tag or invalid end of file."},
        {"garbage", "\x01\x02 not xml at all", "No data to parse."},
        {"end tag of another name", kBom + "<Korvel><a></b></Korvel>", "Unexpected token '</b>'"},
        {"empty", "", "empty"},
        {"a second root after the first", good + "<Korvel></Korvel>", "Unexpected token '<Korvel>' at node 'Korvel'."},
        {"an end tag of another case", kBom + "<Korvel><a>1</A></Korvel>", "Unexpected token '</A>' at node 'Korvel'."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(kvtest::WriteFile(install.Xdb(), c.content));
        CVQXMLConfig config;
        EXPECT_EQ(config.Open(), 0);
        // After a failed open the object acts as one without a document: getters return the
        // default, writes and Save return 0. This is what keeps the damaged file from being
        // replaced by an empty store.
        EXPECT_EQ(config.IsOpen(), 0);
        EXPECT_NE(config.GetErrorText().Find(c.reason.c_str()), -1) << config.GetErrorText();
        EXPECT_EQ(config.GetInt("System_4700", "pcAddress", 42), 42);
        EXPECT_EQ(config.SetInt("System_4700", "pcAddress", 1), 0);
        EXPECT_EQ(config.Save(), 0);
        EXPECT_EQ(kvtest::ReadFile(install.Xdb()), c.content);
    }
}

// Hand edits that are no XML but that the earlier installations read are read alike: text after
// the root is dropped, a value without quotation marks after the last quoted one too.
TEST(VQXMLConfigTest, HandEditsTheEarlierReadingTookAreRead)
{
    kvtest::TestInstallation install;
    // cc1_mediaID has quotation marks and is kept. pcAddress=100 has none and follows the last
    // quoted value, so it is dropped, as is the text after the root.
    const std::string edited = kBom + "<Korvel>\r\n\t<System_4700\r\n\t\tcc1_mediaID=\"7\" \r\n\t\tpcAddress=100 "
                                      "\r\n\t>\r\n\t</System_4700>\r\n</Korvel>\r\nappended";
    ASSERT_TRUE(kvtest::WriteFile(install.Xdb(), edited));
    CVQXMLConfig config;
    ASSERT_EQ(config.Open(), 1) << config.GetErrorText();
    EXPECT_EQ(config.GetInt("System_4700", "cc1_mediaID", 42), 7);
    // The default 42 and not 100: the unquoted entry does not exist for the reader.
    EXPECT_EQ(config.GetInt("System_4700", "pcAddress", 42), 42);
    ASSERT_EQ(config.SetInt("System_4700", "pcAddress", 1), 1);
    ASSERT_EQ(config.Save(), 1) << config.GetErrorText();
    // The saved file is regular again: it has the declaration, the new pcAddress stands in
    // quotation marks after cc1_mediaID, and the appended text is gone.
    EXPECT_EQ(kvtest::ReadFile(install.Xdb()),
              kBom + "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Korvel>\r\n\t<System_4700\r\n"
                     "\t\tcc1_mediaID=\"7\" \r\n\t\tpcAddress=\"1\" \r\n\t>\r\n\t</System_4700>\r\n</Korvel>\r\n");
}

// Starts from a saved document, so that IsChanged is 0 and any trace left by a refused write would
// show.
TEST(VQXMLConfigTest, RefusedWritesLeaveDocumentAndFileAlone)
{
    kvtest::TestInstallation install;
    CVQXMLConfig config;
    ASSERT_EQ(config.Open(), 1);
    ASSERT_EQ(config.SetDefaultContent(), 1);
    ASSERT_EQ(config.Save(), 1);
    // Each case breaks a different rule and must name that rule in the error text. The first value
    // is just one character over the limit; the write after the loop has exactly the limit and
    // must pass.
    struct Case {
        const char* name;
        const char* section;
        const char* entry;
        std::string value;
        const char* reason;
    } cases[] = {
        {"over-long value", "System_4700", "Long", std::string(CVQXMLConfig::kMaxValueLength + 1, 'x'), "longer than"},
        {"control character", "System_4700", "Control", "a\x01b", "characters that XML does not allow"},
        {"empty entry name", "System_4700", "", "x", "entry name"},
        {"markup in a section", "System_4700\\<bad>", "x", "1", "section name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(config.SetString(c.section, c.entry, c.value.c_str()), 0);
        EXPECT_NE(config.GetErrorText().Find(c.reason), -1) << config.GetErrorText();
    }
    // A refused write must not even leave the section or entry it was meant for, or the document
    // would count as changed.
    EXPECT_EQ(config.IsChanged(), 0);
    EXPECT_EQ(config.SetString("System_4700", "Long", std::string(CVQXMLConfig::kMaxValueLength, 'x').c_str()), 1);
    ASSERT_EQ(config.Save(), 1);
}

TEST(VQXMLConfigTest, ReadOnlyFolderFailsTheSaveAndKeepsTheFile)
{
    kvtest::TestInstallation install;
    {
        CVQXMLConfig config;
        ASSERT_EQ(config.Open(), 1);
        ASSERT_EQ(config.SetDefaultContent(), 1);
        ASSERT_EQ(config.Save(), 1);
    }
    const std::string before = kvtest::ReadFile(install.Xdb());
    const std::string folder = install.Root() + "/cnf";
    // The folder is handed over and made read-only while the test still has its full rights. Root
    // is not held back by permission bits, so the save has to be tried as an ordinary user; where
    // that is not possible the test is skipped.
    ASSERT_TRUE(kvtest::HandToUnprivilegedUser(install.Dir().Path()));
    ASSERT_TRUE(SetFileAttributes(folder.c_str(), FILE_ATTRIBUTE_READONLY));
    kvtest::ScopedUnprivileged user;
    if (!user.Active())
        GTEST_SKIP() << "cannot act as an ordinary user";
    CVQXMLConfig config;
    ASSERT_EQ(config.Open(), 1);
    ASSERT_EQ(config.SetInt("System_4700", "pcAddress", 101), 1);
    EXPECT_EQ(config.Save(), 0);
    EXPECT_NE(config.GetErrorText().Find("cockpit.xdb"), -1) << config.GetErrorText();
    // The change is still pending after the failed save, so the caller can try again or save
    // elsewhere.
    EXPECT_EQ(config.IsChanged(), 1);
    EXPECT_EQ(kvtest::ReadFile(install.Xdb()), before);
}

// Opening needs neither the file nor its folders; the missing path shows only when saving, which
// fails, names the path and creates no folder.
TEST(VQXMLConfigTest, MissingRootGivesANewDocumentThatCannotBeSaved)
{
    kvtest::TempDir dir;
    const std::string xdb = dir / "gone/cnf/cockpit.xdb";
    CVQXMLConfig config;
    ASSERT_EQ(config.OpenFile(xdb.c_str()), 1);
    EXPECT_EQ(config.IsChanged(), 1);
    EXPECT_EQ(config.SetInt("System_4700", "pcAddress", 100), 1);
    EXPECT_EQ(config.Save(), 0);
    EXPECT_NE(config.GetErrorText().Find(xdb.c_str()), -1) << config.GetErrorText();
    EXPECT_FALSE(IsDirectory((dir / "gone").c_str()));  // nothing made up on the way

    // An object that never opened a document refuses to save and to write, and its getters return
    // the default.
    CVQXMLConfig empty;
    EXPECT_EQ(empty.Save(), 0);
    EXPECT_EQ(empty.SetInt("a", "b", 1), 0);
    EXPECT_EQ(empty.GetInt("a", "b", 3), 3);
}

// A file that holds only the declaration and comments has no entries: it opens as a new store
// (changed, with the root section), takes entries and saves; the saved file opens again.
TEST(VQXMLConfigTest, AFileOfOnlyTheDeclarationAndCommentsOpensAsANewStore)
{
    kvtest::TestInstallation install;
    // The file has a byte order mark, the declaration and a comment, but no root element.
    const std::string declarationOnly = kBom + "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- emptied -->\r\n";
    ASSERT_TRUE(kvtest::WriteFile(install.Xdb(), declarationOnly));
    {
        CVQXMLConfig config;
        ASSERT_EQ(config.Open(), 1) << config.GetErrorText();
        EXPECT_EQ(config.IsOpen(), 1);
        EXPECT_EQ(config.IsChanged(), 1);
        EXPECT_EQ(config.GetInt("System_4700", "pcAddress", 42), 42);
        EXPECT_EQ(config.SetInt("System_4700", "pcAddress", 7), 1);
        ASSERT_EQ(config.Save(), 1) << config.GetErrorText();
    }
    CVQXMLConfig again;
    ASSERT_EQ(again.Open(), 1) << again.GetErrorText();
    EXPECT_EQ(again.IsChanged(), 0);
    EXPECT_EQ(again.GetInt("System_4700", "pcAddress", 42), 7);
    // rfind with position 0 can match only at the start, so 0 means the file begins with this
    // text. The root follows the declaration directly, without the comment that stood there.
    EXPECT_EQ(kvtest::ReadFile(install.Xdb()).rfind(kBom + "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Korvel>", 0),
              0u);
}

// First two objects in a fixed order, then several threads at once. In both parts a save has to
// take in what others wrote to the file since it was opened.
TEST(VQXMLConfigTest, ConcurrentSaversKeepEachOthersChanges)
{
    kvtest::TestInstallation install;
    {
        // Both objects open before either saves, so neither has the other's entries in its
        // document.
        CVQXMLConfig first;
        CVQXMLConfig second;
        ASSERT_EQ(first.Open(), 1);
        ASSERT_EQ(second.Open(), 1);
        ASSERT_EQ(first.SetString("System_4700", "FromFirst", "1"), 1);
        ASSERT_EQ(second.SetString("System_4700", "FromSecond", "2"), 1);
        ASSERT_EQ(first.SetString("System_4700", "Both", "first"), 1);
        ASSERT_EQ(second.SetString("System_4700", "Both", "second"), 1);
        ASSERT_EQ(first.Save(), 1);
        // Puts this object's own changes onto what the first one saved: FromFirst comes in from
        // the file, and for "Both", which each of them set, the later save decides.
        ASSERT_EQ(second.Save(), 1);
        EXPECT_EQ(second.GetString("System_4700", "FromFirst", ""), "1");  // the merged document
    }
    CVQXMLConfig check;
    ASSERT_EQ(check.Open(), 1);
    EXPECT_EQ(check.GetString("System_4700", "FromFirst", ""), "1");
    EXPECT_EQ(check.GetString("System_4700", "FromSecond", ""), "2");
    EXPECT_EQ(check.GetString("System_4700", "Both", ""), "second");  // the last save wins
    // An object holds one document at a time, so it must be closed before it can open the file
    // again below.
    check.Close();

    constexpr int kThreads = 4;
    constexpr int kRounds = 20;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it while the threads run. Each
        // thread writes a section of its own, so their changes never contradict each other.
        threads.emplace_back([t] {
            // Every round opens, changes and saves with a new object, which makes 4 x 20 = 80
            // saves competing for one file. A thread that fails just ends; its Round then stays
            // below 20 and the check after the join reports it.
            for (int round = 1; round <= kRounds; ++round) {
                CVQXMLConfig config;
                if (config.Open() != 1)
                    return;
                config.SetInt(FormatString("Writers\\Writer%d", t), "Round", round);
                if (config.Save() != 1)
                    return;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_EQ(check.Open(), 1) << check.GetErrorText();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(check.GetInt(FormatString("Writers\\Writer%d", t), "Round", 0), kRounds) << t;
}

// The object was opened while the file was still good, so it holds a valid document with a pending
// change when the file is damaged behind its back.
TEST(VQXMLConfigTest, ADamagedFileOnDiskIsNotOverwrittenByAMerge)
{
    kvtest::TestInstallation install;
    CVQXMLConfig config;
    ASSERT_EQ(config.Open(), 1);
    ASSERT_EQ(config.SetDefaultContent(), 1);
    ASSERT_EQ(config.Save(), 1);
    ASSERT_EQ(config.SetInt("System_4700", "pcAddress", 101), 1);
    ASSERT_TRUE(kvtest::WriteFile(install.Xdb(), "<damaged"));
    // Saving has to read the file first to merge. As that fails, the save is refused and the
    // damaged content stays for someone to recover.
    EXPECT_EQ(config.Save(), 0);
    EXPECT_NE(config.GetErrorText().Find("not overwritten"), -1) << config.GetErrorText();
    EXPECT_EQ(kvtest::ReadFile(install.Xdb()), "<damaged");
    // Written elsewhere it goes through.
    EXPECT_EQ(config.SaveAs((install.Dir() / "copy.xdb").c_str()), 1);
    // SaveAs writes a copy and leaves the object tied to its original file.
    EXPECT_EQ(config.GetFilePath(), install.Xdb().c_str());
}

TEST(VQXMLConfigTest, SaveKeepsTheFilesPermissions)
{
    kvtest::TestInstallation install;
    {
        CVQXMLConfig config;
        ASSERT_EQ(config.Open(), 1);
        ASSERT_EQ(config.SetDefaultContent(), 1);
        ASSERT_EQ(config.Save(), 1);
    }
    // The mode also serves as the value to store: 0600 is 384 and 0644 is 420, so each round has a
    // real change to save.
    for (const mode_t mode : {0600u, 0644u}) {
        ASSERT_EQ(::chmod(install.Xdb().c_str(), mode), 0);
        CVQXMLConfig config;
        ASSERT_EQ(config.Open(), 1);
        ASSERT_EQ(config.SetInt("System_4700", "pcAddress", static_cast<int>(mode)), 1);
        ASSERT_EQ(config.Save(), 1) << config.GetErrorText();
        struct stat st;
        ASSERT_EQ(::stat(install.Xdb().c_str(), &st), 0);
        // The mask 07777 removes the file type from st_mode and keeps the permission bits together
        // with the set-id and sticky bits.
        EXPECT_EQ(st.st_mode & 07777u, mode);
    }
}

// A store that would be written larger than the reader accepts is not written at all.
TEST(VQXMLConfigTest, SaveLargerThanTheReaderAcceptsIsRefused)
{
    kvtest::TestInstallation install;
    {
        CVQXMLConfig config;
        ASSERT_EQ(config.Open(), 1);
        ASSERT_EQ(config.SetDefaultContent(), 1);
        ASSERT_EQ(config.Save(), 1);
    }
    const std::string before = kvtest::ReadFile(install.Xdb());
    CVQXMLConfig config;
    ASSERT_EQ(config.Open(), 1);
    // Each value has the greatest length a single write accepts, so only the total can be the
    // reason for the refusal.
    const std::string value(CVQXMLConfig::kMaxValueLength, 'v');
    // Rounding down and adding one makes the values alone exceed the limit. With values of 1000
    // bytes it would be 67108 + 1 entries, or 67109000 bytes against the allowed 67108864.
    const int entries = static_cast<int>(kZRMaxTextFileBytes / value.size()) + 1;
    for (int i = 0; i < entries; ++i)
        ASSERT_EQ(config.SetString("System_4700\\Bulk", FormatString("e%04d", i), value.c_str()), 1);
    // The size is checked before the file is touched: the old bytes remain and the changes stay
    // pending in the document.
    EXPECT_EQ(config.Save(), 0);
    EXPECT_NE(config.GetErrorText().Find("more than the 67108864 bytes that can be read back"), -1)
        << config.GetErrorText();
    EXPECT_EQ(config.IsChanged(), 1);
    EXPECT_EQ(kvtest::ReadFile(install.Xdb()), before);
}

// Something other than a file at the store's place is refused at once; a named pipe would keep
// the reader waiting for a writer for ever.
TEST(VQXMLConfigTest, ANamedPipeAtTheFilesPlaceIsRefused)
{
    kvtest::TestInstallation install;
    ASSERT_EQ(::mkfifo(install.Xdb().c_str(), 0600), 0);
    // The open runs in a child process, so that one that blocks on the pipe fails after ten
    // seconds instead of stopping the whole test run. The child's exit code carries the result: 0
    // only when the open was refused with the expected text.
    kvtest::ChildProcess child([&] {
        CVQXMLConfig config;
        if (config.Open() != 0 || config.GetErrorText().Find("Access is denied.") < 0)
            return 1;
        return 0;
    });
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(child.Wait(std::chrono::seconds(10)), 0);
}

// A setting is read wherever XML lets a person write it: an empty-element tag is the section it
// names. Where a name stands both ways, the element with content wins.
TEST(VQXMLConfigTest, EmptyElementTagsAreReadAsTheSectionsTheyName)
{
    kvtest::TestInstallation install;
    // The values tell the places apart: 13 stands in a tag directly below System_4700, 12 in an
    // element with content, 11 in a tag one level deeper. An element wins even when it comes later
    // or lies deeper; among tags alone the first in the text wins, so the deeper 11 beats the
    // later 13.
    struct Case {
        const char* name;
        std::string system;  // the content of System_4700
        const char* section;
        const char* entry;
        const char* expected;
    } cases[] = {
        {"tag", "<PWD value=\"13\"/>", "System_4700\\PWD", "value", "13"},
        {"tag, other case", "<pwd VALUE=\"13\" />", "system_4700\\PWD", "value", "13"},
        {"tag below a skipped level", "<X><PWD value=\"11\"/></X>", "System_4700\\PWD", "value", "11"},
        {"tag after an element", "<DLL></DLL><PWD value=\"13\"/>", "PWD", "value", "13"},
        {"tag's own name again", "<PWD value=\"13\"/>", "System_4700\\PWD\\pwd", "value", "13"},
        {"nothing below a tag", "<PWD value=\"13\"/>", "System_4700\\PWD\\operator", "value", "default"},
        {"entry the tag lacks", "<PWD value=\"13\"/>", "System_4700\\PWD", "S", "default"},
        {"element first, tag second", "<PWD value=\"12\"></PWD><PWD value=\"13\"/>", "System_4700\\PWD", "value", "12"},
        {"tag first, element second", "<PWD value=\"13\"/><PWD value=\"12\"></PWD>", "System_4700\\PWD", "value", "12"},
        {"element deeper than the tag", "<PWD value=\"13\"/><X><PWD value=\"12\"></PWD></X>", "System_4700\\PWD",
         "value", "12"},
        {"the first tag in the text", "<X><PWD value=\"11\"/></X><PWD value=\"13\"/>", "System_4700\\PWD", "value",
         "11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The texts have neither a byte order mark nor a declaration, and the store opens them all
        // the same.
        ASSERT_TRUE(kvtest::WriteFile(install.Xdb(), "<Korvel><System_4700>" + c.system + "</System_4700></Korvel>"));
        CVQXMLConfig config;
        ASSERT_EQ(config.Open(), 1) << config.GetErrorText();
        EXPECT_EQ(config.GetString(c.section, c.entry, "default"), c.expected);
    }
}

// The typed getters read an entry of an empty-element tag as they read one of an element.
TEST(VQXMLConfigTest, EntriesOfTagsAndElementsReadAlike)
{
    kvtest::TestInstallation install;
    // Covers hexadecimal, decimal, no number, negative, and a number between a blank and a letter.
    // 4294967296 is 2 to the power of 32, one more than 32 bits can hold, and 99999999999 lies far
    // beyond.
    for (const char* text : {"0x10", "10", "abc", "-1", "2", "4294967296", "99999999999", " 7x"}) {
        SCOPED_TRACE(text);
        const std::string value = std::string("v=\"") + text + "\"";
        // E is an element and T an empty-element tag with the same attribute. The numbers are
        // compared with each other and not with fixed results, so the test holds whatever the
        // conversion rules are.
        ASSERT_TRUE(kvtest::WriteFile(install.Xdb(), "<Korvel><E " + value + "></E><T " + value + "/></Korvel>"));
        CVQXMLConfig config;
        ASSERT_EQ(config.Open(), 1) << config.GetErrorText();
        EXPECT_EQ(config.GetInt("T", "v", 5), config.GetInt("E", "v", 5));
        EXPECT_EQ(config.GetDWord("T", "v", 5), config.GetDWord("E", "v", 5));
        EXPECT_EQ(config.GetString("T", "v", ""), text);
        bool tagFlag = false;
        bool elementFlag = false;
        // Both the returned value and the flag are compared, since GetBool may leave the flag
        // untouched.
        EXPECT_EQ(config.GetBool("T", "v", tagFlag), config.GetBool("E", "v", elementFlag));
        EXPECT_EQ(tagFlag, elementFlag);
        EXPECT_EQ(config.GetInt("T", "missing", 5), 5);
        EXPECT_EQ(config.GetDWord("T", "missing", 5), 5u);
    }
    ASSERT_TRUE(kvtest::WriteFile(install.Xdb(), "<Korvel><T v=\"0x10\"/></Korvel>"));
    CVQXMLConfig config;
    ASSERT_EQ(config.Open(), 1);
    // One fixed number, because the comparisons above would also pass if both forms were read
    // wrongly in the same way.
    EXPECT_EQ(config.GetDWord("T", "v", 0), 16u);
}

// Writing keeps the form and the place the file gave an element: an empty-element tag stays one
// (after the element it followed) when its entries are written; it becomes an element with
// content only when a section is created below it, and keeps its entries then.
TEST(VQXMLConfigTest, WritingKeepsTheFormAndPlaceOfEmptyElementTags)
{
    kvtest::TestInstallation install;
    const std::string tail = "\t</System_4700>\r\n</Korvel>\r\n";
    // The two tags stand before an element, so a tag that was moved or rewritten as an element
    // would change the expected text.
    ASSERT_TRUE(kvtest::WriteFile(install.Xdb(), "<Korvel><System_4700><DLL x=\"1\"/><PWD value=\"13\"/>"
                                                 "<Later></Later></System_4700></Korvel>"));
    {
        // DLL's entry changes; the tags stay tags, each in its place.
        CVQXMLConfig config;
        ASSERT_EQ(config.Open(), 1);
        ASSERT_EQ(config.SetString("System_4700\\DLL", "x", "2"), 1);
        ASSERT_EQ(config.SetString("System_4700\\PWD", "S", "363961"), 1);
        // PWD has a value already, so the default "03" is not taken and "13" remains in the saved
        // text.
        ASSERT_EQ(config.SetDefaultString("System_4700\\PWD", "value", "03"), 1);
        ASSERT_EQ(config.Save(), 1) << config.GetErrorText();
    }
    // A tag is written with a blank after its name and closed with "/>" on its own line. The new
    // entry S follows the existing one.
    EXPECT_EQ(kvtest::ReadFile(install.Xdb()),
              kBom +
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Korvel>\r\n\t<System_4700>\r\n"
                  "\t\t<DLL \r\n\t\t\tx=\"2\" \r\n\t\t/>\r\n"
                  "\t\t<PWD \r\n\t\t\tvalue=\"13\" \r\n\t\t\tS=\"363961\" \r\n\t\t/>\r\n"
                  "\t\t<Later>\r\n\t\t</Later>\r\n" +
                  tail);
    {
        // A section below the tag: it becomes an element with content where it stood.
        CVQXMLConfig config;
        ASSERT_EQ(config.Open(), 1);
        // AE needs a parent with content, so DLL turns into an element and keeps x. PWD gets no
        // section and stays a tag.
        ASSERT_EQ(config.SetString("System_4700\\DLL\\AE", "value", "LABEL"), 1);
        ASSERT_EQ(config.Save(), 1) << config.GetErrorText();
    }
    // As an element, DLL has no blank after its name and closes with ">" and an end tag; it still
    // stands before PWD.
    EXPECT_EQ(kvtest::ReadFile(install.Xdb()),
              kBom +
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Korvel>\r\n\t<System_4700>\r\n"
                  "\t\t<DLL\r\n\t\t\tx=\"2\" \r\n\t\t>\r\n\t\t\t<AE\r\n\t\t\t\tvalue=\"LABEL\" \r\n\t\t\t>\r\n"
                  "\t\t\t</AE>\r\n\t\t</DLL>\r\n"
                  "\t\t<PWD \r\n\t\t\tvalue=\"13\" \r\n\t\t\tS=\"363961\" \r\n\t\t/>\r\n"
                  "\t\t<Later>\r\n\t\t</Later>\r\n" +
                  tail);
}

// A document type declaration that declares nothing is skipped and the settings are read; one
// that declares entities still makes the file damaged, and the file stays as it was.
TEST(VQXMLConfigTest, DocumentTypeDeclarationsWithoutEntitiesAreSkipped)
{
    kvtest::TestInstallation install;
    const std::string body = "<Korvel><System_4700><PWD value=\"13\" S=\"363961\"></PWD></System_4700></Korvel>";
    ASSERT_TRUE(kvtest::WriteFile(install.Xdb(), kBom + "<?xml version=\"1.0\"?>\r\n<!DOCTYPE Korvel>\r\n" + body));
    {
        CVQXMLConfig config;
        ASSERT_EQ(config.Open(), 1) << config.GetErrorText();
        EXPECT_EQ(config.GetString("System_4700\\PWD", "value", ""), "13");
    }
    // Expanding the entity would give the value 13. The open must fail instead of returning either
    // that or the raw "&a;".
    const std::string entities = "<!DOCTYPE Korvel [<!ENTITY a \"13\">]>\r\n<Korvel><System_4700><PWD value=\"&a;\">"
                                 "</PWD></System_4700></Korvel>";
    ASSERT_TRUE(kvtest::WriteFile(install.Xdb(), entities));
    CVQXMLConfig config;
    EXPECT_EQ(config.Open(), 0);
    // Read in the dialect, which expands nothing: the tag before the root makes it irregular.
    EXPECT_NE(config.GetErrorText().Find("Irregular xml header or missing end tag."), -1) << config.GetErrorText();
    EXPECT_EQ(kvtest::ReadFile(install.Xdb()), entities);
}
