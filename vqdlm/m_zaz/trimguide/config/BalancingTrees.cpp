// The plane part of the configuration's property tree (see BalancingTrees.h).
#include "vqdlm/m_zaz/trimguide/config/BalancingTrees.h"

#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/PrebalancingLog.h"
#include "vqlib/vqprt/wren/Plane.h"

namespace Trimguide {

using PreBalDB::CCompensationTableEntry;
using PreBalDB::CTypeBase;
using PropTree::CPropTreeItem;
using PropTree::CPropTreeItemCombo;
using PropTree::CPropTreeItemStatic;

namespace {

// The order of `entries` matters: callers select with stored enum values as positions, such as
// `SetCurSel(method)`, and GetConfig compares what ChoiceData reads back with the same enums. For
// the directions, the CW text must therefore stay before the CCW text. The returned pointer is not
// the caller's to delete, because the property tree owns the item.
CPropTreeItemCombo* MakeChoice(PropTree::CPropTree* tree, CPropTreeItem* parent, const CString& label, const char* help,
                               std::initializer_list<const char*> entries)
{
    // The second argument is the highest entry position, 1 for a list of two, so the list must not
    // be empty: 0 - 1 would wrap to a huge unsigned value.
    auto* choice = new CPropTreeItemCombo(0, static_cast<DWORD>(entries.size() - 1));
    choice->SetLabelText(label);
    choice->SetHelpText(help);
    // Keep this order: the item joins the tree first, then gets its combo box, then the entries
    // that the box holds.
    tree->InsertItem(choice, parent);
    choice->CreateComboBox();
    for (const char* entry : entries)
        choice->AddString(GetText(entry));
    return choice;
}

// A choice that was not made yet reads as -1, so callers can compare the result with the enums
// without a null check of their own.
int ChoiceData(CPropTreeItemCombo* choice)
{
    return choice != nullptr ? static_cast<int>(choice->GetCurSelData()) : -1;
}

// Plane 1 and plane 2 give the translated word for plane and the number, so `ePlane2` ends in "
// 2". Other values give a fixed text, so a service line is shown for them too.
CString SpeedInputText(CTypeBase::AffectedPlane input)
{
    CString text;
    // Format takes variable arguments, so the CString has to be cast to a character pointer
    // explicitly.
    if (input == CTypeBase::ePlane1 || input == CTypeBase::ePlane2)
        text.Format("%s %d", static_cast<LPCTSTR>(GetText("PB_PLANE_TEXT")), input == CTypeBase::ePlane1 ? 1 : 2);
    else
        text = "unknown plane";
    return text;
}

// The rotation-direction item of the NC, made anew for every configuration shown.
void CreateNCRotationDirection(CTreeNCItem<CPreBalInterfaceFromNcRotationDirection>& item,
                               CPreBalRotationDirectionInterface* callback)
{
    // The callback is the plane tree itself, so later changes and failed reads arrive in its
    // OnValueFromNCRotationDirection methods. Afterwards `Get()` may still be null, which
    // SelectRotationDirection takes as "use the stored direction".
    item.Create("trimpageInterfaceFromNcRotationDirection", "CBaseParamsTree",
                "CBaseParamsTree::CPreBalInterfaceFromNcRotationDirection", callback);
}

// The NC's direction while the NC offers one (a failed read leaves the choice without a
// selection), else the stored one; either is current.
void SelectRotationDirection(CPropTreeItemCombo* choice, CPreBalInterfaceFromNcRotationDirection* nc, int stored)
{
    // A choice that is reused may still look stale from an earlier notification, so the mark is
    // reset before a direction is selected.
    ShowNCQuality(choice, OPC_QUALITY_GOOD);
    if (nc == nullptr) {
        choice->SetCurSel(stored);
        return;
    }
    int value = 0;
    if (nc->GetValueFromNC(value)) {
        choice->SetCurSel(value);
    } else {
        PB_LOG(LOG_LEVEL_ARGS(0x00000001u, "Error"), "Opc: SetItemValue failed!");
        // Position -1 clears the combo box, so neither the stored direction nor the one shown
        // before can pass for the NC's.
        choice->SetCurSel(-1);
    }
}

void ShowNCRotationDirection(CPropTreeItemCombo* choice, int value, WORD quality)
{
    // A notification can find no choice: SetConfig creates the NC item before it makes the choice,
    // and RemovePlaneItems forgets the choice but leaves the NC item alone.
    if (choice == nullptr)
        return;
    // The value is selected whatever its quality; the quality decides just how the choice is
    // shown.
    choice->SetCurSel(value);
    ShowNCQuality(choice, quality);
}

void ReportNCReadFailure()
{
    PB_LOG(LOG_LEVEL_ARGS(0x00000001u, "Error"), "OPC Item read failed!");
}

}  // namespace

// The compensation sub-tree object is freed with the plane tree, but no deletion of the plane's
// own items is posted here. Call RemoveItems first when the property tree lives on.
CSinglePlaneBalancingTree::~CSinglePlaneBalancingTree() = default;

void CPlaneBalancingTree::OnValueFromNCRotationDirectionChanged(int value, const FILETIME&, WORD quality)
{
    ShowNCRotationDirection(m_pRotationDirection, value, quality);
}

// A failed read is just logged: the choice keeps its selection and its quality mark.
void CPlaneBalancingTree::OnValueFromNCRotationDirectionFailure()
{
    ReportNCReadFailure();
}

CPropTreeItemStatic* CPlaneBalancingTree::AddText(const CString& label, const CString& value)
{
    auto* item = new CPropTreeItemStatic();
    item->SetLabelText(label);
    item->SetReadOnly(TRUE);
    m_pTree->InsertItem(item, m_pHeader);
    item->SetItemValue(reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(value)));
    // The tree owns the item; this list serves to remove it later. A list that is not empty also
    // tells SetConfig that the service lines exist already.
    m_ServiceItems.push_back(item);
    return item;
}

// The message is posted, not sent, so the item still exists when this returns and goes when the
// tree's window handles its queue. Callers must drop their pointer at once and not use the item
// again.
void CPlaneBalancingTree::PostDeleteItem(CPropTreeItem* item)
{
    if (item != nullptr && m_pTree->m_hWnd != nullptr)
        m_pTree->PostMessage(WM_PROPTREE_DELETEITEM, reinterpret_cast<WPARAM>(item), 0);
}

void CPlaneBalancingTree::RemovePlaneItems()
{
    PostDeleteItem(m_pRotationDirection);
    for (CPropTreeItemStatic* item : m_ServiceItems)
        PostDeleteItem(item);
    // The null pointer and the empty list make the next SetConfig create the choice and the
    // service lines anew. `m_pHeader` stays as it is, since the header does not belong to the
    // plane tree's items.
    m_pRotationDirection = nullptr;
    m_ServiceItems.clear();
}

// Passes the flag on to an existing sub-tree. The plane's own service lines do not change here:
// SetConfig reads the flag when it next runs.
void CSinglePlaneBalancingTree::SetServiceView(int serviceView)
{
    CBalancingBase::SetServiceView(serviceView);
    if (m_pCompensation)
        m_pCompensation->SetServiceView(serviceView);
}

// Can be called again for another row: choices that exist are reused and get a new selection. The
// service lines are filled just when there are none, so RemoveItems has to come first if they are
// to show another row's calibration.
void CSinglePlaneBalancingTree::SetConfig(PreBalDB::CSinglePlaneBalancingTableEntry& row, int mode,
                                          CPropTreeItem* header, const Base::CStringArray& screwTableNames)
{
    CreateNCRotationDirection(m_NCRotationDirection, this);
    m_ScrewTableNames = screwTableNames;
    m_pHeader = header;
    if (mode == 0 || mode == 1) {
        // The mode of a single-plane configuration doubles as the plane index that the
        // compensation sub-tree gets.
        m_Plane = mode;
    } else {
        PB_CHECK_FALSE("inconstistent");
        m_Plane = CTypeBase::eUnknownPlane;
    }
    if (m_pRotationDirection == nullptr)
        m_pRotationDirection =
            MakeChoice(m_pTree, header, GetText("PB_ROTATION_DIRECTION_TEXT"), "PB_006", {"CW_TEXT", "CCW_TEXT"});
    SelectRotationDirection(m_pRotationDirection, m_NCRotationDirection.Get(), row.GetRotationDirection());

    // Service staff see eight lines for one plane: the adaption, the speed input, four INV values
    // of the 2x2 matrix and two UA values.
    if (m_ServiceView && m_ServiceItems.empty()) {
        CString value;
        AddText(GetText("PB_SENSOR_ADAPTATION_TEXT"), Wren::CPlane::SensorAdaptionToString(row.GetSensorAdaption()));
        AddText(GetText("RPM_INPUT"), SpeedInputText(row.GetProximitySwitchInput()));
        const math::matrix<double>& inv = row.GetInvA();
        for (size_t r = 0; r < 2; ++r)
            for (size_t c = 0; c < 2; ++c) {
                CString label;
                // The indexes are size_t, but %d reads an int from the variable arguments, hence
                // the casts.
                label.Format("INV(%d, %d)", static_cast<int>(r), static_cast<int>(c));
                value.Format("%lf", inv(r, c));
                AddText(label, value);
            }
        for (size_t r = 0; r < 2; ++r) {
            CString label;
            label.Format("UA(%d)", static_cast<int>(r));
            value.Format("%lf", row.GetUA()(r, 0));
            AddText(label, value);
        }
    }

    if (m_pCompensationMethod == nullptr) {
        // The null parent puts the method choice beside the plane header instead of under it. The
        // sub-tree's items go below this choice, and it is expanded so that they show.
        m_pCompensationMethod =
            MakeChoice(m_pTree, nullptr, GetText("BALANCING_METHOD"), "PB_011", {"ANGULAR_METHOD", "FIXED_POSITION"});
        m_pCompensationMethod->Expand(TRUE);
    }
    const int method = row.GetUsedCompensationMethod();
    if (method == CCompensationTableEntry::eWeightCompensation ||
        method == CCompensationTableEntry::eScrewCompensation) {
        m_pCompensationMethod->SetCurSel(method);
        // A sub-tree of the same method is kept and refilled from the row. One of the other method
        // must go first, because CompensationTree reuses whatever it finds.
        if (m_pCompensation && m_pCompensation->GetCompensationMethod() != method)
            RemoveCompensationTree();
        MakeCompensationTree(method, &row);
    } else if (method == CCompensationTableEntry::eDrillCompensation) {
        PB_CHECK_FALSE("not implemented");
    } else {
        PB_CHECK_FALSE("impossible");
    }
}

// Works as a get-or-create: an existing sub-tree is returned as it is, so a second SetConfig
// refills it instead of building a new one.
template <class Tree>
Tree& CSinglePlaneBalancingTree::CompensationTree()
{
    if (!m_pCompensation)
        m_pCompensation = std::make_unique<Tree>(m_pTree);
    m_pCompensation->SetServiceView(m_ServiceView);
    // This cast is not checked at run time. It holds because SetConfig and UpdateChangedConfig
    // both remove a sub-tree whose method differs before they ask for the new one.
    return static_cast<Tree&>(*m_pCompensation);
}

// A null row asks for defaults. A row without an entry for its own method is reported as
// inconsistent, and the sub-tree then gets the same null as for defaults. A method other than
// screws is built as weights.
void CSinglePlaneBalancingTree::MakeCompensationTree(int method, PreBalDB::CSinglePlaneBalancingTableEntry* row)
{
    if (method == CCompensationTableEntry::eScrewCompensation) {
        const auto* screws = row ? row->GetScrewCompensationTableEntry() : nullptr;
        if (row != nullptr && screws == nullptr)
            PB_CHECK_FALSE("inconsistent");
        CompensationTree<CScrewCompensationTree>().SetConfig(screws, m_Plane, m_pCompensationMethod, m_ScrewTableNames);
    } else {
        const auto* weights = row ? row->GetWeightCompensationTableEntry() : nullptr;
        if (row != nullptr && weights == nullptr)
            PB_CHECK_FALSE("inconsistent");
        CompensationTree<CWeightCompensationTree>().SetConfig(weights, m_Plane, m_pCompensationMethod);
    }
}

void CSinglePlaneBalancingTree::RemoveCompensationTree()
{
    // The items have to be removed while the sub-tree object still exists, since it is the one
    // that knows them.
    if (m_pCompensation)
        m_pCompensation->RemoveItems();
    m_pCompensation.reset();
}

// Returns the item that blocks the configuration, or the sub-tree's result once direction and
// sub-tree are present. The row is written step by step: the direction is already in it when the
// sub-tree blocks, so use the row just after a null result.
PropTree::CPropTreeItem* CSinglePlaneBalancingTree::GetConfig(PreBalDB::CSinglePlaneBalancingTableEntry& row)
{
    const int direction = ChoiceData(m_pRotationDirection);
    if (direction != CTypeBase::eCW && direction != CTypeBase::eCCW) {
        PB_CHECK_FALSE("inconsistent");
        return m_pRotationDirection;
    }
    row.SetRotationDirection(static_cast<CTypeBase::Direction>(direction));
    if (!m_pCompensation) {
        PB_CHECK_FALSE("no compensation");
        return m_pCompensationMethod;
    }
    // The sub-tree's own method decides which entry is created, not the method choice.
    // UpdateChangedConfig brings the two into line after an edit, so it has to run before this.
    if (m_pCompensation->GetCompensationMethod() == CCompensationTableEntry::eScrewCompensation)
        return static_cast<CScrewCompensationTree*>(m_pCompensation.get())
            ->GetConfig(row.CreateScrewCompensationTableEntry());
    return static_cast<CWeightCompensationTree*>(m_pCompensation.get())
        ->GetConfig(row.CreateWeightCompensationTableEntry());
}

// `config` is the stored state that the edited items are compared with. The flag becomes 1 when
// the stored row has the chosen direction, has an entry for the chosen method, and the sub-tree
// reports no scaling or direction change against it. Undoing an edit can therefore bring the flag
// back to 1. If the tree was not set up, the flag keeps the caller's value.
void CSinglePlaneBalancingTree::UpdateChangedConfig(PreBalDB::CPreBalBaseTableEntry& config, int& calibrated)
{
    if (m_pCompensationMethod == nullptr || !m_pCompensation) {
        PB_CHECK_FALSE("inconsistent");
        return;
    }
    const int chosen = ChoiceData(m_pCompensationMethod);
    // The sub-tree is exchanged before the comparison below, because the casts there rely on it
    // being of the chosen method.
    if (chosen != m_pCompensation->GetCompensationMethod()) {
        RemoveCompensationTree();
        MakeCompensationTree(chosen, nullptr);  // defaults
    }
    const PreBalDB::CSinglePlaneBalancingTableEntry* row = config.GetSinglePlane();
    // `same` can be true just with a row present, so the branches below may use `row` without
    // another null check. A configuration without a single-plane row counts as not calibrated.
    bool same = row != nullptr && row->GetRotationDirection() == ChoiceData(m_pRotationDirection);
    if (same && chosen == CCompensationTableEntry::eScrewCompensation) {
        const auto* screws = row->GetScrewCompensationTableEntry();
        // A stored row without a screw entry, as when the user switches from weights to screws,
        // leaves the configuration uncalibrated.
        same = screws != nullptr &&
               !static_cast<CScrewCompensationTree*>(m_pCompensation.get())->IsScalingDirectionChanged(*screws);
    } else if (same) {
        const auto* weights = row->GetWeightCompensationTableEntry();
        same = weights != nullptr &&
               !static_cast<CWeightCompensationTree*>(m_pCompensation.get())->IsScalingDirectionChanged(*weights);
    }
    calibrated = same ? 1 : 0;
}

// Asks the choice, not the sub-tree, so a newly chosen method counts even before
// UpdateChangedConfig has exchanged the sub-tree.
bool CSinglePlaneBalancingTree::HasScrewCompensation()
{
    if (m_pCompensationMethod == nullptr) {
        PB_CHECK_FALSE("impossible");
        return false;
    }
    return ChoiceData(m_pCompensationMethod) == CCompensationTableEntry::eScrewCompensation;
}

// The sub-tree's items hang below the method choice, so they are removed before it: children
// first, then the parent. Afterwards SetConfig can build the plane again from nothing.
void CSinglePlaneBalancingTree::RemoveItems()
{
    RemoveCompensationTree();
    RemovePlaneItems();
    PostDeleteItem(m_pCompensationMethod);
    m_pCompensationMethod = nullptr;
}

// --- two planes ---------------------------------------------------------------------------------

CTwoPlaneBalancingTree::~CTwoPlaneBalancingTree() = default;

void CTwoPlaneBalancingTree::SetServiceView(int serviceView)
{
    CBalancingBase::SetServiceView(serviceView);
    for (auto& compensation : m_pCompensation)
        if (compensation)
            compensation->SetServiceView(serviceView);
}

// Both planes share one rotation direction, whose label names plane 1. The method choices and
// sub-trees exist once per plane, at index 0 for plane 1 and index 1 for plane 2. The mode is just
// checked here: another value than 2 is logged and the row is shown all the same.
void CTwoPlaneBalancingTree::SetConfig(PreBalDB::CTwoPlaneBalancingTableEntry& row, int mode, CPropTreeItem* header,
                                       const Base::CStringArray& screwTableNames)
{
    if (mode != 2)
        PB_LOG(LOG_LEVEL_ARGS(0x00000001u, "Error"), "invalid mode");
    CreateNCRotationDirection(m_NCRotationDirection, this);
    m_ScrewTableNames = screwTableNames;
    m_pHeader = header;
    const CString planeText = GetText("PB_PLANE_TEXT");
    if (m_pRotationDirection == nullptr) {
        CString label;
        label.Format("%s %s 1", static_cast<LPCTSTR>(GetText("PB_ROTATION_DIRECTION_TEXT")),
                     static_cast<LPCTSTR>(planeText));
        m_pRotationDirection = MakeChoice(m_pTree, header, label, "PB_006", {"CW_TEXT", "CCW_TEXT"});
    }
    SelectRotationDirection(m_pRotationDirection, m_NCRotationDirection.Get(), row.GetRotationDirection());

    // Two planes give 23 lines: two adaptions, one speed input, 16 INV values of the 4x4 matrix
    // and four UA values.
    if (m_ServiceView && m_ServiceItems.empty()) {
        CString label;
        CString value;
        const BYTE adaptions[] = {row.GetPlane1SensorAdaption(), row.GetPlane2SensorAdaption()};
        for (int plane = 0; plane < 2; ++plane) {
            label.Format("%s %s %d", static_cast<LPCTSTR>(GetText("PB_SENSOR_ADAPTATION_TEXT")),
                         static_cast<LPCTSTR>(planeText), plane + 1);
            AddText(label, Wren::CPlane::SensorAdaptionToString(adaptions[plane]));
        }
        AddText(GetText("RPM_INPUT"), SpeedInputText(row.GetProximitySwitchInput()));
        for (size_t r = 0; r < 4; ++r)
            for (size_t c = 0; c < 4; ++c) {
                label.Format("INV(%d, %d)", static_cast<int>(r), static_cast<int>(c));
                value.Format("%lf", row.GetInvA()(r, c));
                AddText(label, value);
            }
        for (size_t r = 0; r < 4; ++r) {
            label.Format("UA(%d)", static_cast<int>(r));
            // UA is stored per plane with two rows each but numbered through: UA(0) and UA(1) come
            // from plane 1, UA(2) and UA(3) from plane 2. For r = 3 this reads row 3 % 2 = 1 of
            // plane 2.
            value.Format("%lf", (r < 2 ? row.GetUAPlane1() : row.GetUAPlane2())(r % 2, 0));
            AddText(label, value);
        }
    }

    const int methods[] = {row.GetPlane1UsedCompensationMethod(), row.GetPlane2UsedCompensationMethod()};
    bool matching = true;
    for (int plane = 0; plane < 2; ++plane) {
        if (m_pMethod[plane] == nullptr) {
            CString label;
            label.Format("%s %s %d", static_cast<LPCTSTR>(GetText("BALANCING_METHOD")), static_cast<LPCTSTR>(planeText),
                         plane + 1);
            m_pMethod[plane] = MakeChoice(m_pTree, nullptr, label, "PB_011", {"ANGULAR_METHOD", "FIXED_POSITION"});
            m_pMethod[plane]->Expand(TRUE);
        }
        if (methods[plane] == CCompensationTableEntry::eWeightCompensation ||
            methods[plane] == CCompensationTableEntry::eScrewCompensation)
            m_pMethod[plane]->SetCurSel(methods[plane]);
        else
            PB_CHECK_FALSE("impossible");
        // Stays true just if both planes already have a sub-tree of the row's method. On the first
        // call there are none, so both get built. The null test has to stand before the method is
        // asked.
        matching =
            matching && m_pCompensation[plane] && m_pCompensation[plane]->GetCompensationMethod() == methods[plane];
    }
    // Sub-trees that match are left with their present values. If one plane differs, both are
    // rebuilt: with weights and screws in the row but weights in both sub-trees, plane 1 is made
    // anew as well.
    if (matching)
        return;
    for (int plane = 0; plane < 2; ++plane) {
        if (m_pCompensation[plane])
            m_pCompensation[plane]->RemoveItems();
        m_pCompensation[plane].reset();
        MakeCompensationTree(plane, ChoiceData(m_pMethod[plane]), &row);
    }
}

// Makes a new object on each call, unlike the single-plane kind. The caller must have called
// RemoveItems on the plane's old sub-tree, because the assignment at the end frees that object
// without doing so.
void CTwoPlaneBalancingTree::MakeCompensationTree(int plane, int method,
                                                  const PreBalDB::CTwoPlaneBalancingTableEntry* row)
{
    if (method == CCompensationTableEntry::eScrewCompensation) {
        auto tree = std::make_unique<CScrewCompensationTree>(m_pTree);
        tree->SetServiceView(m_ServiceView);
        const PreBalDB::CScrewCompensationTableEntry* screws = nullptr;
        // Without a row the entry stays null, which makes the sub-tree start with defaults.
        if (row != nullptr)
            screws =
                plane == 0 ? row->GetPlane1ScrewCompensationTableEntry() : row->GetPlane2ScrewCompensationTableEntry();
        tree->SetConfig(screws, plane, m_pMethod[plane], m_ScrewTableNames);
        m_pCompensation[plane] = std::move(tree);
    } else {
        auto tree = std::make_unique<CWeightCompensationTree>(m_pTree);
        tree->SetServiceView(m_ServiceView);
        const PreBalDB::CWeightCompensationTableEntry* weights = nullptr;
        if (row != nullptr)
            weights = plane == 0 ? row->GetPlane1WeightCompensationTableEntry()
                                 : row->GetPlane2WeightCompensationTableEntry();
        tree->SetConfig(weights, plane, m_pMethod[plane]);
        m_pCompensation[plane] = std::move(tree);
    }
}

// The row is complete just when null comes back. If plane 2 blocks, the direction and plane 1's
// values are already written.
CPropTreeItem* CTwoPlaneBalancingTree::GetConfig(PreBalDB::CTwoPlaneBalancingTableEntry& row)
{
    const int direction = ChoiceData(m_pRotationDirection);
    if (direction != CTypeBase::eCW && direction != CTypeBase::eCCW) {
        PB_CHECK_FALSE("inconsistent");
        return m_pRotationDirection;
    }
    row.SetRotationDirection(static_cast<CTypeBase::Direction>(direction));
    for (int plane = 0; plane < 2; ++plane) {
        CCompensationBase* tree = m_pCompensation[plane].get();
        if (tree == nullptr) {
            PB_CHECK_FALSE("no compensation");
            return m_pMethod[plane];
        }
        CPropTreeItem* blocking = nullptr;
        // The method is taken from the sub-tree, so the entry created in the row fits the type the
        // sub-tree is cast to.
        if (tree->GetCompensationMethod() == CCompensationTableEntry::eScrewCompensation)
            blocking = static_cast<CScrewCompensationTree*>(tree)->GetConfig(
                plane == 0 ? row.CreatePlane1ScrewCompensationTableEntry()
                           : row.CreatePlane2ScrewCompensationTableEntry());
        else
            blocking = static_cast<CWeightCompensationTree*>(tree)->GetConfig(
                plane == 0 ? row.CreatePlane1WeightCompensationTableEntry()
                           : row.CreatePlane2WeightCompensationTableEntry());
        if (blocking != nullptr)
            return blocking;
    }
    return nullptr;
}

void CTwoPlaneBalancingTree::UpdateChangedConfig(PreBalDB::CPreBalBaseTableEntry& config, int& calibrated)
{
    // Both planes are checked before either is changed, so an incomplete tree is left untouched
    // and the flag keeps the caller's value.
    for (int plane = 0; plane < 2; ++plane) {
        if (m_pMethod[plane] == nullptr || !m_pCompensation[plane]) {
            PB_CHECK_FALSE("inconsistent");
            return;
        }
    }
    for (int plane = 0; plane < 2; ++plane) {
        const int chosen = ChoiceData(m_pMethod[plane]);
        if (chosen != m_pCompensation[plane]->GetCompensationMethod()) {
            m_pCompensation[plane]->RemoveItems();
            m_pCompensation[plane].reset();
            MakeCompensationTree(plane, chosen, nullptr);
        }
    }
    const PreBalDB::CTwoPlaneBalancingTableEntry* row = config.GetTwoPlane();
    bool same = row != nullptr && row->GetRotationDirection() == ChoiceData(m_pRotationDirection);
    // The loop ends at the first difference. Its test of `same` also covers a missing row, which
    // would otherwise be dereferenced inside.
    for (int plane = 0; plane < 2 && same; ++plane) {
        CCompensationBase* tree = m_pCompensation[plane].get();
        if (tree->GetCompensationMethod() == CCompensationTableEntry::eScrewCompensation) {
            const auto* screws =
                plane == 0 ? row->GetPlane1ScrewCompensationTableEntry() : row->GetPlane2ScrewCompensationTableEntry();
            same = screws != nullptr && !static_cast<CScrewCompensationTree*>(tree)->IsScalingDirectionChanged(*screws);
        } else {
            const auto* weights = plane == 0 ? row->GetPlane1WeightCompensationTableEntry()
                                             : row->GetPlane2WeightCompensationTableEntry();
            same =
                weights != nullptr && !static_cast<CWeightCompensationTree*>(tree)->IsScalingDirectionChanged(*weights);
        }
    }
    // One flag stands for both planes: a change in either one makes the whole configuration
    // uncalibrated.
    calibrated = same ? 1 : 0;
}

// One plane with screws is enough. The sub-trees are asked here, not the choices, so a newly
// chosen method counts after UpdateChangedConfig has exchanged the sub-tree.
bool CTwoPlaneBalancingTree::HasScrewCompensation()
{
    if (!m_pCompensation[0] || !m_pCompensation[1]) {
        PB_CHECK_FALSE("impossible");
        return false;
    }
    return m_pCompensation[0]->GetCompensationMethod() == CCompensationTableEntry::eScrewCompensation ||
           m_pCompensation[1]->GetCompensationMethod() == CCompensationTableEntry::eScrewCompensation;
}

void CTwoPlaneBalancingTree::RemoveItems()
{
    for (auto& compensation : m_pCompensation) {
        if (compensation)
            compensation->RemoveItems();
        // Without a sub-tree neither plane matches in the next SetConfig, which then builds both
        // from its row.
        compensation.reset();
    }
    RemovePlaneItems();
    PostDeleteItem(m_pMethod[0]);
    PostDeleteItem(m_pMethod[1]);
    // The deletions are just posted, so the pointers are cleared here to keep later calls from
    // using items that are about to go.
    m_pMethod[0] = m_pMethod[1] = nullptr;
}

}  // namespace Trimguide
