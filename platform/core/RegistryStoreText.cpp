#include "platform/core/internal/RegistryStoreText.h"

#include "platform/core/Registry.h"

#include <cstdio>
#include <string_view>
#include <vector>

namespace platform::registry {

namespace {

constexpr std::string_view kHeader = "REGEDIT4";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr size_t kHexBytesPerLine = 25;  // keeps hex lines under 80 columns

std::string_view TrimBlanks(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads a hex number of 1..maxDigits digits from the whole text.
bool ParseHexNumber(std::string_view text, size_t maxDigits, DWORD& number)
{
    if (text.empty() || text.size() > maxDigits)
        return false;
    number = 0;
    for (char c : text) {
        const int digit = HexDigit(c);
        if (digit < 0)
            return false;
        number = (number << 4) | static_cast<DWORD>(digit);
    }
    return true;
}

class Parser {
public:
    explicit Parser(const std::string& text)
    {
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            std::string_view line(text.data() + start, end - start);
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            m_lines.push_back(line);
            start = end + 1;
        }
        if (!m_lines.empty() && m_lines[0].substr(0, kUtf8Bom.size()) == kUtf8Bom)
            m_lines[0].remove_prefix(kUtf8Bom.size());
    }

    ParseResult Run()
    {
        ParseResult result;
        auto tree = MakeEmptyTree();
        KeyNode* current = nullptr;
        bool headerSeen = false;
        for (m_index = 0; m_index < m_lines.size(); ++m_index) {
            const std::string_view line = TrimBlanks(m_lines[m_index]);
            if (line.empty() || line.front() == ';')
                continue;
            if (!headerSeen) {
                if (line != kHeader)
                    return Fail("the file does not start with \"REGEDIT4\"");
                headerSeen = true;
                continue;
            }
            if (line.front() == '[') {
                current = ParseKeyLine(line, *tree);
                if (!current)
                    return TakeError();
            } else if (line.front() == '"' || line.front() == '@') {
                if (!current)
                    return Fail("a value before the first key");
                if (!ParseValueLine(line, *current))
                    return TakeError();
            } else {
                return Fail("a line that is neither a key, a value nor a comment");
            }
        }
        result.tree = std::move(tree);
        return result;
    }

private:
    ParseResult Fail(std::string what)
    {
        SetError(std::move(what));
        return TakeError();
    }

    void SetError(std::string what)
    {
        m_errorLine = m_index + 1;
        m_error = std::move(what);
    }

    ParseResult TakeError()
    {
        ParseResult result;
        result.errorLine = m_errorLine;
        result.error = m_error;
        return result;
    }

    KeyNode* ParseKeyLine(std::string_view line, KeyNode& tree)
    {
        if (line.back() != ']') {
            SetError("a key line without its closing ']'");
            return nullptr;
        }
        const std::string_view path = line.substr(1, line.size() - 2);
        if (!path.empty() && path.front() == '-') {
            SetError("deleting keys ([-...]) has no meaning in the registry file");
            return nullptr;
        }
        KeyNode* node = &tree;
        size_t start = 0;
        bool first = true;
        while (start <= path.size()) {
            size_t end = path.find('\\', start);
            if (end == std::string_view::npos)
                end = path.size();
            const std::string_view name = path.substr(start, end - start);
            if (name.empty()) {
                SetError("an empty key name in \"" + std::string(path) + "\"");
                return nullptr;
            }
            if (first && RootIndex(name) < 0) {
                SetError("\"" + std::string(name) + "\" is not a root key");
                return nullptr;
            }
            node = first ? node->FindSubkey(name) : &node->AddSubkey(name);
            first = false;
            start = end + 1;
        }
        return node;
    }

    // A quoted text from `at` (which is at the opening quote); `at` ends after the closing one.
    bool ParseQuoted(std::string_view line, size_t& at, std::string& text)
    {
        ++at;
        while (at < line.size()) {
            const char c = line[at++];
            if (c == '"')
                return true;
            if (c != '\\') {
                text.push_back(c);
                continue;
            }
            if (at >= line.size())
                break;
            const char escaped = line[at++];
            switch (escaped) {
            case '\\': text.push_back('\\'); break;
            case '"': text.push_back('"'); break;
            case 'n': text.push_back('\n'); break;
            case 'r': text.push_back('\r'); break;
            default:
                SetError(std::string("an unknown escape \"\\") + escaped + "\" in a text");
                return false;
            }
        }
        SetError("a text without its closing quote");
        return false;
    }

    // "xx,xx,..." possibly continued on following lines after a trailing '\'.
    bool ParseHexList(std::string_view rest, std::vector<BYTE>& bytes)
    {
        std::string list(TrimBlanks(rest));
        while (!list.empty() && list.back() == '\\') {
            list.pop_back();
            if (m_index + 1 >= m_lines.size()) {
                SetError("a hex list that continues past the end of the file");
                return false;
            }
            ++m_index;
            list += TrimBlanks(m_lines[m_index]);
        }
        size_t start = 0;
        const std::string_view all(list);
        if (TrimBlanks(all).empty())
            return true;
        while (start <= all.size()) {
            size_t end = all.find(',', start);
            if (end == std::string_view::npos)
                end = all.size();
            const std::string_view item = TrimBlanks(all.substr(start, end - start));
            DWORD byte = 0;
            if (!ParseHexNumber(item, 2, byte)) {
                SetError("\"" + std::string(item) + "\" is not a hex byte");
                return false;
            }
            bytes.push_back(static_cast<BYTE>(byte));
            start = end + 1;
        }
        return true;
    }

    bool ParseValueLine(std::string_view line, KeyNode& key)
    {
        Value value;
        size_t at = 0;
        if (line.front() == '@') {
            at = 1;
        } else if (!ParseQuoted(line, at, value.name)) {
            return false;
        }
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
            ++at;
        if (at >= line.size() || line[at] != '=') {
            SetError("'=' expected after the value name");
            return false;
        }
        const std::string_view data = TrimBlanks(line.substr(at + 1));
        if (data.empty()) {
            SetError("a value without data");
            return false;
        }
        if (data.front() == '"') {
            std::string text;
            size_t end = 0;
            if (!ParseQuoted(data, end, text))
                return false;
            if (!TrimBlanks(data.substr(end)).empty()) {
                SetError("text after the closing quote");
                return false;
            }
            value.type = REG_SZ;
            value.data.assign(text.begin(), text.end());
            value.data.push_back(0);
        } else if (data.substr(0, 6) == "dword:") {
            DWORD number = 0;
            if (!ParseHexNumber(data.substr(6), 8, number)) {
                SetError("\"" + std::string(data) + "\" is not a dword");
                return false;
            }
            value.type = REG_DWORD;
            for (int i = 0; i < 4; ++i)
                value.data.push_back(static_cast<BYTE>(number >> (8 * i)));
        } else if (data.substr(0, 4) == "hex:") {
            value.type = REG_BINARY;
            if (!ParseHexList(data.substr(4), value.data))
                return false;
        } else if (data.substr(0, 4) == "hex(") {
            const size_t close = data.find("):");
            DWORD type = 0;
            if (close == std::string_view::npos || !ParseHexNumber(data.substr(4, close - 4), 8, type)) {
                SetError("a malformed \"hex(type):\"");
                return false;
            }
            value.type = type;
            if (!ParseHexList(data.substr(close + 2), value.data))
                return false;
        } else if (data == "-") {
            SetError("deleting values (=-) has no meaning in the registry file");
            return false;
        } else {
            SetError("unknown value data \"" + std::string(data.substr(0, 40)) + "\"");
            return false;
        }
        // A value given twice: the later line wins, as when the file is imported.
        if (Value* existing = key.FindValue(value.name)) {
            existing->type = value.type;
            existing->data = std::move(value.data);
        } else {
            key.values.push_back(std::move(value));
        }
        return true;
    }

    std::vector<std::string_view> m_lines;
    size_t m_index = 0;
    size_t m_errorLine = 0;
    std::string m_error;
};

void AppendQuoted(std::string& out, std::string_view text)
{
    out.push_back('"');
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out.push_back(c);
        }
    }
    out.push_back('"');
}

// REG_SZ data that reads back the same from a quoted text: one NUL, at the end.
bool IsPlainText(const Value& value)
{
    if (value.type != REG_SZ || value.data.empty() || value.data.back() != 0)
        return false;
    for (size_t i = 0; i + 1 < value.data.size(); ++i) {
        if (value.data[i] == 0)
            return false;
    }
    return true;
}

void AppendValue(std::string& out, const Value& value)
{
    if (value.name.empty())
        out.push_back('@');
    else
        AppendQuoted(out, value.name);
    out.push_back('=');
    if (IsPlainText(value)) {
        AppendQuoted(out, std::string_view(reinterpret_cast<const char*>(value.data.data()), value.data.size() - 1));
    } else if (value.type == REG_DWORD && value.data.size() == 4) {
        const DWORD number = value.data[0] | (value.data[1] << 8) | (value.data[2] << 16) |
                             (static_cast<DWORD>(value.data[3]) << 24);
        char text[16];
        std::snprintf(text, sizeof text, "dword:%08x", number);
        out += text;
    } else {
        char prefix[24];
        if (value.type == REG_BINARY)
            std::snprintf(prefix, sizeof prefix, "hex:");
        else
            std::snprintf(prefix, sizeof prefix, "hex(%x):", value.type);
        out += prefix;
        for (size_t i = 0; i < value.data.size(); ++i) {
            char byte[4];
            std::snprintf(byte, sizeof byte, "%02x", value.data[i]);
            out += byte;
            if (i + 1 < value.data.size()) {
                out.push_back(',');
                if ((i + 1) % kHexBytesPerLine == 0)
                    out += "\\\n  ";
            }
        }
    }
    out.push_back('\n');
}

void AppendKey(std::string& out, const KeyNode& key, const std::string& path, bool isRoot)
{
    if (!isRoot || !key.values.empty()) {
        out += "[" + path + "]\n";
        for (const Value& value : key.values)
            AppendValue(out, value);
        out.push_back('\n');
    }
    for (const auto& [folded, child] : key.subkeys)
        AppendKey(out, *child, path + "\\" + child->name, false);
}

}  // namespace

ParseResult ParseRegistryText(const std::string& text)
{
    return Parser(text).Run();
}

std::string FormatRegistryText(const KeyNode& tree)
{
    std::string out(kHeader);
    out += "\n\n";
    for (const char* rootName : kRootNames) {
        if (const KeyNode* root = tree.FindSubkey(rootName))
            AppendKey(out, *root, rootName, true);
    }
    return out;
}

}  // namespace platform::registry
