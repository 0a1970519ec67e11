// Version resources of files: CZRFileVersion holds the version strings of one translation,
// CZRFileVersionInfo reads every translation of a file's version resource into a list and
// keeps a default record for the preferred language. The installation check reads the
// serial-port driver's version with them; the process search names the modules it finds.
//
// Only Windows executables and libraries carry a version resource (platform/core/VersionInfo.h);
// for every other file Read finds none. Objects are owned by their user; one thread at a time.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"
#include "vqlib/vqbas/util/ZRList.h"

// The version strings of one translation; valid while the language name is not empty.
class CZRFileVersion {
public:
    // Reads "\StringFileInfo\<translationKey>\<name>" for the eight names from the file's version
    // resource; a value that is missing or empty leaves its field as it was. False when the
    // file has no version resource or it cannot be read.
    bool Read(const char* path, const char* translationKey);
    bool IsValid() const { return !m_languageName.IsEmpty(); }
    // Empties the language name only.
    void Reset() { m_languageName.Empty(); }

    CString m_companyName;       // "CompanyName"
    CString m_fileDescription;   // "FileDescription"
    CString m_fileVersion;       // "FileVersion"
    CString m_internalName;      // "InternalName"
    CString m_legalCopyright;    // "LegalCopyright"
    CString m_originalFilename;  // "OriginalFilename"
    CString m_productName;       // "ProductName"
    CString m_productVersion;    // "ProductVersion"
    CString m_languageName;      // the platform's name of the translation's language
};

// Owns its records.
class CZRFileVersionList : public CZRList<CZRFileVersion> {};

class CZRFileVersionInfo {
public:
    // preferredLanguage 0 means the user's default language; secondLanguage is kept for the
    // callers (who pass 0x0407) and read by nothing here.
    explicit CZRFileVersionInfo(WORD preferredLanguage = 0, WORD secondLanguage = 0x0407);
    virtual ~CZRFileVersionInfo();
    CZRFileVersionInfo(const CZRFileVersionInfo&) = delete;
    CZRFileVersionInfo& operator=(const CZRFileVersionInfo&) = delete;

    // Appends one record per translation of the file's version resource, in the resource's
    // order, and reads the default record: the first translation, overlaid with the values of
    // the preferred language's translation. The list is not emptied first (Clear before reading
    // another file). True when the list holds records.
    bool Read(const char* path);
    bool HasTranslations() const { return !m_translations.IsEmpty(); }
    // Deletes every record of the list and resets a valid default record.
    void Clear();

    const CZRFileVersionList& GetTranslations() const { return m_translations; }
    const CZRFileVersion& GetDefault() const { return m_default; }
    WORD GetPreferredLanguage() const { return m_preferredLanguage; }
    WORD GetSecondLanguage() const { return m_secondLanguage; }

private:
    CZRFileVersionList m_translations;
    CZRFileVersion m_default;
    WORD m_secondLanguage;
    WORD m_preferredLanguage;
};
