// The compensation sub-trees of a plane (see CompensationTrees.h).
#include "vqdlm/m_zaz/trimguide/config/CompensationTrees.h"

#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/PrebalancingLog.h"

#include <algorithm>

namespace Trimguide {

using PropTree::CPropTreeItem;
using PropTree::CPropTreeItemCombo;
using PropTree::CPropTreeItemSpinEdit;
using PropTree::CPropTreeItemStatic;

namespace {

constexpr unsigned short kMinHoles = 3;
constexpr unsigned short kMaxHoles = 24;
constexpr unsigned short kDefaultHoles = 12;
constexpr unsigned char kMinScrews = 2;
constexpr unsigned char kMaxScrews = 3;

}  // namespace

// --- common -------------------------------------------------------------------------------------

CPropTreeItemCombo* CCompensationBase::MakeScalingDirectionChoice(CPropTreeItem* parent)
{
    // The order is insert, create the combo box, then add the strings, since the entries need an
    // existing box to go into.
    auto* choice = new CPropTreeItemCombo(0, 1);
    choice->SetLabelText(GetText("PB_SCALINGDIRECTION_TEXT"));
    choice->SetHelpText("PB_007");
    m_pTree->InsertItem(choice, parent);
    choice->CreateComboBox();
    // The order of the two strings is part of the stored format: SelectDirection uses the
    // direction as the index, and GetConfig casts the selected entry's data back to a Direction.
    // Swapping them would reverse the stored directions.
    choice->AddString(GetText("CW_TEXT"));
    choice->AddString(GetText("CCW_TEXT"));
    return choice;
}

// A missing choice gives -1, which matches neither direction and fails the range check for screw
// tables.
int CCompensationBase::ChoiceData(CPropTreeItemCombo* choice)
{
    return choice != nullptr ? static_cast<int>(choice->GetCurSelData()) : -1;
}

void CCompensationBase::SelectDirection(CPropTreeItemCombo* choice, int direction)
{
    // Any other value is reported and leaves the selection as it was.
    if (direction == eCW || direction == eCCW)
        choice->SetCurSel(direction);
    else
        PB_CHECK_FALSE("impossible");
}

// --- weights ------------------------------------------------------------------------------------

void CWeightCompensationTree::SetConfig(const PreBalDB::CWeightCompensationTableEntry* row, int plane,
                                        CPropTreeItem* parent)
{
    // The choice is made on the first call or after RemoveItems; further calls only reload it, and
    // the plane stays the one given when it was made. A null row leaves the selection alone.
    if (m_pScalingDirection == nullptr) {
        m_Plane = plane;
        m_pScalingDirection = MakeScalingDirectionChoice(parent);
    }
    if (row != nullptr)
        SelectDirection(m_pScalingDirection, row->GetScalingDirection());
}

// The null result means that nothing blocks the save; a direction has no invalid entry to refuse.
// Without the choice the row keeps its stored direction.
CPropTreeItem* CWeightCompensationTree::GetConfig(PreBalDB::CWeightCompensationTableEntry& row)
{
    row.SetPlane(static_cast<AffectedPlane>(m_Plane));
    if (m_pScalingDirection != nullptr)
        row.SetScalingDirection(static_cast<Direction>(ChoiceData(m_pScalingDirection)));
    return nullptr;
}

bool CWeightCompensationTree::IsScalingDirectionChanged(const PreBalDB::CWeightCompensationTableEntry& row)
{
    // A missing choice counts as a change, so a calibration is not kept on the strength of a
    // direction that cannot be compared.
    return m_pScalingDirection == nullptr || row.GetScalingDirection() != ChoiceData(m_pScalingDirection);
}

void CWeightCompensationTree::RemoveItems()
{
    Remove(m_pScalingDirection);
}

// --- screws -------------------------------------------------------------------------------------

void CScrewCompensationTree::SetConfig(const PreBalDB::CScrewCompensationTableEntry* row, int plane,
                                       CPropTreeItem* parent, const Base::CStringArray& screwTableNames)
{
    // The names are kept because GetConfig needs them to turn the selected index back into a table
    // name.
    m_ScrewTableNames = screwTableNames;
    m_Plane = plane;
    const int names = static_cast<int>(m_ScrewTableNames.GetSize());
    // Each item is made only while its pointer is null, so the same method serves the first build
    // and a later reload. The order of the blocks is the order in which the items are inserted
    // below the parent.
    if (m_pScrewTable == nullptr) {
        // The second argument is the highest index: 5 names give 4. No names give 0, as 0 - 1
        // would wrap in a DWORD.
        m_pScrewTable = new CPropTreeItemCombo(0, static_cast<DWORD>(names > 0 ? names - 1 : 0));
        m_pScrewTable->SetLabelText(GetText("MASS_TABLE"));
        m_pScrewTable->SetHelpText("PB_008");
        m_pTree->InsertItem(m_pScrewTable, parent);
        m_pScrewTable->CreateComboBox();
        // The placeholder keeps the list from being empty. It cannot be saved: its index 0 is not
        // below the name count of 0, so GetConfig returns the item.
        if (names == 0) {
            PB_CHECK_FALSE("impossible");
            m_pScrewTable->AddString(GetText("ERROR"));
        }
        for (int i = 0; i < names; ++i)
            m_pScrewTable->AddString(m_ScrewTableNames[i]);
    }
    if (m_pNumberOfHoles == nullptr) {
        m_pNumberOfHoles =
            new CPropTreeItemSpinEdit<unsigned short>(kMinHoles, kMaxHoles, kDefaultHoles, 1, "", TRUE, FALSE, nullptr);
        m_pNumberOfHoles->SetLabelText(GetText("NUMBER_OF_FIXED_POSITIONS"));
        m_pNumberOfHoles->SetHelpText("PB_009");
        m_pTree->InsertItem(m_pNumberOfHoles, parent);
    }
    if (m_pNumberOfScrews == nullptr) {
        m_pNumberOfScrews =
            new CPropTreeItemSpinEdit<unsigned char>(kMinScrews, kMaxScrews, kMinScrews, 1, "", TRUE, FALSE, nullptr);
        m_pNumberOfScrews->SetLabelText(GetText("NUMBER_OF_CORRECTION_MASSES"));
        m_pNumberOfScrews->SetHelpText("PB_010");
        m_pTree->InsertItem(m_pNumberOfScrews, parent);
    }
    if (m_pScalingDirection == nullptr)
        m_pScalingDirection = MakeScalingDirectionChoice(parent);
    // The service view has to be set before this call for the item to appear. The item is
    // read-only and GetConfig does not write it back.
    if (m_ServiceView && m_pReferenceWeight == nullptr) {
        m_pReferenceWeight = new CPropTreeItemStatic();
        m_pReferenceWeight->SetLabelText(GetText("REFERENCE_WEIGHT"));
        m_pReferenceWeight->SetReadOnly(TRUE);
        m_pTree->InsertItem(m_pReferenceWeight, parent);
    }

    // A table that is no longer stored selects nothing (the index past the list).
    int index = 0;
    // Without a row the index stays 0 and the first table is preselected. With a row the first
    // exact match wins: among 4 names a match on the third gives 2, and no match gives 4.
    if (row != nullptr) {
        index = names;
        for (int i = 0; i < names; ++i) {
            if (m_ScrewTableNames[i].StdString() == row->GetScrewTableName()) {
                index = i;
                break;
            }
        }
    }
    m_pScrewTable->SetCurSel(index);
    // The limit is applied before the cast because 65548 holes would otherwise wrap to a
    // believable 12.
    m_pNumberOfHoles->SetItemValue(
        row != nullptr ? static_cast<unsigned short>(std::min<UINT>(row->GetNumberOfHoles(), 0xFFFF)) : kDefaultHoles);
    m_pNumberOfScrews->SetItemValue(row != nullptr ? row->GetNumberOfScrews() : static_cast<unsigned char>(0));
    if (row != nullptr)
        SelectDirection(m_pScalingDirection, row->GetScalingDirection());
    // The item exists only if the service view was on when the items were built. %lf prints six
    // decimals, so 12.5 appears as "12.500000 g".
    if (m_pReferenceWeight != nullptr) {
        CString text;
        if (row != nullptr)
            text.Format("%lf g", row->GetReferenceWeight());
        else
            text = "0 g";
        m_pReferenceWeight->SetItemValue(reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(text)));
    }
}

// Returns the screw table item when the selection names no stored table, and null once the row is
// complete. The plane and the number of holes are already written by the time the table is
// checked, so a refused row is partly changed.
CPropTreeItem* CScrewCompensationTree::GetConfig(PreBalDB::CScrewCompensationTableEntry& row)
{
    if (m_pScrewTable == nullptr || m_pNumberOfHoles == nullptr || m_pScalingDirection == nullptr)
        return m_pScrewTable;
    row.SetPlane(static_cast<AffectedPlane>(m_Plane));
    row.SetNumberOfHoles(m_pNumberOfHoles->m_Value);
    const int table = ChoiceData(m_pScrewTable);
    if (table < 0 || table >= m_ScrewTableNames.GetSize())
        return m_pScrewTable;  // no stored table to name
    row.SetScrewTableName(m_ScrewTableNames[table].StdString());
    // Without the item the smallest permitted number, 2, is stored.
    row.SetNumberOfScrews(m_pNumberOfScrews != nullptr ? m_pNumberOfScrews->m_Value : kMinScrews);
    row.SetScalingDirection(static_cast<Direction>(ChoiceData(m_pScalingDirection)));
    return nullptr;
}

bool CScrewCompensationTree::IsScalingDirectionChanged(const PreBalDB::CScrewCompensationTableEntry& row)
{
    // As with the weights, a missing choice is reported as a change.
    return m_pScalingDirection == nullptr || row.GetScalingDirection() != ChoiceData(m_pScalingDirection);
}

// Remove also nulls each pointer, which is what makes the next SetConfig build the items again.
// The plane and the table names stay.
void CScrewCompensationTree::RemoveItems()
{
    Remove(m_pScrewTable);
    Remove(m_pNumberOfHoles);
    Remove(m_pReferenceWeight);
    Remove(m_pNumberOfScrews);
    Remove(m_pScalingDirection);
}

}  // namespace Trimguide
