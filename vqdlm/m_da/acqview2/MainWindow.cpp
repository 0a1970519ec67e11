/*
 * Connects the property tree to the page's block transfers. A read is started by attaching or by a
 * soft key, and its bytes reach the tree later through OnReadData; a write encodes the tree first
 * and ends in OnWriteData. The status text is cleared when a transfer starts and set to the
 * outcome when it ends.
 */
#include "vqdlm/m_da/acqview2/MainWindow.h"

#include "vqdll/journal/LogMacros.h"
#include "vqdll/lexicon/Lexicon.h"

#include <algorithm>

namespace {

constexpr int kMinimumDivider = 16;  // pixels

}  // namespace

// m_DataTree keeps a reference to m_Tree, so m_Tree has to stay declared before it: built first,
// destroyed last.
CMainWindow::CMainWindow() : m_DataTree(m_Tree, PageLog()) {}

CMainWindow::~CMainWindow()
{
    // The base destructor destroys the page window only after this class's members are gone, so
    // the tree's window is taken down here, while its object still exists.
    if (::IsWindow(m_Tree.GetSafeHwnd()))
        m_Tree.DestroyWindow();
}

bool CMainWindow::CreateContent(const CRect& rect)
{
    if (!m_Tree.Create(WS_CHILD | WS_VISIBLE | PropTree::PTS_NOTIFY, rect, this, kContentId))
        return false;
    m_DataTree.Display();
    return true;
}

void CMainWindow::OnContentPlaced(const CRect& rect)
{
    if (!::IsWindow(m_Tree.GetSafeHwnd()))
        return;
    const int third = rect.Width() / 3;
    // The divider sits at two thirds: a width of 282 gives third = 94 and divider = 188. Widths
    // below 24 use the minimum of 16.
    int divider = third < 8 ? kMinimumDivider : 2 * third;
    CRect client;
    m_Tree.GetClientRect(&client);
    // Keeps at least 16 pixels for the second column when the client area is narrower than the
    // placed rectangle.
    if (!client.IsRectEmpty())
        divider = std::min(divider, static_cast<int>(client.Width()) - kMinimumDivider);
    m_Tree.SetColumn(divider);
    m_Tree.InvalidateTree();
}

void CMainWindow::StartRead()
{
    // A true result means only that the read is under way; the status stays empty until OnReadData
    // sets the outcome.
    if (ReadData(CGrindingDiskData::kAddress, CGrindingDiskData::kSize))
        ShowStatus("");
    else
        ShowStatus(GetText("ERROR"));
}

void CMainWindow::OnAttached()
{
    StartRead();
}

void CMainWindow::OnSoftKey(WPARAM command)
{
    // Commands are dropped, not queued. The check stands before the switch so that a running
    // transfer does not have its items reset either.
    if (GetState() != eIdle)
        return;
    switch (command) {
    case kUpdateData:
    case kRead:
        m_DataTree.SetDefaultValues();
        StartRead();
        break;
    case kWrite: {
        CByteArray data;
        data.SetSize(CGrindingDiskData::kSize);
        std::fill(data.GetData(), data.GetData() + data.GetSize(), BYTE{0});
        if (!m_DataTree.Encode(data)) {
            LOG_ASSERT(PageLog(), false, "Encode data failed");
            break;
        }
        if (WriteData(CGrindingDiskData::kAddress, data))
            ShowStatus("");
        else
            ShowStatus(GetText("ERROR"));
        break;
    }
    default:
        break;
    }
}

void CMainWindow::OnReadData(int reason, UINT /*start*/, const CByteArray* pData)
{
    ShowStatus(GetText(reason == Curlew::eSuccess ? "MENU_OK" : "ERROR"));
    switch (reason) {
    case Curlew::eSuccess:
        LOG_ASSERT(PageLog(), pData != nullptr, "impossible");
        if (pData != nullptr)
            m_DataTree.Decode(*pData);
        break;
    case Curlew::eTimeout:
    case Curlew::eError:
        m_DataTree.SetDefaultValues();
        break;
    default:
        LOG_ASSERT(PageLog(), false, "not implemented");
        break;
    }
    // The progress bar may still cover the label whose text was set above; this brings the text
    // into view.
    ShowLabel();
}

void CMainWindow::OnWriteData(int reason)
{
    ShowStatus(GetText(reason == Curlew::eSuccess ? "MENU_OK" : "ERROR"));
    ShowLabel();
}
