/*
 * Builds the export of a key tree completely in memory and then writes it to the file in one go.
 * The public function splits the root name from the path, opens the key and lets ExportKey walk
 * the tree depth first, appending to one shared string. ExportValue chooses the notation for each
 * value by its type and uses ExportQuoted for texts.
 */
#include "tools/manager/RegistryTextExport.h"

#include "platform/core/CString.h"
#include "platform/core/Registry.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr DWORD kExportMaxSubKeys = 1024;
constexpr DWORD kExportMaxValues = 4096;

// Escapes backslash and quote with a backslash and writes line breaks as \r and \n, so a value
// stays on one line: a\b becomes "a\\b".
std::string ExportQuoted(const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '\\' || c == '"')
            quoted += '\\';
        if (c == '\r')
            quoted += "\\r";
        else if (c == '\n')
            quoted += "\\n";
        else
            quoted += c;
    }
    return quoted + "\"";
}

// A REG_DWORD whose data is not four bytes long falls through to the hex form, as "hex(4):" with
// the bytes it has; REG_EXPAND_SZ, type 2, starts with "hex(2):".
std::string ExportValue(DWORD type, const std::vector<BYTE>& data)
{
    char buffer[16];
    if (type == REG_SZ) {
        std::string text(data.begin(), data.end());
        // Registry strings usually carry their terminating zero in the data; the text ends at the
        // first one, or at the end of the data if there is none.
        text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
        return ExportQuoted(text);
    }
    if (type == REG_DWORD && data.size() == sizeof(DWORD)) {
        // Lowest byte first: 2A 01 00 00 gives 0000012a. The top byte is cast before the shift
        // because a shift by 24 could overflow a signed int.
        const DWORD value = data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<DWORD>(data[3]) << 24);
        std::snprintf(buffer, sizeof buffer, "%08x", static_cast<unsigned>(value));
        return std::string("dword:") + buffer;
    }
    std::string text = type == REG_BINARY ? "hex:" : "hex(" + std::to_string(type) + "):";
    for (size_t i = 0; i < data.size(); ++i) {
        std::snprintf(buffer, sizeof buffer, i == 0 ? "%02x" : ",%02x", data[i]);
        text += buffer;
    }
    return text;
}

void ExportKey(HKEY key, const std::string& name, std::string& out)
{
    out += "[" + name + "]\r\n";
    for (DWORD index = 0; index < kExportMaxValues; ++index) {
        char valueName[16384] = {};
        // Both sizes are in-out parameters that the call overwrites, so they are set anew for each
        // index.
        DWORD nameSize = sizeof valueName;
        DWORD type = 0;
        DWORD dataSize = 0;
        if (RegEnumValue(key, index, valueName, &nameSize, nullptr, &type, nullptr, &dataSize) != ERROR_SUCCESS)
            break;
        std::vector<BYTE> data(dataSize);
        if (RegQueryValueEx(key, valueName, nullptr, &type, data.data(), &dataSize) != ERROR_SUCCESS)
            continue;
        // The second call reports the size it really delivered, which may be smaller than the one
        // asked for first.
        data.resize(dataSize);
        out +=
            (*valueName == '\0' ? std::string("@") : ExportQuoted(valueName)) + "=" + ExportValue(type, data) + "\r\n";
    }
    out += "\r\n";
    for (DWORD index = 0; index < kExportMaxSubKeys; ++index) {
        char subName[260] = {};
        DWORD subSize = sizeof subName;
        if (RegEnumKeyEx(key, index, subName, &subSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        HKEY sub = nullptr;
        if (RegOpenKeyEx(key, subName, 0, KEY_READ, &sub) != ERROR_SUCCESS)
            continue;
        ExportKey(sub, name + "\\" + subName, out);
        RegCloseKey(sub);
    }
}

}  // namespace

bool ExportRegistryKeyText(const char* key, const char* file)
{
    if (key == nullptr || file == nullptr)
        return false;
    const std::string full = key;
    const size_t slash = full.find('\\');
    const std::string rootName = full.substr(0, slash);
    // A bare root name leaves the path empty, and the root key itself is then opened.
    const std::string path = slash == std::string::npos ? std::string() : full.substr(slash + 1);
    HKEY root = nullptr;
    if (CString(rootName.c_str()).CompareNoCase("HKEY_LOCAL_MACHINE") == 0)
        root = HKEY_LOCAL_MACHINE;
    else if (CString(rootName.c_str()).CompareNoCase("HKEY_CURRENT_USER") == 0)
        root = HKEY_CURRENT_USER;
    else if (CString(rootName.c_str()).CompareNoCase("HKEY_USERS") == 0)
        root = HKEY_USERS;
    else if (CString(rootName.c_str()).CompareNoCase("HKEY_CLASSES_ROOT") == 0)
        root = HKEY_CLASSES_ROOT;
    if (root == nullptr)
        return false;
    std::string text = "REGEDIT4\r\n\r\n";
    HKEY opened = nullptr;
    if (RegOpenKeyEx(root, path.c_str(), 0, KEY_READ, &opened) == ERROR_SUCCESS) {
        ExportKey(opened, full, text);
        RegCloseKey(opened);
    }
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // The bytes reach the disk only when the stream is closed: a full disk shows there.
        out.close();
        if (!out)
            return false;
    }
    return ::chmod(file, 0640) == 0;
}
