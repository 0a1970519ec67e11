// C4ChannelTimeGraph: the scrolling time graph of the diagnosis pages (control 101 of the page).
// Each sample draws one step of up to four curves into a memory picture and copies only the
// newest columns to the window; when the drawing column passes the right edge the picture
// scrolls 49 columns to the left. A gap of lost samples moves the drawing column on without
// drawing. The memory picture has its own coordinates: memory column m is window column m + 11,
// memory row r window row r + 10; a value v lies v pixels above the time axis (window row h - 30).
// Below the picture a grey band carries the legend: one coloured square and number per channel.
//
// Thread: the page's user-interface thread; a critical section keeps the picture and the
// histories one step while a sample is drawn or a gap skipped. Owned by its page window (a
// member); its window is a child of the page.
#pragma once

#include "platform/core/Sync.h"
#include "platform/ui/AfxGdi.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Wnd.h"

#include <array>

// What distinguishes the graphs of the two pages.
struct CDiagGraphLook {
    int channels;                    // 4 or 2
    std::array<COLORREF, 4> colors;  // channel colours (COLORREF, red in the low byte)
    int clearedStripFromRight;       // after a scroll the strip from w - this to w - 10 is cleared
    int stripWidth;                  // columns copied to the window after each sample
    int stripOffset;                 // ... from memory column x - this
};

class C4ChannelTimeGraph : public CWnd {
public:
    static constexpr int kMaxChannels = 4;
    static constexpr int kScrollStep = 49;  // columns per scroll

    C4ChannelTimeGraph();
    ~C4ChannelTimeGraph() override;
    C4ChannelTimeGraph(const C4ChannelTimeGraph&) = delete;
    C4ChannelTimeGraph& operator=(const C4ChannelTimeGraph&) = delete;

    // The look; a change of the channel count repaints the graph.
    void SetLook(const CDiagGraphLook& look);
    // Draws one sample: `values` holds one value (0..255) per channel.
    void AddSample(const BYTE* values);
    // Moves the drawing column on by `lost` samples.
    void SkipSamples(int lost);

    int GetDrawingColumn() const { return m_nX; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT createStruct);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

private:
    // Copies (w - 20) x (h - 40) pixels of the memory picture to the window at (11, windowTop)
    // from memory row memoryTop.
    void CopyPicture(CDC* dc, int windowTop, int memoryTop);
    void ScrollPicture(int columns, int w, int h);
    void ReleasePicture();

    // What a channel's curve holds of its values drawn so far: the number the picture still
    // shows (a scroll drops its columns' share) and the newest, where the next step starts.
    struct CurveHistory {
        int count = 0;
        int newest = 0;
    };

    CDC m_MemDC;
    CBitmap m_Bitmap;
    CBitmap* m_pOldBitmap = nullptr;
    HGDIOBJ m_hOldPen = nullptr;  // the picture's pen before the curves' colour pen went in
    CBrush m_BlackBrush;
    int m_nX = 0;    // drawing column in the memory picture
    CSize m_Client;  // the window's client size, kept by OnCreate and OnSize
    CDiagGraphLook m_Look;
    std::array<CurveHistory, kMaxChannels> m_History{};
    CCriticalSection m_Lock;
};
