// The values a container passes and asks for by identifier, through IDispatch: SetStringValue's
// language codes and fallback language (which language the control goes on to select, seen in
// SelectLanguage's log line and in the language library), and the value methods' answers.
#include "TarvosTestSupport.h"

#include "platform/com/Bstr.h"
#include "vqdll/lexicon/Lexicon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The tests call the methods by these dispatch identifiers and not by name, so they must match the
// control's numbering.
constexpr DISPID kSetStringValue = 26;
constexpr DISPID kGetValueString = 36;
constexpr DISPID kSetValueString = 37;
constexpr DISPID kGetValueLong = 38;
constexpr DISPID kSetValueLong = 39;
constexpr DISPID kGetValueDouble = 40;
constexpr DISPID kSetValueDouble = 41;

// Start of the log line up to the language name; TakeSelections cuts the name out behind it.
constexpr char kSelectLine[] = "SelectLanguage(lpszLanguageName=";

// The current language belongs to the language library and not to the control, so each test saves
// it and selects it again at the end. Otherwise a test that ends in another language would change
// the texts the next one sees.
class ContainerValuesTest : public kvtest::TarvosTest {
protected:
    void SetUp() override
    {
        kvtest::TarvosTest::SetUp();
        m_language = GetCurrentLanguage().GetString();
    }
    void TearDown() override
    {
        ::SelectLanguage(m_language.c_str());
        kvtest::TarvosTest::TearDown();
    }

    // SetStringValue (valueID, text, &retVal) through IDispatch; its result must be 0.
    void SetStringValue(LONG valueID, const char* text, LONG& retVal)
    {
        // The by-reference argument points at the caller's variable, so the control writes
        // straight into retVal. A value that comes back unchanged shows that the control left it
        // alone.
        VARIANT reference;
        VariantInit(&reference);
        reference.vt = VT_I4 | VT_BYREF;
        reference.plVal = &retVal;
        VARIANT argument = kvtest::TextArgument(text);
        VARIANT result;
        const HRESULT hr = kvtest::InvokeMember(m_control.Dispatch(), kSetStringValue,
                                                {kvtest::LongArgument(valueID), argument, reference}, &result);
        // Freed before the assertion, which returns from the function when it fails.
        VariantClear(&argument);
        ASSERT_EQ(hr, S_OK);
        EXPECT_EQ(result.vt, VT_I4);
        EXPECT_EQ(result.lVal, 0);
    }
    // The language names the control asked SelectLanguage for since the last call.
    std::vector<std::string> TakeSelections()
    {
        // Reads the log and not the current language, so that selecting the language already in
        // use counts too. "SelectLanguage(lpszLanguageName=Deutsch) called" gives "Deutsch"; lines
        // without the prefix are skipped.
        std::vector<std::string> names;
        for (const std::string& text : m_log.Texts()) {
            const size_t at = text.find(kSelectLine);
            if (at == std::string::npos)
                continue;
            // sizeof counts the terminating zero, hence the - 1.
            const size_t begin = at + sizeof kSelectLine - 1;
            names.push_back(text.substr(begin, text.find(") called", begin) - begin));
        }
        // Emptied so that the next call returns only later selections; log lines a test still
        // wants to check must be looked at before this.
        m_log.Clear();
        return names;
    }

    kvtest::ControlHolder m_control;
    std::string m_language;
};

using Names = std::vector<std::string>;

TEST_F(ContainerValuesTest, LanguageCodesSelectTheirLanguageOthersTheFallback)
{
    struct Row {
        LONG valueID;
        const char* text;
        Names selected;
        LONG retVal;  // afterwards; the caller's 7 when left
    };
    // Codes match exactly: "DE" and "de " fall back just as an unknown code does, and Spanish is
    // "sp", not "es". No fallback has been set here, so it is English. Identifiers 2 and 3 set
    // retVal to 1 without selecting; the others leave the 7.
    const Row rows[] = {
        {0, "de", {"Deutsch"}, 0},
        {0, "fr", {"Francais"}, 0},
        {0, "it", {"Italiano"}, 0},
        {0, "cz", {"Cesky"}, 0},
        {0, "sp", {"Espanol"}, 0},
        {0, "pt", {"Português"}, 0},
        {0, "hu", {"Magyar"}, 0},
        {0, "tr", {"Türkçe"}, 0},
        {0, "ro", {"Româna"}, 0},
        {0, "se", {"Svenska"}, 0},
        // Not a code of the table: the fallback language.
        {0, "es", {"English"}, 0},
        {0, "en", {"English"}, 0},
        {0, "DE", {"English"}, 0},
        {0, "de ", {"English"}, 0},
        {0, "", {"English"}, 0},
        // Identifiers that select nothing.
        {2, "de", {}, 1},
        {3, "xx", {}, 1},
        {4, "de", {}, 7},
        {-1, "de", {}, 7},
        {99, "sp", {}, 7},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.valueID << " \"" << row.text << "\"");
        // Drops what the control logged before this row, so that only this call's selections are
        // compared.
        m_log.Clear();
        LONG retVal = 7;
        SetStringValue(row.valueID, row.text, retVal);
        EXPECT_EQ(retVal, row.retVal);
        EXPECT_EQ(TakeSelections(), row.selected);
    }
}

TEST_F(ContainerValuesTest, TheFallbackLanguageIsSetByCodeAndSelectsNothing)
{
    // The fallback stays in the control between calls: identifier 1 stores it, and identifier 0
    // uses it once its own code is unknown. So "fr" under 1 followed by "xx" under 0 selects
    // Francais.
    LONG retVal = 7;
    SetStringValue(1, "fr", retVal);
    EXPECT_EQ(retVal, 0);
    EXPECT_EQ(TakeSelections(), Names{});
    SetStringValue(0, "xx", retVal);
    EXPECT_EQ(TakeSelections(), Names{"Francais"});

    // An unknown code makes it English again.
    SetStringValue(1, "xx", retVal);
    // "es" is no code either, so it shows which fallback is now stored.
    SetStringValue(0, "es", retVal);
    EXPECT_EQ(TakeSelections(), Names{"English"});

    // The selection is the control's real one: the language library loads the language.
    ASSERT_EQ(::SelectLanguage("English"), 1);
    // Starting from English makes both halves visible: storing "de" leaves the language as it is,
    // and only the unknown code "yy" then switches to Deutsch.
    SetStringValue(1, "de", retVal);
    EXPECT_EQ(GetCurrentLanguage(), "English");
    SetStringValue(0, "yy", retVal);
    EXPECT_EQ(GetCurrentLanguage(), "Deutsch");
    SetStringValue(1, "xx", retVal);
    SetStringValue(0, "yy", retVal);
    EXPECT_EQ(GetCurrentLanguage(), "English");
}

TEST_F(ContainerValuesTest, SetStringValueLogsItsCallAndResult)
{
    LONG retVal = 7;
    SetStringValue(2, "sp", retVal);
    // The logged retVal is the 7 passed in, so the line is written before the control changes it.
    // The returned 0 is separate from retVal, which identifier 2 sets to 1.
    EXPECT_TRUE(Logged("SetStringValue(valueID=2, stringValue=sp, retVal=7) called"));
    EXPECT_TRUE(Logged("SetStringValue() returns: 0 ["));
}

TEST_F(ContainerValuesTest, GetValueStringNamesTheCtrlFolderAndItsIcons)
{
    const std::string ctrl = kvtest::SharedInstallation().Root() + "/ctrl";
    struct Row {
        LONG valueID;
        std::string text;
        LONG result;
    };
    // Only 0 and 1 name a folder. Any other identifier tried here returns 1 and replaces "old"
    // with an empty text, so the caller never keeps its old value.
    const Row rows[] = {{0, ctrl, 0}, {1, ctrl + "/icons", 0}, {2, "", 1}, {-1, "", 1}, {37, "", 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.valueID);
        // The caller's text is replaced by a new one that the caller frees.
        BSTR text = platform::BstrFromUtf8("old");
        VARIANT reference;
        VariantInit(&reference);
        reference.vt = VT_BSTR | VT_BYREF;
        reference.pbstrVal = &text;
        VARIANT result;
        VariantInit(&result);
        ASSERT_EQ(kvtest::InvokeMember(m_control.Dispatch(), kGetValueString,
                                       {kvtest::LongArgument(row.valueID), reference}, &result),
                  S_OK);
        EXPECT_EQ(result.lVal, row.result);
        // BstrToUtf8 alone might not tell a null from an empty text; an unknown identifier too
        // must hand back an allocated string.
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(platform::BstrToUtf8(text), row.text);
        SysFreeString(text);
    }
}

TEST_F(ContainerValuesTest, TheOtherValueMethodsKnowNoIdentifier)
{
    IDispatch* dispatch = m_control.Dispatch();
    for (const LONG valueID : {0, 1, 2, -1}) {
        SCOPED_TRACE(valueID);
        VARIANT result;
        VariantInit(&result);

        // The start values 42 and 4.2 are not zero, so the checks show that the getters clear the
        // caller's variable even though they return 1.
        LONG number = 42;
        VARIANT numberReference;
        VariantInit(&numberReference);
        numberReference.vt = VT_I4 | VT_BYREF;
        numberReference.plVal = &number;
        ASSERT_EQ(
            kvtest::InvokeMember(dispatch, kGetValueLong, {kvtest::LongArgument(valueID), numberReference}, &result),
            S_OK);
        EXPECT_EQ(result.lVal, 1);
        EXPECT_EQ(number, 0);

        DOUBLE real = 4.2;
        VARIANT realReference;
        VariantInit(&realReference);
        realReference.vt = VT_R8 | VT_BYREF;
        realReference.pdblVal = &real;
        ASSERT_EQ(
            kvtest::InvokeMember(dispatch, kGetValueDouble, {kvtest::LongArgument(valueID), realReference}, &result),
            S_OK);
        EXPECT_EQ(result.lVal, 1);
        EXPECT_EQ(real, 0.0);

        VARIANT text = kvtest::TextArgument("de");
        const HRESULT hr =
            kvtest::InvokeMember(dispatch, kSetValueString, {kvtest::LongArgument(valueID), text}, &result);
        // As in SetStringValue, the text is freed before an assertion can leave the test; the
        // numeric arguments own nothing and need no clearing.
        VariantClear(&text);
        ASSERT_EQ(hr, S_OK);
        EXPECT_EQ(result.lVal, 1);
        VARIANT realArgument;
        VariantInit(&realArgument);
        realArgument.vt = VT_R8;
        realArgument.dblVal = 1.5;
        ASSERT_EQ(
            kvtest::InvokeMember(dispatch, kSetValueDouble, {kvtest::LongArgument(valueID), realArgument}, &result),
            S_OK);
        EXPECT_EQ(result.lVal, 1);
        ASSERT_EQ(kvtest::InvokeMember(dispatch, kSetValueLong,
                                       {kvtest::LongArgument(valueID), kvtest::LongArgument(5)}, &result),
                  S_OK);
        EXPECT_EQ(result.lVal, 1);
    }
    // -1 is the last identifier of the loop, so this line also shows that the loop's last round
    // reached the control.
    EXPECT_TRUE(Logged("SetValueString(valueID=-1, lpszValue=de) called"));
    EXPECT_TRUE(Logged("GetValueDouble() returns: 1 ["));
    // Has to come after the two log checks, because TakeSelections clears the log. It covers all
    // four rounds: "de" would have selected Deutsch had SetValueString treated it as
    // SetStringValue does under identifier 0.
    EXPECT_EQ(TakeSelections(), Names{}) << "SetValueString takes no language code";
}

}  // namespace
