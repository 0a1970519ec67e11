// CDAWindow (raw memory page, acqview1): the service view of the data storage unit. It reads
// any address range of the unit's 3840-byte memory and shows it as a dump in its information
// window (optionally also saving the raw bytes to a file), and writes a range from typed text,
// from a file or with one value; both directions can repeat themselves in a loop, and every
// transfer logs how long it took. Soft keys: 96 read (dialog 1002), 97 write (dialog 1001),
// 64 read the stored range again; any soft key ends a loop after its running transfer.
//
// Thread: the host's user-interface thread. Made by the library's GetWindow, deleted through
// DeleteDllWindow.
#pragma once

#include "vqdlm/m_da/dapage/DAPageWindow.h"
#include "vqdlm/pageframe/infownd/InfoWnd.h"

#include <array>

class CDAWindow : public CDAPageWindow {
public:
    static constexpr UINT kLoopBufferSize = 4096;  // bytes a looping write keeps

    CDAWindow();
    ~CDAWindow() override;

protected:
    bool CreateContent(const CRect& rect) override;
    CWnd* Content() override { return &m_InfoWnd; }
    void OnSoftKey(WPARAM command) override;

    void OnReadData(int reason, UINT start, const CByteArray* pData) override;
    void OnWriteData(int reason) override;

private:
    void StartRead();
    void ShowInfo(const CString& text);
    // The dump text of a successful read.
    CString DumpText(UINT start, const CByteArray& data) const;
    void SaveToFile(const CByteArray& data);
    UINT RangeSize() const { return m_nEndAddress - m_nStartAddress + 1; }

    CInfoWnd m_InfoWnd;
    // The transfer settings.
    UINT m_nStartAddress = 0;
    UINT m_nEndAddress = 3839;
    CString m_strFileName;
    int m_bDecimal = 0;
    int m_bLoop = 0;
    DWORD m_dwStartTime = 0;  // tick count (ms) at the start of the running transfer
    std::array<BYTE, kLoopBufferSize> m_LoopBuffer{};
    UINT m_nLoopLength = 0;
};
