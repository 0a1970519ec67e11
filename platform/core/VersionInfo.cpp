// Version resources of PE files, read with bounds checks, and language names.
#include "platform/core/VersionInfo.h"

#include "platform/core/FileSystem.h"
#include "platform/core/LastError.h"
#include "platform/core/Unicode.h"
#include "platform/core/internal/KernelObjectPosix.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr DWORD kVersionResourceType = 16;  // RT_VERSION
// Larger version resources do not occur; a larger size is a damaged file.
constexpr DWORD kVersionMaxResourceBytes = 1u << 20;
// Sizes a local array in VersionFindResource; sections past this number are not looked at.
constexpr size_t kVersionMaxSections = 96;
// Bounds the search of one directory, whose entry count comes from the file.
constexpr int kVersionMaxEntries = 4096;

// The file read at absolute offsets, every read checked against the file's length.
class VersionFileReader {
public:
    VersionFileReader(int fd, unsigned long long length) : m_fd(fd), m_length(length) {}

    bool Read(unsigned long long offset, void* buffer, size_t size) const
    {
        // Written as a subtraction because offset + size could wrap. With a length of 100 and an
        // offset of 90, 10 bytes pass and 11 are refused.
        if (offset > m_length || size > m_length - offset)
            return false;
        const ssize_t got = ::pread(m_fd, buffer, size, static_cast<off_t>(offset));
        // A short read counts as a failure, so after true the whole buffer is filled.
        return got >= 0 && static_cast<size_t>(got) == size;
    }
    bool Word(unsigned long long offset, WORD& value) const
    {
        unsigned char bytes[2];
        if (!Read(offset, bytes, 2))
            return false;
        // Put together from bytes because PE fields are little-endian, which keeps the result
        // independent of the machine.
        value = static_cast<WORD>(bytes[0] | bytes[1] << 8);
        return true;
    }
    bool Dword(unsigned long long offset, DWORD& value) const
    {
        unsigned char bytes[4];
        if (!Read(offset, bytes, 4))
            return false;
        value = static_cast<DWORD>(bytes[0]) | static_cast<DWORD>(bytes[1]) << 8 | static_cast<DWORD>(bytes[2]) << 16 |
                static_cast<DWORD>(bytes[3]) << 24;
        return true;
    }

private:
    // Borrowed: VersionReadResource owns and closes the descriptor, so a reader must not outlive
    // that call.
    int m_fd;
    unsigned long long m_length;
};

// Where one section lies in the loaded image (virtual) and in the file (raw). The two sizes can
// differ: the raw one may be padded, and the virtual one may include memory the file does not
// store.
struct VersionSection {
    DWORD virtualAddress = 0;
    DWORD virtualSize = 0;
    DWORD rawSize = 0;
    DWORD rawOffset = 0;
};

// The file offset of an address of the loaded image, through the section that holds it.
bool VersionRvaToOffset(const VersionSection* sections, size_t count, DWORD rva, DWORD size, unsigned long long& offset)
{
    for (size_t i = 0; i < count; ++i) {
        const VersionSection& section = sections[i];
        // The larger size decides which section an address belongs to; whether the bytes are
        // really in the file is tested separately below.
        const unsigned long long extent = std::max(section.virtualSize, section.rawSize);
        if (rva < section.virtualAddress || rva - section.virtualAddress >= extent)
            continue;
        const unsigned long long inSection = rva - section.virtualAddress;
        // With virtualAddress 0x5000, rawOffset 0x2000 and rawSize 0x200, address 0x5010 maps to
        // 0x2010. There 0x1F0 bytes fit and 0x1F1 are refused. The sum is 64 bits wide, so a huge
        // size cannot wrap.
        if (inSection + size > section.rawSize)
            return false;  // the data is not all stored in the file
        offset = section.rawOffset + inSection;
        return true;
    }
    return false;
}

// The entry of a resource directory at dirOffset (relative to the resource section's start):
// with wantedId the entry of that id, else the first entry. Returns the entry's data field.
bool VersionDirectoryEntry(const VersionFileReader& file, unsigned long long base, DWORD dirOffset, bool byId,
                           DWORD wantedId, DWORD& data)
{
    // A directory starts with a 16-byte header whose last two words count the named entries and
    // the id entries; the 8-byte entries follow, named ones first.
    WORD named = 0;
    WORD ids = 0;
    if (!file.Word(base + dirOffset + 12, named) || !file.Word(base + dirOffset + 14, ids))
        return false;
    const int count = std::min<int>(named + ids, kVersionMaxEntries);
    for (int i = 0; i < count; ++i) {
        const unsigned long long entry = base + dirOffset + 16 + 8ull * static_cast<unsigned>(i);
        DWORD name = 0;
        if (!file.Dword(entry, name) || !file.Dword(entry + 4, data))
            return false;
        // A set high bit marks an entry that has a name instead of an id, so it never matches
        // wantedId. data is meaningful only when this function returns true.
        if (!byId || ((name & 0x80000000u) == 0 && name == wantedId))
            return true;
    }
    return false;
}

// Finds the version resource; its file offset and size.
bool VersionFindResource(const VersionFileReader& file, unsigned long long& offset, DWORD& size)
{
    // The DOS header starts with "MZ" and holds the offset of the PE signature at 0x3C.
    char mz[2];
    DWORD peOffset = 0;
    if (!file.Read(0, mz, 2) || mz[0] != 'M' || mz[1] != 'Z' || !file.Dword(0x3C, peOffset))
        return false;
    char signature[4];
    if (!file.Read(peOffset, signature, 4) || std::memcmp(signature, "PE\0\0", 4) != 0)
        return false;
    // The 20-byte COFF header follows the 4-byte signature, and the optional header follows that.
    // Offsets are 64 bits wide so that sums with values from the file do not wrap.
    const unsigned long long coff = peOffset + 4ull;
    WORD sectionCount = 0;
    WORD optionalSize = 0;
    WORD magic = 0;
    if (!file.Word(coff + 2, sectionCount) || !file.Word(coff + 16, optionalSize))
        return false;
    const unsigned long long optional = coff + 20;
    if (!file.Word(optional, magic))
        return false;
    unsigned long long directoryCountAt = 0;
    // The directory count sits later in PE32+ because several fields there are 8 bytes instead of
    // 4.
    if (magic == 0x10B)
        directoryCountAt = 92;  // PE32
    else if (magic == 0x20B)
        directoryCountAt = 108;  // PE32+
    else
        return false;
    DWORD directoryCount = 0;
    // The resource table is the third data directory (index 2), so three must exist and also fit
    // the declared header size: 92 + 4 + 24 = 120 bytes for PE32.
    if (!file.Dword(optional + directoryCountAt, directoryCount) || directoryCount < 3 ||
        directoryCountAt + 4 + 3 * 8 > optionalSize)
        return false;
    DWORD resourceRva = 0;
    DWORD resourceSize = 0;
    // Skips the count and two 8-byte directories, which is optional + 112 for PE32 and optional +
    // 128 for PE32+.
    const unsigned long long resourceDirectory = optional + directoryCountAt + 4 + 2 * 8;
    if (!file.Dword(resourceDirectory, resourceRva) || !file.Dword(resourceDirectory + 4, resourceSize) ||
        resourceRva == 0)
        return false;

    VersionSection sections[kVersionMaxSections];
    const size_t count = std::min<size_t>(sectionCount, kVersionMaxSections);
    for (size_t i = 0; i < count; ++i) {
        // The section table starts behind the optional header, at the size the file declares for
        // it; each header takes 40 bytes.
        const unsigned long long header = optional + optionalSize + 40ull * i;
        VersionSection& section = sections[i];
        if (!file.Dword(header + 8, section.virtualSize) || !file.Dword(header + 12, section.virtualAddress) ||
            !file.Dword(header + 16, section.rawSize) || !file.Dword(header + 20, section.rawOffset))
            return false;
    }
    unsigned long long base = 0;
    // Only the root directory's 16-byte header is required to lie in the section's stored data;
    // later reads are checked against the file's length.
    if (!VersionRvaToOffset(sections, count, resourceRva, 16, base))
        return false;

    // Type 16, then the first name, then the first language; the high bit marks a directory.
    DWORD data = 0;
    if (!VersionDirectoryEntry(file, base, 0, true, kVersionResourceType, data) || (data & 0x80000000u) == 0)
        return false;
    if (!VersionDirectoryEntry(file, base, data & 0x7FFFFFFFu, false, 0, data) || (data & 0x80000000u) == 0)
        return false;
    if (!VersionDirectoryEntry(file, base, data & 0x7FFFFFFFu, false, 0, data) || (data & 0x80000000u) != 0)
        return false;
    // The leaf's own offset is relative to the resource section, but the address stored in it is
    // relative to the image, hence the second translation below. The minimum of 6 covers the three
    // words that start a version block.
    DWORD dataRva = 0;
    if (!file.Dword(base + data, dataRva) || !file.Dword(base + data + 4, size) || size < 6 ||
        size > kVersionMaxResourceBytes)
        return false;
    return VersionRvaToOffset(sections, count, dataRva, size, offset);
}

// The resource's bytes; false (with the last error set) when the file has none.
bool VersionReadResource(LPCSTR fileName, std::string& bytes)
{
    if (fileName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    struct stat status {};
    // Closes the file on every return path. The status from the same call supplies the length that
    // bounds all later reads.
    platform::kernel::UniqueFd fd(platform::fs::OpenRegularFile(fileName, O_RDONLY, status));
    if (fd.Get() < 0) {
        SetLastError(platform::fs::PathErrorFromErrno(errno, fileName));
        return false;
    }
    const VersionFileReader file(fd.Get(), static_cast<unsigned long long>(status.st_size));
    unsigned long long offset = 0;
    DWORD size = 0;
    // Any damage met on the way to the resource is reported as a missing version resource, like a
    // file that has none.
    if (!VersionFindResource(file, offset, size)) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return false;
    }
    bytes.resize(size);
    if (!file.Read(offset, bytes.data(), size)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return false;
    }
    // The root block's own length must fit the resource.
    const DWORD rootLength = static_cast<unsigned char>(bytes[0]) | static_cast<unsigned char>(bytes[1]) << 8;
    // At least 6 for the header words. The upper limit keeps the resize below from growing the
    // string past the data that was read.
    if (rootLength < 6 || rootLength > size) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return false;
    }
    // Cuts the bytes to the length in the first word. VerQueryValueA gets no block size and reads
    // that word to find where the resource ends and the string room begins, so both must agree
    // with VersionBlockSize.
    bytes.resize(rootLength);
    return true;
}

DWORD VersionAlign4(DWORD value)
{
    // Rounds up to a multiple of four: 38 becomes 40, and 40 stays.
    return (value + 3u) & ~3u;
}

// The block GetFileVersionInfo fills: the resource, then twice its size (and 4) of room for
// UTF-8 strings, placed at one and a half times their offset in the resource, so that no two
// strings overlap (UTF-8 takes at most three bytes for each UTF-16 unit, that is one and a
// half times the UTF-16 bytes).
DWORD VersionBlockSize(DWORD resourceBytes)
{
    // A resource of 101 bytes gives 104 + 202 + 4 = 310. The root length is a 16-bit value, so the
    // sum cannot overflow. VerQueryValueA computes the same layout, so the two must change
    // together.
    return VersionAlign4(resourceBytes) + 2 * resourceBytes + 4;
}

WORD VersionWordAt(const unsigned char* block, DWORD offset)
{
    // Does no bounds check; the caller must know that offset + 1 lies inside the block.
    return static_cast<WORD>(block[offset] | block[offset + 1] << 8);
}

// One node of the version tree: [offset, offset + length) inside the resource.
struct VersionNode {
    // Offsets in a node count from the start of the block, not from the parent.
    DWORD offset = 0;
    DWORD length = 0;
    DWORD valueLength = 0;  // as stored: bytes for binary values, UTF-16 units for texts
    WORD type = 0;          // 1 text, 0 binary
    // Kept at or below the node's end, as is childrenOffset, so an empty value or a node without
    // children points at that end.
    DWORD valueOffset = 0;
    DWORD childrenOffset = 0;
    std::u16string key;
};

// Reads the node at offset, which must lie inside [offset, end).
bool VersionReadNode(const unsigned char* block, DWORD offset, DWORD end, VersionNode& node)
{
    if (offset + 6 > end)
        return false;
    node.offset = offset;
    node.length = VersionWordAt(block, offset);
    node.valueLength = VersionWordAt(block, offset + 2);
    node.type = VersionWordAt(block, offset + 4);
    // The lower limit also keeps the sibling walk in VerQueryValueA moving, since a length of 0
    // would visit the same node forever.
    if (node.length < 6 || node.length > end - offset)
        return false;
    const DWORD nodeEnd = offset + node.length;
    DWORD at = offset + 6;
    node.key.clear();
    for (;;) {
        // A key without a terminator inside the node makes the node invalid.
        if (at + 2 > nodeEnd)
            return false;
        const char16_t unit = VersionWordAt(block, at);
        at += 2;
        if (unit == 0)
            break;
        node.key += unit;
    }
    // The value starts at the next multiple of four. For a root with the key VS_VERSION_INFO, 6
    // header bytes and 16 units end at 38, so the value is at 40; with 52 value bytes the children
    // start at 92.
    node.valueOffset = std::min(VersionAlign4(at), nodeEnd);
    // Text lengths are stored in UTF-16 units, so they are doubled to get bytes.
    const DWORD valueBytes = node.type == 1 ? node.valueLength * 2 : node.valueLength;
    node.childrenOffset =
        std::min(VersionAlign4(node.valueOffset + std::min(valueBytes, nodeEnd - node.valueOffset)), nodeEnd);
    return true;
}

// Ignores case for ASCII letters only; other units must be equal.
bool VersionKeyEquals(const std::u16string& key, std::string_view name)
{
    if (key.size() != name.size())
        return false;
    for (size_t i = 0; i < key.size(); ++i) {
        char16_t a = key[i];
        char16_t b = static_cast<unsigned char>(name[i]);
        if (a >= 'a' && a <= 'z')
            a = static_cast<char16_t>(a - 32);
        if (b >= 'a' && b <= 'z')
            b = static_cast<char16_t>(b - 32);
        if (a != b)
            return false;
    }
    return true;
}

struct VersionLanguage {
    LANGID id;
    const char* locale;  // language_TERRITORY of the locale environment
    const char* name;
};

// Order matters to GetUserDefaultLangID, which takes the first row of a language when the
// territory is unknown: "zh" gives zh_CN because zh_TW comes last, and "es" gives es_MX. The first
// row has no locale and is reachable only by its id.
constexpr VersionLanguage kVersionLanguages[] = {
    {0x0000, "", "Language Neutral"},
    {0x0405, "cs_CZ", "Czech (Czech Republic)"},
    {0x0406, "da_DK", "Danish (Denmark)"},
    {0x0407, "de_DE", "German (Germany)"},
    {0x0408, "el_GR", "Greek (Greece)"},
    {0x0409, "en_US", "English (United States)"},
    {0x040B, "fi_FI", "Finnish (Finland)"},
    {0x040C, "fr_FR", "French (France)"},
    {0x040E, "hu_HU", "Hungarian (Hungary)"},
    {0x0410, "it_IT", "Italian (Italy)"},
    {0x0411, "ja_JP", "Japanese (Japan)"},
    {0x0412, "ko_KR", "Korean (Korea)"},
    {0x0413, "nl_NL", "Dutch (Netherlands)"},
    {0x0414, "nb_NO", "Norwegian, Bokmål (Norway)"},
    {0x0415, "pl_PL", "Polish (Poland)"},
    {0x0416, "pt_BR", "Portuguese (Brazil)"},
    {0x0419, "ru_RU", "Russian (Russia)"},
    {0x041D, "sv_SE", "Swedish (Sweden)"},
    {0x041F, "tr_TR", "Turkish (Turkey)"},
    {0x0804, "zh_CN", "Chinese (Simplified, PRC)"},
    {0x0807, "de_CH", "German (Switzerland)"},
    {0x0809, "en_GB", "English (United Kingdom)"},
    {0x080A, "es_MX", "Spanish (Mexico)"},
    {0x0816, "pt_PT", "Portuguese (Portugal)"},
    {0x0C07, "de_AT", "German (Austria)"},
    {0x0C0A, "es_ES", "Spanish (Spain, International Sort)"},
    {0x0404, "zh_TW", "Chinese (Traditional, Taiwan)"},
};

}  // namespace

DWORD GetFileVersionInfoSizeA(LPCSTR fileName, LPDWORD handle)
{
    // The handle carries no information; GetFileVersionInfoA ignores the one it is given.
    if (handle != nullptr)
        *handle = 0;
    std::string bytes;
    if (!VersionReadResource(fileName, bytes))
        return 0;
    SetLastError(ERROR_SUCCESS);
    return VersionBlockSize(static_cast<DWORD>(bytes.size()));
}

BOOL GetFileVersionInfoA(LPCSTR fileName, DWORD /*handle*/, DWORD size, LPVOID data)
{
    std::string bytes;
    if (data == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!VersionReadResource(fileName, bytes))
        return FALSE;
    // The file is read afresh, so the size is worked out again instead of relying on an earlier
    // size query.
    const DWORD needed = VersionBlockSize(static_cast<DWORD>(bytes.size()));
    if (size < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    // Clears just the bytes the block needs, string room included; anything beyond them in a
    // larger buffer stays as it was.
    std::memset(data, 0, needed);
    std::memcpy(data, bytes.data(), bytes.size());
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

// Expects a block filled by GetFileVersionInfoA. Results point into that block, so they last as
// long as it does, and it must be writable despite the const, because text values are converted
// into the room behind the resource.
BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, UINT* length)
{
    if (block == nullptr || subBlock == nullptr || buffer == nullptr || length == nullptr)
        return FALSE;
    *buffer = nullptr;
    *length = 0;
    auto* bytes = static_cast<unsigned char*>(const_cast<void*>(block));
    const DWORD resourceEnd = VersionWordAt(bytes, 0);
    VersionNode node;
    if (!VersionReadNode(bytes, 0, resourceEnd, node))
        return FALSE;

    // Walk the path's names down the tree.
    std::string_view path(subBlock);
    // Stays false when the path names no node ("" or "\\"), so the root's binary value is
    // returned.
    bool text = false;
    size_t start = 0;
    while (start < path.size()) {
        // Leading, doubled and trailing backslashes are all skipped.
        while (start < path.size() && path[start] == '\\')
            ++start;
        if (start >= path.size())
            break;
        size_t end = path.find('\\', start);
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view name = path.substr(start, end - start);
        start = end;
        const DWORD parentEnd = node.offset + node.length;
        DWORD at = node.childrenOffset;
        bool found = false;
        VersionNode child;
        // A malformed child ends the walk, since its length cannot be used to find the next
        // sibling.
        while (at + 6 <= parentEnd && VersionReadNode(bytes, at, parentEnd, child)) {
            if (VersionKeyEquals(child.key, name)) {
                found = true;
                break;
            }
            // A stored length leaves out the padding between siblings: a child at 92 with length
            // 50 ends at 142, and the next one starts at 144.
            at = VersionAlign4(at + child.length);
        }
        if (!found)
            return FALSE;
        node = child;
        text = node.type == 1;
    }

    const DWORD nodeEnd = node.offset + node.length;
    if (!text) {
        // Binary value (the fixed part at the root, the translation list).
        const DWORD available = nodeEnd - node.valueOffset;
        // An empty binary value counts as not found, with *buffer null and *length 0.
        if (node.valueLength == 0 || node.valueLength > available)
            return FALSE;
        *buffer = bytes + node.valueOffset;
        *length = node.valueLength;
        return TRUE;
    }
    // A text: the UTF-16 units up to the first zero or the node's end, given as UTF-8.
    std::u16string value;
    for (DWORD at = node.valueOffset; at + 2 <= nodeEnd; at += 2) {
        const char16_t unit = VersionWordAt(bytes, at);
        if (unit == 0)
            break;
        value += unit;
    }
    std::string utf8 = platform::Utf16ToUtf8(value);
    // The same 2 * size + 4 bytes that VersionBlockSize sets aside.
    const DWORD room = 2 * resourceEnd + 4;
    // A text at 200 that takes 20 bytes, zero included, has 10 units. It is placed at 300 and has
    // 30 bytes before the place that belongs to offset 220. The place depends on the offset alone,
    // so a repeated query writes the same bytes there and earlier pointers stay good.
    const DWORD place = node.valueOffset / 2 * 3;
    if (place >= room)
        return FALSE;
    // Cuts the text so that the terminating zero still fits in the room.
    if (utf8.size() >= room - place)
        utf8.resize(room - place - 1);
    unsigned char* target = bytes + VersionAlign4(resourceEnd) + place;
    std::memcpy(target, utf8.data(), utf8.size());
    // The zero is not counted in *length.
    target[utf8.size()] = 0;
    *buffer = target;
    *length = static_cast<UINT>(utf8.size());
    return TRUE;
}

DWORD VerLanguageNameA(DWORD language, LPSTR buffer, DWORD size)
{
    for (const VersionLanguage& entry : kVersionLanguages) {
        if (entry.id != language)
            continue;
        const DWORD nameLength = static_cast<DWORD>(std::strlen(entry.name));
        // Without a buffer this is a length query; the result leaves out the terminating zero.
        if (buffer == nullptr || size == 0)
            return nameLength;
        // Cuts a long name to leave space for the zero: with size 10, "Polish (Poland)" is copied
        // as its first 9 bytes and 9 is returned.
        const DWORD copied = std::min(nameLength, size - 1);
        std::memcpy(buffer, entry.name, copied);
        buffer[copied] = '\0';
        return copied;
    }
    // An unknown id gives an empty string and 0.
    if (buffer != nullptr && size > 0)
        buffer[0] = '\0';
    return 0;
}

LANGID GetUserDefaultLangID()
{
    // The usual precedence of the locale variables. The first one that is not empty decides alone,
    // even if no row matches it.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0')
            continue;
        const std::string_view locale(value);
        // Drops the encoding and the modifier, so "de_AT.UTF-8@euro" becomes "de_AT". The min
        // turns "not found" into the full length.
        const std::string_view code = locale.substr(0, std::min(locale.find_first_of(".@"), locale.size()));
        for (const VersionLanguage& entry : kVersionLanguages) {
            if (*entry.locale != '\0' && code == entry.locale)
                return entry.id;
        }
        // A language without territory, or an unknown territory: its first row.
        const std::string_view language = code.substr(0, code.find('_'));
        // "de_LU" matches no full row, so its language "de" selects de_DE, 0x0407.
        for (const VersionLanguage& entry : kVersionLanguages) {
            const std::string_view rowLocale(entry.locale);
            if (!rowLocale.empty() && rowLocale.substr(0, rowLocale.find('_')) == language)
                return entry.id;
        }
        break;
    }
    // English (United States), used when no variable is set or, as with "C" and "POSIX", no row
    // fits.
    return 0x0409;
}
