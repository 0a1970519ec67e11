// The plane part of the configuration's property tree (see BalancingTrees.h).
#include "vqdlm/m_zaz/trimguide/config/BalancingTrees.h"

#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/PrebalancingLog.h"

using PreBalDB::CCompensationTableEntry;
using PreBalDB::CTypeBase;
using PropTree::CPropTreeItem;
using PropTree::CPropTreeItemCombo;
using PropTree::CPropTreeItemStatic;

namespace {

CPropTreeItemCombo* MakeChoice(PropTree::CPropTree* tree, CPropTreeItem* parent, const CString& label, const char* help,
                               std::initializer_list<const char*> entries)
{
    auto* choice = new CPropTreeItemCombo(0, static_cast<DWORD>(entries.size() - 1));
    choice->SetLabelText(label);
    choice->SetHelpText(help);
    tree->InsertItem(choice, parent);
    choice->CreateComboBox();
    for (const char* entry : entries)
        choice->AddString(GetText(entry));
    return choice;
}

int ChoiceData(CPropTreeItemCombo* choice)
{
    return choice != nullptr ? static_cast<int>(choice->GetCurSelData()) : -1;
}

CString SpeedInputText(CTypeBase::AffectedPlane input)
{
    CString text;
    if (input == CTypeBase::ePlane1 || input == CTypeBase::ePlane2)
        text.Format("%s %d", static_cast<LPCTSTR>(GetText("PB_PLANE_TEXT")), input == CTypeBase::ePlane1 ? 1 : 2);
    else
        text = "unknown plane";
    return text;
}

}  // namespace

CSinglePlaneBalancingTree::~CSinglePlaneBalancingTree() = default;

CPropTreeItemStatic* CSinglePlaneBalancingTree::AddText(const char* label, const CString& value)
{
    auto* item = new CPropTreeItemStatic();
    item->SetLabelText(label);
    item->SetReadOnly(TRUE);
    m_pTree->InsertItem(item, m_pHeader);
    item->SetItemValue(reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(value)));
    m_ServiceItems.push_back(item);
    return item;
}

void CSinglePlaneBalancingTree::SetServiceView(int serviceView)
{
    CBalancingBase::SetServiceView(serviceView);
    if (m_pCompensation)
        m_pCompensation->SetServiceView(serviceView);
}

void CSinglePlaneBalancingTree::SetConfig(PreBalDB::CSinglePlaneBalancingTableEntry& row, int mode,
                                          CPropTreeItem* header, const Base::CStringArray& screwTableNames)
{
    m_ScrewTableNames = screwTableNames;
    m_pHeader = header;
    if (mode == 0 || mode == 1) {
        m_Plane = mode;
    } else {
        PB_CHECK_FALSE("inconstistent");
        m_Plane = CTypeBase::eUnknownPlane;
    }
    if (m_pRotationDirection == nullptr)
        m_pRotationDirection = MakeChoice(m_pTree, header, GetText("PB_ROTATION_DIRECTION_TEXT"), "PB_006", {"CW_TEXT", "CCW_TEXT"});
    m_pRotationDirection->SetCurSel(row.GetRotationDirection());

    if (m_ServiceView && m_ServiceItems.empty()) {
        CString value;
        value.Format("%d", static_cast<int>(row.GetSensorAdaption()));
        AddText(GetText("PB_SENSOR_ADAPTATION_TEXT"), value);
        AddText(GetText("RPM_INPUT"), SpeedInputText(row.GetProximitySwitchInput()));
        const math::matrix<double>& inv = row.GetInvA();
        for (size_t r = 0; r < 2; ++r)
            for (size_t c = 0; c < 2; ++c) {
                CString label;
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
        m_pCompensationMethod = MakeChoice(m_pTree, nullptr, GetText("BALANCING_METHOD"), "PB_011", {"ANGULAR_METHOD", "FIXED_POSITION"});
        m_pCompensationMethod->Expand(TRUE);
    }
    const int method = row.GetUsedCompensationMethod();
    if (method == CCompensationTableEntry::eWeightCompensation || method == CCompensationTableEntry::eScrewCompensation) {
        m_pCompensationMethod->SetCurSel(method);
        if (m_pCompensation && m_pCompensation->GetCompensationMethod() != method)
            RemoveCompensationTree();
        MakeCompensationTree(method, &row);
    } else if (method == CCompensationTableEntry::eDrillCompensation) {
        PB_CHECK_FALSE("not implemented");
    } else {
        PB_CHECK_FALSE("impossible");
    }
}

void CSinglePlaneBalancingTree::MakeCompensationTree(int method, PreBalDB::CSinglePlaneBalancingTableEntry* row)
{
    if (method == CCompensationTableEntry::eScrewCompensation) {
        if (!m_pCompensation)
            m_pCompensation = std::make_unique<CScrewCompensationTree>(m_pTree);
        m_pCompensation->SetServiceView(m_ServiceView);
        const PreBalDB::CScrewCompensationTableEntry* screws = row ? row->GetScrewCompensationTableEntry() : nullptr;
        if (row != nullptr && screws == nullptr)
            PB_CHECK_FALSE("inconsistent");
        static_cast<CScrewCompensationTree*>(m_pCompensation.get())->SetConfig(screws, m_Plane, m_pCompensationMethod, m_ScrewTableNames);
    } else {
        if (!m_pCompensation)
            m_pCompensation = std::make_unique<CWeightCompensationTree>(m_pTree);
        m_pCompensation->SetServiceView(m_ServiceView);
        const PreBalDB::CWeightCompensationTableEntry* weights = row ? row->GetWeightCompensationTableEntry() : nullptr;
        if (row != nullptr && weights == nullptr)
            PB_CHECK_FALSE("inconsistent");
        static_cast<CWeightCompensationTree*>(m_pCompensation.get())->SetConfig(weights, m_Plane, m_pCompensationMethod);
    }
}

void CSinglePlaneBalancingTree::RemoveCompensationTree()
{
    if (m_pCompensation)
        m_pCompensation->RemoveItems();
    m_pCompensation.reset();
}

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
    if (m_pCompensation->GetCompensationMethod() == CCompensationTableEntry::eScrewCompensation)
        return static_cast<CScrewCompensationTree*>(m_pCompensation.get())->GetConfig(row.CreateScrewCompensationTableEntry());
    return static_cast<CWeightCompensationTree*>(m_pCompensation.get())->GetConfig(row.CreateWeightCompensationTableEntry());
}

void CSinglePlaneBalancingTree::UpdateChangedConfig(PreBalDB::CPreBalBaseTableEntry& config, int& calibrated)
{
    if (m_pCompensationMethod == nullptr || !m_pCompensation) {
        PB_CHECK_FALSE("inconsistent");
        return;
    }
    const int chosen = ChoiceData(m_pCompensationMethod);
    if (chosen != m_pCompensation->GetCompensationMethod()) {
        RemoveCompensationTree();
        MakeCompensationTree(chosen, nullptr);  // defaults
    }
    const PreBalDB::CSinglePlaneBalancingTableEntry* row = config.GetSinglePlane();
    bool same = row != nullptr && row->GetRotationDirection() == ChoiceData(m_pRotationDirection);
    if (same && chosen == CCompensationTableEntry::eScrewCompensation) {
        const auto* screws = row->GetScrewCompensationTableEntry();
        same = screws != nullptr &&
               !static_cast<CScrewCompensationTree*>(m_pCompensation.get())->IsScalingDirectionChanged(*screws);
    } else if (same) {
        const auto* weights = row->GetWeightCompensationTableEntry();
        same = weights != nullptr &&
               !static_cast<CWeightCompensationTree*>(m_pCompensation.get())->IsScalingDirectionChanged(*weights);
    }
    calibrated = same ? 1 : 0;
}

bool CSinglePlaneBalancingTree::HasScrewCompensation()
{
    if (m_pCompensationMethod == nullptr) {
        PB_CHECK_FALSE("impossible");
        return false;
    }
    return ChoiceData(m_pCompensationMethod) == CCompensationTableEntry::eScrewCompensation;
}

void CSinglePlaneBalancingTree::RemoveItems()
{
    RemoveCompensationTree();
    const auto remove = [this](CPropTreeItem* item) {
        if (item != nullptr && m_pTree->m_hWnd != nullptr)
            m_pTree->PostMessage(WM_PROPTREE_DELETEITEM, reinterpret_cast<WPARAM>(item), 0);
    };
    remove(m_pRotationDirection);
    for (CPropTreeItemStatic* item : m_ServiceItems)
        remove(item);
    remove(m_pCompensationMethod);
    m_pRotationDirection = nullptr;
    m_ServiceItems.clear();
    m_pCompensationMethod = nullptr;
}
