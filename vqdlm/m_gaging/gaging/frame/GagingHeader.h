// CGagingHeader: the header panel of the gauging settings page: product line and screen number,
// headline and configuration or sequence name, and the status line for errors and the offline
// state, laid out in three rows of a rectangle.
// Thread: the page's user-interface thread. Owned by the page window; it owns its six labels.
#pragma once

#include "vqdlm/m_gaging/gaging/frame/SmartLabelEx.h"

namespace Gaging {

class CGagingHeader {
public:
    // Creates the six labels as children of the parent with their first texts and colours.
    explicit CGagingHeader(CWnd* parent);
    ~CGagingHeader();
    CGagingHeader(const CGagingHeader&) = delete;
    CGagingHeader& operator=(const CGagingHeader&) = delete;

    void SetTitle(const CString& text);
    void SetConfigName(const CString& text);
    void SetSequenceName(const CString& text);
    // "Linquesta " followed by the text.
    void SetProductLine(const CString& text);
    void SetScreenNumber(const CString& text);
    void SetStatus(const CString& text);
    // Set: the offline text in the status line; clear: an empty status line.
    void SetOffline(bool offline);
    // 1: the sequence name shown instead of the configuration name; 0 the other way round.
    void ShowNameLine(int mode);
    void HideNameLines();
    // Row pitch d = height / 3; the rows split at right - width / 2 + 40.
    void Layout(const CRect& rect);
    CRect GetRect() const { return m_Rect; }
    bool IsOffline() const { return m_bOffline; }

    CSmartLabelEx& ProductLine() { return m_ProductLine; }
    CSmartLabelEx& Headline() { return m_Headline; }
    CSmartLabelEx& ConfigName() { return m_ConfigName; }
    CSmartLabelEx& Status() { return m_Status; }
    CSmartLabelEx& SequenceName() { return m_SequenceName; }
    CSmartLabelEx& ScreenNumber() { return m_ScreenNumber; }

private:
    CSmartLabelEx m_ProductLine;
    CSmartLabelEx m_Headline;
    CSmartLabelEx m_ConfigName;
    CSmartLabelEx m_Status;
    CSmartLabelEx m_SequenceName;
    CSmartLabelEx m_ScreenNumber;
    CRect m_Rect;
    int m_nNameMode = 0;  // 0 configuration name, 1 sequence name
    bool m_bOffline = false;
};

}  // namespace Gaging
