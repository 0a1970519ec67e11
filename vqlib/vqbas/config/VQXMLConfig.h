// CVQXMLConfig: the system configuration store over "cockpit.xdb" (and the other ".xdb" files
// opened with OpenFile). A component constructs a short-lived store object, opens the file,
// reads or writes a few entries, saves when it changed something and destroys the object.
// Settings are addressed by a section path ("system_4700\pwd", "\" between section names,
// looked up without regard to case, at any depth below the previous part) and an entry name.
// A section is an element of the file however it is written: with content ("<PWD S="1">
// ...</PWD>") or as an empty-element tag ("<PWD value="13"/>"). Where a name stands both ways
// below the previous part, the element with content wins, wherever it lies below: it is the one
// the store writes and the only one that can hold sections of its own, so "x\PWD" and
// "x\PWD\operator" name the same element. An empty-element tag keeps its form when its entries
// are written; it becomes an element with content when a section is created below it.
//
// An object belongs to the thread that made it; objects share nothing but the documents of files
// they dropped unchanged, which the next object that opens the same unchanged file takes instead
// of reading and parsing it again (internal/ParsedFileCache.h). Saving is safe between
// threads and processes: Save takes an exclusive advisory lock beside the file, reads the file
// again, replays this object's own changes onto what is on disk when another writer changed it
// meanwhile (so concurrent writers of different entries keep each other's changes; for the
// same entry the last save wins), and replaces the file atomically. An interrupted or failed
// save leaves the old file whole. Nothing here logs or throws; failures give 0 or the default,
// and GetErrorText() says why. Passwords are never logged.
//
// The access levels and passwords (AccessLevel.h) are members of this class as well.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Types.h"
#include "vqlib/vqbas/util/ZRXMLData.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

class CVQXMLConfig {
public:
    // Name of the root section of a new document.
    static constexpr char kRootName[] = "Korvel";
    // Longest entry value the store writes, in bytes.
    static constexpr int kMaxValueLength = 32768;
    // Reads and writes are tried this often, kRetryPauseMs apart.
    static constexpr int kAttempts = 5;
    static constexpr DWORD kRetryPauseMs = 100;
    // How long Save waits for another writer's lock, in ms.
    static constexpr DWORD kLockTimeoutMs = 5000;

    CVQXMLConfig();
    virtual ~CVQXMLConfig();
    CVQXMLConfig(const CVQXMLConfig&) = delete;
    CVQXMLConfig& operator=(const CVQXMLConfig&) = delete;

    // Loads the file; a missing file gives a new document with the root "Korvel" (changed set).
    // 0 when a document is loaded already, the file cannot be read after kAttempts tries or it
    // cannot be parsed (the object stays empty).
    int OpenFile(const char* path);
    // OpenFile of "cockpit.xdb" in the installation's configuration folder.
    int Open();
    // Drops the document without saving.
    void Close();
    int IsOpen() const { return m_document.HasNodes() ? 1 : 0; }
    int IsChanged() const { return m_changed ? 1 : 0; }
    CString GetFilePath() const { return m_filePath; }
    // Writes the document (UTF-8 with its byte-order mark) to the file path; see above. A
    // document whose file would be larger than the reader accepts (kZRMaxTextFileBytes) is not
    // written (0, the file stays as it was). The file keeps its permissions.
    int Save();
    // Writes the document to another file in the same way (no merge); the file path stays.
    int SaveAs(const char* path);
    // Why the last failing operation failed; empty when nothing failed yet.
    const CString& GetErrorText() const { return m_errorText; }
    // The loaded document, for reading (for instance to enumerate sections).
    const CZRXMLData& GetData() const { return m_document; }

    // Typed reading: the default when no document is loaded or the section or entry is missing.
    int GetInt(const char* section, const char* entry, int defaultValue) const;
    DWORD GetDWord(const char* section, const char* entry, DWORD defaultValue) const;
    CString GetString(const char* section, const char* entry, const char* defaultValue) const;
    // False (flag untouched) when the entry is missing or holds -1; else flag = (value != 0).
    bool GetBool(const char* section, const char* entry, bool& flag) const;

    // Typed writing: creates missing sections, marks the document changed and writes the entry.
    // 0 without a document, for an empty entry name, a name or value that the file format
    // cannot hold or a value longer than kMaxValueLength.
    int SetInt(const char* section, const char* entry, int value);
    int SetDWord(const char* section, const char* entry, DWORD value);
    int SetString(const char* section, const char* entry, const char* value);
    // As the setters, but an existing entry is left as it is (result 1).
    int SetDefaultInt(const char* section, const char* entry, int value);
    int SetDefaultDWord(const char* section, const char* entry, DWORD value);
    int SetDefaultString(const char* section, const char* entry, const char* value);
    // Resolves the path, creating the missing sections; NULL without a document or parts. An
    // empty-element tag at the path becomes an element with content, so that it is a node.
    CZRXMLData::CNode* FindOrCreateSection(const char* section);

    // Writes the content of a new installation's file where it is missing (existing entries
    // stay); the caller saves. 0 without a document.
    int SetDefaultContent();

    // --- access levels and passwords (AccessLevel.cpp) ------------------------------------
    // Whether the password admits the level; may lower 0x05000000 to 0x04000000 (fixed
    // service password). Never logs the password.
    bool CheckPassword(DWORD& level, const char* password) const;
    // The plain password of a user level: only from an old enciphered entry (still to be
    // converted); for a hashed entry the result is empty and GetErrorText() says so. Use
    // CheckPassword to test a password.
    CString GetPassword(const char* levelName) const;
    // Whether the level has a password other than the empty one.
    bool HasPassword(const char* levelName) const;
    // Stores the password of a level as a salted hash; 0 for an unknown level name or a
    // password longer than kMaxPasswordLength. The caller saves.
    int SetPassword(const char* levelName, const char* password);
    // SetPassword of the level's name; 0x04000000 and 0x05000000 set the administrator's.
    int SetPasswordForLevel(DWORD level, const char* password);
    // The stored text of a level as it is (hash or old enciphered form), for series start-up
    // files; empty when missing.
    CString GetStoredPassword(const char* levelName) const;
    int SetStoredPassword(const char* levelName, const char* storedText);
    // Start level: "0S" is NC mode; else character 0 "0" = no password at start, character 1
    // "0".."3" the level. Always 1.
    int GetStartLevel(bool& ncMode, bool& passwordAtStart, int& startLevel) const;
    int SetStartLevel(bool ncMode, bool passwordAtStart, int startLevel);
    int SetStartLevelText(const char* text);
    // The NC access-level mapping: indices 7..2 from the six digits of entry "S"; a digit
    // other than "0".."3" gives observer (0). 0 for fewer than 8 elements or no entry.
    int GetStartRightsTable(int* table, int count) const;
    // 0 for fewer than 8 elements or a value at 2..7 outside 0..3.
    int SetStartRightsTable(const int* table, int count);
    int SetStartRightsText(const char* text);
    // The fixed service password (compared without regard to case) and the word of the daily
    // service password; both settings default to the built-in values. The caller saves.
    int SetServicePassword(const char* password);
    int SetDailyPasswordWord(const char* word);

    // The level-name map: "observer" 0, "operator" 0x01000000, "expert" 0x02000000,
    // "administrator" 0x03000000.
    const std::map<CString, DWORD>& GetLevelNames() const { return m_levelNames; }

private:
    // One write of this object, replayed onto the file's newer content when saving.
    struct Change {
        enum class Kind { Section, Set, SetDefault };
        Kind kind;
        CString section;
        CString entry;
        CString value;
    };

    // What a section path names: an element with content, or an empty-element tag (a section of
    // the document) with the node that holds it; neither when the path names nothing.
    struct Place {
        CZRXMLData::CNode* node = nullptr;
        CZRXMLData::CSection* section = nullptr;
        bool Found() const { return node != nullptr; }
    };

    static int Apply(CZRXMLData& document, const Change& change, bool& changed);
    static Place FindPlaceIn(const CZRXMLData& document, const char* section);
    static Place FindOrCreatePlaceIn(CZRXMLData& document, const char* section, bool& changed);
    int Write(Change::Kind kind, const char* section, const char* entry, const CString& value);
    Place FindSection(const char* section) const;
    // The entry's text, or the default when the section or the entry is missing.
    CString GetEntryText(const char* section, const char* entry, const CString& defaultText) const;
    bool ReadFileBytes(const CString& path, std::string& bytes, platform::FileIdentity& identity);
    // Takes the document kept for the file when it is still the one on disk: without reading
    // the file when it had settled, else when its bytes are the document's (`bytes` then holds
    // them, read). 1 when taken, 0 when the file must be parsed (bytes read when `read`), -1 when
    // it cannot be read.
    int TakeKeptDocument(const CString& path, std::string& bytes, bool& read);
    // Gives an unchanged document read from its file to the cache, for the next object.
    void KeepDocument();
    int WriteDocument(const CString& path, bool merge);
    bool MergeWithDisk(std::string diskBytes);
    // Notes the file's bytes as the last known content.
    void RememberDisk(std::string_view bytes);
    bool DiskDiffers(std::string_view bytes) const;
    static bool DiskDiffersFrom(std::string_view bytes, size_t size, size_t hash);
    void ConvertStoredSecrets();
    // Keeps the reason for GetErrorText() and returns 0.
    int Fail(const CString& reason) const;

    CZRXMLData m_document;
    CString m_filePath;
    bool m_changed = false;
    std::map<CString, DWORD> m_levelNames;
    std::vector<Change> m_changes;  // writes since the last load or save
    // What the file held when it was loaded or last saved, to see at the next save whether
    // another writer changed it: its size and a hash of its bytes (not the bytes, which would
    // keep a second copy of a large file for the object's whole life).
    size_t m_diskSize = 0;
    size_t m_diskHash = 0;
    bool m_diskKnown = false;  // size and hash are meaningful (false: the file was missing)
    // The file the document was read from, and whether the document is still what it holds
    // (not changed since, nor saved: a save makes another file); only such a document is kept.
    platform::FileIdentity m_identity;
    bool m_settled = false;  // the file had last changed well before it was read
    bool m_asRead = false;
    mutable CString m_errorText;
};
