// CDatabase and CDBException over unixODBC, and the mapping of Access connect strings.
#include "platform/odbc/Database.h"

#include "platform/core/FileNames.h"
#include "platform/core/FileSystem.h"
#include "platform/odbc/Odbc.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {

namespace {

bool EqualsNoCase(const std::string& a, const char* b)
{
    const size_t length = std::strlen(b);
    if (a.size() != length)
        return false;
    for (size_t i = 0; i < length; ++i) {
        if (detail::AsciiLower(a[i]) != detail::AsciiLower(b[i]))
            return false;
    }
    return true;
}

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Splits "key=value;key={va;lue};..." at the semicolons outside braces.
std::vector<std::string> SplitAttributes(const std::string& connect)
{
    std::vector<std::string> parts;
    std::string current;
    bool inBraces = false;
    for (const char c : connect) {
        if (c == '{')
            inBraces = true;
        else if (c == '}')
            inBraces = false;
        if (c == ';' && !inBraces) {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    parts.push_back(current);
    return parts;
}

// The file a connect string names (its Database attribute), for the identity of a kept
// connection; empty when it names none.
std::string DatabaseFileOf(const std::string& connect)
{
    for (const std::string& part : SplitAttributes(connect)) {
        const size_t equals = part.find('=');
        if (equals != std::string::npos && EqualsNoCase(Trimmed(part.substr(0, equals)), "Database"))
            return Trimmed(part.substr(equals + 1));
    }
    return {};
}

// The attributes of a connect string in one order, keys in lower case: two strings that differ
// only in the order of their attributes or the case of their keys give the same key.
std::string ConnectionKey(const std::string& connect)
{
    std::vector<std::string> parts;
    for (const std::string& part : SplitAttributes(connect)) {
        const size_t equals = part.find('=');
        std::string key = Trimmed(equals == std::string::npos ? part : part.substr(0, equals));
        if (key.empty())
            continue;
        for (char& c : key)
            c = detail::AsciiLower(c);
        parts.push_back(key + "=" + (equals == std::string::npos ? std::string() : Trimmed(part.substr(equals + 1))));
    }
    std::sort(parts.begin(), parts.end());
    std::string result;
    for (const std::string& part : parts)
        result += part + ";";
    return result;
}

void Disconnect(SQLHDBC hdbc)
{
    SQLEndTran(SQL_HANDLE_DBC, hdbc, SQL_ROLLBACK);
    SQLDisconnect(hdbc);
    SQLFreeHandle(SQL_HANDLE_DBC, hdbc);
}

// Idle connections handed over by their last user (HandOverConnection) for the next OpenEx of
// the same connect string and mode; each is taken once. Only a connection without a statement
// or a transaction is kept, so its next user finds it as a new one. A kept connection whose file
// changed meanwhile is closed instead of taken. Holds a few; the oldest goes when more come.
class KeptConnections {
public:
    ~KeptConnections()
    {
        for (const Entry& entry : m_entries)
            Disconnect(entry.hdbc);
    }

    void Keep(std::string key, bool readOnly, const FileIdentity& identity, SQLHDBC hdbc)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_entries.size() == kMostKept) {
            Disconnect(m_entries.front().hdbc);
            m_entries.erase(m_entries.begin());
        }
        m_entries.push_back(Entry{std::move(key), readOnly, identity, hdbc});
    }

    SQLHDBC Take(const std::string& key, bool readOnly, const std::string& file)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->key != key || it->readOnly != readOnly)
                continue;
            const Entry entry = *it;
            m_entries.erase(it);
            const FileIdentity now = GetFileIdentity(file);
            if (now.IsFile() && now == entry.identity)
                return entry.hdbc;
            Disconnect(entry.hdbc);
            return SQL_NULL_HDBC;
        }
        return SQL_NULL_HDBC;
    }

private:
    static constexpr size_t kMostKept = 4;
    struct Entry {
        std::string key;
        bool readOnly;
        FileIdentity identity;
        SQLHDBC hdbc;
    };
    std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

// Made after the ODBC environment (OpenEx asks for that first), so it ends before it.
KeptConnections& GetKeptConnections()
{
    static KeptConnections kept;
    return kept;
}

}  // namespace

std::string WithBusyTimeout(const std::string& connect)
{
    for (const std::string& part : SplitAttributes(connect)) {
        const size_t equals = part.find('=');
        if (equals != std::string::npos && EqualsNoCase(Trimmed(part.substr(0, equals)), "Timeout"))
            return connect;
    }
    std::string result = connect;
    if (!result.empty())
        result += ';';
    result += "Timeout=" + std::to_string(kOdbcBusyTimeoutMs);
    return result;
}

std::string MapAccessConnectString(const std::string& connect)
{
    std::string result;
    bool mappedFile = false;
    for (const std::string& part : SplitAttributes(connect)) {
        const size_t equals = part.find('=');
        const std::string key = Trimmed(equals == std::string::npos ? part : part.substr(0, equals));
        if (key.empty() || (equals == std::string::npos && EqualsNoCase(key, "ODBC")))
            continue;
        if (EqualsNoCase(key, "UID") || EqualsNoCase(key, "PWD"))
            continue;
        std::string attribute = part;
        if (EqualsNoCase(key, "DBQ")) {
            attribute = "Database=" + MapSystemFileName(part.substr(equals + 1));
            mappedFile = true;
        }
        if (!result.empty())
            result += ';';
        result += attribute;
    }
    if (mappedFile)
        result += ";NoCreat=1";
    return result;
}

}  // namespace platform

namespace {

// The first diagnostic of a handle, for the exception.
void ReadDiagnostic(SQLSMALLINT type, SQLHANDLE handle, CString& message, CString& state)
{
    SQLCHAR sqlState[6] = {};
    SQLINTEGER native = 0;
    SQLCHAR text[SQL_MAX_MESSAGE_LENGTH] = {};
    SQLSMALLINT length = 0;
    if (handle != SQL_NULL_HANDLE &&
        SQL_SUCCEEDED(SQLGetDiagRec(type, handle, 1, sqlState, &native, text, sizeof(text), &length))) {
        message = reinterpret_cast<const char*>(text);
        state.Format("State:%s,Native:%d", reinterpret_cast<const char*>(sqlState), static_cast<int>(native));
    }
}

// SQLite opens a file lazily: the connection of the driver succeeds on a file that another
// process holds locked and on one that is no database at all, and the first statement then
// fails. The driver of the Access files read the file when it connected, and the system's
// callers expect that: a database that cannot be read fails to open. So the schema is read once
// here. False with the driver's message when it cannot be read (busy after the busy time-out,
// not a database, malformed).
bool ReadSchemaOnce(SQLHDBC hdbc, CString& message, CString& state)
{
    SQLHSTMT statement = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, hdbc, &statement))) {
        ReadDiagnostic(SQL_HANDLE_DBC, hdbc, message, state);
        return false;
    }
    static constexpr char kReadSchema[] = "SELECT count(*) FROM sqlite_master";
    SQLRETURN code = SQLExecDirect(statement, reinterpret_cast<SQLCHAR*>(const_cast<char*>(kReadSchema)), SQL_NTS);
    if (SQL_SUCCEEDED(code))
        code = SQLFetch(statement);
    const bool read = SQL_SUCCEEDED(code);
    if (!read)
        ReadDiagnostic(SQL_HANDLE_STMT, statement, message, state);
    SQLFreeHandle(SQL_HANDLE_STMT, statement);
    return read;
}

}  // namespace

// --- CDBException -----------------------------------------------------------------------------

CDBException::CDBException(RETCODE code, const char* error, const char* state)
    : m_nRetCode(code), m_strError(error), m_strStateNativeOrigin(state)
{
}

CDBException::~CDBException() = default;

BOOL CDBException::GetErrorMessage(char* buffer, UINT maxChars, UINT* helpContext) const
{
    if (helpContext != nullptr)
        *helpContext = 0;
    if (buffer == nullptr || maxChars == 0)
        return FALSE;
    const size_t length = std::min<size_t>(static_cast<size_t>(m_strError.GetLength()), maxChars - 1);
    std::memcpy(buffer, m_strError.GetString(), length);
    buffer[length] = '\0';
    return length > 0 ? TRUE : FALSE;
}

void CDBException::Delete()
{
    delete this;
}

bool platform::IsDamagedDatabaseRefusal(const CDBException& refusal)
{
    // The driver gives SQLite's result code as the native error: SQLITE_CORRUPT 11, SQLITE_NOTADB 26.
    const std::string state = refusal.m_strStateNativeOrigin.GetString();
    const size_t native = state.find("Native:");
    if (native == std::string::npos)
        return false;
    const int code = std::atoi(state.c_str() + native + 7);
    return code == 11 || code == 26;
}

// --- CDatabase --------------------------------------------------------------------------------

CDatabase::CDatabase() = default;

CDatabase::~CDatabase()
{
    Close();
}

BOOL CDatabase::OpenEx(const char* connect, DWORD options)
{
    if (IsOpen())
        return FALSE;
    SQLHENV env = platform::GetOdbcEnvironment();
    if (env == SQL_NULL_HENV)
        throw new CDBException(SQL_ERROR, "the ODBC driver manager gives no environment", "");
    const bool readOnly = (options & openReadOnly) != 0;
    const std::string mapped =
        platform::WithBusyTimeout(platform::MapAccessConnectString(connect != nullptr ? connect : ""));
    std::string key = platform::ConnectionKey(mapped);
    const std::string file = platform::DatabaseFileOf(mapped);
    if (const SQLHDBC kept = platform::GetKeptConnections().Take(key, readOnly, file); kept != SQL_NULL_HDBC) {
        m_hdbc = kept;
        m_bReadOnly = readOnly;
        m_key = std::move(key);
        m_file = file;
        return TRUE;
    }
    SQLHDBC hdbc = SQL_NULL_HDBC;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &hdbc)))
        return FALSE;
    if (readOnly)
        SQLSetConnectAttr(hdbc, SQL_ATTR_ACCESS_MODE,
                          reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(SQL_MODE_READ_ONLY)), 0);
    const SQLRETURN code =
        SQLDriverConnect(hdbc, nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(mapped.c_str())), SQL_NTS, nullptr,
                         0, nullptr, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(code)) {
        CString message;
        CString state;
        ReadDiagnostic(SQL_HANDLE_DBC, hdbc, message, state);
        SQLFreeHandle(SQL_HANDLE_DBC, hdbc);
        if (code == SQL_NO_DATA)
            return FALSE;
        throw new CDBException(code, message, state);
    }
    CString message;
    CString state;
    if (!ReadSchemaOnce(hdbc, message, state)) {
        SQLDisconnect(hdbc);
        SQLFreeHandle(SQL_HANDLE_DBC, hdbc);
        throw new CDBException(SQL_ERROR, message, state);
    }
    m_hdbc = hdbc;
    m_bReadOnly = readOnly;
    m_key = std::move(key);
    m_file = file;
    return TRUE;
}

void CDatabase::Close()
{
    if (m_hdbc == SQL_NULL_HDBC)
        return;
    platform::Disconnect(m_hdbc);
    m_hdbc = SQL_NULL_HDBC;
    m_bReadOnly = false;
    m_key.clear();
    m_file.clear();
}

bool CDatabase::HandOver()
{
    if (m_hdbc == SQL_NULL_HDBC)
        return false;
    // A transaction still open ends here, so that the next user finds none.
    const platform::FileIdentity identity = platform::GetFileIdentity(m_file);
    if (!SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, m_hdbc, SQL_ROLLBACK)) || m_file.empty() || !identity.IsFile()) {
        Close();
        return false;
    }
    platform::GetKeptConnections().Keep(std::move(m_key), m_bReadOnly, identity, m_hdbc);
    m_hdbc = SQL_NULL_HDBC;
    m_bReadOnly = false;
    m_key.clear();
    m_file.clear();
    return true;
}
