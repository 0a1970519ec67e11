// CSettingsSaveReport: the saves of the operator's settings (configuration store, cockpit.ini)
// that failed during one of the operator's actions: a settings OK, a window position command, a
// series start-up import. Each failure is logged with its reason when it is noted; at the end of
// the action the operator is told in one box. UI thread; a local of the action.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

class CSettingsSaveReport {
public:
    // What was not saved ("the window position 2") and why (the store's or the system's text).
    void Failed(const char* what, const CString& reason);
    // The same for a write of cockpit.ini whose system error is `error`.
    void FailedIni(const char* what, const char* iniPath, DWORD error);
    bool HasFailures() const { return !m_reasons.IsEmpty(); }
    // The box text: the program's sentence, then one line per failure.
    CString Text() const;
    // Shows the box (the program's title, an error icon) when any save failed.
    void Tell(HWND parent) const;

private:
    CString m_reasons;  // one line per failure, "\n" between them
};
