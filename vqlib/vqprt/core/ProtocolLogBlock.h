// CProtocolLogBlock: one timed, indented block of the "Protocols" log component at one level
// for the rest of a scope. It is opened only when the component exists and lets the level
// through, and closed (with the same position and level) only when it was opened, so a level
// that is off costs a test and writes nothing:
//
//   PROTOCOL_LOG_BLOCK(PROTOCOL_LEVEL_DETAIL);
//   PROTOCOL_LOG_ID(PROTOCOL_LEVEL_DETAIL, GetLogID(), "Set: %d", number);
//
// Lives on the stack of the thread that made it; does not own the component.
#pragma once

#include "vqlib/vqprt/core/ProtocolLog.h"

class CProtocolLogBlock {
public:
    // The five arguments of a level macro (PROTOCOL_LEVEL_...): position, level bit and name.
    CProtocolLogBlock(const char* file, DWORD line, const char* function, DWORD level, const char* levelName)
        : m_File(file), m_Line(line), m_Function(function), m_Level(level), m_LevelName(levelName)
    {
        CLogComponent* const log = ::Base::g_pLogProtocols;
        m_Open = log != nullptr && (log->GetLevel() & level) != 0u;
        if (m_Open)
            log->LogStartBlock(m_File, m_Line, m_Function, m_Level, m_LevelName);
    }
    ~CProtocolLogBlock()
    {
        CLogComponent* const log = ::Base::g_pLogProtocols;
        if (m_Open && log != nullptr)
            log->LogEndBlock(m_File, m_Line, m_Function, m_Level, m_LevelName);
    }
    CProtocolLogBlock(const CProtocolLogBlock&) = delete;
    CProtocolLogBlock& operator=(const CProtocolLogBlock&) = delete;

private:
    const char* m_File;
    DWORD m_Line;
    const char* m_Function;
    DWORD m_Level;
    const char* m_LevelName;
    bool m_Open = false;
};

// A block of `level` (a PROTOCOL_LEVEL_... macro) for the rest of the scope.
#define PROTOCOL_LOG_BLOCK_NAME2(line) protocolLogBlock##line
#define PROTOCOL_LOG_BLOCK_NAME(line) PROTOCOL_LOG_BLOCK_NAME2(line)
#define PROTOCOL_LOG_BLOCK(level) ::CProtocolLogBlock PROTOCOL_LOG_BLOCK_NAME(__LINE__)(level)
