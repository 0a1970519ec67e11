#include "vqdlm/m_harrier/harrier/SettingDialogs.h"

#include <algorithm>

#include "platform/ui/DeviceContext.h"
#include "vqlib/vqbas/PageMessages.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqgui/harriersetconfiguration/HarrierSetConfiguration.h"
#include "vqlib/vqgui/modulesettings/SetNumberHeader.h"
#include "vqlib/vqprt/harrier/SetStates.h"

namespace HarrierPage {

namespace {

constexpr COLORREF kSelectedShaded = 0x85CCFF;
constexpr COLORREF kSelectedFlat = 0x0080FF;

}  // namespace

// --- CSettingDlg -------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSettingDlg, ModuleSettings::CSettingsTabDlg)
ON_WM_SIZE()
ON_NOTIFY(PTN_ITEMCHANGED, CSettingDlg::kTreeID, OnItemChangedNotify)
ON_NOTIFY(PTN_SELCHANGE, CSettingDlg::kTreeID, OnSelectionChangedNotify)
END_MESSAGE_MAP()

CSettingDlg::CSettingDlg(UINT templateId) : CSettingsTabDlg(templateId, 0) {}

platform::DialogTemplate CSettingDlg::Template(UINT templateId)
{
    platform::DialogTemplate t = FrameTemplate();
    if (templateId == kSetTemplate) {
        t.items = {
            platform::DialogItem::LText("Static", CSetDlg::kCaptionID, 7, 5, 183, 14),
            platform::DialogItem::Control("", CSetDlg::kBoxID, "Static", WS_CHILD | WS_VISIBLE | SS_SUNKEN, 126, 1, 43,
                                          12),
            platform::DialogItem::Control(
                "", CSetDlg::kSpinID, "msctls_updown32",
                WS_CHILD | WS_VISIBLE | UDS_WRAP | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY, 170, 1, 10, 12),
        };
    }
    return t;
}

BOOL CSettingDlg::CreateTab(CWnd* parent)
{
    return CreateFromTemplate(Template(GetTemplateId()), parent);
}

void CSettingDlg::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    if (Tree().GetSafeHwnd() != nullptr)
        Tree().MoveWindow(0, 0, cx, cy);
}

void CSettingDlg::OnItemChangedNotify(NMHDR* header, LRESULT* result)
{
    OnItemChanged(header, result);
}

void CSettingDlg::OnItemChanged(NMHDR*, LRESULT* result)
{
    if (result != nullptr)
        *result = 0;
    if (CWnd* tabs = GetParent())
        tabs->PostMessage(WM_CONFIGURATIONCHANGED, reinterpret_cast<WPARAM>(this), 0);
}

void CSettingDlg::OnSelectionChangedNotify(NMHDR* header, LRESULT* result)
{
    if (result != nullptr)
        *result = 0;
    const auto* notice = reinterpret_cast<const PropTree::NMPROPTREE*>(header);
    if (notice != nullptr && notice->pItem != nullptr)
        OnSelectionChanged(notice->pItem);
}

void CSettingDlg::OnSelectionChanged(PropTree::CPropTreeItem* item)
{
    EnableKeysFor(item, kAllButFifth, 1);
}

void CSettingDlg::SendEnableButtons(WPARAM mask, LPARAM fifthKey)
{
    SendToHost(WM_ENABLEBUTTONS, mask, fifthKey);
}

// --- CSetDlg -------------------------------------------------------------------------------------------

// The set dialog's set configuration: an envelope about to be removed from a channel is deleted
// in the module by the tab control.
class CSetDlg::CConfiguration : public CHarrierSetConfiguration {
public:
    explicit CConfiguration(CSetDlg& dialog) : CHarrierSetConfiguration(false), m_dialog(dialog) {}
    void OnDeleteEnvelope(BYTE set, BYTE envelopeID) override
    {
        if (CWnd* tabs = m_dialog.GetParent())
            tabs->PostMessage(WM_DELETEENVELOPEDATA, set, envelopeID);
    }

private:
    CSetDlg& m_dialog;
};

BEGIN_MESSAGE_MAP(CSetDlg, CSettingDlg)
ON_WM_SIZE()
ON_WM_SHOWWINDOW()
ON_WM_DESTROY()
ON_NOTIFY(UDN_DELTAPOS, CSetDlg::kSpinID, OnSetNumberDelta)
END_MESSAGE_MAP()

CSetDlg::CSetDlg(Harrier::CSetStates* protocol)
    : CSettingDlg(kSetTemplate), m_configuration(std::make_unique<CConfiguration>(*this)), m_protocol(protocol)
{
    m_configuration->GetTree().SetDefaultHelpText("_D000");
    LOGFONT font{};
    ::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    font.lfWeight = FW_BOLD;
    m_captionFont.CreateFontIndirect(&font);
}

CSetDlg::~CSetDlg()
{
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
    m_configuration->Close();
}

PropTree::CPropTree& CSetDlg::Tree()
{
    return m_configuration->GetTree();
}

void CSetDlg::DoDataExchange(CDataExchange* dx)
{
    CSettingDlg::DoDataExchange(dx);
    DDX_Control(dx, static_cast<int>(kSpinID), m_spin);
    DDX_Control(dx, static_cast<int>(kBoxID), m_box);
    DDX_Control(dx, static_cast<int>(kCaptionID), m_caption);
}

BOOL CSetDlg::OnInitDialog()
{
    CSettingDlg::OnInitDialog();
    CClientDC screen(this);
    const bool manyColours = screen.GetDeviceCaps(BITSPIXEL) > 8;
    m_caption.m_HighlightedColor = manyColours ? kSelectedShaded : kSelectedFlat;
    m_caption.m_bHighlightedShaded = manyColours ? 1 : 0;
    m_caption.m_bNormalShaded = 0;
    m_caption.m_NormalColor = ::GetSysColor(COLOR_BTNFACE);
    m_caption.m_pFont = &m_captionFont;
    m_caption.m_sText = GetText("SET_NUMBER");
    m_box.SetTextColor(0);
    m_box.SetBkColor(0xFFFFFF);
    m_box.SetWindowText(" 1");
    ModuleSettings::InitSetNumberSpin(m_spin);
    return TRUE;
}

void CSetDlg::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    if (Tree().GetSafeHwnd() != nullptr) {
        Tree().MoveWindow(0, kHeaderHeight, cx, cy - kHeaderHeight);
        const int third = cx / 3;
        int column = third < 8 ? 16 : 2 * third;
        CRect client;
        Tree().GetClientRect(&client);
        if (!client.IsRectEmpty())
            column = std::min(column, client.Width() - 16);
        Tree().SetColumn(column);
    }
    ModuleSettings::PlaceSetNumberHeader(m_caption, m_box, m_spin, cx);
}

void CSetDlg::OnShowWindow(BOOL show, UINT status)
{
    CDialog::OnShowWindow(show, status);
    m_caption.m_bHighlighted = 1;
    if (m_caption.GetSafeHwnd() != nullptr)
        m_caption.Invalidate();
    Tree().ShowDynamicHelp("D_001");
    EndEdit();
}

void CSetDlg::OnDestroy()
{
    CDialog::OnDestroy();
    m_configuration->Close();
}

void CSetDlg::ShowNumber(int number)
{
    ModuleSettings::ShowSetNumber(m_box, number);
}

CString CSetDlg::GetBoxText() const
{
    CString text;
    if (m_box.GetSafeHwnd() != nullptr)
        m_box.GetWindowText(text);
    return text;
}

void CSetDlg::SetSet(const Harrier::CSet& set, int mode)
{
    m_configuration->SetSet(set, mode);
    if (m_spin.GetSafeHwnd() != nullptr) {
        m_spin.SetRange32(m_configuration->m_MinSetValues.GetSet(), m_configuration->m_MaxSetValues.GetSet());
        m_spin.SetPos32(set.GetSet());
    }
    ShowNumber(set.GetSet());
}

void CSetDlg::EndEdit()
{
    PropTree::CPropTree& tree = Tree();
    PropTree::CPropTreeItem* item = tree.GetFocusedItem();
    if (item == nullptr)
        return;
    item->Commit();
    tree.SetFocusedItem(nullptr);
    if (tree.GetSafeHwnd() != nullptr)
        tree.InvalidateTree();
    tree.DeselectAll();
}

void CSetDlg::ClearSignal()
{
    if (CWnd* tabs = GetParent())
        tabs->SendMessage(WM_SIGNALSELECTED, 0, 0);
}

void CSetDlg::SetSetNumberSelected(bool selected)
{
    m_caption.m_bHighlighted = selected ? 1 : 0;
    if (m_caption.GetSafeHwnd() != nullptr)
        m_caption.Invalidate();
    if (selected && GetSafeHwnd() != nullptr) {
        Tree().ShowDynamicHelp("D_001");
        ClearSignal();
    }
}

void CSetDlg::SelectSetNumber()
{
    m_caption.m_bHighlighted = 1;
    if (m_caption.GetSafeHwnd() != nullptr)
        m_caption.Invalidate();
    Tree().ShowDynamicHelp("D_001");
    if (GetSafeHwnd() != nullptr) {
        ClearSignal();
        SendEnableButtons(kAllButFifth, 0);
    }
}

void CSetDlg::OnSetNumberDelta(NMHDR* header, LRESULT* result)
{
    if (result != nullptr)
        *result = 0;
    const auto* step = reinterpret_cast<const NMUPDOWN*>(header);
    if (step == nullptr)
        return;
    EndEdit();
    const int number = ModuleSettings::StepSetNumber(m_spin, *step);
    ShowNumber(number);
    if (m_protocol != nullptr)
        m_protocol->SwitchActiveSet(static_cast<BYTE>(number));
    SelectSetNumber();
}

void CSetDlg::OnItemChanged(NMHDR*, LRESULT* result)
{
    if (result != nullptr)
        *result = 0;
    Harrier::CSet current;
    const Harrier::CSet edited = m_configuration->GetSet(&current);
    if (!edited.IsEqual(current)) {
        if (CWnd* tabs = GetParent())
            tabs->SendMessage(WM_CONFIGURATIONCHANGED, reinterpret_cast<WPARAM>(this), 0);
    }
}

void CSetDlg::OnSelectionChanged(PropTree::CPropTreeItem* item)
{
    if (m_caption.m_bHighlighted != 0) {
        m_caption.m_bHighlighted = 0;
        if (m_caption.GetSafeHwnd() != nullptr)
            m_caption.Invalidate();
    }
    int type = 0;
    BYTE id = 0;
    if (m_configuration->GetSignalSource(item, type, id) == 0 || GetParent() == nullptr)
        return;
    GetParent()->PostMessage(WM_SIGNALSELECTED, static_cast<WPARAM>(type), id);
    EnableKeysFor(item, kAllButFifth, 0);
}

}  // namespace HarrierPage
