/*
 * Connects the set dialog with the tab control and the module. Steps of the set number go straight
 * to the protocol object, while tree selections, a chosen set line and envelope deletions reach
 * the parent window as messages. The tree belongs to the set configuration, which therefore has to
 * outlive the dialog's window.
 */
#include "vqdlm/m_harrier/harrier/SettingDialogs.h"

#include "vqlib/vqgui/harriersetconfiguration/HarrierSetConfiguration.h"
#include "vqlib/vqprt/harrier/SetStates.h"

namespace HarrierPage {

namespace {

constexpr PageFrame::CSetNumberDialog::SetLine kSetLine{"D_001", true, false};

}  // namespace

// The set dialog's set configuration: an envelope about to be removed from a channel is deleted
// in the module by the tab control.
class CSetDlg::CConfiguration : public CHarrierSetConfiguration {
public:
    // The dialog is still under construction when this runs, so the reference is only stored.
    explicit CConfiguration(CSetDlg& dialog) : CHarrierSetConfiguration(false), m_dialog(dialog) {}
    void OnDeleteEnvelope(BYTE set, BYTE envelopeID) override
    {
        // Posted, so the tab control acts after the tree has finished its current change; without
        // a parent the report is dropped.
        if (CWnd* tabs = m_dialog.GetParent())
            tabs->PostMessage(WM_DELETEENVELOPEDATA, set, envelopeID);
    }

private:
    CSetDlg& m_dialog;
};

BEGIN_MESSAGE_MAP(CSetDlg, PageFrame::CSetNumberDialog)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CSetDlg::CSetDlg(Harrier::CSetStates* protocol)
    : CSetNumberDialog(kDialogLook, kSetLine), m_configuration(std::make_unique<CConfiguration>(*this)),
      m_protocol(protocol)
{
    m_configuration->GetTree().SetDefaultHelpText("_D000");
}

CSetDlg::~CSetDlg()
{
    // Done here because the base destructor runs after m_configuration, and the tree in it, are
    // gone.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
    // Covers a dialog whose window was never created; otherwise OnDestroy has closed it already.
    m_configuration->Close();
}

PropTree::CPropTree& CSetDlg::Tree()
{
    return m_configuration->GetTree();
}

void CSetDlg::OnDestroy()
{
    CDialog::OnDestroy();
    m_configuration->Close();
}

void CSetDlg::SetSet(const Harrier::CSet& set, int mode)
{
    m_configuration->SetSet(set, mode);
    ShowSetNumber(m_configuration->m_MinSetValues.GetSet(), m_configuration->m_MaxSetValues.GetSet(), set.GetSet());
}

void CSetDlg::SetSetNumberSelected(bool selected)
{
    HighlightSetLine(selected);
    if (selected && GetSafeHwnd() != nullptr) {
        ShowSetLineHelp();
        OnSetLineChosen();
    }
}

void CSetDlg::SwitchActiveSet(int number)
{
    if (m_protocol != nullptr)
        m_protocol->SwitchActiveSet(static_cast<BYTE>(number));
}

void CSetDlg::OnSetLineChosen()
{
    // Sent and not posted, so the reset is done before this returns; type 0 stands for no signal.
    if (CWnd* tabs = GetParent())
        tabs->SendMessage(WM_SIGNALSELECTED, 0, 0);
}

void CSetDlg::OnItemCommitted(PropTree::CPropTreeItem*)
{
    Harrier::CSet current;
    const Harrier::CSet edited = m_configuration->GetSet(&current);
    // A commit that leaves the set equal sends nothing to the module.
    if (!edited.IsEqual(current))
        SendChange();
}

void CSetDlg::OnFocusChanged(PropTree::CPropTreeItem* item)
{
    DeselectSetLine();
    int type = 0;
    BYTE id = 0;
    // On a zero result neither the signal nor the soft keys are reported, though the set line is
    // already deselected.
    if (m_configuration->GetSignalSource(item, type, id) == 0 || GetParent() == nullptr)
        return;
    GetParent()->PostMessage(WM_SIGNALSELECTED, static_cast<WPARAM>(type), id);
    EnableKeysFor(item, kAllButFifth, 0);
}

}  // namespace HarrierPage
