// CNXProgressStatic: a static text that shows a running activity as a growing row of dots behind
// a base text ("Searching", "Searching.", ... up to the maximum, then from the start again),
// stepped every 164 ms by a small worker thread, painted through a buffer bitmap.
//
// UI thread for every call and every change of texts and counters; each threaded Start runs a
// detached worker that only sleeps and sends the step message (WM_USER+302) to the window, and
// ends at the first step after the running flag was cleared or when the window is gone.
#pragma once

#include "platform/core/CString.h"
#include "platform/ui/AfxGdi.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Static.h"

inline constexpr UINT kNXProgressStepMessage = WM_USER + 302;
inline constexpr DWORD kNXProgressStepPeriodMs = 164;

class CNXProgressStatic : public CStatic {
public:
    CNXProgressStatic();
    ~CNXProgressStatic() override;

    // Shows `baseText` and starts stepping (threaded), or shows it once with three dots.
    void Start(LPCTSTR baseText);
    // Empties the control and ends the stepping; 0 without a window.
    int Stop();

    CString GetShownText() const { return m_strShown; }
    bool IsRunning() const { return m_bRunning != 0; }

    UINT m_nDrawTextFlags = 0;  // DrawText format bits for the text; DT_SINGLELINE is always added
    int m_nMaxDots = 8;
    int m_bThreaded = 1;  // 0: one step only

protected:
    afx_msg LRESULT OnStep(WPARAM wParam, LPARAM lParam);
    afx_msg void OnPaint();

    DECLARE_MESSAGE_MAP()

private:
    CBitmap m_bufferBitmap;  // the painting buffer, remade when the client size changes
    int m_nBufferWidth = 0;
    int m_nBufferHeight = 0;
    CString m_strShown;
    CString m_strBase;
    int m_nDots = 0;
    int m_bRunning = 0;
};
