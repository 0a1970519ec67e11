// Small helpers over the registry calls for the registration code: an owned key handle and the
// few writes and reads that registration needs. Any thread (the registry is synchronised).
#pragma once

#include "platform/core/Registry.h"

#include <optional>
#include <string>
#include <utility>

namespace platform::com {

// An open key, closed when the object goes.
class RegKey {
public:
    RegKey() = default;
    ~RegKey() { Close(); }
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;
    RegKey(RegKey&& other) noexcept : m_key(std::exchange(other.m_key, nullptr)) {}

    // Opens (creating with `create`) the key below `parent`; false on any failure.
    bool Open(HKEY parent, const std::string& path, bool create)
    {
        Close();
        HKEY key = nullptr;
        const LONG result = create ? RegCreateKeyEx(parent, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                                    KEY_ALL_ACCESS, nullptr, &key, nullptr)
                                   : RegOpenKeyEx(parent, path.c_str(), 0, KEY_READ, &key);
        if (result != ERROR_SUCCESS)
            return false;
        m_key = key;
        return true;
    }
    void Close()
    {
        if (m_key != nullptr)
            RegCloseKey(std::exchange(m_key, nullptr));
    }
    HKEY Get() const { return m_key; }

    // Sets a text value ("" or nullptr name: the default value).
    bool SetText(const char* name, const std::string& text)
    {
        return RegSetValueEx(m_key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
    }
    // The text value, or nothing when it is missing or no text.
    std::optional<std::string> Text(const char* name) const
    {
        DWORD type = 0;
        DWORD size = 0;
        if (RegQueryValueEx(m_key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ)
            return std::nullopt;
        std::string text(size, '\0');
        if (RegQueryValueEx(m_key, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) != ERROR_SUCCESS)
            return std::nullopt;
        text.resize(size);
        while (!text.empty() && text.back() == '\0')
            text.pop_back();
        return text;
    }

private:
    HKEY m_key = nullptr;
};

// Creates `path` below `parent` and sets its default value (and, when given, one named value).
inline bool WriteKey(HKEY parent, const std::string& path, const std::string& text, const char* valueName = nullptr,
                     const std::string& value = {})
{
    RegKey key;
    if (!key.Open(parent, path, true) || !key.SetText(nullptr, text))
        return false;
    return valueName == nullptr || key.SetText(valueName, value);
}

// The default text of a key, or nothing.
inline std::optional<std::string> ReadKey(HKEY parent, const std::string& path)
{
    RegKey key;
    if (!key.Open(parent, path, false))
        return std::nullopt;
    return key.Text(nullptr);
}

// Deletes a key with everything below it; true when it is gone (also when it never was there).
inline bool DeleteKeyTree(HKEY parent, const std::string& path)
{
    const LONG result = RegDeleteTree(parent, path.c_str());
    return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

}  // namespace platform::com
