// The HMI host page library (q5page): its row of the page frame, its preview picture, its five
// page exports and the two C exports that give another program a hidden HMI control. A
// 390 x 260 view that the operator may resize.
#include "platform/com/Creation.h"
#include "vqdlm/m_q5page/q5page/Q5Window.h"
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/pageframe/PreviewPicture.h"

namespace {

namespace Picture = PageFrame::Picture;

constexpr UINT kHiddenControlId = 1024;

// The view wizard's picture of the page: the HMI's page area with its title bar and soft keys.
constexpr PageFrame::CPictureShape kPreview[] = {
    Picture::Box(10, 10, 180, 26, 0x800000u),
    Picture::Box(10, 30, 180, 140, 0xC0C0C0u),
    Picture::Rows(10, 146, 180, 170, 12, 2, 0x808080u),
};

constexpr PageFrame::CPageRow kPageRow{
    .logName = "Q5PAGE",
    .startText = "Q5PAGE.DLL Initializing!",
    .endText = "Q5PAGE.DLL Terminating!",
    .width = 390,
    .height = 260,
    .scalingAllowed = 1,
    .makeWindow = PageFrame::NewWindow<CQ5Window>,
    .preview = {.bitmap = 1000, .shapes = kPreview},
    .registerResources = CAxDialog::RegisterResources,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();

// A hidden HMI control as a child of `parent`; null when it cannot be made.
extern "C" KV_EXPORT void* voxaInitialize(HWND parent)
{
    auto* ocx = new CVXSCtrlOcx;
    const CRect place(-320, -200, 0, 0);
    if (!ocx->Create(nullptr, "voxaSink", WS_CHILD | WS_GROUP | WS_TABSTOP, place, CWnd::FromHandle(parent),
                     kHiddenControlId)) {
        delete ocx;
        return nullptr;
    }
    ocx->ModifyStyleEx(WS_EX_CONTROLPARENT, WS_EX_NOACTIVATE);
    ocx->ShowWindow(SW_HIDE);
    return ocx;
}

// Ends a control made by voxaInitialize (null does nothing).
extern "C" KV_EXPORT void voxaTerminate(void* control)
{
    auto* ocx = static_cast<CVXSCtrlOcx*>(control);
    if (ocx == nullptr)
        return;
    ocx->DestroyWindow();
    delete ocx;
}
