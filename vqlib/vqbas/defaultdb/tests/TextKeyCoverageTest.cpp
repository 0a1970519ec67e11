// Every text key that the control (vqapp/tarvos with its modules), the control-center program
// (vqapp/cockpit), the page plug-ins (vqdlm) and their GUI libraries (vqlib/vqgui) name has a German
// and an English text in the compiled-in language texts.
//
// The keys are collected from the sources themselves: a key is a string literal in upper case, or
// an upper-case prefix with "_" followed by mixed case ("ENV_UpperLimit", "PB_SET_Name_TEXT"),
//  - among the arguments of a call that takes a text key: GetText, GetGagingText (gauging texts),
//    the program's SetMenuKey, the data pages' InitCpuLoad, the calibration exchange's Ask
//    (a gauging text), and the pages' own wrappers around GetText (kTextKeyCalls);
//  - or an element of a braced table (the soft-key menu tables, the dialogs' key tables, the
//    arrays of keys that dialogs, menus and pages hand to GetText).
// A table row that marks its caption as a gauging text (GagingText::kGaging, the control menu's
// trailing "true") names a gauging key; a row marked as a literal caption names none. The tables
// of a file that looks texts up only in the gauging texts name gauging keys. Icon names ("IDI...")
// and help topics ("D_050") are not keys; the few tables of other upper-case names are listed below.
#include "platform/testing/TestTree.h"
#include "vqlib/vqbas/defaultdb/DefaultDatabases.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Calls whose string arguments are text keys, with the database they are looked up in; a page's
// own wrapper (mostly a local lambda) counts only in the files whose path begins with `scope`.
struct TextKeyCall {
    const char* name;
    bool gaging;
    const char* scope;
};
constexpr TextKeyCall kTextKeyCalls[] = {
    {"GetText", false, ""},
    {"GetGagingText", true, ""},
    {"SetMenuKey", false, ""},
    {"InitCpuLoad", false, ""},
    {"Ask", true, ""},
    // The captions of the grid rows of the AE and hydro balancer settings pages and of the Harrier
    // module dialog, plain and numbered ("<text> 3").
    {"caption", false, "vqdlm/m_ae/emitbasic/AEModuleViews.cpp"},
    {"numbered", false, "vqdlm/m_ae/emitbasic/AEModuleViews.cpp"},
    {"label", false, "vqdlm/m_duz/hydrobal/HBAModuleViews.cpp"},
    {"numbered", false, "vqdlm/m_duz/hydrobal/HBAModuleViews.cpp"},
    {"numbered", false, "vqdlm/m_harrier/harrier/ModuleSettingsDlg.cpp"},
    // The items of the grinding-disk tree.
    {"add", false, "vqdlm/m_da/acqview2/DemoDataTree.cpp"},
    {"text", false, "vqdlm/m_da/acqview2/DemoDataTree.cpp"},
    {"date", false, "vqdlm/m_da/acqview2/DemoDataTree.cpp"},
    // The heading of a Harrier parameter tree.
    {"CParamTree", false, "vqlib/vqgui/harriersetconfiguration/"},
    {"CChannelTree", false, "vqlib/vqgui/harriersetconfiguration/"},
    // The pre-balancing page's plane labels and plane messages.
    {"PlaneLabel", false, "vqdlm/m_zuv/trimpage/"},
    {"PlanesNotChangedText", false, "vqdlm/m_zuv/trimpage/"},
    // The caption line of the gauging measurement screen.
    {"ShowCaption", true, "vqdlm/m_gaging/measureview/"},
};

// Upper-case literals in braced lists that are not text keys: module type names, the gauging
// module's language codes, the data export's literal channel names, an argument of the
// calibration program, the AE module's sensor inputs and voltage unit (shown as they stand), the
// crash channel's letter on the AE time graph; the help topics' file name prefixes and the
// program's INI sections and keys.
const std::set<std::string> kTextKeyNonKeys = {
    "ZUV",   "DUZ", "ZAZ", "DA", "Q5", "TMP", "TEMP", "UNKNOWN", "HARRIER", "PALOMIR", "VUVERI",  // module types
    "AE",    "DE",  "US",  "FR", "IT", "CZ",  "ES",                                               // language codes
    "U",     "P1",  "P2",  "P3", "P4",  // channel names of the data export
    "NOCOM",                            // an argument of the calibration program
    "S1",    "S2",  "S3",  "S4",        // the AE sensor inputs, a choice list shown literally
    "V",                                // the unit of the AE voltage amplification
    "C",                                // the crash channel's label beside "1".."4" and "U" on the time graph
};
const char* const kTextKeyNonKeyFiles[] = {"vqapp/tarvos/HelpTopics.cpp", "vqapp/cockpit/ProgramSettings.cpp"};
// Files whose tables name gauging keys although the file itself looks nothing up: the kinds of view
// of the gauging screen layout, which the layout editor hands to GetGagingText.
const char* const kTextKeyGagingTableFiles[] = {"vqdlm/m_gaging/screenlayout/ScreenLayoutBlock.cpp"};

enum class TextKeyDb { kCenter, kGaging, kNone };

void PrintTo(TextKeyDb db, std::ostream* os)
{
    *os << (db == TextKeyDb::kCenter ? "center" : db == TextKeyDb::kGaging ? "gauging" : "none");
}

struct TextKeyUse {
    std::string key;
    TextKeyDb db;
    std::string where;
};

// A help topic of the settings pages' dynamic help: "D_" and digits, or a default topic "_D" and digits.
bool TextKeyHelpTopic(const std::string& text)
{
    const bool prefix = text.compare(0, 2, "D_") == 0 || text.compare(0, 2, "_D") == 0;
    return text.size() > 2 && prefix && text.find_first_not_of("0123456789", 2) == std::string::npos;
}

bool TextKeyShape(const std::string& text)
{
    bool letter = false;
    bool lower = false;
    for (const char c : text) {
        if (c >= 'A' && c <= 'Z')
            letter = true;
        else if (c >= 'a' && c <= 'z')
            lower = true;
        else if (!(c >= '0' && c <= '9') && c != '_')
            return false;
    }
    // Mixed case only after an upper-case prefix and "_" ("ENV_UpperLimit").
    const size_t prefixEnd = text.find('_');
    if (lower && (prefixEnd == std::string::npos || prefixEnd == 0 ||
                  text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 0) < prefixEnd))
        return false;
    return letter && text.compare(0, 3, "IDI") != 0 && !TextKeyHelpTopic(text);
}

bool TextKeyIdentChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// The text of a source file with its comments blanked (line breaks kept).
std::string TextKeyStripComments(const std::string& source)
{
    std::string code = source;
    for (size_t i = 0; i < code.size(); ++i) {
        if (code[i] == '"' || code[i] == '\'') {
            const char quote = code[i];
            for (++i; i < code.size() && code[i] != quote; ++i)
                i += code[i] == '\\' ? 1 : 0;
        } else if (code.compare(i, 2, "//") == 0) {
            for (; i < code.size() && code[i] != '\n'; ++i)
                code[i] = ' ';
        } else if (code.compare(i, 2, "/*") == 0) {
            const size_t end = code.find("*/", i + 2);
            const size_t stop = end == std::string::npos ? code.size() : end + 2;
            for (; i < stop; ++i)
                code[i] = code[i] == '\n' ? '\n' : ' ';
            --i;
        }
    }
    return code;
}

// One open bracket: '(' with the name of the called function, or '{' as an initializer or a block.
struct TextKeyBracket {
    char kind;
    std::string callee;
    bool initializer;
    size_t open;  // position of the bracket
};

// The database of a key in a table row (the row opens at `open`, the key's closing quote is at
// `literalEnd`): the row's own marker, else the file's table database `tableDb`.
TextKeyDb TextKeyRowDb(const std::string& code, size_t open, size_t literalEnd, TextKeyDb tableDb)
{
    int depth = 0;
    size_t close = open;
    for (; close < code.size(); ++close) {
        depth += code[close] == '{' ? 1 : code[close] == '}' ? -1 : 0;
        if (depth == 0)
            break;
    }
    const std::string row = code.substr(open, close - open + 1);
    if (row.find("GagingText::kLiteral") != std::string::npos || row.find("T::kIcon") != std::string::npos)
        return TextKeyDb::kNone;
    if (row.find("GagingText::kGaging") != std::string::npos)
        return TextKeyDb::kGaging;
    // The control menu's row {menu, key, code, "CAPTION", true}: the caption's gauging flag.
    const size_t flag = row.find_first_not_of(" \n", literalEnd - open + 1);
    if (flag != std::string::npos && row[flag] == ',') {
        const size_t word = row.find_first_not_of(" \n", flag + 1);
        const size_t after = word == std::string::npos ? word : row.find_first_not_of(" \n", word + 4);
        if (after != std::string::npos && row.compare(word, 4, "true") == 0 && row[after] == '}')
            return TextKeyDb::kGaging;
    }
    return tableDb;
}

// Whether `code` calls a function of that name.
bool TextKeyCalls(const std::string& code, const std::string& name)
{
    for (size_t at = code.find(name); at != std::string::npos; at = code.find(name, at + 1)) {
        const size_t after = code.find_first_not_of(" \n", at + name.size());
        if ((at == 0 || !TextKeyIdentChar(code[at - 1])) && after != std::string::npos && code[after] == '(')
            return true;
    }
    return false;
}

void TextKeyCollect(const std::string& file, const std::string& source, std::vector<TextKeyUse>& uses)
{
    const std::string code = TextKeyStripComments(source);
    // A file that looks texts up only in the gauging texts hands its tables' keys to GetGagingText.
    bool gagingTables = TextKeyCalls(code, "GetGagingText") && !TextKeyCalls(code, "GetText");
    for (const char* listed : kTextKeyGagingTableFiles)
        gagingTables = gagingTables || file == listed;
    const TextKeyDb tableDb = gagingTables ? TextKeyDb::kGaging : TextKeyDb::kCenter;
    std::vector<TextKeyBracket> stack;
    int line = 1;
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        line += c == '\n' ? 1 : 0;
        if (c == '\'') {
            for (++i; i < code.size() && code[i] != '\''; ++i)
                i += code[i] == '\\' ? 1 : 0;
        } else if (c == '"') {
            const size_t start = i + 1;
            for (++i; i < code.size() && code[i] != '"'; ++i)
                i += code[i] == '\\' ? 1 : 0;
            const std::string text = code.substr(start, i - start);
            if (!TextKeyShape(text) || stack.empty())
                continue;
            const TextKeyBracket& inner = stack.back();
            TextKeyDb db = TextKeyDb::kNone;
            if (inner.kind == '(') {
                for (const TextKeyCall& call : kTextKeyCalls) {
                    if (inner.callee == call.name && file.compare(0, std::strlen(call.scope), call.scope) == 0)
                        db = call.gaging ? TextKeyDb::kGaging : TextKeyDb::kCenter;
                }
            } else if (inner.initializer && kTextKeyNonKeys.count(text) == 0) {
                db = TextKeyRowDb(code, inner.open, i, tableDb);
            }
            if (db != TextKeyDb::kNone)
                uses.push_back({text, db, file + ":" + std::to_string(line)});
        } else if (c == '(' || c == '{') {
            size_t p = i;
            while (p > 0 && std::isspace(static_cast<unsigned char>(code[p - 1])) != 0)
                --p;
            size_t nameStart = p;
            while (nameStart > 0 && TextKeyIdentChar(code[nameStart - 1]))
                --nameStart;
            const char before = p > 0 ? code[p - 1] : ';';
            TextKeyBracket bracket{c, code.substr(nameStart, p - nameStart), false, i};
            if (c == '{') {
                // A braced list follows "=", ",", "{", "(" or "return", or is the range of a for.
                const bool rangeFor = before == ':' && !stack.empty() && stack.back().kind == '(';
                bracket.initializer = before == '=' || before == ',' || before == '{' || before == '(' || rangeFor ||
                                      bracket.callee == "return";
            }
            stack.push_back(bracket);
        } else if ((c == ')' || c == '}') && !stack.empty()) {
            stack.pop_back();
        }
    }
}

std::vector<TextKeyUse> TextKeyUsesOfSources()
{
    namespace fs = std::filesystem;
    std::vector<TextKeyUse> uses;
    const fs::path root = kvtest::ThisTestTree().source;
    for (const char* folder : {"vqapp/tarvos", "vqapp/cockpit", "vqdlm", "vqlib/vqgui"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string relative = fs::relative(entry.path(), root).generic_string();
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h") ||
                relative.find("/tests/") != std::string::npos || relative.find("/bench/") != std::string::npos)
                continue;
            bool skipped = false;
            for (const char* file : kTextKeyNonKeyFiles)
                skipped = skipped || relative == file;
            if (skipped)
                continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            TextKeyCollect(relative, text.str(), uses);
        }
    }
    return uses;
}

// ID -> "has a German and an English text" for one database of the compiled-in texts.
std::map<std::string, bool> TextKeyTexts(const char* title)
{
    std::map<std::string, bool> texts;
    for (const CLanguageTextTable& table : GetDefaultLanguageTexts()) {
        if (table.title != title)
            continue;
        size_t german = 0;
        size_t english = 0;
        for (size_t c = 0; c < table.columns.size(); ++c) {
            german = table.columns[c] == "Deutsch" ? c : german;
            english = table.columns[c] == "English" ? c : english;
        }
        for (const auto& row : table.rows)
            texts[row[0]] = german != 0 && english != 0 && !row[german].empty() && !row[english].empty();
    }
    return texts;
}

TEST(TextKeyCoverage, TheCollectorFindsKeysOfCallsAndTablesButNotOfOtherCalls)
{
    using Found = std::map<std::string, TextKeyDb>;
    constexpr TextKeyDb C = TextKeyDb::kCenter;
    constexpr TextKeyDb G = TextKeyDb::kGaging;
    struct Case {
        const char* file;
        std::string source;
        Found expected;
    };
    const Case cases[] = {
        {"x.cpp",
         "// GetText(\"IN_COMMENT\")\n"
         "const Row kRows[] = {{0, 1, \"TABLE_KEY\"}, {2, \"IDI_UP\"}, {3, \"GAUGE\", true},\n"
         "                     {4, \"FLAGGED\", true, false}, {5, \"ENV_UpperLimit\", \"D_050\"},\n"
         "                     {6, \"Mixed_Case\", \"_D001\"}};\n"
         "const GagingKeyRow kG[] = {{0, GagingText::kGaging, \"G_KEY\"}, "
         "{1, GagingText::kLiteral, \"S1\"}, {2, \"ZUV\"}};\n"
         "void F() {\n"
         "    SetDlgItemText(1, GetText(on ? \"ON_KEY\" : \"OFF_KEY\"));\n"
         "    ::MessageBox(h, GetGagingText(\"ASKED\"), \"TITLE\", 0);\n"
         "    ReadText(\"RS232\", \"PORT\");\n"
         "    if (x) { y = \"NOT_A_KEY\"; }\n"
         "    for (const char* k : {\"LOOP_KEY\"}) Use(k);\n"
         "    CString text(\"S\");\n"
         "}\n",
         {{"TABLE_KEY", C},
          {"GAUGE", G},
          {"G_KEY", G},
          {"ON_KEY", C},
          {"OFF_KEY", C},
          {"ASKED", G},
          {"LOOP_KEY", C},
          {"FLAGGED", C},
          {"ENV_UpperLimit", C}}},
        // A page's wrapper in its own file; the tables of a file that looks up only gauging texts.
        {"vqdlm/m_da/acqview2/DemoDataTree.cpp", "void F() { text(m_pItem, \"TREE_ITEM\"); }\n", {{"TREE_ITEM", C}}},
        {"vqdlm/m_gaging/gaging/Tabs.cpp",
         "const char* const kKeys[] = {\"TAB_KEY\"};\n"
         "void F() { Insert(GetGagingText(kKeys[0])); }\n",
         {{"TAB_KEY", G}}},
        {"vqdlm/m_gaging/gaging/Mixed.cpp",
         "const char* const kKeys[] = {\"TAB_KEY\"};\n"
         "void F() { Insert(GetGagingText(kKeys[0]) + ::GetText(\"ERROR\")); }\n",
         {{"TAB_KEY", C}, {"ERROR", C}}},
    };
    for (const Case& test : cases) {
        std::vector<TextKeyUse> uses;
        TextKeyCollect(test.file, test.source, uses);
        Found found;
        for (const TextKeyUse& use : uses)
            found[use.key] = use.db;
        EXPECT_EQ(found, test.expected) << test.file;
    }
}

TEST(TextKeyCoverage, EveryKeyOfTheControlTheProgramAndThePagesHasAGermanAndAnEnglishText)
{
    ASSERT_TRUE(std::filesystem::is_directory(kvtest::ThisTestTree().source / "vqapp/tarvos"));
    const std::vector<TextKeyUse> uses = TextKeyUsesOfSources();
    bool mainMenuSeen = false;
    for (const TextKeyUse& use : uses)
        mainMenuSeen =
            mainMenuSeen || (use.key == "MODULE_MODE" && use.where.find("MenuTable.cpp") != std::string::npos);
    ASSERT_TRUE(mainMenuSeen) << "the control's menu table was not read";
    const std::map<std::string, bool> center = TextKeyTexts("LanguageSetCenter");
    const std::map<std::string, bool> gaging = TextKeyTexts("LanguageSetGaging");
    std::set<std::string> reported;
    for (const TextKeyUse& use : uses) {
        const bool gauged = use.db == TextKeyDb::kGaging;
        const std::map<std::string, bool>& texts = gauged ? gaging : center;
        const auto found = texts.find(use.key);
        if (found != texts.end() && found->second)
            continue;
        if (reported.insert((gauged ? "G:" : "C:") + use.key).second)
            ADD_FAILURE() << (gauged ? "[LanguageSetGaging] " : "[LanguageSetCenter] ") << use.key << " (" << use.where
                          << ")" << (found == texts.end() ? " has no row" : " lacks a text");
    }
}

}  // namespace
