// The base library's log components ("KorvelBase", "GUI_toolkit", "Protocols", "Falconxml")
// with the names and colours of their own level bits, and the check convention.
//
// The publishers are static objects of this file, constructed in this order when the
// deliverable loads; the area pointers live here too, so every deliverable that logs through
// the base library pulls in its own publishers with them.
#include "vqlib/vqbas/BaseLog.h"

#include "platform/core/CString.h"
#include "platform/core/DebugOutput.h"
#include "platform/core/MessageBox.h"

#include <cstdarg>

namespace Base {

CLogComponent* g_pLogKorvelBase = nullptr;
CLogComponent* g_pLogGUIToolkit = nullptr;
CLogComponent* g_pLogProtocols = nullptr;
CLogComponent* g_pLogFalconxml = nullptr;

namespace {

constexpr DWORD kGrey = 0x707070u;
constexpr DWORD kLightGrey = 0xC0C0C0u;
constexpr DWORD kLighterGrey = 0xD0D0D0u;

class CLogPublisherKorvelBase {
public:
    CLogPublisherKorvelBase() : m_Component("KorvelBase", &g_pLogKorvelBase)
    {
        m_Component.AddLevelDescription(BASE_LEVEL_TIMER, kGrey);
        m_Component.AddLevelDescription(BASE_LEVEL_PROTOCOLDETAIL, kGrey);
        m_Component.AddLevelDescription(BASE_LEVEL_REFCOUNT, kGrey);
    }

private:
    CLogComponent m_Component;
};

class CLogPublisherGUI_toolkit {
public:
    CLogPublisherGUI_toolkit() : m_Component("GUI_toolkit", &g_pLogGUIToolkit)
    {
        m_Component.AddLevelDescription(LOG_LEVEL_ARGS(0x20000000u, "Envelope"), kGrey);
    }

private:
    CLogComponent m_Component;
};

class CLogPublisherProtocols {
public:
    CLogPublisherProtocols() : m_Component("Protocols", &g_pLogProtocols)
    {
        m_Component.AddLevelDescription(LOG_LEVEL_ARGS(0x20000000u, "Envelope"), kGrey);
        m_Component.AddLevelDescription(LOG_LEVEL_ARGS(0x01000000u, "Timer"), kGrey);
        m_Component.AddLevelDescription(LOG_LEVEL_ARGS(0x00001000u, "Protocol"), kGrey);
        m_Component.AddLevelDescription(LOG_LEVEL_ARGS(0x00010000u, "ProtocolDetail"), kLightGrey);
        m_Component.AddLevelDescription(LOG_LEVEL_ARGS(0x00100000u, "ProtocolData"), kLighterGrey);
    }

private:
    CLogComponent m_Component;
};

// Construction order is the order of definition within this file.
CLogPublisherKorvelBase g_PublisherKorvelBase;
CLogPublisherGUI_toolkit g_PublisherGUIToolkit;
CLogPublisherProtocols g_PublisherProtocols;
CLogComponent g_ComponentFalconxml("Falconxml", &g_pLogFalconxml);

CString FormatArgs(const char* format, va_list args)
{
    CString text;
    text.FormatV(format ? format : "", args);
    return text;
}

}  // namespace

void ReportFailedCheck(CLogComponent* component, const char* file, DWORD line, const char* function,
                       const char* expression, const char* identifier, bool unreachable, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const CString message = FormatArgs(format, args);
    va_end(args);

    if (component && component->GetLevel()) {
        if (identifier)
            component->LogAssertID(file, line, function, kLogLevelError, "Error", expression, identifier, "%s",
                                   message.GetString());
        else
            component->LogAssert(file, line, function, kLogLevelError, "Error", expression, "%s", message.GetString());
    }
    if (unreachable)
        ShowAssertMessage("%s", message.GetString());
    if (component && component->LogStopOnAssert())
        DebugBreak();
}

void ShowAssertMessage(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const CString text = FormatArgs(format, args);
    va_end(args);
    MessageBox(nullptr, text.GetString(), "Error", MB_OK | MB_ICONINFORMATION);
}

}  // namespace Base
