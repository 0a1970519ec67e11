/*
 * Converts between the registry's key tree and its text form, in memory and without touching a
 * file. Reading goes through a Parser that takes the text in one pass, creates keys as their
 * section lines name them, and files values under the section being read; the first error ends the
 * run and no tree is returned. Writing walks the tree root by root and appends sections to one
 * string, giving up once it passes the caller's size limit. The two directions must be changed
 * together, since the escapes, the implied NUL of texts, the byte order of dwords and the hex
 * continuation lines have to match on both sides.
 */
#include "platform/core/internal/RegistryStoreText.h"

#include "platform/core/FileSystem.h"
#include "platform/core/Registry.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::registry {

namespace {

// The parser compares the first line that is neither blank nor a comment with this, and the
// formatter starts its output with the same constant.
constexpr std::string_view kHeader = "REGEDIT4";
// Skipped at the start of a text when reading; the formatter does not write it.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// A continuation line is 2 blanks, 25 times 3 characters and a backslash, 78 in all. The first
// line also carries the name and prefix and can be longer.
constexpr size_t kHexBytesPerLine = 25;  // keeps hex lines under 80 columns

// The result is a view into the caller's text, empty when there are only blanks. Just spaces and
// tabs count, so a carriage return has to be removed before.
std::string_view TrimBlanks(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Takes both letter cases, and gives -1 for other characters so that callers can test for a
// negative result.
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
    // The length limit keeps the shifts below from losing bits: 8 digits just fill a DWORD.
    // Refusing an empty text is what makes a stray comma in a hex list an error.
    if (text.empty() || text.size() > maxDigits)
        return false;
    number = 0;
    for (char c : text) {
        const int digit = HexDigit(c);
        if (digit < 0)
            return false;
        // For "1f" the number is 1 after the first digit, then 1 * 16 + 15 = 31.
        number = (number << 4) | static_cast<DWORD>(digit);
    }
    return true;
}

// Where each value of one key sits among the key's values, by case-folded name, while the
// file is read: a value named again later in the file is found without scanning the key's
// values, and no value costs an allocation of its own (open addressing over positions).
class ValueIndex {
public:
    // The position among `values` of the value named like `name`, and false; when there is
    // none, values.size() (where the caller appends it) and true.
    std::pair<size_t, bool> Place(const std::vector<Value>& values, std::string_view name)
    {
        // Growing before the search leaves at least half of the slots free, so the loop below
        // always meets a free slot and ends. The first call goes from 0 to 8 slots; with 4 names
        // in use, (4 + 1) * 2 = 10 exceeds 8 and the table doubles to 16.
        if ((m_used + 1) * 2 > m_slots.size())
            Grow();
        const uint32_t hash = FoldedHash(name);
        const size_t mask = m_slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = m_slots[i];
            if (slot.position == 0) {
                // The slot already points at the place behind the last value. The caller must
                // append the value before the next call, or a later comparison would read past the
                // end of `values`.
                slot = Slot{hash, static_cast<uint32_t>(values.size() + 1)};
                ++m_used;
                return {values.size(), true};
            }
            // The stored hash spares most name comparisons, but different names can share a hash,
            // so the names decide.
            if (slot.hash == hash && NamesEqualNoCase(values[slot.position - 1].name, name))
                return {slot.position - 1, false};
        }
    }

private:
    struct Slot {
        uint32_t hash = 0;
        uint32_t position = 0;  // in the key's values, plus one; 0: the slot is free
    };

    // Doubles the table and files the used slots again by their stored hash, so the names are not
    // needed. The size must stay a power of two because the mask replaces a division.
    void Grow()
    {
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(old.empty() ? 8 : old.size() * 2, Slot{});
        const size_t mask = m_slots.size() - 1;
        for (const Slot& slot : old) {
            if (slot.position == 0)
                continue;
            size_t i = slot.hash & mask;
            while (m_slots[i].position != 0)
                i = (i + 1) & mask;
            // No comparison is needed here: the old slots stand for different names, so the first
            // free slot will do.
            m_slots[i] = slot;
        }
    }

    // FNV-1a of the case-folded name: names that NamesEqualNoCase calls equal hash alike.
    static uint32_t FoldedHash(std::string_view name)
    {
        // Plain ASCII names are folded character by character in the loop below, which avoids
        // allocating a string; the others go through FoldNameCase first.
        const bool ascii =
            std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        const std::string folded = ascii ? std::string() : FoldNameCase(name);
        uint32_t hash = 2166136261u;
        for (char c : ascii ? name : std::string_view(folded)) {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
            hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        }
        return hash;
    }

    std::vector<Slot> m_slots;  // a power of two in size, at most half used
    size_t m_used = 0;
};

// Reads the text line by line, in one pass.
class Parser {
public:
    explicit Parser(std::string_view text) : m_text(text)
    {
        // Without this step the mark would be part of the first line, which would then differ from
        // the header.
        if (m_text.substr(0, kUtf8Bom.size()) == kUtf8Bom)
            m_next = kUtf8Bom.size();
    }

    // Tells lines apart by their first character after trimming. The helpers record an error and
    // return null or false, and TakeError turns that into the result.
    ParseResult Run()
    {
        ParseResult result;
        auto tree = MakeEmptyTree();
        // Stays null until the first key line, which is how a value without a section is noticed.
        KeyNode* current = nullptr;
        bool headerSeen = false;
        std::string_view rawLine;
        while (NextLine(rawLine)) {
            const std::string_view line = TrimBlanks(rawLine);
            // This comes before the header check, so blank lines and comments may stand above the
            // header. A text with nothing else in it gives an empty tree.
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
                // The index belongs to the node, not to the section. When a key's section appears
                // again later, its earlier values are still found and replaced. The pointer
                // survives later insertions because unordered_map does not move its elements.
                m_currentIndex = &m_valueIndex[current];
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
    // The next line without its line break (LF or CR LF); false at the end of the text.
    bool NextLine(std::string_view& line)
    {
        if (m_next >= m_text.size())
            return false;
        size_t end = m_text.find('\n', m_next);
        if (end == std::string_view::npos)
            end = m_text.size();
        line = m_text.substr(m_next, end - m_next);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Without a final line break this ends one past the text's size, which the check at the
        // top covers with >=. A final line break does not produce an extra empty line.
        m_next = end + 1;
        // Counted here, so the lines a hex list reads for itself are included and later errors
        // still name the right line.
        ++m_lineNumber;
        return true;
    }

    ParseResult Fail(std::string what)
    {
        SetError(std::move(what));
        return TakeError();
    }

    // Records the line read last; for a hex list on several lines that is its last line read, not
    // the one with the value's name.
    void SetError(std::string what)
    {
        m_errorLine = m_lineNumber;
        m_error = std::move(what);
    }

    // Leaves the tree null, which is how callers recognize a failure.
    ParseResult TakeError()
    {
        ParseResult result;
        result.errorLine = m_errorLine;
        result.error = m_error;
        return result;
    }

    KeyNode* ParseKeyLine(std::string_view line, KeyNode& tree)
    {
        // The caller passes a trimmed line that starts with '['. A lone "[" fails here, so the
        // line has at least two characters when 2 is subtracted from its size below.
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
        size_t depth = 0;  // names below the root
        // With <= the loop also visits the empty name after a trailing '\\' and the one in "[]",
        // and both are refused.
        while (start <= path.size()) {
            size_t end = path.find('\\', start);
            if (end == std::string_view::npos)
                end = path.size();
            const std::string_view name = path.substr(start, end - start);
            if (name.empty()) {
                SetError("an empty key name in \"" + std::string(path) + "\"");
                return nullptr;
            }
            // Roots are looked up below, not created, so the empty tree must already hold each one
            // that RootIndex accepts.
            if (first && RootIndex(name) < 0) {
                SetError("\"" + std::string(name) + "\" is not a root key");
                return nullptr;
            }
            // The root itself is not counted: a path of a root and two names has depth 2.
            if (!first && ++depth > kMaxKeyDepth) {
                SetError("a key more than " + std::to_string(kMaxKeyDepth) + " levels deep");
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
        // Appends to `text` and undoes just the four escapes that AppendQuoted writes. An escape
        // added there must be added here too, or the text could not be read back.
        ++at;
        while (at < line.size()) {
            const char c = line[at++];
            if (c == '"')
                return true;
            if (c != '\\') {
                text.push_back(c);
                continue;
            }
            // A backslash at the end of the line has nothing to escape and is reported as a
            // missing closing quote.
            if (at >= line.size())
                break;
            const char escaped = line[at++];
            switch (escaped) {
            case '\\':
                text.push_back('\\');
                break;
            case '"':
                text.push_back('"');
                break;
            case 'n':
                text.push_back('\n');
                break;
            case 'r':
                text.push_back('\r');
                break;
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
        std::string_view all = TrimBlanks(rest);
        std::string joined;  // of a list on several lines
        if (!all.empty() && all.back() == '\\') {
            joined = all;
            // Each round drops the backslash and adds the next line without its blanks, so "01,\\"
            // and "  02" become "01,02". The pieces are not adjacent in the text, hence the string
            // of their own.
            while (!joined.empty() && joined.back() == '\\') {
                joined.pop_back();
                std::string_view next;
                if (!NextLine(next)) {
                    SetError("a hex list that continues past the end of the file");
                    return false;
                }
                joined += TrimBlanks(next);
            }
            all = joined;
        }
        size_t start = 0;
        // An empty list is valid and stands for a value with no bytes.
        if (TrimBlanks(all).empty())
            return true;
        // A trailing comma leaves an empty last item, which ParseHexNumber refuses.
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

    // Handles one value, which may take up further lines when its hex list continues. The key is
    // changed only after the whole value has been parsed.
    bool ParseValueLine(std::string_view line, KeyNode& key)
    {
        Value value;
        size_t at = 0;
        // '@' leaves the name empty, which is the default value; a quoted empty name means the
        // same one.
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
            // The quoted form leaves out the closing NUL, but stored texts count it, so it is
            // added back.
            value.data.push_back(0);
        } else if (data.substr(0, 6) == "dword:") {
            DWORD number = 0;
            if (!ParseHexNumber(data.substr(6), 8, number)) {
                SetError("\"" + std::string(data) + "\" is not a dword");
                return false;
            }
            value.type = REG_DWORD;
            // Lowest byte first: dword:00000102 becomes the bytes 02 01 00 00. AppendValue puts
            // them together in the same order.
            for (int i = 0; i < 4; ++i)
                value.data.push_back(static_cast<BYTE>(number >> (8 * i)));
        } else if (data.substr(0, 4) == "hex:") {
            value.type = REG_BINARY;
            if (!ParseHexList(data.substr(4), value.data))
                return false;
        } else if (data.substr(0, 4) == "hex(") {
            // In "hex(b):01" the closing mark is at offset 5, so the type is the one digit from
            // offset 4, 11. Types without a name of their own are kept as numbers.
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
        const auto [position, added] = m_currentIndex->Place(key.values, value.name);
        // Place returned the current size as the position, so appending puts the value exactly
        // where the index says.
        if (added) {
            key.values.push_back(std::move(value));
        } else {
            // Only type and data are replaced. The value keeps its place in the enumeration order
            // and the spelling of its name from the first line.
            Value& existing = key.values[position];
            existing.type = value.type;
            existing.data = std::move(value.data);
        }
        return true;
    }

    // A view, not a copy: the text must outlive the parser.
    std::string_view m_text;
    size_t m_next = 0;        // offset of the next line
    size_t m_lineNumber = 0;  // 1-based, of the line read last
    std::unordered_map<const KeyNode*, ValueIndex> m_valueIndex;
    // Set together with the current key in Run, so it is valid whenever a value line is parsed.
    ValueIndex* m_currentIndex = nullptr;  // of the key of the section being read
    size_t m_errorLine = 0;
    std::string m_error;
};

// A raw line break would end the line when read back, and a raw quote would end the text, so these
// are escaped along with the backslash itself.
void AppendQuoted(std::string& out, std::string_view text)
{
    out.push_back('"');
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out.push_back(c);
        }
    }
    out.push_back('"');
}

// REG_SZ data that reads back the same from a quoted text: one NUL, at the end.
bool IsPlainText(const Value& value)
{
    // REG_SZ data that is empty or lacks its NUL must not be quoted, because reading would add a
    // NUL that was not there. It is written as hex(1) instead.
    if (value.type != REG_SZ || value.data.empty() || value.data.back() != 0)
        return false;
    for (size_t i = 0; i + 1 < value.data.size(); ++i) {
        if (value.data[i] == 0)
            return false;
    }
    return true;
}

// Appends the value's line; false when the text grew past maxBytes (a long hex list is given up
// line by line).
bool AppendValue(std::string& out, const Value& value, size_t maxBytes)
{
    if (value.name.empty())
        out.push_back('@');
    else
        AppendQuoted(out, value.name);
    out.push_back('=');
    if (IsPlainText(value)) {
        AppendQuoted(out, std::string_view(reinterpret_cast<const char*>(value.data.data()), value.data.size() - 1));
    } else if (value.type == REG_DWORD && value.data.size() == 4) {
        // The top byte is cast first because it would otherwise be shifted as a signed int, where
        // values from 0x80 up reach the sign bit.
        const DWORD number =
            value.data[0] | (value.data[1] << 8) | (value.data[2] << 16) | (static_cast<DWORD>(value.data[3]) << 24);
        char text[16];
        std::snprintf(text, sizeof text, "dword:%08x", number);
        out += text;
    } else {
        // The longest prefix, "hex(ffffffff):", has 14 characters and fits. REG_DWORD data that is
        // not 4 bytes long also comes here, as hex(4), and keeps its exact bytes.
        char prefix[24];
        if (value.type == REG_BINARY)
            std::snprintf(prefix, sizeof prefix, "hex:");
        else
            std::snprintf(prefix, sizeof prefix, "hex(%x):", value.type);
        out += prefix;
        static constexpr char kDigits[] = "0123456789abcdef";
        for (size_t i = 0; i < value.data.size(); ++i) {
            out.push_back(kDigits[value.data[i] >> 4]);
            out.push_back(kDigits[value.data[i] & 0xf]);
            // Nothing follows the last byte, since a trailing comma or backslash would not read
            // back. A value of exactly 25 bytes therefore stays on one line, and one of 26 breaks
            // after the 25th.
            if (i + 1 < value.data.size()) {
                out.push_back(',');
                if ((i + 1) % kHexBytesPerLine == 0) {
                    out += "\\\n  ";
                    if (out.size() > maxBytes)
                        return false;
                }
            }
        }
    }
    out.push_back('\n');
    return out.size() <= maxBytes;
}

bool AppendSection(std::string& out, const std::string& path, const KeyNode& key, size_t maxBytes)
{
    out += '[';
    out += path;
    out += "]\n";
    for (const Value& value : key.values) {
        if (!AppendValue(out, value, maxBytes))
            return false;
    }
    out.push_back('\n');
    return out.size() <= maxBytes;
}

// The sections of a root's subtree, depth first in the order of enumeration, without recursion.
bool AppendRoot(std::string& out, const KeyNode& root, size_t maxBytes)
{
    // One string serves as the path for the whole walk, cut back and extended as the walk moves
    // between keys.
    std::string path = root.name;
    // A root without values gets no section of its own, because the parser starts from a tree that
    // already has the roots.
    if (!root.values.empty() && !AppendSection(out, path, root, maxBytes))
        return false;
    struct Level {
        const KeyNode* node;
        std::map<std::string, std::unique_ptr<KeyNode>>::const_iterator next;  // next subkey to visit
        size_t pathSize;                                                       // of the node's path
    };
    // An explicit stack of levels, so a deep tree costs heap memory instead of call stack.
    std::vector<Level> levels{{&root, root.subkeys.begin(), path.size()}};
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next == level.node->subkeys.end()) {
            levels.pop_back();
            continue;
        }
        const KeyNode& key = *level.next->second;
        // Advanced before the child is pushed: push_back may move the levels, after which `level`
        // must not be used.
        ++level.next;
        // Drops what an earlier sibling's subtree left behind. After "Root\\A\\B", the next child
        // C of the root cuts the path to "Root" and makes it "Root\\C".
        path.resize(level.pathSize);
        path += '\\';
        path += key.name;
        // A key with subkeys and no values is implied by its subkeys' sections.
        if ((!key.values.empty() || key.subkeys.empty()) && !AppendSection(out, path, key, maxBytes))
            return false;
        levels.push_back(Level{&key, key.subkeys.begin(), path.size()});
    }
    return true;
}

}  // namespace

ParseResult ParseRegistryText(const std::string& text)
{
    return Parser(text).Run();
}

// Returns nothing when the text would exceed maxBytes, so a caller never gets a partial text to
// write.
std::optional<std::string> FormatRegistryText(const KeyNode& tree, size_t maxBytes)
{
    std::string out(kHeader);
    out += "\n\n";
    for (const char* rootName : kRootNames) {
        const KeyNode* root = tree.FindSubkey(rootName);
        if (root && !AppendRoot(out, *root, maxBytes))
            return std::nullopt;
    }
    // The sections check the size as they are added; this covers a tree that wrote none, where
    // only the header could be too long.
    if (out.size() > maxBytes)
        return std::nullopt;
    return out;
}

}  // namespace platform::registry
