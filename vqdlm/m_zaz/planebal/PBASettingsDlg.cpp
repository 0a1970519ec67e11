/*
 * Shows a balancer configuration as a property tree and reads the operator's edits back from it.
 * The minimum and maximum records must arrive first, because they bound the spin items that
 * CreateTree builds; FillItems then copies m_current into the items and UpdateConfiguration copies
 * them back. The item pointers are shared by all three, and which of them exist, and with which
 * item class, depends on the access level and the plane count. A change in either therefore
 * discards the roots and builds the tree again from m_current.
 */
#include "vqdlm/m_zaz/planebal/PBASettingsDlg.h"

#include "vqdll/journal/LogMacros.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/pageframe/PageLibrary.h"
#include "vqlib/vqgui/PropTreeItemStatic.h"
#include "vqlib/vqgui/modulesettings/ModuleConfigurationTree.h"
#include "vqlib/vqgui/proptree/PropTreeItemCombo.h"
#include "vqlib/vqgui/proptree/PropTreeItemSpinEdit.h"

namespace Planebal {

namespace {

using PropTree::CPropTreeItem;
using PropTree::CPropTreeItemCombo;
using CBalByteSpin = PropTree::CPropTreeItemSpinEdit<unsigned char>;
using CBalWordSpin = PropTree::CPropTreeItemSpinEdit<unsigned short>;

// The ten 8-bit values: caption key, hexadecimal display, field.
struct BalByteValue {
    const char* key;
    bool hex;
    // The same getter is applied to the minimum, maximum and current records, so one table row
    // supplies both the bounds and the value of an item.
    BYTE (Wren::CBalConfiguration::*get)() const;
    void (Wren::CBalConfiguration::*set)(BYTE);
};
// The order of the rows matters: CreateTree puts row i into group i / 4, so rows 0 to 3 belong to
// plane 1, rows 4 to 7 to plane 2 and rows 8 and 9 to the diagnosis group. A row inserted in the
// middle would move the later ones into the wrong group.
const BalByteValue kBalByteValues[CPBASettingsDlg::kByteValues] = {
    {"DATARATE_RPM_ASYNC", true, &Wren::CBalConfiguration::GetPlane1MaxRPMDataRate,
     &Wren::CBalConfiguration::SetPlane1MaxRPMDataRate},
    {"DATARATE_UNBALAMPL_ASYNC", true, &Wren::CBalConfiguration::GetPlane1MaxUnbalanceAmplitudeDatarate,
     &Wren::CBalConfiguration::SetPlane1MaxUnbalanceAmplitudeDatarate},
    {"DATARATE_UNBALCOORD_ASYNC", true, &Wren::CBalConfiguration::GetPlane1MaxXYDatarate,
     &Wren::CBalConfiguration::SetPlane1MaxXYDatarate},
    {"CONFIG_UNBALCOORD", false, &Wren::CBalConfiguration::GetPlane1ConfigurationXY,
     &Wren::CBalConfiguration::SetPlane1ConfigurationXY},
    {"DATARATE_RPM_ASYNC", true, &Wren::CBalConfiguration::GetPlane2MaxRPMDataRate,
     &Wren::CBalConfiguration::SetPlane2MaxRPMDataRate},
    {"DATARATE_UNBALAMPL_ASYNC", true, &Wren::CBalConfiguration::GetPlane2MaxUnbalanceAmplitudeDatarate,
     &Wren::CBalConfiguration::SetPlane2MaxUnbalanceAmplitudeDatarate},
    {"DATARATE_UNBALCOORD_ASYNC", true, &Wren::CBalConfiguration::GetPlane2MaxXYDatarate,
     &Wren::CBalConfiguration::SetPlane2MaxXYDatarate},
    {"CONFIG_UNBALCOORD", false, &Wren::CBalConfiguration::GetPlane2ConfigurationXY,
     &Wren::CBalConfiguration::SetPlane2ConfigurationXY},
    {"SYNC_DATA_RATE_DIAG_CHANNEL", true, &Wren::CBalConfiguration::GetMaxDiagnosisDatrate,
     &Wren::CBalConfiguration::SetMaxDiagnosisDatrate},
    {"CONFIG_DIAG_CHANNEL", false, &Wren::CBalConfiguration::GetConfigurationDiagnosis,
     &Wren::CBalConfiguration::SetConfigurationDiagnosis},
};

CLogComponent* BalLog()
{
    return PageFrame::CPageLibrary::LibraryLog();
}

CPropTreeItemCombo* BalChoice(PropTree::CPropTree& tree, CPropTreeItem* parent, const CString& caption,
                              const char* help, const char* first, const char* second)
{
    auto* item = new CPropTreeItemCombo(0, 1);
    tree.InsertItem(item, parent);
    item->SetLabelText(caption);
    item->SetHelpText(help);
    item->CreateComboBox();
    // The order of the two strings fixes their indices, 0 and 1, which FillItems passes to
    // SetCurSel. For the lock, NO has to come first because an unlocked limit selects index 0.
    item->AddString(GetText(first));
    item->AddString(GetText(second));
    return item;
}

CPropTreeItem* BalGroup(PropTree::CPropTree& tree, CPropTreeItem* parent, const CString& caption, bool expanded)
{
    CPropTreeItem* item = tree.InsertItem(new PropTree::CPropTreeItemStatic(), parent);
    item->SetLabelText(caption);
    item->Expand(expanded ? TRUE : FALSE);
    return item;
}

// The cast is unchecked, so the item must be one made by BalChoice. For the lock this holds at
// administrator level and above; below that it is a static item.
int BalEntry(CPropTreeItem* item)
{
    return static_cast<int>(static_cast<CPropTreeItemCombo*>(item)->GetCurSelData());
}

}  // namespace

BEGIN_MESSAGE_MAP(CPBASettingsDlg, PageFrame::CSettingsDialog)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CPBASettingsDlg::CPBASettingsDlg()
    : CSettingsDialog(kBalConfigurationTemplate, kDialogLook), m_minimum("notSet"), m_maximum("notSet"),
      m_current("notSet")
{
    Tree().SetDefaultHelpText("_E001");
}

// Stores the lower bounds that CreateTree hands to the spin items; HasLimits stays false until
// SetMaximum has been called too.
void CPBASettingsDlg::SetMinimum(const Wren::CBalConfiguration& minimum)
{
    m_minimum = minimum;
    m_minimumReceived = true;
}

void CPBASettingsDlg::SetMaximum(const Wren::CBalConfiguration& maximum)
{
    m_maximum = maximum;
    m_maximumReceived = true;
}

// Builds the items for the current access level and plane count and ends by filling them from
// m_current. The access level has to be set before this call, since FillItems and
// UpdateConfiguration later cast the items according to that level.
void CPBASettingsDlg::CreateTree(int singlePlane)
{
    LOG_ASSERT(BalLog(), m_minimumReceived, "CPBASettingsDlg::CreateTree(): no min values received!");
    LOG_ASSERT(BalLog(), m_maximumReceived, "CPBASettingsDlg::CreateTree(): no max values received!");
    LOG_ASSERT(BalLog(), GetSafeHwnd() != nullptr, "CPBASettingsDlg::CreateTree(): no valid window handle!");
    LOG_ASSERT(BalLog(), Tree().GetSafeHwnd() != nullptr,
               "CPBASettingsDlg::CreateTree(): no valid tree window handle!");
    // A second call leaves the existing tree alone. Callers that want a rebuild hand the old roots
    // over for deletion and clear m_treeCreated first.
    if (m_treeCreated) {
        LOG_ASSERT(BalLog(), !m_treeCreated, "CPBASettingsDlg::CreateTree(): alredy created");
        return;
    }
    m_treeCreated = true;
    m_singlePlane = singlePlane;
    PropTree::CPropTree& tree = Tree();
    m_roots.clear();
    CPropTreeItem* parameters = BalGroup(tree, nullptr, GetText("PARAMETER"), true);
    parameters->SetHelpText("E001");
    m_roots.push_back(parameters);
    CString caption;
    caption.Format("%s (%s 15)", GetText("RPM_INPUT_SENSOR").GetString(), GetText("CONNECTOR").GetString());
    m_plane1Input = BalChoice(tree, parameters, caption, "E050", "PNP", "NPN");
    // Null marks the second input as absent, and FillItems and UpdateConfiguration test for it. On
    // a rebuild this also drops the pointer to the old tree's item.
    m_plane2Input = nullptr;
    // The service level gets the second input on a single-plane device as well.
    if (singlePlane == 0 || IsService()) {
        caption.Format("%s (%s 25)", GetText("RPM_INPUT_SENSOR").GetString(), GetText("CONNECTOR").GetString());
        m_plane2Input = BalChoice(tree, parameters, caption, "E050", "PNP", "NPN");
    }
    // From administrator level upwards the lock is a combo that can be edited; below it a static
    // item just displays YES or NO. The class chosen here must match the casts in FillItems and
    // UpdateConfiguration, which repeat the same test.
    if (IsAdministrator()) {
        m_lock = BalChoice(tree, parameters, GetText("UNBAL_LIMIT_TEXT"), "E051", "NO", "YES");
    } else {
        m_lock = tree.InsertItem(new PropTree::CPropTreeItemStatic(), parameters);
        m_lock->SetLabelText(GetText("UNBAL_LIMIT_TEXT"));
        m_lock->SetHelpText("E051");
    }
    // The service items are reset before the level is tested, so that a rebuild at a lower level
    // keeps no pointers into the discarded tree.
    m_word = nullptr;
    for (CPropTreeItem*& item : m_bytes)
        item = nullptr;
    if (!IsService())
        return FillItems();
    m_word =
        new CBalWordSpin(m_minimum.GetWord(), m_maximum.GetWord(), m_current.GetWord(), 1, "", TRUE, FALSE, nullptr);
    tree.InsertItem(m_word, parameters);
    m_word->SetLabelText("Reserviert");
    CPropTreeItem* channels = BalGroup(tree, nullptr, GetText("EXPORT_METHOD2"), true);
    m_roots.push_back(channels);
    CPropTreeItem* groups[3];
    for (int plane = 0; plane < 2; ++plane) {
        caption.Format("%s %d", GetText("PB_PLANE_TEXT").GetString(), plane + 1);
        groups[plane] = BalGroup(tree, channels, caption, false);
    }
    groups[2] = BalGroup(tree, channels, GetText("DIAGNOSE_DATA"), false);
    for (int i = 0; i < kByteValues; ++i) {
        const BalByteValue& value = kBalByteValues[i];
        auto* item = new CBalByteSpin((m_minimum.*value.get)(), (m_maximum.*value.get)(), (m_current.*value.get)(), 1,
                                      "", TRUE, value.hex ? TRUE : FALSE, nullptr);
        // Integer division picks the group: i = 3 gives 0 (plane 1), i = 4 gives 1 (plane 2) and i
        // = 9 gives 2 (diagnosis).
        tree.InsertItem(item, groups[i / 4]);
        item->SetLabelText(GetText(value.key));
        m_bytes[i] = item;
    }
    FillItems();
}

void CPBASettingsDlg::UpdateTree(int singlePlane)
{
    LOG_ASSERT(BalLog(), GetSafeHwnd() != nullptr, "UpdateTree must not be called at this time (too early)!");
    // Without a tree and while hidden, just the plane count is kept; m_current already holds the
    // values, and OnShowWindow builds the tree from both.
    if (!m_treeCreated && !IsShown()) {
        m_keptSinglePlane = singlePlane;
        return;
    }
    m_keptSinglePlane = -1;
    // The plane count decides whether the second input exists, so a different count needs a new
    // tree. The old roots must be handed over before CreateTree runs, because CreateTree clears
    // m_roots.
    if (m_treeCreated && singlePlane != m_singlePlane) {
        Tree().DeselectAll();
        for (CPropTreeItem* root : m_roots)
            ModuleSettings::PostItemDeletion(Tree(), root);
        m_treeCreated = false;
        CreateTree(singlePlane);
        if (Tree().GetSafeHwnd() != nullptr)
            Tree().SetFocus();
        if (!m_roots.empty())
            m_roots.back()->Select(TRUE);
    }
    // Covers the first build on a visible tab; after a rebuild above, m_treeCreated is set again
    // and this is skipped.
    if (HasLimits() && !m_treeCreated)
        CreateTree(singlePlane);
    if (!m_treeCreated) {
        LOG_ASSERT(BalLog(), m_treeCreated, "CPBASettingsDlg::UpdateTree(): tree is not yet created!");
        return;
    }
    FillItems();
}

void CPBASettingsDlg::LowerAccessLevel(int level)
{
    // Levels can only go down here; an equal or higher one is ignored.
    if (level >= m_accessLevel)
        return;
    // The new level is stored before the rebuild because CreateTree consults it. Going from
    // 0x05000000 to 0x03000000 removes the reserved word and the channel groups but keeps the lock
    // editable.
    m_accessLevel = level;
    if (!m_treeCreated)
        return;
    Tree().SetFocusedItem(nullptr);
    Tree().DeselectAll();
    for (CPropTreeItem* root : m_roots)
        ModuleSettings::PostItemDeletion(Tree(), root);
    m_treeCreated = false;
    CreateTree(m_singlePlane);
}

// Copies m_current into the items that exist. It needs a built tree, since the first input and the
// lock are used without a null test.
void CPBASettingsDlg::FillItems()
{
    static_cast<CPropTreeItemCombo*>(m_plane1Input)->SetCurSel(m_current.GetPlane1Input());
    if (m_plane2Input != nullptr)
        static_cast<CPropTreeItemCombo*>(m_plane2Input)->SetCurSel(m_current.GetPlane2Input());
    if (IsAdministrator()) {
        static_cast<CPropTreeItemCombo*>(m_lock)->SetCurSel(m_current.GetRPMLimitLocked() ? 1 : 0);
    } else {
        const CString text = GetText(m_current.GetRPMLimitLocked() ? "YES" : "NO");
        m_lock->SetItemValue(reinterpret_cast<LPARAM>(text.GetString()));
    }
    if (m_word != nullptr)
        static_cast<CBalWordSpin*>(m_word)->SetItemValue(static_cast<unsigned short>(m_current.GetWord()));
    // Below the service level these pointers are all null, so the loop does nothing.
    for (int i = 0; i < kByteValues; ++i) {
        if (m_bytes[i] != nullptr)
            static_cast<CBalByteSpin*>(m_bytes[i])->SetItemValue((m_current.*kBalByteValues[i].get)());
    }
    if (Tree().GetSafeHwnd() != nullptr)
        Tree().InvalidateTree();
}

// Reads back just what the access level lets the operator edit; the other fields of m_current keep
// the values last received. Without a tree m_current stays untouched.
void CPBASettingsDlg::UpdateConfiguration()
{
    LOG_ASSERT(BalLog(), GetSafeHwnd() != nullptr, "UpdateConfiguration must not be called at this time (too early)!");
    if (!m_treeCreated)
        return;
    m_current.SetPlane1Input(BalEntry(m_plane1Input));
    if (m_plane2Input != nullptr && (m_singlePlane == 0 || IsService()))
        m_current.SetPlane2Input(BalEntry(m_plane2Input));
    if (IsAdministrator())
        m_current.SetRPMLimitLocked(BalEntry(m_lock) != 0 ? TRUE : FALSE);
    if (!IsService())
        return;
    if (m_word != nullptr)
        m_current.SetWord(static_cast<CBalWordSpin*>(m_word)->m_Value);
    for (int i = 0; i < kByteValues; ++i) {
        if (m_bytes[i] != nullptr)
            (m_current.*kBalByteValues[i].set)(static_cast<CBalByteSpin*>(m_bytes[i])->m_Value);
    }
}

// The record is kept even while limits are missing, so that a tree built later starts from it.
void CPBASettingsDlg::TakeConfiguration(const Wren::CBalConfiguration& record, int singlePlane)
{
    m_current = record;
    if (HasLimits())
        UpdateTree(singlePlane);
}

void CPBASettingsDlg::OnShowWindow(BOOL show, UINT status)
{
    CDialog::OnShowWindow(show, status);
    if (show == FALSE || GetSafeHwnd() == nullptr)
        return;
    // WM_SHOWWINDOW arrives before the window becomes visible, so UpdateTree would still see a
    // hidden tab and postpone again; the tree is therefore created directly. Clearing the kept
    // count marks the wait as over.
    if (m_keptSinglePlane >= 0 && !m_treeCreated && HasLimits()) {
        CreateTree(m_keptSinglePlane);
        m_keptSinglePlane = -1;
    }
    Tree().ShowDynamicHelp("_E001");
    if (Tree().GetSafeHwnd() != nullptr) {
        Tree().InvalidateTree();
        if (CWnd* list = Tree().GetList()) {
            // The click is posted, not sent, so the list handles it after this handler has
            // returned.
            list->PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
            list->PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
        }
    }
}

void CPBASettingsDlg::OnItemCommitted(PropTree::CPropTreeItem*)
{
    // UpdateConfiguration overwrites m_current, so the comparison needs a copy taken beforehand.
    // Committing an item without altering its value posts nothing.
    const Wren::CBalConfiguration before = m_current;
    UpdateConfiguration();
    if (m_current != before)
        PostChange();
}

}  // namespace Planebal
