// The log lines of one call of the control's dispatch interface.
#include "vqapp/tarvos/InterfaceCallLog.h"

#include "vqapp/tarvos/TarvosCtrlLog.h"

#include <cstdarg>

// With the Interface level off, the constructor returns before anything is formatted: m_function
// stays empty, FunctionName() gives an empty string and m_blockOpen stays false, so the return
// methods still hand back their result.
CInterfaceCallLog::CInterfaceCallLog(const char* method, const char* argumentFormat, ...) : m_method(method)
{
    if (!TarvosLogIsOn(kTarvosInterface))
        return;
    m_function.Format("CTarvosCtrl::%s", method);
    CString arguments;
    if (argumentFormat != nullptr) {
        va_list args;
        va_start(args, argumentFormat);
        arguments.FormatV(argumentFormat, args);
        va_end(args);
    }
    TARVOS_CTRL_LOG(m_function.GetString(), kTarvosInterface, "%s(%s) called", method, arguments.GetString());
    ::Tarvos::g_pLogTarvos->LogStartBlock(kTarvosLogSource, static_cast<DWORD>(__LINE__), m_function.GetString(),
                                          kTarvosInterface.bit, kTarvosInterface.name);
    // Set only after the block was really started, so a level switched on in the middle of a call
    // cannot make EndBlock close a block that was never opened.
    m_blockOpen = true;
}

CInterfaceCallLog::~CInterfaceCallLog()
{
    EndBlock();
}

DWORD CInterfaceCallLog::EndBlock()
{
    if (!m_blockOpen)
        return 0;
    // Cleared before the block is closed, so the destructor that follows a return method finds
    // nothing left to do.
    m_blockOpen = false;
    CLogComponent* const component = ::Tarvos::g_pLogTarvos;
    if (component == nullptr)
        return 0;
    component->LogEndBlock(kTarvosLogSource, static_cast<DWORD>(__LINE__), m_function.GetString(), kTarvosInterface.bit,
                           kTarvosInterface.name);
    return component->LogGetLastBlockDuration();
}

long CInterfaceCallLog::Returns(long result)
{
    // The block has to end first, because its duration is known only then. A result of 5 after 12
    // ms gives "SelectModule() returns: 5 [12ms]".
    const DWORD duration = EndBlock();
    TARVOS_CTRL_LOG(m_function.GetString(), kTarvosInterface, "%s() returns: %ld [%ums]", m_method, result,
                    static_cast<unsigned>(duration));
    return result;
}

long CInterfaceCallLog::ReturnsWithWord(const char* word, long result)
{
    const DWORD duration = EndBlock();
    TARVOS_CTRL_LOG(m_function.GetString(), kTarvosInterface, "%s() %s: %ld [%ums]", m_method, word, result,
                    static_cast<unsigned>(duration));
    return result;
}

long CInterfaceCallLog::ReturnsWithoutDuration(long result)
{
    EndBlock();
    TARVOS_CTRL_LOG(m_function.GetString(), kTarvosInterface, "%s() returns %ld", m_method, result);
    return result;
}

void CInterfaceCallLog::ReturnsNothing()
{
    const DWORD duration = EndBlock();
    TARVOS_CTRL_LOG(m_function.GetString(), kTarvosInterface, "%s() returns [%ums]", m_method,
                    static_cast<unsigned>(duration));
}

void CInterfaceCallLog::ReturnsText(const char* text)
{
    const DWORD duration = EndBlock();
    // A null pointer must not reach %s, so it is logged as an empty text.
    TARVOS_CTRL_LOG(m_function.GetString(), kTarvosInterface, "%s() returns: %s [%ums]", m_method,
                    text != nullptr ? text : "", static_cast<unsigned>(duration));
}
