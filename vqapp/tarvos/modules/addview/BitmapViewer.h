// CBitmapViewer: the preview of the add-view wizard. It keeps one entry per offered page (the
// page library's preview bitmap, or none) and the libraries it loaded for them, and paints the
// chosen entry: the bitmap, or a grey area when the page has none. The bitmaps belong to their
// libraries; the viewer unloads the libraries when its window goes.
// Ownership and thread: a child window of the wizard's dialog, on the UI thread.
#pragma once

#include "platform/core/Library.h"
#include "platform/ui/AfxGdi.h"
#include "platform/ui/Wnd.h"

#include <vector>

class CBitmapViewer : public CWnd {
public:
    // Size of the preview area, pixels.
    static constexpr int kWidth = 188;
    static constexpr int kHeight = 189;
    // The colour of a page without a preview.
    static constexpr COLORREF kNoPreviewColor = 0xCCCCCC;

    CBitmapViewer() = default;
    ~CBitmapViewer() override;
    CBitmapViewer(const CBitmapViewer&) = delete;
    CBitmapViewer& operator=(const CBitmapViewer&) = delete;

    // Appends an entry to both lists; `library` (null when none was loaded) is unloaded with the
    // viewer.
    void AddBitmap(HMODULE library, CBitmap* bitmap);
    // Shows the entry at `index` (none for an index outside the list) and repaints.
    void SelectBitmap(int index);
    int GetSelected() const { return m_nSelected; }
    int GetCount() const { return static_cast<int>(m_bitmaps.size()); }

protected:
    afx_msg void OnPaint();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void FreeLibraries();

    std::vector<CBitmap*> m_bitmaps;   // one per entry; null: no preview
    std::vector<HMODULE> m_libraries;  // one per entry, the library loaded for it; null: none
    int m_nSelected = -1;              // the entry shown; -1 none
};
