/*
 * Writes a module's state telegrams as CSV rows, each made of two halves that come from separate
 * telegrams. The constructor opens or creates the file and keeps it open; PutModuleData then uses
 * m_bRowOpen to wait in turn for a start state and an end state. Text goes out through WriteText,
 * which closes the file on a write error, so later calls find hFileNull and write nothing.
 */
#include "vqapp/tarvos/modules/TRCTraceModuleData.h"

#include "platform/core/Time.h"
#include "vqapp/tarvos/modules/pagehost/TarvosLog.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/util/ZRPath.h"

namespace {

// The header of a new file; "\xDC" is the letter U with diaeresis in the files' code page.
constexpr char kHeader[] = "Datum;Zeit;Zustand;Parameter;Status;\xDC"
                           "berwachung;Fehler;Datum;Zeit;Zustand;Parameter;Status;\xDC"
                           "berwachung;Fehler;Dauer in ms\r\n";

bool StartsRow(int state)
{
    return state == 2 || state == 3 || state == 5 || state == 6 || state == 9 || state == 10;
}

bool EndsRow(int state)
{
    return state == 1 || state == 4;
}

}  // namespace

CString CTRCTraceModuleData::TraceFilePath(int address)
{
    CString title;
    if (CLogComponent* log = ::Tarvos::g_pLogTarvos) {
        CString name;
        SplitPath(log->LogGetFilename(), nullptr, nullptr, &name, nullptr);
        title = name;
    }
    CString path;
    path.Format("%s/%s_%d.csv", GetLogDirectory().GetString(), title.GetString(), address);
    return path;
}

CTRCTraceModuleData::CTRCTraceModuleData(int address)
{
    if (CLogComponent* log = ::Tarvos::g_pLogTarvos)
        m_bTraceOn = log->LogGetSetting("ModuleTrace", 0u) != 0 ? 1 : 0;
    if (!m_bTraceOn)
        return;
    const CString path = TraceFilePath(address);
    try {
        // Without modeCreate this open fails when the file does not exist, so an existing trace is
        // continued and the header is written just to a newly created file.
        if (Open(path, modeReadWrite | shareDenyNone)) {
            SeekToEnd();
            WriteText("\r\n");  // a separating line, or the end of an unfinished row
        } else if (Open(path, modeCreate | modeReadWrite | shareDenyNone)) {
            WriteText(kHeader);
        }
    } catch (CException* error) {
        error->Delete();
        Abort();
    }
    LOG_ASSERT(::Tarvos::g_pLogTarvos, m_hFile != hFileNull, "CTRCTraceModuleData: File creation failed!");
}

CTRCTraceModuleData::~CTRCTraceModuleData()
{
    Abort();
}

void CTRCTraceModuleData::WriteText(const CString& text)
{
    if (m_hFile == hFileNull)
        return;
    try {
        Write(text.GetString(), static_cast<UINT>(text.GetLength()));
        Flush();
    } catch (CException* error) {
        error->Delete();
        Abort();
        LOG_MSG(::Tarvos::g_pLogTarvos, LOGLEVEL_WARNING, "module trace stopped: the file could not be written");
    }
}

void CTRCTraceModuleData::PutModuleData(const BYTE* data, int length)
{
    if (!IsTracing())
        return;
    // The row needs data[0] to data[4]; a shorter telegram is dropped and leaves m_bRowOpen as it
    // was.
    if (data == nullptr || length < 5) {
        LOG_MSG(::Tarvos::g_pLogTarvos, LOGLEVEL_WARNING, "nLength:%d", length);
        return;
    }
    const CTime now = CTime::GetCurrentTime();
    const CString date = now.Format("%d.%m.%Y");
    const CString time = now.Format("%H:%M:%S");
    CString text;
    // States that do not fit the current phase are ignored: in the sequence 1, 2, 3, 1 the first 1
    // is skipped, 2 opens the row, 3 is skipped and the last 1 closes it.
    if (!m_bRowOpen) {
        if (!StartsRow(data[0]))
            return;
        text.Format("%s;%s;%d;%d;0x%02X;0x%02X;0x%02X;", date.GetString(), time.GetString(), data[0], data[1], data[2],
                    data[3], data[4]);
        m_bRowOpen = 1;
        m_dwStartTick = ::GetTickCount();
    } else {
        if (!EndsRow(data[0]))
            return;
        // The unsigned subtraction stays right when the tick counter wraps: start 0xFFFFFF00 and
        // end 0x00000100 give 512 ms.
        text.Format("%s;%s;%d;%d;0x%02X;0x%02X;0x%02X;%d\r\n", date.GetString(), time.GetString(), data[0], data[1],
                    data[2], data[3], data[4], static_cast<int>(::GetTickCount() - m_dwStartTick));
        m_bRowOpen = 0;
    }
    DWORD limit = kDefaultMaxLength;
    if (CLogComponent* log = ::Tarvos::g_pLogTarvos)
        limit = log->LogGetSetting("ModuleTraceLength", kDefaultMaxLength);
    ULONGLONG size = 0;
    try {
        size = GetLength();
    } catch (CException* error) {
        error->Delete();
        return;
    }
    // The size is taken before writing, so this text can still carry the file past the limit.
    // m_bRowOpen has already changed, so the phase follows the module even when nothing is
    // written.
    if (size <= limit)
        WriteText(text);
}

void CTRCTraceModuleData::WriteNewLine()
{
    if (m_hFile != hFileNull)
        WriteText("\r\n");
}

void CTRCTraceModuleData::FlushPendingLine()
{
    if (m_bRowOpen && m_hFile != hFileNull)
        WriteText("\r\n");
    m_bRowOpen = 0;
}
