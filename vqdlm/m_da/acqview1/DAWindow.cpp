/*
 * Soft keys start transfers here, and the completion handlers show the outcome and, in a loop,
 * start the next transfer. OnSoftKey stores the range, format, file name and loop flag, then calls
 * ReadData or WriteData; OnReadData or OnWriteData later works from those same fields, so they
 * must not change while a transfer runs. For that reason a key pressed outside the idle state does
 * no more than clear the loop flag. The start time is shared too: it is set when a transfer begins
 * and read when it ends.
 */
#include "vqdlm/m_da/acqview1/DAWindow.h"

#include "platform/core/File.h"
#include "platform/core/Time.h"
#include "vqdll/journal/LogMacros.h"
#include "vqdlm/m_da/acqview1/DADialogs.h"
#include "vqlib/vqbas/Dump.h"

namespace {

constexpr UINT kDumpBytesPerLine = 8;
constexpr char kReading[] = "Reading data ...";
constexpr char kEmptyInfo[] = "\r\n";

}  // namespace

CDAWindow::CDAWindow() = default;

CDAWindow::~CDAWindow()
{
    // The window may not exist, either because CreateContent was not called or failed, or because
    // it is already destroyed, so the handle is checked first.
    if (::IsWindow(m_InfoWnd.GetSafeHwnd()))
        m_InfoWnd.DestroyWindow();
}

bool CDAWindow::CreateContent(const CRect& rect)
{
    if (!m_InfoWnd.Create(CInfoWnd::kStyle, rect, this, kContentId))
        return false;
    // SetFont needs an existing window, so it follows Create. The window does not take ownership
    // of the font, which must outlive it.
    m_InfoWnd.SetFont(&m_DumpFont);
    m_InfoWnd.SetBkColor(BackgroundColor());
    return true;
}

void CDAWindow::ShowInfo(const CString& text)
{
    m_InfoWnd.SetWindowText(text);
}

void CDAWindow::StartRead()
{
    if (ReadData(m_nStartAddress, RangeSize())) {
        ShowInfo(kReading);
        ShowStatus("");
    } else {
        ShowStatus("Reading data failed!!!");
        ShowInfo(kEmptyInfo);
    }
}

void CDAWindow::OnSoftKey(WPARAM command)
{
    m_bLoop = 0;  // every command ends a running loop after its current transfer
    if (GetState() != eIdle)
        return;
    const BOOL complete = m_nStartAddress == 0 && m_nEndAddress == DADialogs::kLastAddress;
    switch (command) {
    case kUpdateData:
        // Without a file name OnReadData skips SaveToFile, so this key does not write the file of
        // an earlier read again.
        m_strFileName.Empty();
        StartRead();
        break;
    case kRead: {
        CReadFromDAModuleDialog dialog(this);
        dialog.m_bCompleteMemory = complete;
        dialog.m_nStartAddress = m_nStartAddress;
        dialog.m_nEndAddress = m_nEndAddress;
        dialog.m_nMode = 0;
        dialog.m_bDecimal = m_bDecimal;
        dialog.m_bLoop = 0;
        // Cancel leaves the stored settings as they were, though a running loop has already been
        // ended above.
        if (dialog.DoModal() == IDOK) {
            m_nStartAddress = dialog.m_nStartAddress;
            m_nEndAddress = dialog.m_nEndAddress;
            m_strFileName = dialog.m_strFileName;
            m_bDecimal = dialog.m_bDecimal;
            m_bLoop = dialog.m_bLoop;
            StartRead();
        }
        break;
    }
    case kWrite: {
        CWriteToDAModuleDialog dialog(this, PageLog());
        dialog.m_bCompleteMemory = complete;
        dialog.m_nStartAddress = m_nStartAddress;
        dialog.m_nEndAddress = m_nEndAddress;
        if (dialog.DoModal() == IDOK) {
            m_nStartAddress = dialog.m_nStartAddress;
            m_nEndAddress = dialog.m_nEndAddress;
            m_bLoop = dialog.m_bLoop;
            if (WriteData(m_nStartAddress, dialog.m_DataBuffer)) {
                const UINT size = static_cast<UINT>(dialog.m_DataBuffer.GetSize());
                // The dialog and its buffer end with this block, so a looping write keeps its own
                // copy for OnWriteData. Data of 4096 bytes or more does not pass this test and is
                // written once, with the loop flag cleared.
                if (m_bLoop && size < kLoopBufferSize) {
                    std::copy(dialog.m_DataBuffer.GetData(), dialog.m_DataBuffer.GetData() + size,
                              m_LoopBuffer.begin());
                    m_nLoopLength = size;
                } else {
                    m_bLoop = 0;
                }
            } else {
                ShowStatus("Writing data failed!!!");
                ShowInfo(kEmptyInfo);
            }
        }
        break;
    }
    default:
        break;
    }
    // Taken after the dialog has closed, so the time the operator spends in it is not counted in
    // the logged duration.
    m_dwStartTime = ::GetTickCount();
}

CString CDAWindow::DumpText(UINT start, const CByteArray& data) const
{
    Base::CDump dump(data.GetData(), static_cast<UINT>(data.GetSize()));
    dump.SetBytesPerLine(kDumpBytesPerLine);
    dump.ShowAddress(TRUE);
    dump.ShowAscii(TRUE);
    // Rows are labelled with unit addresses instead of buffer offsets. Ten bytes from address 100
    // give two rows, 0x00000064 with eight values and 0x0000006C with two; in decimal the rows
    // start at 100 and 108.
    dump.SetBaseAddress(start);
    if (m_bDecimal) {
        dump.SetAddressFormat(Base::CDump::eDecimal);
        dump.SetValueFormat("%03d, ");
    } else {
        dump.SetAddressFormat(Base::CDump::eHexadecimal);
        dump.SetValueFormat("0x%02X, ");
    }
    CString lines;
    dump.GetDump(lines);
    CString text;
    text.Format("StartAddress: %u, Length: %d\r\n\r\n%s", start, static_cast<int>(data.GetSize()), lines.GetString());
    return text;
}

void CDAWindow::SaveToFile(const CByteArray& data)
{
    CFile file;
    bool written = false;
    if (file.Open(m_strFileName, CFile::modeCreate | CFile::modeWrite)) {
        try {
            file.Write(data.GetData(), static_cast<UINT>(data.GetSize()));
            file.Flush();
            file.Close();
            // Set only after Close, since Write, Flush and Close can each throw. A failed Open
            // returns false without throwing and leaves the flag false as well.
            written = true;
        } catch (CFileException* error) {
            error->Delete();
            file.Abort();
        }
    }
    LOG_ASSERT(PageLog(), written, "could not write to file");
}

void CDAWindow::OnReadData(int reason, UINT start, const CByteArray* pData)
{
    ShowStatus(Curlew::ExReasonToString(reason));
    LOG_MSG(PageLog(), LOGLEVEL_INFO, "Reading %d Bytes needs %d ms", static_cast<int>(RangeSize()),
            static_cast<int>(::GetTickCount() - m_dwStartTime));
    // A failed read does not restart a loop, and its file name is still cleared below, so a later
    // read does not save in its place.
    if (reason != Curlew::eSuccess || pData == nullptr) {
        ShowInfo(kEmptyInfo);
    } else {
        ShowInfo(DumpText(start, *pData));
        if (!m_strFileName.IsEmpty())
            SaveToFile(*pData);
        if (m_bLoop && ReadData(m_nStartAddress, RangeSize())) {
            ShowInfo(kReading);
            ShowStatus("");
            m_dwStartTime = ::GetTickCount();
        }
    }
    ShowLabel();
    m_strFileName.Empty();  // a loop writes the file for its first read only
}

void CDAWindow::OnWriteData(int reason)
{
    LOG_MSG(PageLog(), LOGLEVEL_INFO, "Writing %d Bytes needs %d ms", static_cast<int>(RangeSize()),
            static_cast<int>(::GetTickCount() - m_dwStartTime));
    ShowInfo(kEmptyInfo);
    ShowStatus(Curlew::ExReasonToString(reason));
    m_strFileName.Empty();
    ShowLabel();
    // A soft key pressed during the write has cleared m_bLoop by now, which ends the loop here.
    // Otherwise the kept bytes go to the same start address again, and a write that cannot be
    // started clears the flag.
    if (reason == Curlew::eSuccess && m_bLoop) {
        CByteArray data;
        data.SetSize(m_nLoopLength);
        std::copy(m_LoopBuffer.begin(), m_LoopBuffer.begin() + m_nLoopLength, data.GetData());
        m_bLoop = WriteData(m_nStartAddress, data) ? 1 : 0;
        m_dwStartTime = ::GetTickCount();
    }
}
