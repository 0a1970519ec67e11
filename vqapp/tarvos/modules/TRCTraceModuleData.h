// CTRCTraceModuleData: the service trace of a balancer module's state telegrams, one CSV file
// per module in the installation's log folder ("<log file title>_<address>.csv"). A row starts
// when the module leaves its rest state (states 2, 3, 5, 6, 9, 10) and ends when it comes back
// (1 or 4), each half with date, time and the telegram's five values; the end adds the duration.
// Off unless the control's log setting "ModuleTrace" is on; the file stops growing at the setting
// "ModuleTraceLength" (bytes). A write error ends the trace (logged once) instead of throwing.
// Ownership and thread: a member of its balancer module, on the UI thread.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/File.h"
#include "platform/core/Types.h"

class CTRCTraceModuleData : public CFile {
public:
    // Default of "ModuleTraceLength", bytes.
    static constexpr DWORD kDefaultMaxLength = 2621360;

    explicit CTRCTraceModuleData(int address);
    ~CTRCTraceModuleData() override;
    CTRCTraceModuleData(const CTRCTraceModuleData&) = delete;
    CTRCTraceModuleData& operator=(const CTRCTraceModuleData&) = delete;

    // Traces one state telegram: its data bytes (state, parameter, status, monitoring, error).
    void PutModuleData(const BYTE* data, int length);
    // An empty line (the module is back after being offline).
    void WriteNewLine();
    // Ends an open row without end fields (the module went offline).
    void FlushPendingLine();

    bool IsTracing() const { return m_bTraceOn != 0 && m_hFile != hFileNull; }
    bool IsRowOpen() const { return m_bRowOpen != 0; }
    // The file's path for a module address (whether or not tracing is on).
    static CString TraceFilePath(int address);

private:
    // Writes and flushes; a failure closes the file and logs once.
    void WriteText(const CString& text);

    int m_bTraceOn = 0;
    int m_bRowOpen = 0;
    DWORD m_dwStartTick = 0;  // GetTickCount when the open row started, ms
};
