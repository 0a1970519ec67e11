// The language text library on real language databases through unixODBC: selection, fallbacks,
// custom texts, lookups, language names, the toolkit's texts that follow the selection and what
// is logged.
#include "vqdll/lexicon/LexiconApp.h"

#include "platform/core/DebugOutput.h"
#include "platform/core/ToolkitTexts.h"
#include "vqdll/lexicon/ToolkitLanguage.h"
#include "vqlib/vqbas/testing/OdbcTestInstall.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cstdio>
#include <string>

namespace {

// Shared by all the test databases. The columns after ID are the languages on offer, here Deutsch
// and English.
constexpr char kTable[] = "CREATE TABLE Languages (ID VARCHAR(255), Deutsch TEXT, English TEXT);\n";

// Gives each test its own installation with a center and a gauging database. The custom database
// is left out, because most tests need the state without it; those that want it call MakeCustom.
class LexiconTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MakeCenter();
        MakeGaging();
    }
    void MakeGaging()
    {
        m_install.RunScript("LanguageSetGaging",
                            std::string(kTable) + "INSERT INTO Languages VALUES('PROBE', 'Taster', 'Probe');\n");
    }
    // Six rows with five different IDs: DUP comes twice, EMPTY holds a NULL and an empty text,
    // QUOTE has an apostrophe and LONG has 600 characters.
    void MakeCenter()
    {
        m_install.RunScript("LanguageSetCenter", std::string(kTable) +
                                                     "INSERT INTO Languages VALUES('HELLO', 'Hallo', 'Hello');\n"
                                                     "INSERT INTO Languages VALUES('QUOTE', 'Anf''x', 'It''s');\n"
                                                     "INSERT INTO Languages VALUES('DUP', 'erst', 'first');\n"
                                                     "INSERT INTO Languages VALUES('DUP', 'zweit', 'second');\n"
                                                     "INSERT INTO Languages VALUES('EMPTY', NULL, '');\n"
                                                     "INSERT INTO Languages VALUES('LONG', '" +
                                                     std::string(600, 'd') + "', '" + std::string(600, 'e') + "');\n");
    }
    // HELLO also exists in the center database and NEW does not, so a merge replaces one text and
    // adds one.
    void MakeCustom()
    {
        m_install.RunScript("LanguageSetCenter.Custom", std::string(kTable) +
                                                            "INSERT INTO Languages VALUES('HELLO', 'Servus', 'Hi');\n"
                                                            "INSERT INTO Languages VALUES('NEW', 'Neu', 'New');\n");
    }
    // Deletes the database file in the middle of a test; the assertion makes sure that it was
    // there, since otherwise the test would prove nothing.
    void Remove(const char* title) { ASSERT_EQ(std::remove(m_install.DbFile(title).c_str()), 0) << title; }
    bool Logged(std::string_view part) const { return m_log.Contains(part); }
    // Counts the log lines that contain the part, not the occurrences within a line.
    int CountLogged(std::string_view part) const
    {
        int count = 0;
        for (const std::string& line : m_log.Texts())
            count += line.find(part) != std::string::npos ? 1 : 0;
        return count;
    }

    // Members are built in this order and destroyed in reverse, so the installation and the log
    // capture outlive the application object. That object exists before SetUp creates the
    // databases, which works because its constructor opens none.
    kvtest::OdbcTestInstallation m_install;
    platform::DebugOutputCapture m_log;
    CLexiconApp m_app;
};

TEST_F(LexiconTest, SelectingALanguageLoadsItsTexts)
{
    ASSERT_EQ(m_app.ReadLanguageSet("Deutsch"), 1);
    EXPECT_EQ(m_app.GetCurrentLanguage(), "Deutsch");
    EXPECT_EQ(m_app.GetTextFromHashtableCenter("HELLO", nullptr), "Hallo");
    EXPECT_EQ(m_app.GetTextFromHashtableCenter("DUP", nullptr), "zweit");  // the later row wins
    EXPECT_EQ(m_app.GetTextFromHashtableCenter("EMPTY", nullptr), "");     // NULL reads as empty
    // Of the 600 characters stored, the first 511 come back.
    EXPECT_EQ(m_app.GetTextFromHashtableCenter("LONG", nullptr), CString(std::string(511, 'd')));
    EXPECT_EQ(m_app.GetTextFromHashtableGaging("PROBE"), "Taster");
    EXPECT_TRUE(Logged("active language is: 'Deutsch'"));
    EXPECT_TRUE(Logged("5 text strings cached from 'LanguageSetCenter'"));  // DUP counted once
    EXPECT_TRUE(Logged("1 text strings cached from 'LanguageSetGaging'"));
    // The gauging step also loads a language but does not report it as active.
    EXPECT_EQ(CountLogged("active language is"), 1);

    // "english" in lower case: the column is found, the name kept as given.
    ASSERT_EQ(m_app.ReadLanguageSet("english"), 1);
    EXPECT_EQ(m_app.GetCurrentLanguage(), "english");
    EXPECT_EQ(m_app.GetCurrentLanguageIndex(), 1);
    EXPECT_EQ(m_app.GetTextFromHashtableCenter("QUOTE", nullptr), "It's");
    EXPECT_EQ(m_app.GetTextFromHashtableGaging("PROBE"), "Probe");
}

TEST_F(LexiconTest, ALanguageWithoutColumnFallsBackToEnglish)
{
    MakeCustom();
    ASSERT_EQ(m_app.ReadLanguageSet("Klingon"), 1);
    // Once for the center and once for the gauging texts; the custom step has no English fallback
    // and logs the line checked next.
    EXPECT_EQ(CountLogged("language catched to english"), 2);
    EXPECT_TRUE(Logged("language 'Klingon' not supported in file 'LanguageSetCenter.Custom'"));
    // The requested name is kept although the texts are English, and its index is 0 like that of
    // Deutsch.
    EXPECT_EQ(m_app.GetCurrentLanguage(), "Klingon");
    EXPECT_EQ(m_app.GetCurrentLanguageIndex(), 0);
    EXPECT_EQ(m_app.GetTextFromHashtableCenter("HELLO", nullptr), "Hello");
}

// None of these names equals a language column, so each takes the English fallback and its text
// never becomes part of a statement. "ID" is a real column but is excluded as the key.
TEST_F(LexiconTest, ALanguageNameCarryingSqlSelectsNothingAndChangesNothing)
{
    const char* hostile[] = {"English FROM Languages; DROP TABLE Languages; --", "Deutsch]; DELETE FROM Languages; --",
                             "ID", "'"};
    for (const char* name : hostile) {
        // Cleared for each name, so the count of 2 belongs to this load alone.
        m_log.Clear();
        ASSERT_EQ(m_app.ReadLanguageSet(name), 1) << name;
        EXPECT_EQ(CountLogged("language catched to english"), 2) << name;
        EXPECT_EQ(m_app.GetTextFromHashtableCenter("HELLO", nullptr), "Hello") << name;
    }
    // A new object has empty tables, so its texts must come from the database files, which shows
    // that the rows survived.
    CLexiconApp fresh;
    ASSERT_EQ(fresh.ReadLanguageSet("Deutsch"), 1);
    EXPECT_EQ(fresh.GetTextFromHashtableCenter("HELLO", nullptr), "Hallo");
    EXPECT_TRUE(Logged("5 text strings cached from 'LanguageSetCenter'"));
}

TEST_F(LexiconTest, CustomTextsAreAddedOrReplaceCenterTexts)
{
    MakeCustom();
    ASSERT_EQ(m_app.ReadLanguageSet("Deutsch"), 1);
    // Two rows are stored: HELLO replaces the center's text and NEW is added.
    EXPECT_TRUE(Logged("2 text strings cached from 'LanguageSetCenter.Custom' (added: 1, overwritten: 1)"));
    EXPECT_EQ(m_app.GetTextFromHashtableCenter("HELLO", nullptr), "Servus");
    EXPECT_EQ(m_app.GetTextFromHashtableCenter("NEW", nullptr), "Neu");

    // Center database missing: the custom texts are merged into what the table held before.
    Remove("LanguageSetCenter");
    m_log.Clear();
    // Succeeds without the center database, because custom and gauging texts together are enough.
    ASSERT_EQ(m_app.ReadLanguageSet("English"), 1);
    EXPECT_TRUE(Logged("failed to find db '" + m_install.DbFile("LanguageSetCenter") + "'"));
    EXPECT_TRUE(Logged("failed to cache language 'English' from 'LanguageSetCenter'"));
    EXPECT_EQ(m_app.GetTextFromHashtableCenter("HELLO", nullptr), "Hi");
    // The center step failed before emptying the table, so the Deutsch text remains beside the new
    // English ones.
    EXPECT_EQ(m_app.GetTextFromHashtableCenter("DUP", nullptr), "zweit");  // earlier content
    EXPECT_EQ(m_app.GetCurrentLanguage(), "English");
}

// A query without rows counts as failed, so an empty table is logged like one that lacks the
// language's column, and the load still succeeds.
TEST_F(LexiconTest, AnEmptyCustomTableChangesNothing)
{
    m_install.RunScript("LanguageSetCenter.Custom", kTable);
    ASSERT_EQ(m_app.ReadLanguageSet("Deutsch"), 1);
    EXPECT_TRUE(Logged("language 'Deutsch' not supported in file 'LanguageSetCenter.Custom'"));
    EXPECT_FALSE(Logged("(added:"));
}

// The center table is refilled before the gauging step fails. The selection returns 0 and keeps
// the old language name, but center lookups already give English while gauging lookups stay
// German.
TEST_F(LexiconTest, AMissingGaugingDatabaseFailsTheSelectionButKeepsTheNewCenterTexts)
{
    ASSERT_EQ(m_app.ReadLanguageSet("Deutsch"), 1);
    Remove("LanguageSetGaging");
    EXPECT_EQ(m_app.ReadLanguageSet("English"), 0);
    EXPECT_TRUE(Logged("failed to cache language 'English' from 'LanguageSetGaging'"));
    EXPECT_EQ(m_app.GetCurrentLanguage(), "Deutsch");
    EXPECT_EQ(m_app.GetTextFromHashtableCenter("HELLO", nullptr), "Hello");
    EXPECT_EQ(m_app.GetTextFromHashtableGaging("PROBE"), "Taster");  // earlier content
}

TEST_F(LexiconTest, MissingIdsUseTheFallbackOrComeBackThemselves)
{
    ASSERT_EQ(m_app.ReadLanguageSet("English"), 1);
    m_log.Clear();
    EXPECT_EQ(m_app.GetTextFromHashtableCenter("NOPE", "HELLO"), "Hello");
    // The line names the file really read, not the system's name for it.
    EXPECT_TRUE(Logged("Missing translation for text-ID 'NOPE'. Please check that file " +
                       m_install.DbFile("LanguageSetCenter") + " matches current Bridgehead version."));
    m_log.Clear();
    // Both IDs are missing: the first miss is logged as a warning, the second as an error, and the
    // ID tried last comes back.
    EXPECT_EQ(m_app.GetTextFromHashtableCenter("NOPE", "ALSO_NOPE"), "ALSO_NOPE");
    EXPECT_TRUE(Logged("Warning"));
    EXPECT_TRUE(Logged("text-ID 'NOPE'"));
    EXPECT_TRUE(Logged("text-ID 'ALSO_NOPE'"));
    // An empty fallback counts as none, so the first ID itself is returned.
    EXPECT_EQ(m_app.GetTextFromHashtableCenter("NOPE", ""), "NOPE");
    EXPECT_EQ(m_app.GetTextFromHashtableCenter("hello", nullptr), "hello");  // IDs compare exactly
    m_log.Clear();
    // Unlike the center lookup, a missing gauging ID gives an empty text and not the ID.
    EXPECT_EQ(m_app.GetTextFromHashtableGaging("NOPE"), "");
    EXPECT_TRUE(Logged("Invalid text-ID 'NOPE'"));
}

TEST_F(LexiconTest, TheFirstLookupLoadsDeutschOnce)
{
    EXPECT_EQ(m_app.GetTextFromHashtableCenter("HELLO", nullptr), "Hallo");
    EXPECT_EQ(m_app.GetCurrentLanguage(), "Deutsch");
    m_log.Clear();
    EXPECT_EQ(m_app.GetTextFromHashtableGaging("PROBE"), "Taster");
    // The center lookup before has already loaded both tables, so the gauging lookup must not
    // start a load.
    EXPECT_FALSE(Logged("active language is"));

    // A failed first load is not tried again: the IDs come back, with an Error each.
    CLexiconApp second;
    Remove("LanguageSetCenter");
    EXPECT_EQ(second.GetTextFromHashtableCenter("HELLO", nullptr), "HELLO");
    m_log.Clear();
    // The log was cleared after the first failure, so a new attempt would show up as another
    // "failed to find db" line.
    EXPECT_EQ(second.GetTextFromHashtableCenter("HELLO", nullptr), "HELLO");
    EXPECT_FALSE(Logged("failed to find db"));
    EXPECT_EQ(CountLogged("Missing translation for text-ID 'HELLO'"), 1);

    // Only the gauging database missing: the center texts are there, no current language.
    CLexiconApp third;
    // Puts back the center database removed above, so that only the gauging one is missing for
    // this object.
    MakeCenter();
    Remove("LanguageSetGaging");
    // The load as a whole returned 0, yet its center texts are already in the table and are
    // served.
    EXPECT_EQ(third.GetTextFromHashtableCenter("HELLO", nullptr), "Hallo");
    EXPECT_EQ(third.GetCurrentLanguage(), "");
    EXPECT_EQ(third.GetCurrentLanguageIndex(), 0);
}

TEST_F(LexiconTest, LanguageNamesComeFromTheCenterDatabaseOnce)
{
    CString text;
    ASSERT_EQ(m_app.GetLanguageNames(text, '#'), 1);
    EXPECT_EQ(text, "Deutsch#English");
    Remove("LanguageSetCenter");  // the second call does not open the database
    CString prefixed("X");
    // The text is not empty at the start, so a separator also goes before the first name: "X"
    // becomes "X#Deutsch#English".
    ASSERT_EQ(m_app.GetLanguageNames(prefixed, '#'), 1);
    EXPECT_EQ(prefixed, "X#Deutsch#English");
    CStringList list;
    list.AddTail(CString("first"));
    ASSERT_EQ(m_app.GetLanguageNames(list), 1);
    // The entry already in the list plus the two languages; the names are appended and replace
    // nothing.
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetTail(), "English");

    // The names are kept per object, so this one has to open the database, which is gone by now.
    CLexiconApp fresh;
    CString none("keep");
    EXPECT_EQ(fresh.GetLanguageNames(none, '#'), 0);
    EXPECT_EQ(none, "keep");
    EXPECT_TRUE(Logged("failed to find db"));
}

struct IndexCase {
    const char* name;
    int index;
};

// Covers all eleven names, some in other letter case, and two unknown ones that give 0 like
// Deutsch.
TEST(LexiconIndex, TheFixedOrderIgnoresCase)
{
    const IndexCase cases[] = {{"Deutsch", 0},  {"ENGLISH", 1},   {"francais", 2}, {"Italiano", 3}, {"Cesky", 4},
                               {"Espanol", 5},  {"Português", 6}, {"Türkçe", 7},   {"Magyar", 8},   {"Româna", 9},
                               {"svenska", 10}, {"", 0},          {"Klingon", 0}};
    for (const IndexCase& c : cases)
        EXPECT_EQ(CLexiconApp::GetLanguageIndex(c.name), c.index) << c.name;
}

// An unknown, empty or null name gives null here, where the index of the fixed order gives 0.
TEST(LexiconToolkit, EachLanguageOfTheFixedOrderHasTheToolkitsLocale)
{
    struct Case {
        const char* name;
        const char* locale;  // null: none
    };
    const Case cases[] = {{"Deutsch", "de"}, {"ENGLISH", "en"}, {"francais", "fr"},     {"Italiano", "it"},
                          {"Cesky", "cs"},   {"Espanol", "es"}, {"Português", "pt_BR"}, {"Türkçe", "tr"},
                          {"Magyar", "hu"},  {"Româna", "ro"},  {"svenska", "sv"},      {"Klingon", nullptr},
                          {"", nullptr},     {nullptr, nullptr}};
    for (const Case& c : cases) {
        // Null is turned into "(none)" before comparing, because a std::string must not be built
        // from a null pointer.
        const char* const locale = ToolkitLocaleOf(c.name);
        EXPECT_EQ(std::string(locale != nullptr ? locale : "(none)"),
                  std::string(c.locale != nullptr ? c.locale : "(none)"))
            << (c.name != nullptr ? c.name : "(null)");
    }
}

TEST_F(LexiconTest, ALoadedLanguageSelectsTheToolkitsTextsAndAFailedOneKeepsThem)
{
    int argc = 1;
    char name[] = "lexicon_tests";
    char* argv[] = {name, nullptr};
    // Without an application object the toolkit's texts are not selected at all. It must live
    // until the end of the test.
    QCoreApplication application(argc, argv);
    // Translates anew at each call, so it shows the toolkit texts in force at that moment.
    const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(); };

    ASSERT_EQ(m_app.ReadLanguageSet("Deutsch"), 1);
    EXPECT_EQ(platform::ToolkitTextsLocale(), "de");
    EXPECT_EQ(cancel(), "Abbrechen");
    EXPECT_TRUE(Logged("toolkit texts of 'Deutsch' from '")) << "the catalogue read is named";

    Remove("LanguageSetGaging");
    // The toolkit's texts are switched only after all needed texts are loaded, so this failure
    // leaves them German.
    ASSERT_EQ(m_app.ReadLanguageSet("English"), 0);
    EXPECT_EQ(cancel(), "Abbrechen") << "a language that did not load leaves the toolkit's texts";

    MakeGaging();
    ASSERT_EQ(m_app.ReadLanguageSet("English"), 1);
    // English needs no catalogue: the selected locale is empty and the built-in texts apply.
    EXPECT_EQ(platform::ToolkitTextsLocale(), "");
    EXPECT_EQ(cancel(), "Cancel");

    // Goes back to German first, so that "Cancel" below proves a real change and is not left over
    // from English.
    ASSERT_EQ(m_app.ReadLanguageSet("Deutsch"), 1);
    ASSERT_EQ(m_app.ReadLanguageSet("Klingon"), 1);  // its texts fall back to English, and so do the toolkit's
    EXPECT_EQ(cancel(), "Cancel");
    EXPECT_TRUE(Logged("no toolkit texts for language 'Klingon'"));
}

TEST_F(LexiconTest, NoPasswordReachesTheLog)
{
    MakeCustom();
    m_app.ReadLanguageSet("Deutsch");
    // The second load takes the failure path, so its error lines are searched as well.
    Remove("LanguageSetGaging");
    m_app.ReadLanguageSet("English");
    for (const std::string& line : m_log.Texts()) {
        EXPECT_EQ(line.find("_qv82k_"), std::string::npos) << line;
        EXPECT_EQ(line.find("kq715tv382"), std::string::npos) << line;
        // PWD is the password keyword of an ODBC connect string, so this also catches a logged
        // connect string.
        EXPECT_EQ(line.find("PWD"), std::string::npos) << line;
    }
}

}  // namespace
