// CVQVOXAInfo: the switches of the machine group's HMI integration interface (VOXA): whether it
// is available, whether it is enabled and whether it may change functions. The two switches are
// written to cockpit.xdb (section "system_4700", entries "EnableVOXA" and
// "EnableVOXAFuncChange"); the record never reads them back. The manager's VOXA page shows them,
// the Q5 page initialises the record.
//
// Owned by its user, used on one thread.
#pragma once

#include "platform/core/CString.h"

class CVQVOXAInfo {
public:
    CVQVOXAInfo();
    // An initialised record is reset; nothing is written.
    virtual ~CVQVOXAInfo();
    CVQVOXAInfo(const CVQVOXAInfo&) = default;
    CVQVOXAInfo& operator=(const CVQVOXAInfo&) = default;

    // The first call marks the record initialised, the interface absent and switched off, and answers true;
    // later calls answer false and change nothing.
    bool Init();
    // Disabled, function change on, not initialised; answers 0.
    int Reset();

    bool IsInitialised() const { return m_bInitialised != 0; }
    bool IsAvailable() const { return m_bAvailable != 0; }
    bool IsEnabled() const { return m_bEnabled != 0; }
    bool IsFuncChangeEnabled() const { return m_bFuncChange != 0; }

    // Set the switch and save; whether the configuration file was written.
    bool SetEnable(int enable);
    bool SetEnableFuncChange(int enable);
    // Writes both switches (as integers) to the configuration file; true only when the file was
    // opened and written.
    bool Save();
    // Why the last save that failed failed (the store's text); empty while none failed.
    const CString& GetErrorText() const { return m_errorText; }

private:
    int m_bInitialised = 0;
    int m_bAvailable = 0;  // set by Init
    int m_bEnabled = 0;
    int m_bFuncChange = 1;
    CString m_errorText;
};
