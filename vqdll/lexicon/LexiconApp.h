// CLexiconApp: the language text library's application object. It holds the texts of the
// selected language in two in-memory tables (center texts with the custom texts merged in, and
// the gauging texts), the name of the current language and the list of language names, and it
// loads them from the language databases of the configuration folder:
//   LanguageSetCenter.mdb         center texts (needed)
//   LanguageSetCenter.Custom.mdb  custom texts (optional), added to or replacing center texts
//   LanguageSetGaging.mdb         gauging texts (needed)
// Each database is opened for its step and closed again. A language name reaches SQL only when
// it is a column of the table Languages (compared without regard to case) and then quoted.
// The database user and passwords are settings (section "LanguageSet" of cockpit.xdb) with the
// built-in values as defaults; they are never logged. A language that loads also selects the
// toolkit's own texts of that language (ToolkitLanguage.h).
//
// Threads: no lock; the owner calls it from one thread at a time. Ownership: owns its tables.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Collections.h"

#include <string>
#include <string_view>
#include <unordered_map>

class CZRMDBDatabase;

// Text ID -> text; looked up by a C string without making a key.
class CTextTable {
public:
    // Empties the table and sets it up for about `buckets` entries.
    void Reset(size_t buckets);
    // Stores the text under the ID; true when the ID was there before (text replaced).
    bool Set(const std::string& id, CString&& text);
    // The text of an ID, or null.
    const CString* Find(std::string_view id) const;
    bool Contains(std::string_view id) const { return Find(id) != nullptr; }
    size_t Count() const { return m_texts.size(); }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>()(text); }
    };
    std::unordered_map<std::string, CString, Hash, std::equal_to<>> m_texts;
};

class CLexiconApp {
public:
    // Hash table sizes of the two tables (entries, primes).
    static constexpr size_t kCenterBuckets = 907;
    static constexpr size_t kGagingBuckets = 301;

    CLexiconApp();
    ~CLexiconApp();
    CLexiconApp(const CLexiconApp&) = delete;
    CLexiconApp& operator=(const CLexiconApp&) = delete;

    int ReadLanguageSet(const char* language);
    CString GetTextFromHashtableCenter(const char* textId, const char* fallbackTextId);
    CString GetTextFromHashtableGaging(const char* textId);
    int GetLanguageNames(CStringList& names);
    int GetLanguageNames(CString& names, char separator);
    CString GetCurrentLanguage() const { return m_strCurrentLanguage; }
    int GetCurrentLanguageIndex() const;

    // The fixed order of GetCurrentLanguageIndex; the index of any other name is 0.
    static int GetLanguageIndex(const char* language);

private:
    struct Credentials {
        CString user;
        CString centerPassword;
        CString gagingPassword;
    };
    static Credentials ReadCredentials();

    // Loads the center or gauging texts into the table (see the header comment).
    bool LoadTexts(const CString& path, const char* user, const char* password, const char* language, CTextTable& table,
                   size_t buckets, bool reportActive);
    bool LoadCustomTexts(const CString& path, const char* user, const char* password, const char* language);

    CTextTable m_mapCenterTexts;
    CTextTable m_mapGagingTexts;
    CString m_strCurrentLanguage;     // empty until a load succeeds
    CString m_centerTextsFile;        // the center texts' file of the last ReadLanguageSet, as found
    CStringList m_listLanguageNames;  // filled on first demand, kept for the life of the object
    int m_bLanguageSetRead = 0;       // 1 once ReadLanguageSet has run
};
