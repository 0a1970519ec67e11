#include "vqdlm/m_harrier/harrier/SettingPanes.h"

#include "vqlib/vqgui/harriersetconfiguration/HarrierSetConfiguration.h"

namespace {

constexpr UINT kTreeID = 100;

}  // namespace

BEGIN_MESSAGE_MAP(CSettingPane, CWnd)
ON_WM_SIZE()
ON_NOTIFY(PTN_ITEMCHANGED, kTreeID, OnItemChanged)
END_MESSAGE_MAP()

CSettingPane::~CSettingPane()
{
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

BOOL CSettingPane::CreatePane(CWnd* parent, UINT id)
{
    LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    if (!Create(cls, "", WS_CHILD, CRect(0, 0, 10, 10), parent, id))
        return FALSE;
    return Tree().Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), this, kTreeID);
}

void CSettingPane::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    if (Tree().GetSafeHwnd() != nullptr)
        Tree().MoveWindow(0, 0, cx, cy);
}

void CSettingPane::OnItemChanged(NMHDR*, LRESULT* result)
{
    if (result != nullptr)
        *result = 0;
    if (CWnd* tabs = GetParent())
        tabs->PostMessage(WM_CONFIGURATIONCHANGED, reinterpret_cast<WPARAM>(this), 0);
}

CSetPane::CSetPane() : m_configuration(std::make_unique<CHarrierSetConfiguration>(false))
{
    m_configuration->GetTree().SetDefaultHelpText("_D000");
}

CSetPane::~CSetPane()
{
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

PropTree::CPropTree& CSetPane::Tree()
{
    return m_configuration->GetTree();
}
