// Access levels and passwords in the configuration store of a private installation: checks of
// every level, the stored forms (hash now, enciphered before), the service passwords, the
// start level and the NC mapping.
#include "vqlib/vqbas/config/AccessLevel.h"

#include "vqlib/vqbas/testing/VqbasTestInstall.h"
#include "platform/core/DebugOutput.h"
#include "platform/core/Time.h"
#include "platform/testing/TempDir.h"
#include "vqlib/vqbas/config/ConfigurationDefaults.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

// Each test starts from a store that was opened, filled with the defaults and saved in an
// installation of its own. m_install stands before m_config so that the installation exists before
// the store object is built and outlives it.
class AccessLevelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(m_config.Open(), 1);
        ASSERT_EQ(m_config.SetDefaultContent(), 1);
        ASSERT_EQ(m_config.Save(), 1);
    }
    // Closes the store and opens it again, so that the checks that follow work on what Save wrote
    // and not on what the object still held in memory.
    void Reopen()
    {
        m_config.Close();
        ASSERT_EQ(m_config.Open(), 1) << m_config.GetErrorText();
    }
    // CheckPassword takes the level word by reference and may rewrite it. Check therefore works on
    // a local word and reports only the verdict; a test that cares about the level afterwards
    // calls CheckPassword itself.
    bool Check(DWORD level, const char* password)
    {
        DWORD word = level;
        return m_config.CheckPassword(word, password);
    }

    kvtest::TestInstallation m_install;
    CVQXMLConfig m_config;
};

namespace {

// Noon leaves room for a clock change: 24 hours later the local time is between 11:00 and 13:00
// even if the clock moves by an hour, and so still on the following day.
SYSTEMTIME LocalNoon(WORD year, WORD month, WORD day)
{
    SYSTEMTIME time{};
    time.wYear = year;
    time.wMonth = month;
    time.wDay = day;
    time.wHour = 12;
    return time;
}

}  // namespace

TEST_F(AccessLevelTest, FreshFileAdmitsOnlyTheEmptyPassword)
{
    for (const DWORD level : {kAccessObserver, kAccessOperator, kAccessExpert, kAccessAdministrator}) {
        SCOPED_TRACE(level);
        EXPECT_TRUE(Check(level, ""));
        EXPECT_FALSE(Check(level, "x"));
    }
    // A word that is none of the four levels above is refused even with the empty password that
    // those accept.
    EXPECT_FALSE(Check(0x06000000, ""));
    // A store that was never opened has to refuse as well, although the same level and the same
    // empty password pass on a fresh file.
    CVQXMLConfig closed;
    DWORD level = kAccessObserver;
    EXPECT_FALSE(closed.CheckPassword(level, ""));
}

TEST_F(AccessLevelTest, PasswordsAreStoredAsSaltedHashesAndCheckedCaseSensitively)
{
    // The passwords cover a mixed-case word, 61 characters, non-ASCII bytes with quotes and angle
    // brackets, and a text of exactly kMaxPasswordLength.
    struct Case {
        const char* level;
        DWORD word;
        std::string password;
    } cases[] = {
        {"operator", kAccessOperator, "Op"},
        {"expert", kAccessExpert, std::string(60, 'e') + "!"},  // beyond the old limit of 60
        {"administrator", kAccessAdministrator,
         "Gr\xC3\xBC\xC3\x9F"
         " \"quoted\" <x>"},
        {"observer", kAccessObserver, std::string(kMaxPasswordLength, '~')},
    };
    // The capture has to start before the first password is set: the search through its texts
    // further down covers setting, checking, saving and reopening, and no plain password may turn
    // up there.
    platform::DebugOutputCapture debug;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        ASSERT_EQ(m_config.SetPassword(c.level, c.password.c_str()), 1) << m_config.GetErrorText();
        const CString stored = m_config.GetStoredPassword(c.level);
        EXPECT_TRUE(stored.View().starts_with("pbkdf2-sha256$100000$")) << stored;
        EXPECT_EQ(stored.Find(c.password.c_str()), -1);
        EXPECT_TRUE(Check(c.word, c.password.c_str()));
        // Flips the case of the first character: "Op" becomes "op", and the run of e then starts
        // with "E". The casts to unsigned char are needed because toupper and tolower are
        // undefined for negative char values.
        std::string other = c.password;
        other[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(other[0])) == other[0]
                                         ? std::tolower(static_cast<unsigned char>(other[0]))
                                         : std::toupper(static_cast<unsigned char>(other[0])));
        // '~' has no other case, so for the observer the text is still the right password and must
        // not be expected to fail.
        if (other != c.password) {
            EXPECT_FALSE(Check(c.word, other.c_str()));
        }
        EXPECT_FALSE(Check(c.word, ""));
        EXPECT_TRUE(m_config.GetPassword(c.level).IsEmpty());  // a hash cannot be read back
        EXPECT_TRUE(m_config.HasPassword(c.level));
    }
    ASSERT_EQ(m_config.Save(), 1);
    Reopen();
    for (const Case& c : cases)
        EXPECT_TRUE(Check(c.word, c.password.c_str())) << c.level;
    for (const std::string& text : debug.Texts())
        for (const Case& c : cases)
            EXPECT_EQ(text.find(c.password), std::string::npos);

    // The same password twice gives two different stored texts (a new salt each time).
    ASSERT_EQ(m_config.SetPassword("operator", "same"), 1);
    const CString first = m_config.GetStoredPassword("operator");
    ASSERT_EQ(m_config.SetPassword("operator", "same"), 1);
    EXPECT_NE(m_config.GetStoredPassword("operator"), first);

    EXPECT_EQ(m_config.SetPassword("Operator", "x"), 0);  // names are expected in lower case
    EXPECT_EQ(m_config.SetPassword("guest", "x"), 0);
    EXPECT_EQ(m_config.SetPassword("", "x"), 0);
    // One character over the limit is refused; the observer case above shows that exactly
    // kMaxPasswordLength is accepted.
    EXPECT_EQ(m_config.SetPassword("operator", std::string(kMaxPasswordLength + 1, 'x').c_str()), 0);
    // Setting an empty password removes the old one: the level is open again to the empty text,
    // and HasPassword says no.
    ASSERT_EQ(m_config.SetPassword("operator", ""), 1);
    EXPECT_TRUE(Check(kAccessOperator, ""));
    EXPECT_FALSE(m_config.HasPassword("operator"));

    // A service level given to SetPasswordForLevel ends up on the administrator, which is where
    // the new password is then accepted.
    ASSERT_EQ(m_config.SetPasswordForLevel(kAccessService, "Admin2"), 1);
    EXPECT_TRUE(Check(kAccessAdministrator, "Admin2"));
    EXPECT_EQ(m_config.SetPasswordForLevel(0x07000000, "x"), 0);
}

TEST_F(AccessLevelTest, EncipheredPasswordsOfOldFilesAreReadAndConvertedAtTheNextSave)
{
    struct Case {
        const char* level;
        DWORD word;
        std::string password;
    } cases[] = {
        {"operator", kAccessOperator, "Secret1"},
        {"expert", kAccessExpert, std::string(60, 'z')},
        {"administrator", kAccessAdministrator, " !~{}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // The old form takes four hex digits for each character, so "Secret1" with its 7
        // characters gives 28. The first and the last digit of each group are F, which leaves only
        // the two inner ones to vary.
        const CString stored = HexEncode(EncipherPassword(c.word, c.password.c_str()));
        ASSERT_EQ(stored.GetLength(), static_cast<int>(c.password.size() * 4));
        for (int i = 0; i < stored.GetLength(); i += 4) {
            EXPECT_EQ(stored.GetAt(i), 'F');
            EXPECT_EQ(stored.GetAt(i + 3), 'F');
        }
        // Puts the old form into the store as it stands. Until the next save it can still be read
        // back as plain text, unlike a hash, and it already serves for checking.
        ASSERT_EQ(m_config.SetStoredPassword(c.level, stored), 1);
        EXPECT_EQ(m_config.GetPassword(c.level), c.password.c_str());
        EXPECT_TRUE(Check(c.word, c.password.c_str()));
        EXPECT_FALSE(Check(c.word, (c.password + "x").c_str()));
    }
    // The save turns the old form into a hash, so after the reload the stored text must be a hash
    // while the same passwords are still accepted.
    ASSERT_EQ(m_config.Save(), 1);
    Reopen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_TRUE(IsPasswordHash(m_config.GetStoredPassword(c.level)));
        EXPECT_TRUE(Check(c.word, c.password.c_str()));
    }
    EXPECT_EQ(m_config.SetStoredPassword("nobody", "FFFF"), 0);
}

TEST_F(AccessLevelTest, ServiceLevelsUseTheFixedAndTheDailyPassword)
{
    const SYSTEMTIME noon = LocalNoon(2024, 5, 13);
    // The daily password depends on the date. With the clock held, the password computed here and
    // the one CheckPassword expects belong to the same day, even when the test runs across
    // midnight.
    auto fixedTime = platform::ScopedFixedTime::FromLocal(noon);
    const CString daily = MakeDailyServicePassword(kBuiltInDailyPasswordWord, noon);
    ASSERT_EQ(daily.GetLength(), 8);
    CString upper = daily;
    upper.MakeUpper();
    // A copy, because MakeLower changes the string in place.
    CString builtIn = kBuiltInServicePassword;

    EXPECT_TRUE(Check(kAccessServiceFixed, builtIn.MakeLower()));  // without regard to case
    EXPECT_FALSE(Check(kAccessServiceFixed, daily));

    // kAccessService admits both passwords, and the level word tells afterwards which one was
    // given: the daily one leaves it alone, the built-in one turns it into kAccessServiceFixed. A
    // refused password leaves it alone too.
    struct Case {
        CString password;
        bool admitted;
        DWORD levelAfter;
    } cases[] = {
        {daily, true, kAccessService},
        {upper, true, kAccessService},
        {CString(kBuiltInServicePassword), true, kAccessServiceFixed},
        {"wrong", false, kAccessService},
        {"", false, kAccessService},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password);
        // Set anew for each case, since the built-in password's case changes it.
        DWORD level = kAccessService;
        EXPECT_EQ(m_config.CheckPassword(level, c.password), c.admitted);
        EXPECT_EQ(level, c.levelAfter);
    }

    fixedTime.Set(fixedTime.Now() + std::chrono::hours(24));  // the next day: another password
    EXPECT_FALSE(Check(kAccessService, daily));
    EXPECT_NE(MakeDailyServicePassword(kBuiltInDailyPasswordWord, LocalNoon(2024, 5, 14)), daily);

    // Both move to settings; the defaults are the built-in ones.
    ASSERT_EQ(m_config.SetServicePassword("NewService9"), 1);
    ASSERT_EQ(m_config.SetDailyPasswordWord("OtherWord"), 1);
    EXPECT_TRUE(IsPasswordHash(m_config.GetString(kServiceSection, kServicePasswordEntry, "")));
    EXPECT_FALSE(Check(kAccessServiceFixed, kBuiltInServicePassword));
    // Case is ignored here too, although only a hash is stored. That works only if the text is
    // brought to one case both before hashing and before checking.
    EXPECT_TRUE(Check(kAccessServiceFixed, "NEWSERVICE9"));
    // The held clock stands at 14 May by now, so the password for the new word has to be made for
    // that day and not for noon of the 13th.
    const CString otherDaily = MakeDailyServicePassword("OtherWord", LocalNoon(2024, 5, 14));
    EXPECT_TRUE(Check(kAccessService, otherDaily));
    // Unlike the user levels, where an empty password clears the entry, the service password and
    // the daily word cannot be emptied.
    EXPECT_EQ(m_config.SetServicePassword(""), 0);
    EXPECT_EQ(m_config.SetDailyPasswordWord(""), 0);

    // A plain service password written by hand is accepted and hashed at the next save.
    ASSERT_EQ(m_config.SetString(kServiceSection, kServicePasswordEntry, "HandMade1"), 1);
    EXPECT_TRUE(Check(kAccessServiceFixed, "handmade1"));
    ASSERT_EQ(m_config.Save(), 1);
    Reopen();
    EXPECT_TRUE(IsPasswordHash(m_config.GetString(kServiceSection, kServicePasswordEntry, "")));
    EXPECT_TRUE(Check(kAccessServiceFixed, "HANDMADE1"));
}

TEST_F(AccessLevelTest, StartLevelTexts)
{
    // The first character switches the password at start, the second is the level or S for NC:
    // "12" means password on and level 2, "0S" means NC on and level 3. Any other second character
    // keeps the caller's level, brought into 0 to 3, so 7 becomes 3 and -2 becomes 0. An empty
    // text switches the password on. With no entry the password is off and the level 3, while the
    // NC flag stays as the caller set it.
    struct Case {
        const char* text;  // nullptr: no entry
        bool ncIn;
        bool passwordIn;
        int levelIn;
        bool ncOut;
        bool passwordOut;
        int levelOut;
    } cases[] = {
        {"12", false, false, 0, false, true, 2},     {"0S", false, false, 1, true, false, 3},
        {"0x", false, false, 7, false, false, 3},    {"0x", false, false, -2, false, false, 0},
        {"", false, false, 2, false, true, 2},       {"03", true, true, 0, false, false, 3},
        {nullptr, false, false, 3, false, false, 3}, {nullptr, true, true, 1, true, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(none)");
        if (c.text != nullptr) {
            ASSERT_EQ(m_config.SetStartLevelText(c.text), 1);
        } else {
            // A missing entry reads differently from an empty one, so these cases need a file
            // without the entry, not an empty text. The store stays on that file until the Reopen
            // after the loop.
            m_config.Close();
            ASSERT_EQ(m_config.OpenFile((m_install.Dir() / "none.xdb").c_str()), 1);
        }
        bool nc = c.ncIn;
        bool password = c.passwordIn;
        int level = c.levelIn;
        EXPECT_EQ(m_config.GetStartLevel(nc, password, level), 1);
        EXPECT_EQ(nc, c.ncOut);
        EXPECT_EQ(password, c.passwordOut);
        EXPECT_EQ(level, c.levelOut);
    }
    Reopen();
    // With NC on, the password flag and the level are not written: true and 1 still give "0S".
    // With NC off they become the two characters, so true and 2 give "12".
    ASSERT_EQ(m_config.SetStartLevel(true, true, 1), 1);
    EXPECT_EQ(m_config.GetString("system_4700\\pwd", "value", ""), "0S");
    ASSERT_EQ(m_config.SetStartLevel(false, true, 2), 1);
    EXPECT_EQ(m_config.GetString("system_4700\\pwd", "value", ""), "12");
    EXPECT_EQ(m_config.SetStartLevel(false, false, 4), 0);
}

TEST_F(AccessLevelTest, NcMappingGrantsOnlyUserLevels)
{
    // The digits run backwards, from entry 7 down to entry 2: in "001123" the leading 0 goes to
    // entry 7 and the final 3 to entry 2. A short text leaves the lower entries untouched, so
    // "0011" fills only 7 to 4, and a seventh digit is ignored. Entries 0 and 1 are never set.
    struct Case {
        const char* text;
        int expected[8];  // -1: left as it was
    } cases[] = {
        {"001123", {-1, -1, 3, 2, 1, 1, 0, 0}},
        {"0011", {-1, -1, -1, -1, 1, 1, 0, 0}},
        {"363961", {-1, -1, 1, 0, 0, 3, 0, 3}},  // digits beyond 3 grant observer, not more
        {"3333339", {-1, -1, 3, 3, 3, 3, 3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(m_config.SetStartRightsText(c.text), 1);
        int table[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
        EXPECT_EQ(m_config.GetStartRightsTable(table, 8), 1);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(table[i], c.expected[i]) << i;
    }
    // Written in the same backward order, entries 7 to 2 give 2, 1, 0, 1, 2, 3. Entries 0 and 1
    // have no digit, which is why the comparison below starts at 2.
    int table[8] = {0, 0, 3, 2, 1, 0, 1, 2};
    ASSERT_EQ(m_config.SetStartRightsTable(table, 8), 1);
    EXPECT_EQ(m_config.GetString("System_4700\\PWD", "S", ""), "210123");
    int back[8] = {};
    ASSERT_EQ(m_config.GetStartRightsTable(back, 8), 1);
    for (int i = 2; i < 8; ++i)
        EXPECT_EQ(back[i], table[i]) << i;
    EXPECT_EQ(m_config.GetStartRightsTable(back, 7), 0);
    // Writing is stricter than reading: a level of 4 is refused here, whereas a digit beyond 3 in
    // the text is read as 0.
    table[5] = 4;
    EXPECT_EQ(m_config.SetStartRightsTable(table, 8), 0);
    ASSERT_EQ(m_config.SetStartRightsText(""), 1);
    EXPECT_EQ(m_config.GetStartRightsTable(back, 8), 0);
}

TEST(AccessLevelKeyTest, KeyStringsAndHexHelpers)
{
    CLevelKeyMap keys;
    BuildUserLevelKeyMap(keys);
    ASSERT_EQ(keys.size(), 4u);
    // Collects the names in the order the map yields them, so the comparison below checks its
    // sorting as well as its content.
    std::string order;
    for (const auto& [name, key] : keys) {
        order += name.GetString() + std::string(",");
        EXPECT_EQ(key.GetLength(), kLevelKeyLength) << name;
        for (int i = 0; i < key.GetLength(); ++i)
            EXPECT_TRUE(std::isprint(static_cast<unsigned char>(key.GetAt(i)))) << name;
    }
    EXPECT_EQ(order, "administrator,expert,observer,operator,");
    // Only the four user levels have a key; for a service level the lookup gives an empty string.
    EXPECT_TRUE(GetLevelKey(keys, kAccessServiceFixed).IsEmpty());
    EXPECT_EQ(GetLevelKey(keys, kAccessExpert), keys["expert"]);
    CString key;
    EXPECT_TRUE(FindLevelKey(keys, "ADMINISTRATOR", key));
    EXPECT_FALSE(FindLevelKey(keys, "guest", key));

    EXPECT_EQ(HexDigit(11), 'B');
    EXPECT_EQ(HexPairToByte('F', '3'), 0xF3);
    EXPECT_EQ(HexEncode(std::string("\x01\xAB", 2)), "01AB");
    EXPECT_EQ(HexDecode("41420043"), "AB");  // ends at the first zero byte
    EXPECT_EQ(DecipherPassword(kAccessOperator, EncipherPassword(kAccessOperator, "pw")), "pw");
    EXPECT_FALSE(VerifyPasswordHash("pbkdf2-sha256$1$00$00", "x"));  // too few iterations to trust
    EXPECT_FALSE(VerifyPasswordHash("pbkdf2-sha256$100000$zz$00", "x"));
    EXPECT_FALSE(VerifyPasswordHash("FFFF", "x"));
}

// The start password and the NC mapping of a file that holds them in an empty-element tag, as a
// person or a tool writes it ("<PWD value="13"/>"): read at the program's start after the store
// was brought up to its defaults, which keep them, and the levels' passwords set below it.
TEST(AccessLevelFileTest, StartLevelWrittenAsAnEmptyElementTagIsRead)
{
    kvtest::TestInstallation install;
    // ncLevel7 is the first digit of S: "123961" gives 1 and "023961" gives 0. Where S is missing,
    // the 3 has to come from a default, because the table is zeroed before it is read.
    struct Case {
        const char* name;
        const char* pwd;
        bool passwordAtStart;
        int level;
        int ncLevel7;
    } cases[] = {
        {"tag", "<PWD value=\"13\" S=\"123961\"/>", true, 3, 1},
        {"tag without the mapping", "<PWD value=\"12\"/>", true, 2, 3},
        {"tag after an element, below a document type declaration", "<DLL></DLL><PWD value=\"11\" S=\"023961\"/>", true,
         1, 0},
        {"element", "<PWD value=\"13\" S=\"123961\"></PWD>", true, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's name decides whether the declaration is written, so renaming that case would
        // silently drop it from the file.
        const std::string doctype =
            std::string(c.name).find("document type") != std::string::npos ? "<!DOCTYPE Korvel>\r\n" : "";
        ASSERT_TRUE(kvtest::WriteFile(install.Xdb(), "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" +
                                                         doctype + "<Korvel><System_4700>" + c.pwd +
                                                         "</System_4700></Korvel>"));
        CString error;
        ASSERT_EQ(AddMissingConfigurationDefaults(install.Xdb().c_str(), &error), 1) << error;
        CVQXMLConfig config;
        ASSERT_EQ(config.Open(), 1) << config.GetErrorText();
        // The three values start as the opposite of what is expected or at 0, a level no case
        // expects, so the checks fail if GetStartLevel leaves one unwritten.
        bool ncMode = true;
        bool passwordAtStart = false;
        int level = 0;
        config.GetStartLevel(ncMode, passwordAtStart, level);
        EXPECT_FALSE(ncMode);
        EXPECT_EQ(passwordAtStart, c.passwordAtStart);
        EXPECT_EQ(level, c.level);
        int table[8] = {};
        ASSERT_EQ(config.GetStartRightsTable(table, 8), 1);
        EXPECT_EQ(table[7], c.ncLevel7);

        // A password of a level goes below it and is checked after a reload.
        ASSERT_EQ(config.SetPassword("operator", "Secret1"), 1);
        ASSERT_EQ(config.Save(), 1) << config.GetErrorText();
        // A second store object reads the file anew, so its answers come from what was saved and
        // not from the state of config.
        CVQXMLConfig again;
        ASSERT_EQ(again.Open(), 1) << again.GetErrorText();
        DWORD word = kAccessOperator;
        EXPECT_TRUE(again.CheckPassword(word, "Secret1"));
        word = kAccessOperator;
        EXPECT_FALSE(again.CheckPassword(word, ""));
        // Reset so that the level must be read again; it has to survive the password that was
        // saved below the same element.
        passwordAtStart = false;
        level = 0;
        again.GetStartLevel(ncMode, passwordAtStart, level);
        EXPECT_EQ(level, c.level);
    }
}
