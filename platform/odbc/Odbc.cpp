// The process's ODBC environment, the driver registry file and the installer's driver list.
#include "platform/odbc/Odbc.h"

#include "platform/core/DamagedFile.h"
#include "platform/core/FileSystem.h"

#include <dlfcn.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdlib>
#include <mutex>
#include <sstream>

namespace platform {

namespace {

bool IsRegularFile(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool PathExists(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

std::string TrimmedLine(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Why the driver registry file cannot serve the system: empty when it registers the SQLite driver
// under the system's driver name with a driver library that exists (other entries may stand
// beside it). Only the layer writes this file, so anything else is damage.
std::string OdbcRegistryFault(const std::string& path)
{
    if (!IsRegularFile(path))
        return "it is not a regular file";
    std::string bytes;
    if (!ReadWholeFile(path, bytes, 1u << 20))
        return "it cannot be read";
    std::istringstream in(bytes);
    const std::string section = std::string("[") + kOdbcAccessDriverName + "]";
    bool inSection = false;
    bool sawSection = false;
    for (std::string line; std::getline(in, line);) {
        line = TrimmedLine(line);
        if (!line.empty() && line.front() == '[') {
            inSection = line == section;
            sawSection = sawSection || inSection;
            continue;
        }
        const size_t equals = line.find('=');
        if (!inSection || equals == std::string::npos || TrimmedLine(line.substr(0, equals)) != "Driver")
            continue;
        const std::string driver = TrimmedLine(line.substr(equals + 1));
        if (IsRegularFile(driver) || driver == GetSqliteOdbcDriverPath())
            return {};
        return "its driver library '" + driver + "' does not exist";
    }
    return sawSection ? "its driver entry names no driver library"
                      : "it does not register the driver '" + std::string(kOdbcAccessDriverName) + "'";
}

bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// The ODBC installer library (libodbcinst), loaded once and kept for the life of the process
// (null when it is missing). The SQLite driver opens it at every connection, to read its settings,
// and closes it at the disconnect: held here, a connection finds it loaded instead of mapping and
// binding it anew (it is bound at once, most of a millisecond per connection).
void* OdbcInstallerLibrary()
{
    static void* const library = [] {
        void* opened = dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_LOCAL);
        return opened != nullptr ? opened : dlopen("libodbcinst.so", RTLD_NOW | RTLD_LOCAL);
    }();
    return library;
}

// Owns the environment handle; freed when the layer unloads.
class OdbcEnvironment {
public:
    SQLHENV Get()
    {
        std::call_once(m_once, [this] {
            // The SQLite library counts every allocation under a process-wide mutex, for memory
            // statistics nothing in the process reads; the driver allocates and frees each cell
            // of a result on its own, so the counting took about a quarter of reading a large
            // table. It can be switched off only before the library's first use (the driver
            // loads it at the first connection); a library in use already goes on counting.
            sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
            OdbcInstallerLibrary();
            SQLHENV env = SQL_NULL_HENV;
            if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
                return;
            if (!SQL_SUCCEEDED(SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION,
                                             reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(SQL_OV_ODBC3)), 0))) {
                SQLFreeHandle(SQL_HANDLE_ENV, env);
                return;
            }
            m_env = env;
        });
        return m_env;
    }

    ~OdbcEnvironment()
    {
        if (m_env != SQL_NULL_HENV)
            SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    }

private:
    std::once_flag m_once;
    SQLHENV m_env = SQL_NULL_HENV;
};

OdbcEnvironment g_environment;
std::mutex g_configurationLock;

}  // namespace

std::string GetSqliteOdbcDriverPath()
{
#ifdef KV_SQLITE_ODBC_DRIVER
    if (IsRegularFile(KV_SQLITE_ODBC_DRIVER))
        return KV_SQLITE_ODBC_DRIVER;
#endif
    for (const char* candidate :
         {"/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so", "/usr/lib/aarch64-linux-gnu/odbc/libsqlite3odbc.so",
          "/usr/lib/odbc/libsqlite3odbc.so", "/usr/lib64/libsqlite3odbc.so", "/usr/local/lib/libsqlite3odbc.so"}) {
        if (IsRegularFile(candidate))
            return candidate;
    }
    return "libsqlite3odbc.so";
}

std::string GetOdbcDriverRegistryText()
{
    const std::string driver = GetSqliteOdbcDriverPath();
    std::string text;
    text += "# ODBC drivers of this installation, written by the program: the system's databases are\n";
    text += "# SQLite files, read through the SQLite ODBC driver under the driver name the system asks for.\n";
    text += "[";
    text += kOdbcAccessDriverName;
    text += "]\n";
    text += "Description=SQLite 3 ODBC driver\n";
    text += "Driver=" + driver + "\n";
    text += "Setup=" + driver + "\n";
    text += "Threading=2\n";
    return text;
}

bool PrepareOdbcConfiguration(const std::string& folder, std::string* refused)
{
    std::lock_guard<std::mutex> lock(g_configurationLock);
    const std::string registry = folder + "/odbcinst.ini";
    const std::string sources = folder + "/odbc.ini";
    if (refused != nullptr)
        refused->clear();
    if (PathExists(registry)) {
        const std::string fault = OdbcRegistryFault(registry);
        if (!fault.empty()) {
            const std::string kept = KeepDamagedFile(registry);
            if (refused != nullptr) {
                *refused = registry + " was refused: " + fault + "; ";
                *refused += kept.empty() ? std::string("it could not be renamed and stays")
                                         : "kept as " + kept + ", written anew";
            }
        }
    }
    if (!IsRegularFile(registry))
        AtomicWriteFile(registry, GetOdbcDriverRegistryText(), 0644);
    if (!IsRegularFile(sources))
        AtomicWriteFile(sources, "", 0644);
    if (!IsSet("ODBCSYSINI")) {
        setenv("ODBCSYSINI", folder.c_str(), 1);
        if (!IsSet("ODBCINI"))
            setenv("ODBCINI", sources.c_str(), 1);
    }
    return IsRegularFile(registry);
}

SQLHENV GetOdbcEnvironment()
{
    return g_environment.Get();
}

OdbcInstalledDriversFunction GetOdbcInstalledDriversFunction()
{
    static const OdbcInstalledDriversFunction function = []() -> OdbcInstalledDriversFunction {
        void* library = OdbcInstallerLibrary();
        if (library == nullptr)
            return nullptr;
        return reinterpret_cast<OdbcInstalledDriversFunction>(dlsym(library, "SQLGetInstalledDrivers"));
    }();
    return function;
}

}  // namespace platform
