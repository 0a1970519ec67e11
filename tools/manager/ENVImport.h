// CVQENVImport: the import of an older installation of the system into the current installation
// tree. The older installation is known by its registry key (below HKEY_LOCAL_MACHINE, in the
// platform registry, where a REGEDIT4 export of the old PC was merged) and the folder that key
// names; the import copies its settings, INI file and databases, fixes the access rights,
// exports and removes the old keys and files, validates and backs up the new tree.
//
// Held by the manager's application object for the whole run; UI thread.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Registry.h"

class CVQENVImport {
public:
    CVQENVImport();
    virtual ~CVQENVImport();
    CVQENVImport(const CVQENVImport&) = delete;
    CVQENVImport& operator=(const CVQENVImport&) = delete;

    // Reads the default value of "<key>\InstallPath" (64-bit view) into the old folder; true when
    // it was read and names an existing folder. The old folder is not emptied first.
    bool ReadInstallPath();
    // The old installation's folder; empty while none is known.
    const CString& GetInstallPath() const { return m_strInstallPath; }
    bool IsInstallationKnown() const { return !m_strInstallPath.IsEmpty(); }
    void ClearInstallPath() { m_strInstallPath.Empty(); }
    // "SOFTWARE\Anselm Korvel GmbH\Korvel System 4700".
    const CString& GetRegistryKey() const { return m_strRegistryKey; }

private:
    CString m_strRegistryKey;
    CString m_strInstallPath;
};

// Reads one registry value as text into a 260-byte buffer: REG_SZ gives the text, REG_DWORD the
// signed decimal number. False for a failed read, a length of 0 or above 259 bytes, or any
// other type (the text is then unchanged).
bool ReadRegistryText(HKEY key, const char* valueName, CString& text);
