/*
 * Moves the configuration of an older installation from its registry tree and folder into the
 * current one, then removes the older one. Import runs eight steps in a fixed order and collects a
 * text report. ImportRegistry turns the registry tree into an XML document through the recursive
 * ImportRegistryKey, which hands the subkeys of a logging key to ImportLogSettings for files of
 * their own. Up to RemoveOldInstallation a failing step puts the earlier files back; after it the
 * imported files stay. ImportIniFile takes its source from the folder that ReadInstallPath stores
 * in m_strInstallPath.
 */
#include "tools/manager/ENVImport.h"
#include "tools/manager/ConfigurationSafeCopy.h"
#include "tools/manager/ManagerLog.h"

#include "platform/core/FileNames.h"
#include "platform/core/Time.h"
#include "vqlib/vqbas/config/AccessLevel.h"
#include "vqlib/vqbas/config/InstallCheck.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/util/ZREncoding.h"
#include "vqlib/vqbas/util/ZRFileSystem.h"
#include "vqlib/vqbas/util/ZRPath.h"
#include "vqlib/vqbas/util/ZRString.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// Buffer size for value names, subkey names and value data. EnvImportValueText and
// ReadRegistryText accept data up to one byte less, 259.
constexpr DWORD kEnvImportValueBytes = 260;
constexpr DWORD kEnvImportMaxItems = 1024;
constexpr int kEnvImportUtf8WithMark = 4;  // WriteTextFile: UTF-8 with byte-order mark

// Owns an open registry key.
class EnvImportKey {
public:
    EnvImportKey() = default;
    ~EnvImportKey()
    {
        if (m_key != nullptr)
            RegCloseKey(m_key);
    }
    EnvImportKey(const EnvImportKey&) = delete;
    EnvImportKey& operator=(const EnvImportKey&) = delete;
    // Receives the handle from RegOpenKeyEx. Call it on an empty object only: a handle already
    // held would be overwritten and stay open.
    PHKEY Out() { return &m_key; }
    HKEY Get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

CString EnvImportWithUnderscores(CString text)
{
    text.Replace(" ", "_");
    return text;
}

// A value's data as the entry text; false when the value is skipped.
bool EnvImportValueText(const BYTE* data, DWORD size, DWORD type, bool password, CString& text)
{
    // Password bytes are written as two hex digits each up to the first zero byte, whatever the
    // value's type: 0x41 0x0A 0x00 gives "410A".
    if (password) {
        if (size < 1 || size > kEnvImportValueBytes - 1)
            return false;
        text.Empty();
        for (DWORD i = 0; i < size && data[i] != 0; ++i)
            text += FormatString("%02X", data[i]);
        return true;
    }
    if (size == 0 || size > kEnvImportValueBytes - 1)
        return false;
    if (type == REG_SZ) {
        const auto* chars = reinterpret_cast<const char*>(data);
        // Registry strings may lack their ending zero, so size bounds the length. A lone zero byte
        // gives an empty text that still counts as a value.
        text = CString(chars, static_cast<int>(strnlen(chars, size)));
        return true;
    }
    if (type == REG_DWORD && size >= sizeof(DWORD)) {
        // Read as signed: 0xFFFFFFFF becomes "-1".
        int32_t number = 0;
        std::memcpy(&number, data, sizeof number);
        text = FormatString("%d", static_cast<int>(number));
        return true;
    }
    return false;
}

// The entry name of a value name: "value" for none, "_" before a leading number 1 to 99.
CString EnvImportEntryName(const CString& name)
{
    if (name.IsEmpty())
        return "value";
    // strtol reads just the leading number: "12 Volt" gives 12 and becomes "_12 Volt", while "0",
    // "100" and "Volt" stay as they are.
    const long number = std::strtol(name.GetString(), nullptr, 10);
    if (number >= 1 && number <= 99)
        return "_" + name;
    return name;
}

CString EnvImportLocalTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[128] = {};
    if (localtime_r(&now, &local) == nullptr || std::strftime(text, sizeof text, "%x %X", &local) == 0)
        return CString();
    return text;
}

CString EnvImportCnfFile(const char* name)
{
    CZRPath path(GetConfigDirectory());
    return CString(platform::MapSystemFileName(path.Append(name).GetString()).c_str());
}

// Deletes the key tree below SOFTWARE but keeps its subkey `keep` (with the key above it).
void EnvImportDeleteKeepingSubkey(HKEY software, const char* name, const char* keep)
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(software, name, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return;
    bool kept = false;
    // Deleting a subkey moves the following ones down, so the index advances only past a subkey
    // that stays. With A, FeatureFlags and B, A is deleted at index 0, FeatureFlags is then kept
    // at index 0, and B is deleted at index 1.
    for (DWORD index = 0; index < kEnvImportMaxItems;) {
        char sub[kEnvImportValueBytes] = {};
        DWORD size = sizeof sub;
        if (RegEnumKeyEx(key, index, sub, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        if (CString(sub).CompareNoCase(keep) == 0) {
            kept = true;
            ++index;
        } else if (RegDeleteTree(key, sub) != ERROR_SUCCESS) {
            ++index;
        }
    }
    // Index 0 is read on each pass because the next value takes the deleted one's place. A failed
    // deletion has to end the loop, which would otherwise meet the same value again and again.
    for (;;) {
        char value[16384] = {};
        DWORD size = sizeof value;
        if (RegEnumValue(key, 0, value, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS ||
            RegDeleteValue(key, value) != ERROR_SUCCESS)
            break;
    }
    RegCloseKey(key);
    // RegDeleteTree on the name removes the key itself as well, so it may run only when no kept
    // subkey hangs below it.
    if (!kept)
        RegDeleteTree(software, name);
}

}  // namespace

CVQENVImport::CVQENVImport() : m_strRegistryKey("SOFTWARE\\Anselm Korvel GmbH\\Korvel System 4700") {}

CVQENVImport::~CVQENVImport()
{
    m_strRegistryKey.Empty();
    m_strInstallPath.Empty();
}

// The path is the unnamed value of the InstallPath subkey in the 64-bit view. m_strInstallPath is
// filled even when that folder does not exist and the result is false, so callers have to check
// the result.
bool CVQENVImport::ReadInstallPath()
{
    EnvImportKey key;
    const CString path = m_strRegistryKey + "\\InstallPath";
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, path.GetString(), 0, KEY_READ | KEY_WOW64_64KEY, key.Out()) != ERROR_SUCCESS)
        return false;
    if (!ReadRegistryText(key.Get(), "", m_strInstallPath))
        return false;
    return IsDirectory(m_strInstallPath.GetString());
}

// Reads one value as text under the same limits and number format as EnvImportValueText; an empty
// name asks for the key's unnamed value. On failure text is left as it was.
bool ReadRegistryText(HKEY key, const char* valueName, CString& text)
{
    BYTE buffer[kEnvImportValueBytes] = {};
    DWORD size = sizeof buffer;
    DWORD type = 0;
    if (RegQueryValueEx(key, valueName, nullptr, &type, buffer, &size) != ERROR_SUCCESS)
        return false;
    if (size == 0 || size > kEnvImportValueBytes - 1)
        return false;
    if (type == REG_SZ) {
        text = CString(reinterpret_cast<const char*>(buffer),
                       static_cast<int>(strnlen(reinterpret_cast<const char*>(buffer), size)));
        return true;
    }
    if (type == REG_DWORD && size >= sizeof(DWORD)) {
        int32_t number = 0;
        std::memcpy(&number, buffer, sizeof number);
        text = FormatString("%d", static_cast<int>(number));
        return true;
    }
    return false;
}

// Returns false with report untouched when the installation is not known; on every later way out
// finish fills the report.
bool CVQENVImport::Import(CString& report)
{
    if (!IsInstallationKnown())
        return false;
    // The platform's wall clock, as the installation library's backups read it.
    const int64_t runTime = static_cast<int64_t>(CTime::GetCurrentTime().GetTime());
    CZRStringStream out("\r\n");
    CZRStringStream& (*const line)(CZRStringStream&) = CZRStringStream::EndLine;
    CString previousFolderForLog;
    const auto finish = [&](bool result) {
        report = out.GetText();
        MANAGER_LOG(LOGLEVEL_INFO, "configuration import from '%s' %s; backup '%s', configuration before it in '%s'",
                    GetInstallPath().GetString(), result ? "done" : "failed", GetBackupDirectory(runTime).GetString(),
                    previousFolderForLog.GetString());
        return result;
    };
    CString checkText;
    CheckInstallation(checkText);

    out << line << "Configuration Import Report, Created " << EnvImportLocalTime() << line;
    out << CString('=', 70) << line << line;

    // The steps write over the current configuration: it is copied first, and a step that fails
    // before the older installation is removed puts it back. From the removal on, the imported
    // files are the only copy of the older installation's settings, so they stay.
    CConfigurationSafeCopy previous;
    const CString previousFolder = GetPreImportBackupDirectory(runTime);
    previousFolderForLog = previousFolder;
    if (!previous.Save(previousFolder)) {
        out << "\t failed to save the current configuration to '" << previousFolder << "', nothing imported" << line;
        return finish(false);
    }
    const auto putBack = [&] {
        if (!out.GetText().IsEmpty() && out.GetText().Right(1) != "\n")
            out << line;  // a step's last words may have no line end
        if (previous.Restore())
            out << "\t the configuration files were put back as they were before the import, from '" << previousFolder
                << "'" << line;
        else
            out << "\t failed to put back the configuration files, their copy is in '" << previousFolder << "'" << line;
        return finish(false);
    };
    const auto keepImported = [&] {
        out << "\t the imported configuration files stay, the configuration before the import is in '" << previousFolder
            << "'" << line;
        return finish(false);
    };

    out << "Step 1 - importing registry" << line;
    if (!ImportRegistry(out))
        return putBack();
    out << "Step 2 - importing cockpit.ini" << line;
    if (!ImportIniFile(out))
        return putBack();
    out << "Step 3 - importing database" << line;
    if (!ImportDatabases(out))
        return putBack();
    out << "Step 4 - updating configuration access rights" << line;
    if (!UpdateConfigurationAccessRights(out))
        return putBack();
    // Step 1 can write this file from a logging component named UserDefined. The name fits the
    // safe copy's pattern xdb_*.xdb, so an earlier file of that name comes back if step 5 fails.
    CZRPath userDefined(GetLogDirectory());
    DeleteFileEx(userDefined.Append("xdb_UserDefined.xdb").GetString(), false);
    out << "Step 5 - exporting registry data" << line;
    if (!ExportRegistryData(out, runTime))
        return putBack();
    // A new step that must be undone on failure belongs above this call; below it a failure has to
    // return through keepImported, never putBack.
    RemoveOldInstallation(*this, m_folders);

    out << "Step 6 - validating installation" << line;
    CString message;
    if (!CheckInstallation(message)) {
        out << line << message << line;
        return keepImported();
    }
    out << "\t done" << line;

    out << "Step 7 - creating local backup" << line;
    // Unlike in the steps above, a true result takes the failure path here.
    if (BackupConfiguration(runTime, out))
        return keepImported();

    out << "Step 8 - cleaning registry" << line;
    HKEY software = nullptr;
    // The 32-bit view is tried only when the 64-bit one has no such key; another error, such as a
    // refused access, goes straight to the report.
    LONG opened = RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_ALL_ACCESS | KEY_WOW64_64KEY, &software);
    if (opened == ERROR_FILE_NOT_FOUND)
        opened = RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY, &software);
    // An opening error is carried over into deleted, so both failures share one report path;
    // software may still be null there.
    const LONG deleted = opened == ERROR_SUCCESS ? RegDeleteTree(software, "Anselm Korvel GmbH") : opened;
    if (deleted != ERROR_SUCCESS) {
        ::SetLastError(static_cast<DWORD>(deleted));
        CString reason = GetLastErrorText();
        reason.TrimRight();
        out << "\t failed to clean registry '" << reason << "'" << line;
        if (software != nullptr)
            RegCloseKey(software);
        return keepImported();
    }
    // The current system keeps its feature switches below the maker's key: they stay.
    EnvImportDeleteKeepingSubkey(software, "Korvel Quellmark GmbH", "FeatureFlags");
    RegCloseKey(software);
    RemoveUninstallEntry();
    return finish(true);
}

CString GetPreImportBackupDirectory(int64_t runTime)
{
    return CZRPath(GetBackupDirectory(runTime)).Append("pre-import");
}

bool CVQENVImport::ImportRegistry(CZRStringStream& report)
{
    CZRStringStream& (*const line)(CZRStringStream&) = CZRStringStream::EndLine;
    CZRXMLData document;
    if (!document.CreateRoot("Korvel")) {
        report << "\t failed to create data container" << line;
        return false;
    }
    if (!ImportRegistryKey(HKEY_LOCAL_MACHINE, m_strRegistryKey.GetString(), document, document.GetRootNode(),
                           "System 4700")) {
        report << "\t failed to read registry" << line;
        return false;
    }
    // The old path sits in the unnamed value of this subkey, which the replacement of InstallPath
    // entries in ImportRegistryKey does not reach, so the whole node goes.
    if (CZRXMLData::CNode* installPath = document.FindNodePath("System_4700\\InstallPath", "\\"))
        document.RemoveNode(installPath);
    // An imported Q5 is left as it is. A missing one is added in the joined form that
    // ImportRegistryKey gives to page lists, but only if the DLL node exists.
    if (document.FindNodePath("System_4700\\DLL\\Q5", "\\") == nullptr) {
        if (CZRXMLData::CNode* dll = document.FindNodePath("System_4700\\DLL", "\\")) {
            if (CZRXMLData::CNode* q5 = document.AddNode(dll, "Q5"))
                document.SetEntry(q5, "value", "q5page; Label");
        }
    }
    CZRXMLData::CNode* system = document.FindNodePath("System_4700", "\\");
    if (system == nullptr)
        system = document.AddNode(nullptr, "System_4700");
    // Both switches are set to 0 once the tree is filled, without regard to the old values.
    if (system != nullptr) {
        document.SetEntry(system, "EnableVOXA", "0");
        document.SetEntry(system, "EnableVOXAFuncChange", "0");
    }
    CString text;
    if (!document.GetText(text)) {
        report << "\t failed, no data imported" << line;
        return false;
    }
    if (!WriteTextFile(EnvImportCnfFile("cockpit.xdb").GetString(), text, kEnvImportUtf8WithMark)) {
        report << "\t failed to store data to 'cockpit.xdb'" << line;
        return false;
    }
    report << "\t done" << line;
    return true;
}

bool CVQENVImport::ImportIniFile(CZRStringStream& report)
{
    // The source lies in the old installation's folder, so this step has to run before
    // RemoveOldInstallation.
    CZRPath source(m_strInstallPath);
    source.Append("cockpit.ini");
    if (!IsFile(source.GetString())) {
        report << "\t source no found";  // the report's last words, without a line end
        return false;
    }
    if (!CopyFileChecked(source.GetString(), EnvImportCnfFile("cockpit.ini").GetString(), false)) {
        report << "\t failed no import file" << CZRStringStream::EndLine;
        return false;
    }
    report << "\t done" << CZRStringStream::EndLine;
    return true;
}

// Copies one key into the document, values first, then calls itself for the subkeys. It returns
// false only when this key cannot be opened or its node cannot be added; a subkey that fails is
// left out and the rest goes on.
bool ImportRegistryKey(HKEY parent, const char* keyName, CZRXMLData& document, CZRXMLData::CNode* parentNode,
                       const char* nodeName)
{
    EnvImportKey key;
    if (RegOpenKeyEx(parent, keyName, 0, KEY_READ | KEY_WOW64_64KEY, key.Out()) != ERROR_SUCCESS)
        return false;
    // A logging key gets no node and its own values are not read; each subkey goes to
    // ImportLogSettings instead.
    const bool logging = CString(keyName).CompareNoCase("logging") == 0;
    CZRXMLData::CNode* node = nullptr;
    bool password = false;
    bool pageList = false;
    if (!logging) {
        node = document.AddNode(parentNode, nodeName);
        if (node == nullptr)
            return false;
        // The parent's name in the document decides how values are read: below pwd, a key that
        // matches a user level holds passwords; below dll, value names without text form a list of
        // pages.
        const CString parentName = parentNode != nullptr ? document.GetNodeName(parentNode) : CString();
        if (parentName.CompareNoCase("pwd") == 0) {
            CLevelKeyMap levels;
            BuildUserLevelKeyMap(levels);
            CString lower(keyName);
            lower.MakeLower();
            CString levelKey;
            password = FindLevelKey(levels, lower.GetString(), levelKey);
        }
        pageList = parentName.CompareNoCase("dll") == 0;

        CString pages;
        for (DWORD index = 0; index < kEnvImportMaxItems; ++index) {
            char name[kEnvImportValueBytes] = {};
            BYTE data[kEnvImportValueBytes] = {};
            DWORD nameSize = sizeof name;
            DWORD dataSize = sizeof data;
            DWORD type = 0;
            if (RegEnumValue(key.Get(), index, name, &nameSize, nullptr, &type, data, &dataSize) != ERROR_SUCCESS)
                break;
            CString text;
            if (!EnvImportValueText(data, dataSize, type, password, text))
                continue;
            CString entry(name);
            entry.Trim();
            text.Trim();
            // Checked after trimming, so a value of blanks only is dropped too. A value that has
            // just a name or just a text is kept.
            if (entry.IsEmpty() && text.IsEmpty())
                continue;
            entry = EnvImportEntryName(entry);
            // Angle brackets are stored as their hex character codes: "<5>" becomes "#3C;5#3E;".
            text.Replace("<", "#3C;");
            text.Replace(">", "#3E;");
            if (entry.CompareNoCase("filename") == 0)
                text = EnvImportWithUnderscores(text);
            // An entry of this name gets the current control folder, so the old installation's
            // path is not carried over.
            if (entry.CompareNoCase("InstallPath") == 0)
                text = GetControlDirectory();
            // Names without text are gathered into one entry written after the loop: q5page and
            // Label give "q5page; Label". A value with text gets an entry of its own.
            if (pageList && text.IsEmpty()) {
                if (!pages.IsEmpty())
                    pages += "; ";
                pages += entry;
                continue;
            }
            document.SetEntry(node, entry.GetString(), text.GetString());
        }
        if (pageList)
            document.SetEntry(node, "value", pages.GetString());
    }
    for (DWORD index = 0; index < kEnvImportMaxItems; ++index) {
        char name[kEnvImportValueBytes] = {};
        DWORD nameSize = sizeof name;
        if (RegEnumKeyEx(key.Get(), index, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS ||
            *name == '\0')
            break;
        if (logging)
            ImportLogSettings(key.Get(), name);
        else
            ImportRegistryKey(key.Get(), name, document, node, name);
    }
    return true;
}

// Writes the file of one logging component through a fresh document, so nothing of it reaches
// cockpit.xdb. A failure is not reported, and step 1 goes on without that file.
void ImportLogSettings(HKEY loggingKey, const char* component)
{
    CZRXMLData document;
    if (!document.CreateRoot("korvel") ||
        !ImportRegistryKey(loggingKey, component, document, document.GetRootNode(), "config"))
        return;
    CString text;
    if (!document.GetText(text))
        return;
    CZRPath file(GetLogDirectory());
    // "Data Pump" gives "xdb_Data_Pump.xdb". The name has to fit the pattern xdb_*.xdb, by which
    // CConfigurationSafeCopy finds the new files to remove when a later step fails.
    file.Append("xdb_" + EnvImportWithUnderscores(component) + ".xdb");
    WriteTextFile(file.GetString(), text, kEnvImportUtf8WithMark);
}
