#include "tools/manager/ENVImport.h"

#include "vqlib/vqbas/util/ZRFileSystem.h"
#include "vqlib/vqbas/util/ZRString.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr DWORD kEnvImportValueBytes = 260;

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
    PHKEY Out() { return &m_key; }
    HKEY Get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

}  // namespace

CVQENVImport::CVQENVImport() : m_strRegistryKey("SOFTWARE\\Anselm Korvel GmbH\\Korvel System 4700") {}

CVQENVImport::~CVQENVImport()
{
    m_strRegistryKey.Empty();
    m_strInstallPath.Empty();
}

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
        text = CString(reinterpret_cast<const char*>(buffer), static_cast<int>(strnlen(reinterpret_cast<const char*>(buffer), size)));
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
