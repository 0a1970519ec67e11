/*
 * Loads the texts of one language from the center, custom and gauging databases into two in-memory
 * tables and answers lookups from them. ReadLanguageSet drives a load: the center step empties and
 * refills its table, the custom step merges into that same table, and the gauging step fills the
 * other one. A lookup made before any load triggers one with Deutsch, and m_bLanguageSetRead keeps
 * this to a single attempt. The list of language names is read separately, on demand, and kept.
 * The steps change the tables as they go, so a failed load can leave new texts behind.
 */
#include "vqdll/lexicon/LexiconApp.h"

#include "platform/core/FileNames.h"
#include "vqdll/lexicon/LexiconLog.h"
#include "vqdll/lexicon/ToolkitLanguage.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"
#include "vqlib/vqbas/util/ZRPath.h"
#include "vqlib/vqbas/util/odbc/ZRDatabase.h"
#include "vqlib/vqbas/util/odbc/ZRSQLQuery.h"

namespace {

// The open mode every database of the library is opened with: read and write.
constexpr DWORD kOpenMode = 243;

// Must keep the column order of QueryLanguage, ID and then text, because LoadTexts reads the rows
// of both queries in the same loop.
constexpr char kFallbackQuery[] = "SELECT ID, English FROM Languages";
// Names the text ID and the centre texts' file that was really read.
constexpr char kMissingTranslation[] =
    "Missing translation for text-ID '%s'. Please check that file %s matches current Bridgehead version.";

// The fixed language order (UTF-8 names).
constexpr const char* kLanguageOrder[] = {"Deutsch",   "English", "Francais", "Italiano", "Cesky",  "Espanol",
                                          "Português", "Türkçe",  "Magyar",   "Româna",   "Svenska"};

// The file that stands for a database path of the system.
CString DatabaseFile(const CString& path)
{
    return CString(platform::MapSystemFileName(path.GetString()));
}

bool DatabaseExists(const CString& path)
{
    return CZRPath(DatabaseFile(path)).IsFile();
}

// The column of table Languages that names the language (without regard to case), as the table
// spells it; empty when there is none. The key column ID is no language.
CString FindLanguageColumn(CZRMDBDatabase& db, const char* language)
{
    CZRSQLQuery query;
    CStringList columns;
    query.GetColumnNames(&db, columns);
    for (POSITION pos = columns.GetHeadPosition(); pos != nullptr;) {
        const CString& column = columns.GetNext(pos);
        // What is returned is the list's own element and not the caller's string, so only a real
        // column name gets into the SQL text: "english" yields "English". A null language is
        // compared as an empty name.
        if (column.CompareNoCase("ID") != 0 && column.CompareNoCase(language != nullptr ? language : "") == 0)
            return column;
    }
    return CString();
}

// Runs the query of the language's texts; false when the language has no column or the query
// delivers no row.
bool QueryLanguage(CZRSQLQuery& query, CZRMDBDatabase& db, const char* language)
{
    const CString column = FindLanguageColumn(db, language);
    if (column.IsEmpty())
        return false;
    CString sql;
    sql.Format("SELECT ID, [%s] FROM Languages", column.GetString());
    return query.Execute(&db, sql) != 0;
}

// Opens a database; user and password may be null (both then stay out of the connect string).
bool OpenDatabase(CZRMDBDatabase& db, const CString& path, const char* user, const char* password)
{
    return db.Open(path, kOpenMode, 0, user, password) != 0;
}

}  // namespace

// --- CTextTable -------------------------------------------------------------------------------

void CTextTable::Reset(size_t buckets)
{
    // Pointers handed out by Find are invalid after this.
    m_texts.clear();
    m_texts.reserve(buckets);
}

bool CTextTable::Set(const std::string& id, CString&& text)
{
    // try_emplace leaves its argument untouched when the key exists, so the text can still be
    // moved into the old entry below. With emplace it might already be gone.
    auto [it, inserted] = m_texts.try_emplace(id, std::move(text));
    if (!inserted)
        it->second = std::move(text);
    return !inserted;
}

const CString* CTextTable::Find(std::string_view id) const
{
    // The transparent hash and comparison let the view be searched directly, without building a
    // std::string for each lookup.
    const auto it = m_texts.find(id);
    return it == m_texts.end() ? nullptr : &it->second;
}

// --- CLexiconApp ------------------------------------------------------------------------------

CLexiconApp::CLexiconApp()
{
    m_mapCenterTexts.Reset(kCenterBuckets);
    m_mapGagingTexts.Reset(kGagingBuckets);
}

CLexiconApp::~CLexiconApp() = default;

// Each setting falls back to its built-in value separately, and all of them do when the
// configuration does not open. The settings are read anew for each load, so a change takes effect
// at the next selection.
CLexiconApp::Credentials CLexiconApp::ReadCredentials()
{
    Credentials credentials{"Tarvos", "_qv82k_", "kq715tv382"};
    CVQXMLConfig config;
    if (config.Open()) {
        credentials.user = config.GetString("LanguageSet", "DatabaseUser", credentials.user);
        credentials.centerPassword = config.GetString("LanguageSet", "CenterPassword", credentials.centerPassword);
        credentials.gagingPassword = config.GetString("LanguageSet", "GagingPassword", credentials.gagingPassword);
    }
    return credentials;
}

// Fills the table from one database and returns false when the file is missing, does not open or
// answers neither the language's query nor the English one. In these cases the table keeps its
// earlier content. Only the center call sets reportActive, so the active language is logged once
// per selection.
bool CLexiconApp::LoadTexts(const CString& path, const char* user, const char* password, const char* language,
                            CTextTable& table, size_t buckets, bool reportActive)
{
    const CString title = CZRPath(path).GetFileTitle();
    bool loaded = false;
    if (!DatabaseExists(path)) {
        LANGUAGESET_LOGFUNC(LOGLEVEL_ERROR, "failed to find db '%s'", DatabaseFile(path).GetString());
    } else {
        CZRMDBDatabase db;
        if (!OpenDatabase(db, path, user, password)) {
            LANGUAGESET_LOGFUNC(LOGLEVEL_ERROR, "failed to open db '%s'", DatabaseFile(path).GetString());
        } else {
            CZRSQLQuery query;
            bool ran = QueryLanguage(query, db, language);
            if (!ran) {
                LANGUAGESET_LOGFUNC(LOGLEVEL_INFO, "language catched to english");
                ran = query.Execute(&db, kFallbackQuery) != 0;
            }
            if (!ran) {
                LANGUAGESET_LOGFUNC(LOGLEVEL_ERROR, "failed to query db '%s'", DatabaseFile(path).GetString());
            } else {
                // Emptied only now that a query has delivered rows; doing it earlier would lose
                // the old texts when a load fails.
                table.Reset(buckets);
                // Execute already stands on the first row, so the row is read before Next is
                // called.
                do {
                    CString id;
                    CString text;
                    if (!query.GetString(0, id) || !query.GetString(1, text))
                        break;
                    table.Set(id.StdString(), std::move(text));
                } while (query.Next());
                loaded = true;
            }
            query.Close();
            db.Close();
        }
    }
    if (!loaded) {
        LANGUAGESET_LOGFUNC(LOGLEVEL_ERROR, "failed to cache language '%s' from '%s'", language, title.GetString());
        return false;
    }
    if (reportActive)
        LANGUAGESET_LOGFUNC(LOGLEVEL_INFO, "active language is: '%s'", language);
    // Counts table entries and not rows: six rows of which two share an ID are reported as 5.
    LANGUAGESET_LOGFUNC(LOGLEVEL_INFO, "%d text strings cached from '%s'", static_cast<int>(table.Count()),
                        title.GetString());
    return true;
}

// Merges the custom texts into the center table without emptying it. Unlike LoadTexts it has no
// English fallback: without a column for the language, the center texts stay as they are. A
// missing file is no error and is not logged.
bool CLexiconApp::LoadCustomTexts(const CString& path, const char* user, const char* password, const char* language)
{
    if (!DatabaseExists(path))
        return false;
    const CString title = CZRPath(path).GetFileTitle();
    CZRMDBDatabase db;
    // The open without user and password comes first; the center credentials are used only when it
    // fails.
    if (!OpenDatabase(db, path, nullptr, nullptr) && !OpenDatabase(db, path, user, password)) {
        LANGUAGESET_LOGFUNC(LOGLEVEL_ERROR, "failed to open db '%s'", DatabaseFile(path).GetString());
        return false;
    }
    CZRSQLQuery query;
    if (!QueryLanguage(query, db, language)) {
        LANGUAGESET_LOG(LOGLEVEL_DEBUG, "language '%s' not supported in file '%s'", language, title.GetString());
        return false;
    }
    int stored = 0;
    int added = 0;
    int overwritten = 0;
    do {
        CString id;
        CString text;
        if (!query.GetString(0, id) || !query.GetString(1, text))
            break;
        // Set reports whether the ID was there before, so a repeated ID within the custom file
        // also counts as overwritten.
        if (m_mapCenterTexts.Set(id.StdString(), std::move(text)))
            ++overwritten;
        else
            ++added;
        ++stored;
    } while (query.Next());
    query.Close();
    db.Close();
    if (stored == 0)
        return false;
    LANGUAGESET_LOGFUNC(LOGLEVEL_INFO, "%d text strings cached from '%s' (added: %d, overwritten: %d)", stored,
                        title.GetString(), added, overwritten);
    return true;
}

// Runs all three steps even when an early one fails, since custom texts can stand in for a missing
// center database. Returns 1 when center or custom texts came and the gauging texts came too.
int CLexiconApp::ReadLanguageSet(const char* language)
{
    const char* name = language != nullptr ? language : "";
    const Credentials credentials = ReadCredentials();
    // Named by every missing text: finding the file's name on the disk is a directory walk.
    m_centerTextsFile = DatabaseFile(GetLanguageDatabasePath());
    const bool center = LoadTexts(GetLanguageDatabasePath(), credentials.user, credentials.centerPassword, name,
                                  m_mapCenterTexts, kCenterBuckets, true);
    // Has to follow the center step, which empties the shared table and would wipe out the custom
    // texts.
    const bool custom =
        LoadCustomTexts(GetCustomLanguageDatabasePath(), credentials.user, credentials.centerPassword, name);
    const bool gaging = LoadTexts(GetGagingLanguageDatabasePath(), credentials.user, credentials.gagingPassword, name,
                                  m_mapGagingTexts, kGagingBuckets, false);
    // Set on failure as well, so that later lookups do not open the databases again each time.
    m_bLanguageSetRead = 1;
    if ((center || custom) && gaging) {
        // Keeps the name as the caller spelled it, even when the texts came from the English
        // column. After a failed load the previous name stays.
        m_strCurrentLanguage = name;
        FollowToolkitLanguage(name);
        return 1;
    }
    return 0;
}

// Returns the text of the ID, else that of the fallback ID, else the last ID tried, so the caller
// gets something to show.
CString CLexiconApp::GetTextFromHashtableCenter(const char* textId, const char* fallbackTextId)
{
    if (!m_bLanguageSetRead && ReadLanguageSet("Deutsch") == 1)
        m_strCurrentLanguage = "Deutsch";
    // A null ID becomes an empty one, because Find takes a string_view, which must not be built
    // from null.
    const char* id = textId != nullptr ? textId : "";
    if (const CString* text = m_mapCenterTexts.Find(id))
        return *text;
    if (fallbackTextId != nullptr && *fallbackTextId != '\0') {
        LANGUAGESET_LOG(LOGLEVEL_WARNING, kMissingTranslation, id, m_centerTextsFile.GetString());
        // The null fallback ends the recursion after one step. If the second ID is missing too,
        // that call logs the error and returns this ID.
        return GetTextFromHashtableCenter(fallbackTextId, nullptr);
    }
    LANGUAGESET_LOGFUNC(LOGLEVEL_ERROR, kMissingTranslation, id, m_centerTextsFile.GetString());
    return CString(id);
}

CString CLexiconApp::GetTextFromHashtableGaging(const char* textId)
{
    if (!m_bLanguageSetRead && ReadLanguageSet("Deutsch") == 1)
        m_strCurrentLanguage = "Deutsch";
    const char* id = textId != nullptr ? textId : "";
    if (const CString* text = m_mapGagingTexts.Find(id))
        return *text;
    LANGUAGESET_LOGFUNC(LOGLEVEL_ERROR, "Invalid text-ID '%s'", id);
    return CString();
}

int CLexiconApp::GetLanguageNames(CStringList& names)
{
    // An attempt that brought no names leaves the list empty, so the next call tries the database
    // again.
    if (m_listLanguageNames.IsEmpty()) {
        const CString path = GetLanguageDatabasePath();
        if (!DatabaseExists(path)) {
            LANGUAGESET_LOGFUNC(LOGLEVEL_ERROR, "failed to find db '%s'", DatabaseFile(path).GetString());
        } else {
            const Credentials credentials = ReadCredentials();
            CZRMDBDatabase db;
            if (!OpenDatabase(db, path, credentials.user, credentials.centerPassword)) {
                LANGUAGESET_LOGFUNC(LOGLEVEL_ERROR, "failed to open db '%s'", DatabaseFile(path).GetString());
            } else {
                CZRSQLQuery query;
                query.GetColumnNames(&db, m_listLanguageNames);
                // Relies on ID being the first column of the table.
                if (!m_listLanguageNames.IsEmpty())
                    m_listLanguageNames.RemoveHead();  // the key column ID
                db.Close();
            }
        }
    }
    // The result depends on the caller's whole list: entries it held before also make it 1.
    names.AddTail(&m_listLanguageNames);
    return names.IsEmpty() ? 0 : 1;
}

int CLexiconApp::GetLanguageNames(CString& names, char separator)
{
    // The local list starts empty, so 0 here really means that no names came, and the caller's
    // text stays untouched.
    CStringList list;
    if (!GetLanguageNames(list))
        return 0;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        const CString& name = list.GetNext(pos);
        if (!names.IsEmpty())
            names += separator;
        names += name;
    }
    return 1;
}

// Gives 0 both for Deutsch and for an unknown name, so the result cannot tell the two apart.
int CLexiconApp::GetLanguageIndex(const char* language)
{
    const CString name(language != nullptr ? language : "");
    int index = 0;
    for (const char* known : kLanguageOrder) {
        if (name.CompareNoCase(known) == 0)
            return index;
        ++index;
    }
    return 0;
}

int CLexiconApp::GetCurrentLanguageIndex() const
{
    return GetLanguageIndex(m_strCurrentLanguage);
}
