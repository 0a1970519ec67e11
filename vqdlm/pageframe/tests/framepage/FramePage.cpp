// A page library on the page frame for the frame's tests, with the values of a time-graph page
// (290 x 210, resizable, preview 25000). Its window draws the
// selection frame and records its deletion into the sink a test attaches
// (FramePageAttachSink), so the order in which the library's end deletes windows can be seen.
#include "platform/ui/DeviceContext.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/UiServices.h"
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/pageframe/SelectionFrame.h"
#include "vqlib/vqbas/PageMessages.h"

#include <vector>

namespace {

std::vector<const void*>* g_deleted = nullptr;  // the test's record of deleted windows

class CFramePageWnd : public CWnd {
public:
    ~CFramePageWnd() override
    {
        if (g_deleted != nullptr)
            g_deleted->push_back(this);
    }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT createStruct)
    {
        if (CWnd::OnCreate(createStruct) == -1)
            return -1;
        CClientDC dc(this);
        m_colors = PageFrame::FrameColorsOf(&dc);
        return 0;
    }
    afx_msg void OnPaint()
    {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, RGB(255, 255, 255));
        PageFrame::DrawSelectionFrame(&dc, client, m_selected ? m_colors.active : m_colors.inactive);
    }
    afx_msg LRESULT OnSelectView(WPARAM wParam, LPARAM /*lParam*/)
    {
        m_selected = wParam != 0;
        CClientDC dc(this);
        CRect client;
        GetClientRect(&client);
        PageFrame::DrawSelectionFrame(&dc, client, m_selected ? m_colors.active : m_colors.inactive);
        return 1;
    }
    DECLARE_MESSAGE_MAP()

private:
    PageFrame::CFrameColors m_colors{};
    bool m_selected = false;
};

BEGIN_MESSAGE_MAP(CFramePageWnd, CWnd)
ON_WM_CREATE()
ON_WM_PAINT()
ON_MESSAGE(WM_SELECTVIEW, OnSelectView)
END_MESSAGE_MAP()

void RegisterResources()
{
    platform::ImageData preview;
    preview.width = 188;
    preview.height = 189;
    preview.pixels.assign(188u * 189u, 0x808080u);
    platform::RegisterBitmapResource(25000, preview);
}

constexpr PageFrame::CPageRow kPageRow{
    .logName = "aeframepage",
    .startText = "AEFRAMEPAGE.DLL Initializing!",
    .endText = "AEFRAMEPAGE.DLL Terminating!",
    .width = 290,
    .height = 210,
    .scalingAllowed = 1,
    .makeWindow = PageFrame::NewWindow<CFramePageWnd>,
    .preview = {.bitmap = 25000},
    .registerResources = RegisterResources,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();

extern "C" KV_EXPORT void FramePageAttachSink(std::vector<const void*>* deleted)
{
    g_deleted = deleted;
}
