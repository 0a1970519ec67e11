/*
 * Shows one grinding-disk record as items of a property tree and converts between those items and
 * the record's bytes. Display must run first, because it creates the items that the other methods
 * reach through member pointers; Complete tests those pointers before they are used. Decode goes
 * from bytes through a CGrindingDiskData to the items, and Encode takes the same way back. When
 * either of them refuses its input, it calls SetDefaultValues and returns false.
 */
#include "vqdlm/m_da/acqview2/DemoDataTree.h"

#include "vqdll/journal/LogMacros.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqgui/PropTree.h"
#include "vqlib/vqgui/PropTreeItemDateTime.h"
#include "vqlib/vqgui/proptree/PropTreeItemEdit.h"
#include "vqlib/vqgui/proptree/PropTreeItemFileDialog.h"
#include "vqlib/vqgui/proptree/PropTreeItemSpinEdit.h"

#include <cstring>

namespace {

struct CCounterRow {
    const char* key;
    const char* unit;
};

// Row i labels m_Counters[i], which in turn holds counters[i] of the record. The order here must
// therefore follow the record, or values appear under the wrong label, and there must be a row for
// each element of m_Counters.
constexpr CCounterRow kCounterRows[] = {
    {"MAX_RIM_SPEED", "m/s"}, {"DRESSING_DISTANCE", "km"}, {"NUMBER_OF_GEARS", ""},
    {"PIECES_GRINDED", ""},   {"AVERAGE_LIFETIME", "km"},  {"DIAMETER", "mm"},
};

}  // namespace

CDemoDataTree::CDemoDataTree(PropTree::CPropTree& tree, CLogComponent* log) : m_Tree(tree), m_pLog(log) {}

bool CDemoDataTree::Complete() const
{
    if (!m_pRoot || !m_pArticleNumber || !m_pToolNumber || !m_pMachineNumber || !m_pProductionDate || !m_pGeometry ||
        !m_pLastAllocationDate)
        return false;
    for (const auto* counter : m_Counters)
        if (counter == nullptr)
            return false;
    return true;
}

void CDemoDataTree::Redraw()
{
    // The tree's window may not have been created yet or may already be gone; the item values are
    // kept either way.
    if (::IsWindow(m_Tree.GetSafeHwnd()))
        m_Tree.InvalidateTree();
}

void CDemoDataTree::Display()
{
    // A second call would insert a second root, so the first call does all the work.
    if (m_bDisplayed)
        return;
    m_bDisplayed = true;
    m_pRoot = new PropTree::CPropTreeItem;
    m_pRoot->SetLabelText(GetText("INTELLIGENT_GRINDING_DISK"));
    m_pRoot->Expand(TRUE);
    m_Tree.InsertItem(m_pRoot);

    // Items are inserted below m_pRoot, so the root has to be in the tree before this is used.
    auto add = [this](PropTree::CPropTreeItem* item, const char* key) {
        item->SetLabelText(GetText(key));
        m_Tree.InsertItem(item, m_pRoot);
    };
    // The pointer is taken by reference so that the new item lands in the member itself. A member
    // that is already set is reported and kept, so its item is not inserted twice.
    auto text = [&](PropTree::CPropTreeItemEdit*& item, const char* key) {
        LOG_ASSERT(m_pLog, item == nullptr, "check");
        if (item == nullptr) {
            item = new PropTree::CPropTreeItemEdit;
            add(item, key);
        }
    };
    auto date = [&](PropTree::CPropTreeItemDateTime*& item, const char* key) {
        LOG_ASSERT(m_pLog, item == nullptr, "check");
        if (item == nullptr) {
            item = new PropTree::CPropTreeItemDateTime;
            add(item, key);
        }
    };
    text(m_pArticleNumber, "ARTICLE_NUMBER");
    text(m_pToolNumber, "TOOL_NUMBER");
    text(m_pMachineNumber, "MACHINE_NUMBER");
    date(m_pProductionDate, "PRODUCTION_DATE");
    LOG_ASSERT(m_pLog, m_pGeometry == nullptr, "check");
    if (m_pGeometry == nullptr) {
        m_pGeometry = new PropTree::CPropTreeItemFileDialog;
        add(m_pGeometry, "GEOMETRY");
    }
    date(m_pLastAllocationDate, "LAST_ALLOCATION_DATE");
    for (size_t i = 0; i < m_Counters.size(); ++i) {
        LOG_ASSERT(m_pLog, m_Counters[i] == nullptr, "check");
        if (m_Counters[i] != nullptr)
            continue;
        // The limits 0 and 65535 are the full range of unsigned short, the item's value type. The
        // info text below repeats them as "[0..65535]" and has to be changed together with them.
        auto* item = new PropTree::CPropTreeItemSpinEdit<unsigned short>(0, 65535, 0, 1, kCounterRows[i].unit, TRUE,
                                                                         FALSE, nullptr);
        CString info;
        info.Format("[%d..%d]", 0, 65535);
        item->SetInfoText(info);
        m_Counters[i] = item;
        add(item, kCounterRows[i].key);
    }
    // Must come last: it fills the items only once Complete finds all of them. It also collapses
    // the root, so the tree stays folded until Decode or Encode expands it.
    SetDefaultValues();
}

void CDemoDataTree::SetDefaultValues()
{
    if (!Complete()) {
        LOG_ASSERT(m_pLog, Complete(), "Display nto called");
        return;
    }
    m_pRoot->Expand(FALSE);
    for (PropTree::CPropTreeItemEdit* item : {m_pArticleNumber, m_pToolNumber, m_pMachineNumber})
        item->SetItemValue(reinterpret_cast<LPARAM>(""));
    // Date items take the address of a time_t through LPARAM, not the number itself. Zero is the
    // epoch, 1 January 1970 UTC, so a reset date still holds a real time value.
    const time_t zero = 0;
    m_pProductionDate->SetItemValue(reinterpret_cast<LPARAM>(&zero));
    m_pLastAllocationDate->SetItemValue(reinterpret_cast<LPARAM>(&zero));
    m_pGeometry->m_sPath.Empty();
    for (auto* counter : m_Counters)
        counter->SetItemValue(static_cast<unsigned short>(0));
}

void CDemoDataTree::SetDate(PropTree::CPropTreeItemDateTime* item, const CGrindingDiskDate& date)
{
    // An invalid date is logged and not passed to the item; Decode carries on with the remaining
    // fields.
    if (!date.IsValid()) {
        LOG_MSG(m_pLog, LOGLEVEL_WARNING, "invalid range");
        return;
    }
    const time_t time = date.ToLocalTime();
    item->SetItemValue(reinterpret_cast<LPARAM>(&time));
}

CGrindingDiskDate CDemoDataTree::DateOf(PropTree::CPropTreeItemDateTime* item) const
{
    // Counterpart of SetDate: the item returns the address of its time_t as an LPARAM, which is
    // read through here.
    return CGrindingDiskDate::FromLocalTime(*reinterpret_cast<const time_t*>(item->GetItemValue()));
}

bool CDemoDataTree::Decode(const CByteArray& data)
{
    if (!Complete()) {
        LOG_ASSERT(m_pLog, Complete(), "Display() not called");
        SetDefaultValues();
        Redraw();
        return false;
    }
    // The bytes are decoded into a local record before any item is touched, so a buffer of the
    // wrong length cannot leave the tree half filled with new values.
    CGrindingDiskData set;
    if (!set.Decode(data.GetData(), static_cast<UINT>(data.GetSize()))) {
        LOG_MSG(m_pLog, LOGLEVEL_WARNING, "invalid length");
        SetDefaultValues();
        Redraw();
        return false;
    }
    m_pArticleNumber->SetItemValue(reinterpret_cast<LPARAM>(set.articleNumber.GetString()));
    m_pToolNumber->SetItemValue(reinterpret_cast<LPARAM>(set.toolNumber.GetString()));
    m_pMachineNumber->SetItemValue(reinterpret_cast<LPARAM>(set.machineNumber.GetString()));
    SetDate(m_pProductionDate, set.productionDate);
    // The path is a plain field, so assigning it calls no method of the item; the Redraw at the
    // end brings it to the screen.
    m_pGeometry->m_sPath = set.geometry;
    SetDate(m_pLastAllocationDate, set.lastAllocationDate);
    for (size_t i = 0; i < m_Counters.size(); ++i)
        m_Counters[i]->SetItemValue(static_cast<unsigned short>(set.counters[i]));
    m_pRoot->Expand(TRUE);
    Redraw();
    return true;
}

bool CDemoDataTree::Encode(CByteArray& data)
{
    // The caller must size the buffer to at least kSize beforehand, as it is not enlarged here.
    // The two asserts below repeat the conditions separately so that the log tells which one
    // failed.
    if (!Complete() || data.GetSize() < CGrindingDiskData::kSize) {
        LOG_ASSERT(m_pLog, Complete(), "Display() not called");
        LOG_ASSERT(m_pLog, data.GetSize() >= CGrindingDiskData::kSize, "invalid length");
        SetDefaultValues();
        return false;
    }
    CGrindingDiskData set;
    set.articleNumber = reinterpret_cast<const char*>(m_pArticleNumber->GetItemValue());
    set.toolNumber = reinterpret_cast<const char*>(m_pToolNumber->GetItemValue());
    set.machineNumber = reinterpret_cast<const char*>(m_pMachineNumber->GetItemValue());
    set.productionDate = DateOf(m_pProductionDate);
    set.geometry = m_pGeometry->m_sPath;
    // A path of exactly kGeometryLength characters passes. A longer one is reported, but encoding
    // continues and the method still returns true.
    if (set.geometry.GetLength() > CGrindingDiskData::kGeometryLength)
        LOG_EVENT(m_pLog, LOGLEVEL_ERROR, "GeometryFile to long");
    set.lastAllocationDate = DateOf(m_pLastAllocationDate);
    for (size_t i = 0; i < m_Counters.size(); ++i)
        set.counters[i] = m_Counters[i]->m_Value;
    set.Encode(data.GetData(), static_cast<UINT>(data.GetSize()));
    m_pRoot->Expand(TRUE);
    return true;
}
