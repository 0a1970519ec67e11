/*
 * Starts the program in a fixed order and supplies the screen's scale factors and the way to the
 * frame and document. InitInstance claims the single-instance guard, prepares resources and scale,
 * lets the shell command create document and frame through the template, then connects the two and
 * starts the first search.
 */
#include "deviceconfiguration/app/NodesetupApp.h"

#include "deviceconfiguration/app/MainFrm.h"
#include "deviceconfiguration/app/NodesetupDeviceView.h"
#include "deviceconfiguration/app/NodesetupDoc.h"
#include "deviceconfiguration/app/NodesetupIds.h"
#include "deviceconfiguration/app/NodesetupLog.h"
#include "deviceconfiguration/app/NodesetupResources.h"
#include "platform/ui/AfxGdi.h"

#include <algorithm>

CNodesetupApp::CNodesetupApp() : CWinApp("nodesetup") {}

CNodesetupApp::~CNodesetupApp() = default;

CNodesetupApp* GetNodesetupApp()
{
    return dynamic_cast<CNodesetupApp*>(AfxGetApp());
}

CNodesetupApp::CScale CNodesetupApp::ComputeScale(int aspectX, int aspectY, int dpiX, int dpiY)
{
    CScale scale;
    // Converted to double before dividing, so fractions survive. Aspect 120 and 120 dpi give
    // max(1, 1.2, 1.25) = 1.25 across and max(1, 1.2, 1.2) = 1.2 down; 96 for all gives 1.0 both
    // ways.
    scale.HorizontalFactor =
        std::max({1.0, static_cast<double>(aspectX) / scale.Base, static_cast<double>(dpiX) / 96.0});
    scale.VerticalFactor =
        std::max({1.0, static_cast<double>(aspectY) / scale.Base, static_cast<double>(dpiY) / 100.0});
    return scale;
}

int CNodesetupApp::ScaleX(int width) const
{
    return m_Scale.HorizontalFactor > 1.0 ? static_cast<int>(width * m_Scale.HorizontalFactor) : width;
}

int CNodesetupApp::ScaleY(int height) const
{
    return m_Scale.VerticalFactor > 1.0 ? static_cast<int>(height * m_Scale.VerticalFactor) : height;
}

void CNodesetupApp::ReadScale()
{
    // Reset first, so that a failure below leaves sizes unscaled.
    m_Scale = CScale{};
    CClientDC screen(nullptr);
    CDC memory;
    if (!memory.CreateCompatibleDC(&screen))
        return;
    TEXTMETRIC metrics{};
    if (!memory.GetTextMetrics(&metrics))
        return;
    m_Scale = ComputeScale(metrics.tmDigitizedAspectX, metrics.tmDigitizedAspectY, memory.GetDeviceCaps(LOGPIXELSX),
                           memory.GetDeviceCaps(LOGPIXELSY));
}

void CNodesetupApp::NameLog()
{
    if (Nodesetup::g_pLogNodesetup != nullptr)
        Nodesetup::g_pLogNodesetup->SetApplicationName("nodesetup", 1);
}

BOOL CNodesetupApp::InitInstance()
{
    NameLog();
    // A failed claim ends the start before a window or document is made.
    if (!m_SingleInstance.Create(kSingleInstanceName, 1))
        return FALSE;
    Nodesetup::RegisterNodesetupResources();
    // Must come before ProcessShellCommand, because the frame takes its size from these factors
    // while it is created.
    ReadScale();

    AddDocTemplate(new CSingleDocTemplate(Nodesetup::IDR_MAINFRAME, &AfxNew<CNodesetupDoc, CDocument>,
                                          &AfxNew<CMainFrame, CFrameWnd>, &AfxNew<CNodesetupDeviceView, CView>));
    CCommandLineInfo commandLine;
    ParseCommandLine(commandLine);
    if (!ProcessShellCommand(commandLine))
        return FALSE;

    CMainFrame* frame = GetMainFrame();
    CNodesetupDoc* document = GetDocument();
    if (document == nullptr || frame == nullptr) {
        NS_ASSERT_TEXT("pDocument is NULL!");
    } else {
        // The document gets its frame before the search that may report to it.
        document->SetMainFrame(frame);
        document->FindAdapters();
    }
    if (m_pMainWnd != nullptr) {
        m_SingleInstance.SetWindow(m_pMainWnd);
        m_pMainWnd->ShowWindow(SW_SHOW);
        m_pMainWnd->UpdateWindow();
    }
    return TRUE;
}

int CNodesetupApp::ExitInstance()
{
    m_SingleInstance.Close();
    return CWinApp::ExitInstance();
}

CMainFrame* CNodesetupApp::GetMainFrame() const
{
    return dynamic_cast<CMainFrame*>(m_pMainWnd);
}

CNodesetupDoc* CNodesetupApp::GetDocument() const
{
    // Only the first single-document template counts; the result is null while it has no document
    // open.
    for (const auto& docTemplate : GetDocTemplates()) {
        if (auto* single = dynamic_cast<CSingleDocTemplate*>(docTemplate.get()))
            return dynamic_cast<CNodesetupDoc*>(single->GetOnlyDocument());
    }
    return nullptr;
}
