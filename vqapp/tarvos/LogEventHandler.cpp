#include "vqapp/tarvos/LogEventHandler.h"

#include "vqapp/tarvos/modules/TarvosLog.h"
#include "vqdll/journal/LogComponent.h"

namespace {

constexpr const char* kAutoShow = "DoAutoShow";
constexpr const char* kAutoHide = "DoAutoHide";

int ReadSwitch(const char* key)
{
    CLogComponent* log = ::Tarvos::g_pLogTarvos;
    return log != nullptr ? static_cast<int>(log->LogGetSetting(key, 1u)) : 1;
}

void WriteSwitch(const char* key, int value)
{
    if (CLogComponent* log = ::Tarvos::g_pLogTarvos)
        log->LogSetSetting(key, static_cast<DWORD>(value));
}

}  // namespace

CLogEventHandler::CLogEventHandler() : m_nDoAutoHide(ReadSwitch(kAutoHide)), m_nDoAutoShow(ReadSwitch(kAutoShow)) {}

void CLogEventHandler::SetDoAutoShow(int on)
{
    m_nDoAutoShow = on;
    WriteSwitch(kAutoShow, on);
}

void CLogEventHandler::SetDoAutoHide(int on)
{
    m_nDoAutoHide = on;
    WriteSwitch(kAutoHide, on);
}
