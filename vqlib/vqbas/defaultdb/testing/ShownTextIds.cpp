/*
 * The constructor fills three sets: IDs and texts from the compiled-in tables, and keys from a
 * small scanner that walks the source files character by character. IsId weighs a string against
 * these sets, and IdsAmong filters a list through it. ReadShownTexts stands apart and turns a
 * record file into such a list.
 */
#include "vqlib/vqbas/defaultdb/testing/ShownTextIds.h"

#include "platform/testing/TestTree.h"
#include "vqlib/vqbas/defaultdb/DefaultDatabases.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

bool ShownIdCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// "NAME_2": upper-case letters, digits and underscores, beginning with a letter.
bool ShownIdShape(const std::string& text)
{
    if (text.empty() || text[0] < 'A' || text[0] > 'Z')
        return false;
    for (const char c : text) {
        if (!ShownIdCharacter(c))
            return false;
    }
    return true;
}

// The calls whose literal argument is a text key.
bool ShownIdKeyCall(const std::string& code, size_t quote)
{
    size_t p = quote;
    // Walks back from the opening quote, so only a literal directly after the parenthesis counts:
    // GetText( "OK") matches, the second argument of a call does not.
    while (p > 0 && (code[p - 1] == ' ' || code[p - 1] == '\n'))
        --p;
    if (p == 0 || code[p - 1] != '(')
        return false;
    --p;
    for (const char* name : {"GetText", "GetGagingText", "SetMenuKey"}) {
        const size_t length = std::char_traits<char>::length(name);
        if (p >= length && code.compare(p - length, length, name) == 0)
            return true;
    }
    return false;
}

void ShownIdCollect(const std::string& code, std::set<std::string>& keys)
{
    for (size_t i = 0; i < code.size(); ++i) {
        if (code[i] == '/' && i + 1 < code.size() && code[i + 1] == '/') {
            // Leaves i on the line break, which the loop then steps over; a comment on the last
            // line ends the scan.
            i = code.find('\n', i);  // a comment names no key
            if (i == std::string::npos)
                return;
        } else if (code[i] == '\'') {
            // Character literals are skipped whole, since a quote character inside one would
            // otherwise open a string and shift all that follow.
            for (++i; i < code.size() && code[i] != '\''; ++i)
                i += code[i] == '\\' ? 1 : 0;
        } else if (code[i] == '"') {
            const size_t start = i + 1;
            for (++i; i < code.size() && code[i] != '"'; ++i)
                i += code[i] == '\\' ? 1 : 0;
            const std::string text = code.substr(start, i - start);
            // An underscore is enough by itself; a plain word such as "OK" needs the key call,
            // whose check starts at the opening quote, start - 1.
            if (ShownIdShape(text) && (text.find('_') != std::string::npos || ShownIdKeyCall(code, start - 1)))
                keys.insert(text);
        }
    }
}

}  // namespace

CShownTextIds::CShownTextIds()
{
    for (const CLanguageTextTable& table : GetDefaultLanguageTexts()) {
        for (const std::vector<std::string>& row : table.rows) {
            m_textIds.insert(row[0]);
            for (size_t c = 1; c < row.size(); ++c)
                m_texts.insert(row[c]);
        }
    }
    namespace fs = std::filesystem;
    const fs::path root = kvtest::ThisTestTree().source;
    for (const char* folder : {"vqapp", "vqdlm", "vqdll", "vqlib"}) {
        std::error_code error;
        // With the error code, a folder that cannot be opened ends its own loop instead of
        // throwing.
        for (fs::recursive_directory_iterator it(root / folder, error), end; !error && it != end; it.increment(error)) {
            const std::string path = it->path().generic_string();
            const std::string extension = it->path().extension().string();
            if (!it->is_regular_file() || (extension != ".cpp" && extension != ".h") ||
                path.find("/tests/") != std::string::npos || path.find("/bench/") != std::string::npos)
                continue;
            std::ifstream in(it->path());
            std::stringstream text;
            text << in.rdbuf();
            ShownIdCollect(text.str(), m_codeKeys);
        }
    }
}

bool CShownTextIds::IsId(const std::string& text) const
{
    // Being a text in some language outweighs being an ID, so such a word is never reported.
    return (m_textIds.count(text) != 0 || m_codeKeys.count(text) != 0) && m_texts.count(text) == 0;
}

std::vector<std::string> CShownTextIds::IdsAmong(const std::vector<std::string>& shown) const
{
    // The set drops duplicates and makes the result sorted, not in the order shown.
    std::set<std::string> ids;
    for (const std::string& text : shown) {
        if (IsId(text))
            ids.insert(text);
    }
    return {ids.begin(), ids.end()};
}

std::vector<std::string> ReadShownTexts(const std::string& path)
{
    std::vector<std::string> texts;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::string text;
        for (size_t i = 0; i < line.size(); ++i) {
            // Escapes are undone in pairs from the left, so \\n gives a backslash and an n, not a
            // line break. A lone backslash at the end of the line stays.
            if (line[i] != '\\' || i + 1 == line.size()) {
                text += line[i];
                continue;
            }
            const char escaped = line[++i];
            text += escaped == 'n' ? '\n' : escaped == 'r' ? '\r' : escaped == 't' ? '\t' : escaped;
        }
        texts.push_back(text);
    }
    return texts;
}
