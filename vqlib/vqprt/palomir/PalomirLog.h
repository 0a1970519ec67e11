// Logging helpers of the Palomir protocol code: entries with the object's log ID, checks that
// name the object, and a timed log block of one level. Everything goes to the "Protocols"
// component (ProtocolLog.h). Any thread; owns nothing.
#pragma once

#include "vqlib/vqprt/core/ProtocolLog.h"

#define PALOMIR_LEVEL_DEBUG LOGLEVEL_DEBUG

// An entry with an identifier (the module name of the protocol object, or a record's name).
#define PALOMIR_LOG_ID(level, id, ...)                                \
    do {                                                              \
        if (PROTOCOL_LOG_IS_ON(level))                                \
            ::Base::g_pLogProtocols->LogID(level, id, __VA_ARGS__);   \
    } while (0)

// A failed check of `expression` (a text) about the object `id`: logged at "Error"; with
// `box` also shown in the "Error" message box.
#define PALOMIR_ASSERT_ID(expression, id, box, ...)                                                       \
    ::Base::ReportFailedCheck(::Base::g_pLogProtocols, __FILE__, static_cast<DWORD>(__LINE__), __func__, \
                              expression, id, box, __VA_ARGS__)

namespace Palomir {

// A log block of one level for a scope: opened only when the level is on, closed when opened.
class CLevelBlock {
public:
    CLevelBlock(const char* file, DWORD line, const char* function, DWORD level, const char* levelName)
        : m_File(file), m_Line(line), m_Function(function), m_Level(level), m_LevelName(levelName)
    {
        CLogComponent* const log = ::Base::g_pLogProtocols;
        m_Open = log != nullptr && (log->GetLevel() & level) != 0u;
        if (m_Open)
            log->LogStartBlock(m_File, m_Line, m_Function, m_Level, m_LevelName);
    }
    ~CLevelBlock()
    {
        CLogComponent* const log = ::Base::g_pLogProtocols;
        if (m_Open && log != nullptr)
            log->LogEndBlock(m_File, m_Line, m_Function, m_Level, m_LevelName);
    }
    CLevelBlock(const CLevelBlock&) = delete;
    CLevelBlock& operator=(const CLevelBlock&) = delete;

private:
    const char* m_File;
    DWORD m_Line;
    const char* m_Function;
    DWORD m_Level;
    const char* m_LevelName;
    bool m_Open = false;
};

}  // namespace Palomir
