/*
 * Reads and writes an XML configuration file whose sections are addressed by backslash-separated
 * paths. OpenFile takes an already parsed document from a shared cache if the file is unchanged,
 * and otherwise reads and parses it. Setters go through Write, which checks the input, applies the
 * change to the document and records it in m_changes. Saving takes a lock, and when the file's
 * bytes differ from those last read or written, it parses them afresh and replays m_changes on top
 * before writing. Close and the destructor give an unmodified document back to the cache.
 */
#include "vqlib/vqbas/config/VQXMLConfig.h"

#include "platform/core/FileSystem.h"
#include "platform/core/LastError.h"
#include "platform/core/Sync.h"
#include "vqlib/vqbas/config/AccessLevel.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/config/PageTable.h"
#include "vqlib/vqbas/config/internal/ParsedFileCache.h"
#include "vqlib/vqbas/util/ZREncoding.h"
#include "vqlib/vqbas/util/ZRFileSystem.h"
#include "vqlib/vqbas/util/ZRPath.h"
#include "vqlib/vqbas/util/ZRString.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string_view>

namespace {

const char kSectionSeparator[] = "\\";

CString DescribeError(DWORD error)
{
    return CString(platform::ErrorText(error));
}

// An unsigned entry's text read as a node's entry is (CZRXMLData::GetEntryULong), for an entry
// of an empty-element tag, whose own reading takes base 10 only: base 16 when the text holds
// "0x", a value beyond 32 bits saturated.
DWORD ReadDWordText(const CString& text)
{
    // "0x1F" gives 31 and "31" gives 31 as well; "0x1FFFFFFFF" needs 33 bits and gives 0xFFFFFFFF.
    // Text without digits gives 0.
    const int base = text.Find("0x") >= 0 ? 16 : 10;
    // strtoull does not clear errno on success, so an old ERANGE would look like an overflow here.
    errno = 0;
    const unsigned long long value = std::strtoull(text, nullptr, base);
    if (errno == ERANGE || value > 0xFFFFFFFFull)
        return 0xFFFFFFFFu;
    return static_cast<DWORD>(value);
}

// The default content of a new installation's file: section path, entry, value.
struct DefaultEntry {
    const char* section;
    const char* entry;
    const char* value;
};

// Written by SetDefaultString, so an entry the file already holds keeps its value.
constexpr DefaultEntry kDefaultSystemEntries[] = {
    {"System_4700", "pcAddress", "100"},    {"System_4700", "cc1_mediaID", "0"},
    {"System_4700", "cc1_lpszParam1", "1"}, {"System_4700", "cc1_lpszParam2", "57600"},
    {"System_4700", "EnableVOXA", "0"},     {"System_4700", "EnableVOXAFuncChange", "0"},
};

// Between the two: the page list of every module type (System_4700\DLL\<type>, entry "value"),
// from the table of pages.

constexpr DefaultEntry kDefaultEntries[] = {
    {"System_4700\\Proxy", "ProxyLinks", "1,0,0,|8000,3@9,;"},
    {"System_4700\\Proxy", "ProxyPriority", "32768"},
    {"System_4700\\Proxy", "Binding", ""},
    {"System_4700\\PWD", "value", "03"},
    {"System_4700\\PWD", "S", "363961"},
};

// Sections created without entries; SetDefaultContent adds those it does not find.
constexpr const char* kDefaultEmptySections[] = {
    "System_4700\\PWD\\administrator",
    "System_4700\\PWD\\expert",
    "System_4700\\PWD\\observer",
    "System_4700\\PWD\\operator",
};

}  // namespace

CVQXMLConfig::CVQXMLConfig()
{
    m_levelNames["observer"] = kAccessObserver;
    m_levelNames["operator"] = kAccessOperator;
    m_levelNames["expert"] = kAccessExpert;
    m_levelNames["administrator"] = kAccessAdministrator;
}

CVQXMLConfig::~CVQXMLConfig()
{
    // Covers an object destroyed without Close. After Close this does nothing, because m_asRead is
    // false by then.
    KeepDocument();
}

// Returns 0 so that a failing int method can store its reason and return in one statement.
int CVQXMLConfig::Fail(const CString& reason) const
{
    m_errorText = reason;
    return 0;
}

// --- file -------------------------------------------------------------------------------------

bool CVQXMLConfig::ReadFileBytes(const CString& path, std::string& bytes, platform::FileIdentity& identity)
{
    // Makes up to kAttempts tries with a pause between them. An empty file counts as a failed try,
    // because another program may have truncated it and not yet written the new content.
    // ERROR_HANDLE_EOF marks that case, so that the message can name it.
    DWORD error = ERROR_SUCCESS;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (attempt > 0)
            Sleep(kRetryPauseMs);
        const platform::FileResult result =
            platform::ReadWholeFile(path.StdString(), bytes, kZRMaxTextFileBytes, identity);
        if (result && !bytes.empty())
            return true;
        error = result ? DWORD(ERROR_HANDLE_EOF) : result.error;
    }
    Fail("Cannot read the file '" + path +
         "': " + (error == ERROR_HANDLE_EOF ? CString("the file is empty.") : DescribeError(error)));
    return false;
}

int CVQXMLConfig::OpenFile(const char* path)
{
    if (IsOpen())
        return Fail("A document is loaded already; close it first.");
    const CZRPath file(path);
    if (file.IsEmpty())
        return Fail("No file name was given.");
    // Writes recorded for an earlier document must not be replayed into this file.
    m_changes.clear();
    m_asRead = false;
    if (IsFile(file)) {
        std::string bytes;
        bool read = false;
        m_changed = false;
        // Below 0 the file could not be read and the reason is already set; above 0 the cached
        // document is in place. At 0 the file must be parsed, and if `read` is true, `bytes`
        // already holds it and no second read is needed.
        const int kept = TakeKeptDocument(file, bytes, read);
        if (kept < 0)
            return 0;
        if (kept > 0) {
            m_filePath = file;
            m_asRead = true;
            m_errorText.Empty();
            return 1;
        }
        if (!read) {
            // The clock is read before the file, so that a write during the read counts as recent.
            // Only a file whose last change lies at least kSettledAge back is settled, meaning
            // that its identity alone can later prove it unchanged.
            const long long readAt = platform::FileClockNowNs();
            if (!ReadFileBytes(file, bytes, m_identity))
                return 0;
            m_settled = m_identity.ChangedBefore(readAt, CParsedFileCache::kSettledAge);
        }
        m_asRead = true;
        // Must come before DecodeTextBytes, which is given the bytes by move.
        RememberDisk(bytes);
        CString text;
        if (DecodeTextBytes(std::move(bytes), text) == ZR_ENCODING_NONE)
            return Fail("The file '" + file + "' holds no text.");
        if (!m_document.Parse(text))
            return Fail("The file '" + file + "' is damaged: " + m_document.GetErrorText());
        // A file of only the declaration and comments parses to a document without a root: it
        // holds no entries, so it opens as a missing file does, and the next save writes the root.
        if (!m_document.HasNodes()) {
            if (!m_document.CreateRoot(kRootName))
                return Fail("Cannot create a new document.");
            // The document now has a root that the file lacks, so these two flags keep it out of
            // the cache.
            m_changed = true;
            m_asRead = false;
        }
    } else {
        if (!m_document.CreateRoot(kRootName))
            return Fail("Cannot create a new document.");
        m_changed = true;
        // With the disk state unknown, DiskDiffers answers true for whatever file has appeared by
        // the time of Save, so its content is merged and not overwritten.
        m_diskKnown = false;
    }
    m_filePath = file;
    m_errorText.Empty();
    return 1;
}

int CVQXMLConfig::Open()
{
    return OpenFile(GetXmlDatabasePath());
}

// Answers 1 when the cached document was taken over, 0 when there is none or it is out of date,
// and -1 when the file could not be read. Take passes ownership of the entry, so an outdated one
// is destroyed on return.
int CVQXMLConfig::TakeKeptDocument(const CString& path, std::string& bytes, bool& read)
{
    read = false;
    std::unique_ptr<CParsedFileCache::Entry> kept = CParsedFileCache::Instance().Take(path.StdString());
    if (kept == nullptr)
        return 0;
    // The cheap path: a settled entry with the same file identity is used without reading the
    // file.
    if (kept->settled && platform::GetFileIdentity(path.StdString()) == kept->identity) {
        m_identity = kept->identity;
        m_settled = true;
    } else {
        // A file that changed shortly before it was read may have been rewritten since within the
        // same tick of its clock: only its bytes can tell.
        const long long readAt = platform::FileClockNowNs();
        if (!ReadFileBytes(path, bytes, m_identity))
            return -1;
        read = true;
        m_settled = m_identity.ChangedBefore(readAt, CParsedFileCache::kSettledAge);
        // The bytes just read stay with the caller, which parses them in place of the outdated
        // document.
        if (DiskDiffersFrom(bytes, kept->diskSize, kept->diskHash))
            return 0;
    }
    m_document.Swap(kept->document);
    // Size and hash come from the entry, since on the cheap path no bytes were read to compute
    // them.
    m_diskSize = kept->diskSize;
    m_diskHash = kept->diskHash;
    m_diskKnown = true;
    return 1;
}

// Passes the document to the cache only while it still matches the file it was parsed from: read
// from disk, not changed since, and with known bytes. A document that has been through
// WriteDocument is not kept, because that clears m_asRead.
void CVQXMLConfig::KeepDocument()
{
    if (!m_asRead || m_changed || !m_diskKnown || !IsOpen())
        return;
    // Prevents a second handover: after the swap below, m_document no longer holds the parsed
    // file.
    m_asRead = false;
    auto entry = std::make_unique<CParsedFileCache::Entry>();
    entry->identity = m_identity;
    entry->settled = m_settled;
    entry->diskSize = m_diskSize;
    entry->diskHash = m_diskHash;
    entry->document.Swap(m_document);
    CParsedFileCache::Instance().Keep(m_filePath.StdString(), std::move(entry));
}

void CVQXMLConfig::Close()
{
    // Must come before Clear, which would otherwise empty the document that is to be kept.
    KeepDocument();
    m_asRead = false;
    m_document.Clear();
    m_changes.clear();
    m_diskKnown = false;
}

int CVQXMLConfig::Save()
{
    if (!IsOpen())
        return Fail("No document is loaded.");
    if (m_filePath.IsEmpty())
        return Fail("The document has no file.");
    return WriteDocument(m_filePath, true);
}

int CVQXMLConfig::SaveAs(const char* path)
{
    if (!IsOpen())
        return Fail("No document is loaded.");
    const CZRPath file(path);
    if (file.IsEmpty())
        return Fail("No file name was given.");
    // Saving under the document's own path merges as Save does. Another path is written without
    // looking at what that file holds.
    return WriteDocument(file, file == m_filePath);
}

namespace {

const std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// The hash of a file's bytes after a UTF-8 byte-order mark, so that the hash of what Save wrote
// is the hash of the text (the size tells whether the mark was there).
size_t HashAfterMark(std::string_view bytes)
{
    if (bytes.starts_with(kUtf8Mark))
        bytes.remove_prefix(kUtf8Mark.size());
    return std::hash<std::string_view>()(bytes);
}

}  // namespace

// Records the state of the file against which the next save detects a change by another program.
void CVQXMLConfig::RememberDisk(std::string_view bytes)
{
    m_diskSize = bytes.size();
    m_diskHash = HashAfterMark(bytes);
    m_diskKnown = true;
}

bool CVQXMLConfig::DiskDiffers(std::string_view bytes) const
{
    return !m_diskKnown || DiskDiffersFrom(bytes, m_diskSize, m_diskHash);
}

// The size is needed beside the hash: adding a byte-order mark to a 100-byte file leaves the hash
// equal, but the size becomes 103.
bool CVQXMLConfig::DiskDiffersFrom(std::string_view bytes, size_t size, size_t hash)
{
    return bytes.size() != size || HashAfterMark(bytes) != hash;
}

// Called by WriteDocument under its lock. If the newer bytes cannot be decoded or parsed, it
// returns false with m_document untouched, and the save is given up.
bool CVQXMLConfig::MergeWithDisk(std::string diskBytes)
{
    CString text;
    CZRXMLData newer;
    if (DecodeTextBytes(std::move(diskBytes), text) == ZR_ENCODING_NONE || !newer.Parse(text)) {
        Fail("The file '" + m_filePath +
             "' was changed by another program and cannot be read any more; it is not overwritten.");
        return false;
    }
    // The newer content with this object's own writes on top (a newer file without elements
    // counts as a new document, as when opening).
    text.Empty();
    if (!newer.HasNodes() && !newer.CreateRoot(kRootName)) {
        Fail("Cannot create a new document.");
        return false;
    }
    // From here on m_document is the newer content, and of the old one only what m_changes
    // recorded is carried over. Node pointers fetched before the merge no longer belong to
    // m_document.
    m_document.Swap(newer);
    newer.Clear();
    // Apply needs this flag, but its value is not used: a successful save clears m_changed anyway.
    bool changed = false;
    // Replayed in the order they were made, so the last write to an entry wins. If another program
    // has meanwhile stored "1" in an entry, a recorded Set of "0" replaces it, while a recorded
    // SetDefault of "0" leaves the "1".
    for (const Change& change : m_changes)
        Apply(m_document, change, changed);
    return true;
}

int CVQXMLConfig::WriteDocument(const CString& path, bool merge)
{
    // Whatever happens, the file may change now: the document is no longer the one read from it,
    // and no other object's document of it is kept.
    m_asRead = false;
    CParsedFileCache::Instance().Forget(path.StdString());
    // Declared at function level so that the lock spans the read, the merge and the write.
    // Released earlier, it would let another writer using the same lock change the file in
    // between, and that change would be lost.
    platform::FileLock lock;
    if (const platform::FileResult locked = lock.LockCompanion(path.StdString(), platform::FileLock::Mode::Exclusive,
                                                               std::chrono::milliseconds(kLockTimeoutMs));
        !locked)
        return Fail("Cannot lock the file '" + path + "' for writing: " + DescribeError(locked.error));

    if (merge) {
        std::string onDisk;
        // A missing file has nothing to merge, and bytes equal to those last read or written need
        // no merge; in both cases the document is written as it stands.
        if (platform::ReadWholeFile(path.StdString(), onDisk, kZRMaxTextFileBytes) && DiskDiffers(onDisk) &&
            !MergeWithDisk(std::move(onDisk)))
            return 0;
    }
    // Placed after the merge so that entries brought in from disk are covered too, and before
    // GetText so that the result reaches the file.
    ConvertStoredSecrets();

    CString text;
    if (!m_document.GetText(text, 0))
        return Fail("Cannot write the file '" + path + "': " + m_document.GetErrorText());
    bool written = false;
    DWORD error = ERROR_SUCCESS;
    for (int attempt = 0; attempt < kAttempts && !written; ++attempt) {
        if (attempt > 0)
            Sleep(kRetryPauseMs);
        written = WriteTextFile(path, text, ZR_ENCODING_UTF8);
        // Fetched at once, before Sleep or another call can replace the thread's last error.
        if (!written)
            error = GetLastError();
        if (error == ERROR_FILE_TOO_LARGE)
            break;  // the same text will not fit next time either
    }
    // The reported size adds the three bytes of the byte-order mark to the text: 100 bytes of text
    // are reported as 103.
    if (error == ERROR_FILE_TOO_LARGE)
        return Fail(FormatString("The file '%s' is not written: its text would be %d bytes, more than the %d bytes "
                                 "that can be read back.",
                                 path.GetString(), text.GetLength() + 3, static_cast<int>(kZRMaxTextFileBytes)));
    if (!written)
        return Fail("Cannot write the file '" + path + "': " + DescribeError(error));

    // After SaveAs to another file, the disk state and the recorded writes still describe
    // m_filePath, so they are kept and a later Save can still merge them there.
    if (merge) {
        // What was written: the mark followed by the text.
        m_diskSize = kUtf8Mark.size() + static_cast<size_t>(text.GetLength());
        // The text carries no mark, yet this equals what HashAfterMark finds in the written file.
        // A text of 100 bytes is remembered as size 103 with the hash of those 100 bytes.
        m_diskHash = std::hash<std::string_view>()(text.View());
        m_diskKnown = true;
        m_changes.clear();
    }
    m_changed = false;
    m_errorText.Empty();
    return 1;
}

// --- sections and entries ---------------------------------------------------------------------

CVQXMLConfig::Place CVQXMLConfig::FindSection(const char* section) const
{
    // Without a document no section is found, so the getters return their defaults.
    if (!IsOpen())
        return Place();
    return FindPlaceIn(m_document, section);
}

// In the result, `section` is null for an element with content, and `node` is that element. For an
// empty-element tag, `section` is the tag and `node` its owner. With "System_4700\PWD\expert" and
// expert stored as an empty tag, the first two parts move place.node down to PWD, and the third
// yields the tag together with its owner.
CVQXMLConfig::Place CVQXMLConfig::FindPlaceIn(const CZRXMLData& document, const char* section)
{
    CStringList parts;
    SplitToList(CString(section), kSectionSeparator, parts);
    if (parts.IsEmpty())
        return Place();
    // Each part from the element reached so far (none: the root), as CZRXMLData::FindNodePath
    // does; an element with content first, then an empty-element tag. An empty-element tag holds
    // no sections: only its own name finds it again, as an element's name does.
    Place place;
    for (POSITION pos = parts.GetHeadPosition(); pos != nullptr;) {
        const CString& part = parts.GetNext(pos);
        if (place.section != nullptr) {
            if (document.GetSectionName(place.section).CompareNoCase(part) == 0)
                continue;
            return Place();
        }
        if (CZRXMLData::CNode* node = document.FindNode(part, place.node)) {
            place.node = node;
            continue;
        }
        CZRXMLData::CNode* owner = nullptr;
        CZRXMLData::CSection* tag = document.FindSectionBelow(part, place.node, owner);
        if (tag == nullptr)
            return Place();
        place = Place{owner, tag};
    }
    return place;
}

// Tries the whole path first, so nothing is added or converted when the section exists. `changed`
// is only ever set to true, so a caller can collect several calls in one flag. If a later part
// fails, the parts added before it stay in the document, and `changed` says so.
CVQXMLConfig::Place CVQXMLConfig::FindOrCreatePlaceIn(CZRXMLData& document, const char* section, bool& changed)
{
    if (const Place found = FindPlaceIn(document, section); found.Found())
        return found;
    CStringList parts;
    SplitToList(CString(section), kSectionSeparator, parts);
    if (parts.IsEmpty())
        return Place();
    Place place;
    for (POSITION pos = parts.GetHeadPosition(); pos != nullptr;) {
        const CString& part = parts.GetNext(pos);
        if (place.section != nullptr) {
            if (document.GetSectionName(place.section).CompareNoCase(part) == 0)
                continue;
            // A section below an empty-element tag: the tag becomes an element with content.
            CZRXMLData::CNode* node = document.ConvertSectionToNode(place.node, place.section);
            if (node == nullptr)
                return Place();
            changed = true;
            // The part itself is not used up yet: the code below looks for it under the new
            // element. For "PWD\expert\x" with expert an empty tag, expert is converted here, and
            // x is then found or added below it.
            place = Place{node, nullptr};
        }
        if (CZRXMLData::CNode* node = document.FindNode(part, place.node)) {
            place.node = node;
            continue;
        }
        CZRXMLData::CNode* owner = nullptr;
        if (CZRXMLData::CSection* tag = document.FindSectionBelow(part, place.node, owner)) {
            place = Place{owner, tag};
            continue;
        }
        CZRXMLData::CNode* node = document.AddNode(place.node, part);
        if (node == nullptr)
            return Place();
        changed = true;
        place.node = node;
    }
    return place;
}

// Answers null when no document is loaded, the path is refused or an element cannot be made. A
// missing section is created through Write, so that the creation is recorded for a later merge,
// and then looked up again because Write reports only success.
CZRXMLData::CNode* CVQXMLConfig::FindOrCreateSection(const char* section)
{
    if (!IsOpen()) {
        Fail("No document is loaded.");
        return nullptr;
    }
    Place place = FindSection(section);
    if (!place.Found()) {
        if (Write(Change::Kind::Section, section, "", CString()) == 0)
            return nullptr;
        place = FindSection(section);
    }
    if (place.section == nullptr)
        return place.node;
    // The caller gets a node: the empty-element tag becomes one, with its entries.
    CZRXMLData::CNode* node = m_document.ConvertSectionToNode(place.node, place.section);
    // The conversion is not recorded in m_changes, but the document no longer equals the file and
    // must stay out of the cache.
    if (node != nullptr)
        m_changed = true;
    return node;
}

// Takes the document as a parameter so that a first write and its replay in MergeWithDisk follow
// the same rules. Even a SetDefault that finds its entry answers 1, as nothing is left to do.
int CVQXMLConfig::Apply(CZRXMLData& document, const Change& change, bool& changed)
{
    const Place place = FindOrCreatePlaceIn(document, change.section, changed);
    if (!place.Found())
        return 0;
    switch (change.kind) {
    case Change::Kind::Section:
        return 1;
    case Change::Kind::SetDefault:
        // An existing entry is left alone whatever its value, an empty one included. Only an
        // absent entry falls through and is set.
        if ((place.section != nullptr ? document.FindSectionEntry(place.section, change.entry)
                                      : document.FindEntry(place.node, change.entry)) != nullptr)
            return 1;
        [[fallthrough]];
    case Change::Kind::Set:
        // Set before the attempt, so even a failed one keeps the document out of the cache.
        changed = true;
        if (place.section != nullptr)
            return document.SetSectionEntryString(place.section, change.entry, change.value) ? 1 : 0;
        return document.SetEntryString(place.node, change.entry, change.value) ? 1 : 0;
    }
    return 0;
}

// Everything is checked before the document is touched, so a refused write neither changes it nor
// is recorded.
int CVQXMLConfig::Write(Change::Kind kind, const char* section, const char* entry, const CString& value)
{
    if (!IsOpen())
        return Fail("No document is loaded.");
    CStringList parts;
    SplitToList(CString(section), kSectionSeparator, parts);
    if (parts.IsEmpty())
        return Fail("No section was given.");
    for (POSITION pos = parts.GetHeadPosition(); pos != nullptr;) {
        // Section names are checked in the form MakeXMLTagName gives them; entry names further
        // down are checked exactly as passed.
        const CString name = CZRXMLData::MakeXMLTagName(parts.GetNext(pos));
        if (!CZRXMLData::IsWritableName(name))
            return Fail("The section name '" + name + "' cannot be held by the file format.");
    }
    if (kind != Change::Kind::Section) {
        if (!CZRXMLData::IsWritableName(entry))
            return Fail("The entry name '" + CString(entry) + "' is empty or cannot be held by the file format.");
        if (value.GetLength() > kMaxValueLength)
            return Fail(FormatString("The value of entry '%s' is longer than %d bytes.", entry, kMaxValueLength));
        if (!CZRXMLData::IsWritableValue(value))
            return Fail("The value of entry '" + CString(entry) +
                        "' holds characters that XML does not allow or bytes that are not UTF-8 text, "
                        "which the file format cannot hold.");
    }
    Change change{kind, CString(section), CString(entry), value};
    const int result = Apply(m_document, change, m_changed);
    // A failed change is not replayed. A SetDefault that found its entry is recorded all the same:
    // if another program removes that entry before the save, the replay puts the default in.
    if (result != 0)
        m_changes.push_back(std::move(change));
    return result;
}

int CVQXMLConfig::GetInt(const char* section, const char* entry, int defaultValue) const
{
    const Place place = FindSection(section);
    if (place.section != nullptr)
        return m_document.GetSectionEntryInt(place.section, entry, defaultValue);
    return place.Found() ? m_document.GetEntryInt(place.node, entry, defaultValue) : defaultValue;
}

DWORD CVQXMLConfig::GetDWord(const char* section, const char* entry, DWORD defaultValue) const
{
    const Place place = FindSection(section);
    // The default travels as decimal text and is converted back: 255 becomes "255" and is read as
    // 255 again.
    if (place.section != nullptr)
        return ReadDWordText(m_document.GetSectionEntryString(place.section, entry, FormatString("%u", defaultValue)));
    return place.Found() ? m_document.GetEntryULong(place.node, entry, defaultValue) : defaultValue;
}

CString CVQXMLConfig::GetString(const char* section, const char* entry, const char* defaultValue) const
{
    return GetEntryText(section, entry, CString(defaultValue));
}

CString CVQXMLConfig::GetEntryText(const char* section, const char* entry, const CString& defaultText) const
{
    const Place place = FindSection(section);
    if (place.section != nullptr)
        return m_document.GetSectionEntryString(place.section, entry, defaultText);
    return place.Found() ? m_document.GetEntryString(place.node, entry, defaultText) : defaultText;
}

// Uses -1 as the mark for a missing entry, so an entry that holds -1 is answered like a missing
// one: false, with `flag` unchanged.
bool CVQXMLConfig::GetBool(const char* section, const char* entry, bool& flag) const
{
    const int value = GetInt(section, entry, -1);
    if (value == -1)
        return false;
    flag = value != 0;
    return true;
}

int CVQXMLConfig::SetInt(const char* section, const char* entry, int value)
{
    return Write(Change::Kind::Set, section, entry, FormatString("%d", value));
}

int CVQXMLConfig::SetDWord(const char* section, const char* entry, DWORD value)
{
    // Written as unsigned decimal, so 0xFFFFFFFF is stored as "4294967295" and not as "-1".
    return Write(Change::Kind::Set, section, entry, FormatString("%u", value));
}

int CVQXMLConfig::SetString(const char* section, const char* entry, const char* value)
{
    return Write(Change::Kind::Set, section, entry, CString(value));
}

int CVQXMLConfig::SetDefaultInt(const char* section, const char* entry, int value)
{
    return Write(Change::Kind::SetDefault, section, entry, FormatString("%d", value));
}

int CVQXMLConfig::SetDefaultDWord(const char* section, const char* entry, DWORD value)
{
    return Write(Change::Kind::SetDefault, section, entry, FormatString("%u", value));
}

int CVQXMLConfig::SetDefaultString(const char* section, const char* entry, const char* value)
{
    return Write(Change::Kind::SetDefault, section, entry, CString(value));
}

// Completes a document without overwriting anything, so it suits a new file as well as one that
// lacks some entries. It stops at the first failure and leaves what was added before in the
// document. The file itself changes only with the next save.
int CVQXMLConfig::SetDefaultContent()
{
    if (!IsOpen())
        return Fail("No document is loaded.");
    for (const DefaultEntry& item : kDefaultSystemEntries) {
        if (SetDefaultString(item.section, item.entry, item.value) == 0)
            return 0;
    }
    for (const CModuleTypePages& type : AllModuleTypePages()) {
        // The type key "TMP" gives the section "System_4700\DLL\TMP".
        const CString section = CString("System_4700\\DLL\\") + type.typeKey;
        if (SetDefaultString(section, "value", type.defaultList) == 0)
            return 0;
    }
    for (const DefaultEntry& item : kDefaultEntries) {
        if (SetDefaultString(item.section, item.entry, item.value) == 0)
            return 0;
    }
    for (const char* section : kDefaultEmptySections) {
        // Either form will do (an empty-element tag stays one).
        if (!FindSection(section).Found() && Write(Change::Kind::Section, section, "", CString()) == 0)
            return 0;
    }
    return 1;
}
