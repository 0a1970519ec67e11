/*
 * Wraps one settings document in a recursive lock and adds defaults to it as they are asked for.
 * Load replaces the document, the read and write methods work on the copy in memory, and
 * SaveIfChanged puts it back into the file. A caller that needs these steps to belong together
 * holds LockStore around them, since another thread's Load would otherwise replace the document in
 * between.
 */
#include "vqdll/journal/RegistrySync.h"

#include "platform/core/DebugOutput.h"
#include "platform/core/FileSystem.h"
#include "vqlib/vqbas/util/ZRString.h"

namespace {
using Lock = std::lock_guard<std::recursive_mutex>;
}

void CRegistrySync::SetSettingsPath(const CString& path)
{
    Lock lock(m_storeMutex);
    m_path = path;
}

CString CRegistrySync::GetSettingsPath() const
{
    Lock lock(m_storeMutex);
    return m_path;
}

int CRegistrySync::Load()
{
    Lock lock(m_storeMutex);
    // Closing comes first, so an empty path also leaves no document open and SaveIfChanged then
    // returns 0.
    m_store.Close();
    if (m_path.IsEmpty())
        return 0;
    if (m_store.OpenFile(m_path) != 0) {
        // OpenFile gives nonzero on success. Forgetting the last failure here means that the same
        // failure is reported again if it returns after a good load.
        m_reportedFailure.Empty();
        return 1;
    }
    // The file's time and size tell one state of it from the next.
    WIN32_FILE_ATTRIBUTE_DATA state{};
    // The result is not tested: when the call fails, the zeroed fields stay and the error text
    // alone tells failures apart.
    GetFileAttributesEx(m_path, GetFileExInfoStandard, &state);
    const CString failure =
        FormatString("%s|%u|%u|%u|%u", m_store.GetErrorText().GetString(),
                     static_cast<unsigned>(state.ftLastWriteTime.dwHighDateTime),
                     static_cast<unsigned>(state.ftLastWriteTime.dwLowDateTime),
                     static_cast<unsigned>(state.nFileSizeHigh), static_cast<unsigned>(state.nFileSizeLow));
    if (failure != m_reportedFailure) {
        m_reportedFailure = failure;
        OutputDebugStringA("Logging WARNING: the settings file \"" + m_path + "\" cannot be used (" +
                           m_store.GetErrorText() + "); the settings in force stay\n");
    }
    return 0;
}

int CRegistrySync::SaveIfChanged()
{
    Lock lock(m_storeMutex);
    if (!m_store.IsOpen())
        return 0;
    if (!m_store.IsChanged())
        return 1;
    return m_store.Save();
}

DWORD CRegistrySync::ReadNumber(const char* section, const char* key, DWORD defaultValue)
{
    Lock lock(m_storeMutex);
    // The marker serves as the default, so one lookup both reads the key and shows that it is
    // missing. With a default of 5, a missing key is set to 5 in the document and 5 is returned; a
    // stored 0 is a real value and is returned as it is.
    const DWORD value = m_store.GetDWord(section, key, kMissingNumber);
    if (value != kMissingNumber)
        return value;
    m_store.SetDWord(section, key, defaultValue);
    return defaultValue;
}

CString CRegistrySync::ReadText(const char* section, const char* key, const char* defaultValue)
{
    Lock lock(m_storeMutex);
    // An empty result stands for both a missing and an empty key, so a text cannot be kept empty
    // on purpose when its default is not empty.
    const CString value = m_store.GetString(section, key, "");
    if (!value.IsEmpty())
        return value;
    m_store.SetString(section, key, defaultValue);
    return CString(defaultValue);
}

int CRegistrySync::WriteNumber(const char* section, const char* key, DWORD value)
{
    Lock lock(m_storeMutex);
    return m_store.SetDWord(section, key, value);
}

int CRegistrySync::WriteUserText(const char* key, const char* value)
{
    Lock lock(m_storeMutex);
    return m_store.SetString("UserDefined", key, value);
}

int CRegistrySync::WriteDefault(const char* section, const char* key, DWORD value)
{
    Lock lock(m_storeMutex);
    return m_store.SetDefaultDWord(section, key, value);
}

DWORD CRegistrySync::ReadStoredNumber(const char* section, const char* key, DWORD defaultValue) const
{
    Lock lock(m_storeMutex);
    // Unlike ReadNumber, this adds nothing to the document, and a stored kMissingNumber is
    // returned like any other value.
    return m_store.GetDWord(section, key, defaultValue);
}

CString CRegistrySync::GetString(const char* section, const char* key, const char* defaultValue) const
{
    Lock lock(m_storeMutex);
    return m_store.GetString(section, key, defaultValue);
}

int CRegistrySync::SetDefaultString(const char* section, const char* key, const char* value)
{
    Lock lock(m_storeMutex);
    return m_store.SetDefaultString(section, key, value);
}
