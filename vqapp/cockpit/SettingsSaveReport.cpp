/*
 * Logs each failed save at once and gathers its reason, so that one box at the end can tell the
 * operator about the whole action.
 */
#include "vqapp/cockpit/SettingsSaveReport.h"

#include "platform/core/LastError.h"
#include "platform/core/MessageBox.h"
#include "vqapp/cockpit/CockpitIds.h"
#include "vqapp/cockpit/CockpitLog.h"

void CSettingsSaveReport::Failed(const char* what, const CString& reason)
{
    COCKPIT_LOG(LOGLEVEL_ERROR, "%s could not be saved: %s", what, reason.GetString());
    // The separator goes before every reason but the first, so the box text ends without an empty
    // line.
    if (!m_reasons.IsEmpty())
        m_reasons += "\n";
    m_reasons += reason;
}

void CSettingsSaveReport::FailedIni(const char* what, const char* iniPath, DWORD error)
{
    Failed(what, CString("Cannot write the file '") + iniPath + "': " + platform::ErrorText(error).c_str());
}

CString CSettingsSaveReport::Text() const
{
    // The language databases hold no text for this; the program's own language is German.
    return "Die Einstellungen konnten nicht gespeichert werden.\n\n" + m_reasons;
}

void CSettingsSaveReport::Tell(HWND parent) const
{
    if (HasFailures())
        ::MessageBox(parent, Text().GetString(), kCockpitTitle, MB_ICONHAND);
}
