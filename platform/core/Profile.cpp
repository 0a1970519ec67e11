/*
 * Reads and edits INI files behind the private profile calls of Windows. A lookup gets a parsed,
 * read-only document, from the cache when the file on disk is unchanged, and copies the result
 * into the caller's buffer. A write locks, reads the file afresh past the cache, edits the
 * document's lines and replaces the file as a whole, but only when the edit changed something.
 * Outcomes go through the last error, which the lookups set before they copy, so that a cut result
 * can still replace it with ERROR_MORE_DATA.
 */
#include "platform/core/Profile.h"

#include "platform/core/FileSystem.h"
#include "platform/core/internal/KernelObjectPosix.h"
#include "platform/core/LastError.h"

#include <chrono>
#include <climits>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

namespace fs = platform::fs;
using platform::kernel::UniqueFd;

// A writer that cannot get the lock within this time fails with the lock's error and leaves the
// file as it was.
constexpr auto kLockTimeout = std::chrono::seconds(10);
constexpr size_t kMaxFileBytes = 64u << 20;  // a larger "INI file" is not one
// Only for a file that a write creates; an existing file keeps its own mode.
constexpr unsigned kNewFileMode = 0640;
constexpr std::string_view kBlanks = " \t\r\v\f";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// The result is a view into the argument's bytes and must not outlive them. Text of blanks only
// gives an empty view.
std::string_view Trim(std::string_view text)
{
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

// Names and values handed out end at an embedded NUL, as C strings do.
std::string_view UpToNul(std::string_view text)
{
    const size_t nul = text.find('\0');
    return nul == std::string_view::npos ? text : text.substr(0, nul);
}

// Removes one matching pair: "'a'" in double quotes becomes 'a' with its single quotes. The size
// check keeps a lone quote from counting as both ends. Only LookUp calls this, so the document and
// the section listings keep the quotes.
std::string_view StripQuotes(std::string_view value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// Other covers lines such as "[abc" without a bracket at the end or "=5" without a key: lookups
// pass over them, but their bytes stay in the file.
enum class LineKind { Blank, Comment, Section, Entry, Other };

struct IniLine {
    std::string raw;  // the bytes of the line, line break included
    LineKind kind = LineKind::Other;
    std::string name;  // section name or key
    std::string value;
    bool hasEquals = false;  // an entry line "key" without '=' has no value
};

// Classifies one line. "  Key = a=b \r\n" becomes an entry named "Key" with the value "a=b", since
// the first '=' divides. The name and value are copies, while raw keeps the bytes untouched for
// writing back.
IniLine ParseLine(std::string raw, bool first)
{
    IniLine line;
    line.raw = std::move(raw);
    std::string_view content(line.raw);
    // The mark is skipped for parsing but stays in raw, so saving keeps it. Without this a header
    // on the first line would not start with '[' and its section would not be found.
    if (first && content.substr(0, kUtf8Bom.size()) == kUtf8Bom)
        content.remove_prefix(kUtf8Bom.size());
    while (!content.empty() && (content.back() == '\n' || content.back() == '\r'))
        content.remove_suffix(1);
    const std::string_view text = Trim(content);
    if (text.empty()) {
        line.kind = LineKind::Blank;
    } else if (text.front() == ';') {
        line.kind = LineKind::Comment;
    } else if (text.front() == '[') {
        // Text after the bracket is ignored: "[ A ] x" is the section "A".
        const size_t close = text.find(']');
        if (close != std::string_view::npos) {
            line.kind = LineKind::Section;
            line.name = Trim(text.substr(1, close - 1));
        }
    } else {
        const size_t equals = text.find('=');
        // Without '=' the position is npos and substr takes the whole text as the key.
        const std::string_view key = Trim(text.substr(0, equals));
        if (!key.empty()) {
            line.kind = LineKind::Entry;
            line.name = key;
            line.hasEquals = equals != std::string_view::npos;
            if (line.hasEquals)
                line.value = Trim(text.substr(equals + 1));
        }
    }
    return line;
}

// An INI file as lines. Lookups follow Windows (first match wins); edits touch only the lines
// concerned, so Text() gives back every other byte as it was read.
class IniDocument {
public:
    static constexpr size_t npos = static_cast<size_t>(-1);

    IniDocument() = default;
    // Cuts the content after each '\n', so each line carries its own break and the last may have
    // none: "a=1\n\nb" gives "a=1\n", "\n" and "b".
    explicit IniDocument(const std::string& content)
    {
        size_t start = 0;
        while (start < content.size()) {
            size_t end = content.find('\n', start);
            end = end == std::string::npos ? content.size() : end + 1;
            m_lines.push_back(ParseLine(content.substr(start, end - start), start == 0));
            start = end;
        }
        // The first line break decides the style of lines added later; existing lines keep theirs,
        // even in a file that mixes both.
        const size_t firstBreak = content.find('\n');
        if (firstBreak != std::string::npos && firstBreak > 0 && content[firstBreak - 1] == '\r')
            m_newline = "\r\n";
    }

    std::string Text() const
    {
        std::string text;
        for (const IniLine& line : m_lines)
            text += line.raw;
        return text;
    }

    // Header line of the first section with the name, from line `from` on.
    size_t FindSection(std::string_view name, size_t from = 0) const
    {
        name = Trim(name);  // blanks around a name never count, in the file or in a call
        for (size_t i = from; i < m_lines.size(); ++i) {
            if (m_lines[i].kind == LineKind::Section && platform::NamesEqualNoCase(m_lines[i].name, name))
                return i;
        }
        return npos;
    }

    // The line after the section's last line.
    size_t SectionEnd(size_t header) const
    {
        // For the last section this is the number of lines. Comments and blank lines before the
        // next header count as part of the section.
        size_t i = header + 1;
        while (i < m_lines.size() && m_lines[i].kind != LineKind::Section)
            ++i;
        return i;
    }

    // Searches only the first section of that name, so a key that stands only in a later section
    // of the same name is not found. The pointer goes into m_lines and holds only until the
    // document is edited or destroyed.
    const IniLine* FindEntry(std::string_view section, std::string_view key) const
    {
        const size_t header = FindSection(section);
        if (header == npos)
            return nullptr;
        key = Trim(key);
        for (size_t i = header + 1, end = SectionEnd(header); i < end; ++i) {
            if (m_lines[i].kind == LineKind::Entry && platform::NamesEqualNoCase(m_lines[i].name, key))
                return &m_lines[i];
        }
        return nullptr;
    }

    std::vector<std::string> SectionNames() const
    {
        std::vector<std::string> names;
        for (size_t i = 0; i < m_lines.size(); ++i) {
            // A header counts only when a lookup of its name would land on it, so a repeated
            // section is listed once, in the spelling of its first header.
            if (m_lines[i].kind == LineKind::Section && FindSection(m_lines[i].name) == i)
                AddDistinct(names, m_lines[i].name);
        }
        return names;
    }

    // A key that repeats in different case is listed once, as first spelled, matching the entry
    // that FindEntry would return.
    std::vector<std::string> Keys(std::string_view section) const
    {
        std::vector<std::string> keys;
        const size_t header = FindSection(section);
        if (header == npos)
            return keys;
        for (size_t i = header + 1, end = SectionEnd(header); i < end; ++i) {
            if (m_lines[i].kind == LineKind::Entry)
                AddDistinct(keys, m_lines[i].name);
        }
        return keys;
    }

    // The section's entries as "key=value" (or "key" for a line without '=').
    std::vector<std::string> SectionLines(std::string_view section) const
    {
        std::vector<std::string> lines;
        const size_t header = FindSection(section);
        if (header == npos)
            return lines;
        for (size_t i = header + 1, end = SectionEnd(header); i < end; ++i) {
            const IniLine& line = m_lines[i];
            if (line.kind == LineKind::Entry)
                lines.push_back(line.hasEquals ? line.name + "=" + line.value : line.name);
        }
        return lines;
    }

    // Returns whether the document changed, which decides whether UpdateFile writes. A missing
    // section is added at the end of the file together with the key.
    bool SetValue(std::string_view section, std::string_view key, std::string_view value)
    {
        const size_t header = FindSection(section);
        if (header == npos) {
            AppendLine("[" + std::string(section) + "]");
            AppendLine(std::string(key) + "=" + std::string(value));
            return true;
        }
        const size_t end = SectionEnd(header);
        size_t insertAt = header + 1;
        for (size_t i = header + 1; i < end; ++i) {
            IniLine& line = m_lines[i];
            if (line.kind != LineKind::Entry)
                continue;
            if (platform::NamesEqualNoCase(line.name, key)) {
                // Keeps the file's spelling of the key and the line's own break, but not blanks
                // around '='. Setting 1 on "Key = 1" therefore yields "Key=1" and counts as a
                // change.
                const std::string raw = line.name + "=" + std::string(value) + LineBreakOf(line.raw);
                if (raw == line.raw)
                    return false;
                // Parsing the new bytes again keeps raw and value in step, with the value trimmed
                // as it would be after a reload.
                line = ParseLine(raw, false);
                return true;
            }
            insertAt = i + 1;
        }
        InsertLine(insertAt, std::string(key) + "=" + std::string(value));
        return true;
    }

    // Removes each match in each section of that name, not just the one a lookup finds: with "k=1"
    // and "k=2" in one section, erasing only the first would make the next lookup return 2.
    bool DeleteKey(std::string_view section, std::string_view key)
    {
        bool changed = false;
        for (size_t header = FindSection(section); header != npos; header = FindSection(section, header + 1)) {
            // The end is worked out anew on each pass because erasing moves it. After an erase the
            // next line has moved to i, so i must not advance.
            for (size_t i = header + 1; i < SectionEnd(header);) {
                if (m_lines[i].kind == LineKind::Entry && platform::NamesEqualNoCase(m_lines[i].name, key)) {
                    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(i));
                    changed = true;
                } else {
                    ++i;
                }
            }
        }
        return changed;
    }

    bool DeleteSection(std::string_view section)
    {
        bool changed = false;
        // The search goes on from the same index: after the erase the line that followed the
        // section stands there, and it may be another header of the same name.
        for (size_t header = FindSection(section); header != npos; header = FindSection(section, header)) {
            m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(header),
                          m_lines.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header)));
            changed = true;
        }
        return changed;
    }

    // Keeps the header line and drops all lines below it up to the next header, comments included.
    // Only the first section of that name is replaced.
    void ReplaceSection(std::string_view section, const std::vector<std::string>& entries)
    {
        size_t header = FindSection(section);
        if (header == npos) {
            AppendLine("[" + std::string(section) + "]");
            // The header was just appended, so it is the last line and has nothing below it to
            // erase.
            header = m_lines.size() - 1;
        }
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(header + 1),
                      m_lines.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header)));
        size_t at = header + 1;
        for (const std::string& entry : entries)
            InsertLine(at++, entry);
    }

private:
    static void AddDistinct(std::vector<std::string>& names, const std::string& name)
    {
        for (const std::string& known : names) {
            if (platform::NamesEqualNoCase(known, name))
                return;
        }
        names.push_back(name);
    }

    // Empty means that the line has no break, which InsertLine uses to spot an unfinished last
    // line.
    static std::string LineBreakOf(const std::string& raw)
    {
        if (raw.size() >= 2 && raw.compare(raw.size() - 2, 2, "\r\n") == 0)
            return "\r\n";
        if (!raw.empty() && raw.back() == '\n')
            return "\n";
        return {};
    }

    void InsertLine(size_t at, const std::string& content)
    {
        // The line before may be the file's last one without a line break.
        if (at > 0 && LineBreakOf(m_lines[at - 1].raw).empty())
            m_lines[at - 1].raw += m_newline;
        // Adds the document's line break, so the content must come without one. This insertion
        // invalidates references and iterators into m_lines.
        m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(at), ParseLine(content + m_newline, at == 0));
    }

    void AppendLine(const std::string& content) { InsertLine(m_lines.size(), content); }

    std::vector<IniLine> m_lines;
    std::string m_newline = "\n";
};

// The documents of files read before, so that a program that looks up many keys of one file
// reads and parses it once: a lookup takes the document when the file still has the identity and
// times it had before it was read (device, inode, size, modification and status-change times).
// Writes here replace the file (a new inode) and drop its entry. A file changed less than
// kSettledAge before its reading might change again within one tick of the file system's clock
// without its times showing it: it is not kept, and is read again at every lookup until older.
class ReadCache {
public:
    static ReadCache& Instance()
    {
        static ReadCache* cache = new ReadCache;  // never destroyed: lookups may run at exit
        return *cache;
    }

    // Names are the keys as the caller wrote them; the comparison with the fresh stat notices when
    // a name now leads to another file. The shared pointer keeps the document alive for the caller
    // even if another thread drops the entry.
    std::shared_ptr<const IniDocument> Find(const std::string& name, const struct stat& st)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        const auto it = m_entries.find(name);
        if (it == m_entries.end() || !SameFile(it->second.st, st))
            return nullptr;
        return it->second.document;
    }

    void Store(const std::string& name, const struct stat& st, std::shared_ptr<const IniDocument> document)
    {
        if (!Settled(st))
            return;
        std::lock_guard<std::mutex> guard(m_mutex);
        // A 33rd name empties the whole cache instead of choosing an entry to drop. Storing a name
        // that is already present does not.
        if (m_entries.size() >= kMaxEntries && m_entries.find(name) == m_entries.end())
            m_entries.clear();
        m_entries[name] = Entry{st, std::move(document)};
    }

    void Forget(const std::string& name)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_entries.erase(name);
    }

private:
    static constexpr size_t kMaxEntries = 32;
    // Compared with '>' on whole seconds: a file last changed at second 98 is not kept at second
    // 100, but one changed at 97 is.
    static constexpr time_t kSettledAge = 2;  // seconds

    struct Entry {
        struct stat st;
        std::shared_ptr<const IniDocument> document;
    };

    static bool SameTime(const timespec& a, const timespec& b)
    {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    }
    static bool SameFile(const struct stat& a, const struct stat& b)
    {
        // The status-change time also catches a rewrite of the same size after which the
        // modification time was set back.
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
               SameTime(a.st_mtim, b.st_mtim) && SameTime(a.st_ctim, b.st_ctim);
    }
    static bool Settled(const struct stat& st)
    {
        // If the clock cannot be read, the file counts as too new, which costs only another
        // reading. A time in the future has the same effect, as the difference is negative.
        timespec now{};
        if (::clock_gettime(CLOCK_REALTIME, &now) != 0)
            return false;
        return now.tv_sec - st.st_mtim.tv_sec > kSettledAge && now.tv_sec - st.st_ctim.tv_sec > kSettledAge;
    }

    std::mutex m_mutex;
    std::unordered_map<std::string, Entry> m_entries;
};

// Reads the file for a lookup (or takes the document of an earlier reading of the unchanged
// file). A missing file is an empty document with ERROR_FILE_NOT_FOUND.
DWORD LoadForReading(LPCSTR fileName, std::shared_ptr<const IniDocument>& document)
{
    // Taken before the reading on purpose: if the file changes in between, the older times are
    // stored and the next lookup does not match them.
    struct stat st {};
    const bool known = ::stat(fileName, &st) == 0 && S_ISREG(st.st_mode);
    // A miss leaves document null, so both ways out below have to set it again.
    if (known && (document = ReadCache::Instance().Find(fileName, st)) != nullptr)
        return ERROR_SUCCESS;
    std::string content;
    const platform::FileResult read = platform::ReadWholeFile(fileName, content, kMaxFileBytes);
    if (!read) {
        // After a failure the callers still get a document to search, which simply holds nothing.
        document = std::make_shared<const IniDocument>();
        // A missing folder is reported like a missing file.
        return read.error == ERROR_PATH_NOT_FOUND ? DWORD(ERROR_FILE_NOT_FOUND) : read.error;
    }
    document = std::make_shared<const IniDocument>(content);
    if (known)
        ReadCache::Instance().Store(fileName, st, document);
    return ERROR_SUCCESS;
}

// Reads the file for a change: it must be readable and writable, or missing (then
// `exists` is false). Any other failure ends the write before anything is replaced.
DWORD LoadForUpdate(LPCSTR fileName, IniDocument& document, bool& exists, unsigned& mode)
{
    exists = false;
    mode = kNewFileMode;
    struct stat st;
    // Opened for writing too, although it is only read here, so that a file without write
    // permission is refused instead of being replaced.
    UniqueFd fd(fs::OpenRegularFile(fileName, O_RDWR, st));
    if (!fd.IsValid()) {
        // Saved at once, since later calls may change errno. ENOENT is no failure: the edit starts
        // from an empty document and the write creates the file.
        const int err = errno;
        if (err == ENOENT) {
            document = IniDocument();
            return ERROR_SUCCESS;
        }
        return err == EISDIR ? DWORD(ERROR_ACCESS_DENIED) : fs::PathErrorFromErrno(err, fileName);
    }
    std::string content;
    if (!fs::ReadToEnd(fd.Get(), content, kMaxFileBytes))
        return errno == EFBIG ? DWORD(ERROR_INVALID_DATA) : platform::ErrorFromErrno(errno);
    exists = true;
    // Keeps the permission bits and drops the file type: 0100644 becomes 0644.
    mode = st.st_mode & 07777;
    document = IniDocument(content);
    return ERROR_SUCCESS;
}

// Runs one read-modify-save under the file's lock. edit returns whether it changed anything.
template <typename Edit>
BOOL UpdateFile(LPCSTR fileName, Edit&& edit)
{
    // Lives until the function returns and so covers reading, editing and writing. If the file
    // were read before locking, two writers could start from the same content and one change would
    // be lost.
    platform::FileLock lock;
    const platform::FileResult locked = lock.LockCompanion(fileName, platform::FileLock::Mode::Exclusive, kLockTimeout);
    if (!locked) {
        SetLastError(locked.error);
        return FALSE;
    }
    IniDocument document;
    bool exists = false;
    unsigned mode = kNewFileMode;
    if (const DWORD error = LoadForUpdate(fileName, document, exists, mode); error != ERROR_SUCCESS) {
        SetLastError(error);
        return FALSE;
    }
    // Nothing changed, so the file and its times stay as they are, and a missing file is not
    // created, for instance when deleting a key from it.
    if (!edit(document)) {
        SetLastError(ERROR_SUCCESS);
        return TRUE;
    }
    // If a lookup stores the old document again before the file is replaced, the identity check in
    // Find rejects it afterwards.
    ReadCache::Instance().Forget(fileName);
    if (const platform::FileResult written = platform::AtomicWriteFile(fileName, document.Text(), mode); !written) {
        SetLastError(written.error);
        return FALSE;
    }
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

// Copies a value with the truncation rule of single strings.
DWORD CopyString(std::string_view text, LPSTR buffer, DWORD size)
{
    // The size must be at least 1, which the caller checks. "hello" with size 4 gives "hel",
    // returns 3 and sets ERROR_MORE_DATA. When the text fits, the last error stays as the caller
    // set it.
    text = UpToNul(text);
    if (text.size() + 1 <= size) {
        std::memcpy(buffer, text.data(), text.size());
        buffer[text.size()] = '\0';
        return static_cast<DWORD>(text.size());
    }
    std::memcpy(buffer, text.data(), size - 1);
    buffer[size - 1] = '\0';
    SetLastError(ERROR_MORE_DATA);
    return size - 1;
}

// Copies names as "a\0b\0\0"; when they do not fit the list is cut, ends in two NULs and
// size - 2 is returned.
DWORD CopyList(const std::vector<std::string>& items, LPSTR buffer, DWORD size)
{
    std::string list;
    for (const std::string& item : items) {
        const std::string_view text = UpToNul(item);
        // An empty item would put two NULs in a row and end the list early for the reader.
        if (text.empty())
            continue;
        list.append(text);
        list.push_back('\0');
    }
    // The items "a" and "bc" make 5 bytes with their NULs, so size 6 is needed for the closing
    // one, and 5 is returned.
    if (list.size() + 1 <= size) {
        std::memcpy(buffer, list.data(), list.size());
        buffer[list.size()] = '\0';
        // An empty list has no item whose NUL could be the first of the two, so the second is
        // written here if there is room.
        if (list.empty() && size >= 2)
            buffer[1] = '\0';
        return static_cast<DWORD>(list.size());
    }
    if (size < 2) {
        buffer[0] = '\0';
        SetLastError(ERROR_MORE_DATA);
        return 0;
    }
    // With "a", "bc" and size 5, three bytes are copied ("a", NUL, "b"), two NULs follow and 3 is
    // returned. The last item may thus be cut short.
    std::memcpy(buffer, list.data(), size - 2);
    buffer[size - 2] = '\0';
    buffer[size - 1] = '\0';
    SetLastError(ERROR_MORE_DATA);
    return size - 2;
}

// A line break inside a name or value would turn into separate lines when the file is read again.
bool HasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

bool ValidSection(LPCSTR section)
{
    // A ']' would end the header early: "a]b" would be read back as the section "a".
    return section && !Trim(section).empty() && !HasLineBreak(section) && !std::strchr(section, ']');
}

bool ValidKey(LPCSTR key)
{
    // A '=' would move the split: the key "a=b" with the value 1 would be read back as the key "a"
    // with the value "b=1".
    return key && !Trim(key).empty() && !HasLineBreak(key) && !std::strchr(key, '=');
}

// Looks a value up; false when the key is missing (error then says why).
bool LookUp(LPCSTR section, LPCSTR key, LPCSTR fileName, std::string& value, DWORD& error)
{
    // Starts as an empty document so that the search below also works when no file name was given.
    std::shared_ptr<const IniDocument> document = std::make_shared<const IniDocument>();
    error = fileName ? LoadForReading(fileName, document) : DWORD(ERROR_INVALID_PARAMETER);
    const IniLine* entry = section && key ? document->FindEntry(section, key) : nullptr;
    if (!entry) {
        // A loading error is kept; only when the file was read but lacks the entry does this code
        // stand for the missing key.
        if (error == ERROR_SUCCESS)
            error = ERROR_FILE_NOT_FOUND;
        return false;
    }
    value = StripQuotes(entry->value);
    error = ERROR_SUCCESS;
    return true;
}

}  // namespace

DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                              LPCSTR fileName)
{
    if (!buffer || size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A null section lists the section names, whatever the key is; a null key lists the keys of
    // the section.
    if (!section || !key) {
        std::shared_ptr<const IniDocument> document = std::make_shared<const IniDocument>();
        const DWORD error = fileName ? LoadForReading(fileName, document) : DWORD(ERROR_INVALID_PARAMETER);
        SetLastError(error);
        return CopyList(section ? document->Keys(section) : document->SectionNames(), buffer, size);
    }
    std::string value;
    DWORD error = ERROR_SUCCESS;
    if (!LookUp(section, key, fileName, value, error)) {
        std::string_view fallback = defaultValue ? defaultValue : "";
        // The default loses its trailing blanks but keeps leading ones and any quotes: "  x  " is
        // returned as "  x".
        const size_t last = fallback.find_last_not_of(" \t");
        fallback = last == std::string_view::npos ? std::string_view() : fallback.substr(0, last + 1);
        value = fallback;
    }
    SetLastError(error);
    return CopyString(value, buffer, size);
}

// Gives the default when the key is missing or its value is empty. A value that does not start
// with a number gives 0 instead, so "abc" is 0 and "12abc" is 12.
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName)
{
    std::string value;
    DWORD error = ERROR_SUCCESS;
    const bool found = section && key && LookUp(section, key, fileName, value, error);
    SetLastError(error);
    // Trimmed again because removing quotes may have uncovered blanks, as in a quoted " 5 ".
    std::string_view text = UpToNul(Trim(value));
    if (!found || text.empty())
        return static_cast<UINT>(defaultValue);
    bool negative = false;
    if (text.front() == '-' || text.front() == '+') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    long long number = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        number = number * 10 + (c - '0');
        // The cap is 2147483648, one above INT_MAX, so that "-2147483648" still comes out exactly.
        // Capping at each digit also keeps the multiplication from overflowing, however long the
        // number is.
        if (number > static_cast<long long>(INT_MAX) + 1)
            number = static_cast<long long>(INT_MAX) + 1;  // saturate; the sign decides below
    }
    if (negative)
        number = -number;
    // Brings a capped positive number back into range: "3000000000" gives 2147483647.
    number = std::min<long long>(std::max<long long>(number, INT_MIN), INT_MAX);
    // A negative number comes back as its unsigned pattern, -1 as 4294967295; the caller casts it
    // to int.
    return static_cast<UINT>(static_cast<int>(number));
}

DWORD GetPrivateProfileSection(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR fileName)
{
    if (!buffer || size == 0 || !section) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::shared_ptr<const IniDocument> document = std::make_shared<const IniDocument>();
    SetLastError(fileName ? LoadForReading(fileName, document) : DWORD(ERROR_INVALID_PARAMETER));
    // Values appear here with their quotes, unlike in GetPrivateProfileString, and comment lines
    // are left out.
    return CopyList(document->SectionLines(section), buffer, size);
}

DWORD GetPrivateProfileSectionNames(LPSTR buffer, DWORD size, LPCSTR fileName)
{
    return GetPrivateProfileString(nullptr, nullptr, nullptr, buffer, size, fileName);
}

// Null arguments choose the action: without a key the whole section is deleted, whatever the value
// is, and without a value the key is deleted.
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName)
{
    if (!section && !key && !value) {
        // Windows' "flush the cache": every write is already on disk.
        SetLastError(ERROR_SUCCESS);
        return TRUE;
    }
    if (!fileName || !*fileName || !ValidSection(section) || (key && !ValidKey(key)) ||
        (value && HasLineBreak(value))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string name(Trim(section));
    return UpdateFile(fileName, [&](IniDocument& document) {
        if (!key)
            return document.DeleteSection(name);
        // SetValue and DeleteKey compare the key as given, without the trimming that FindEntry
        // does, so the blanks have to go here.
        const std::string keyName(Trim(key));
        if (!value)
            return document.DeleteKey(name, keyName);
        // Written as given, but a lookup trims it and removes one pair of quotes. A value whose
        // outer blanks matter must therefore be passed in quotes.
        return document.SetValue(name, keyName, value);
    });
}

BOOL WritePrivateProfileSection(LPCSTR section, LPCSTR lines, LPCSTR fileName)
{
    if (!fileName || !*fileName || !ValidSection(section)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string name(Trim(section));
    // Null deletes each section of that name, while an empty list keeps or creates the header with
    // no lines below it.
    if (!lines)
        return UpdateFile(fileName, [&](IniDocument& document) { return document.DeleteSection(name); });
    std::vector<std::string> entries;
    // The lines must end with an empty string. For "a=1" and "b=2" each step is 4 bytes, three
    // characters and the NUL.
    for (const char* line = lines; *line; line += std::strlen(line) + 1) {
        if (HasLineBreak(line)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        entries.emplace_back(line);
    }
    return UpdateFile(fileName, [&](IniDocument& document) {
        // ReplaceSection does not report changes, so the texts are compared; writing the same
        // lines again then leaves the file alone.
        const std::string before = document.Text();
        document.ReplaceSection(name, entries);
        return document.Text() != before;
    });
}
