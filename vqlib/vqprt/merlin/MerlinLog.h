// Logging helpers of the Merlin gauging protocol and its records: checks that name their
// condition (optionally shown in the "Error" box as well), and a log block of one level for a
// scope. Everything goes to the "Protocols" component (ProtocolLog.h). Any thread; owns nothing.
#pragma once

#include "vqlib/vqprt/core/ProtocolLog.h"

// A failed check of `condition` (its text): logged at "Error" through "Protocols"; with `box`
// also shown in the "Error" message box. The caller goes on as the check's place says.
#define MERLIN_ASSERT(condition, box, ...)                                                               \
    ::Base::ReportFailedCheck(::Base::g_pLogProtocols, __FILE__, static_cast<DWORD>(__LINE__), __func__, \
                              condition, nullptr, box, __VA_ARGS__)

// A log block of one level for the rest of the scope: MERLIN_LOG_BLOCK(PROTOCOL_LEVEL_DETAIL).
#define MERLIN_LOG_BLOCK_NAME2(line) merlinLogBlock##line
#define MERLIN_LOG_BLOCK_NAME(line) MERLIN_LOG_BLOCK_NAME2(line)
#define MERLIN_LOG_BLOCK(level) ::Merlin::CLogBlock MERLIN_LOG_BLOCK_NAME(__LINE__)(level)

namespace Merlin {

// Opens a timed log block when the level is on and closes it at the end of the scope.
class CLogBlock {
public:
    CLogBlock(const char* file, DWORD line, const char* function, DWORD level, const char* levelName)
        : m_File(file), m_Line(line), m_Function(function), m_Level(level), m_LevelName(levelName)
    {
        CLogComponent* const log = ::Base::g_pLogProtocols;
        m_Open = log != nullptr && (log->GetLevel() & level) != 0u;
        if (m_Open)
            log->LogStartBlock(m_File, m_Line, m_Function, m_Level, m_LevelName);
    }
    ~CLogBlock()
    {
        CLogComponent* const log = ::Base::g_pLogProtocols;
        if (m_Open && log != nullptr)
            log->LogEndBlock(m_File, m_Line, m_Function, m_Level, m_LevelName);
    }
    CLogBlock(const CLogBlock&) = delete;
    CLogBlock& operator=(const CLogBlock&) = delete;

private:
    const char* m_File;
    DWORD m_Line;
    const char* m_Function;
    DWORD m_Level;
    const char* m_LevelName;
    bool m_Open = false;
};

}  // namespace Merlin
