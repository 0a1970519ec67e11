/*
 * Builds the property-tree groups for a set's parameters and for a plane, and reads them back.
 * Update creates the missing items, taking their ranges from the minimum and maximum records, and
 * then writes the current values into new and old items alike; GetSetParams and GetPlane carry the
 * items' values into a record. An item pointer doubles as the sign that its row exists, so Clear
 * nulls the pointers and the next Update starts afresh. Combo entries are exchanged as plain
 * numbers, which ties the order of the AddString calls to the values stored in a set.
 */
#include "vqdlm/m_zaz/planebal/PBASetTrees.h"

#include "vqdll/journal/LogMacros.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/pageframe/PageLibrary.h"
#include "vqlib/vqgui/PropTreeItemStatic.h"
#include "vqlib/vqgui/modulesettings/ModuleConfigurationTree.h"
#include "vqlib/vqgui/proptree/PropTreeItemCombo.h"
#include "vqlib/vqgui/proptree/PropTreeItemEdit.h"
#include "vqlib/vqgui/proptree/PropTreeItemSpinEdit.h"

#include <algorithm>

namespace Planebal {

namespace {

using PropTree::CPropTreeItem;
using PropTree::CPropTreeItemCombo;
using CSetWordSpin = PropTree::CPropTreeItemSpinEdit<unsigned short>;
using CSetByteSpin = PropTree::CPropTreeItemSpinEdit<unsigned char>;

CLogComponent* SetTreeLog()
{
    return PageFrame::CPageLibrary::LibraryLog();
}

// The const char* parameters make a CString argument convert before it reaches the variadic
// Format. A format with a single %s leaves b unused.
CString SetTreeFormat(const char* format, const char* a, const char* b = "")
{
    CString text;
    text.Format(format, a, b);
    return text;
}

// A missing item reads as 0, the same as the first entry, so callers for whom the difference
// matters test the pointer themselves. The cast is unchecked: item has to be a combo.
int SetTreeEntry(CPropTreeItem* item)
{
    return item != nullptr ? static_cast<int>(static_cast<CPropTreeItemCombo*>(item)->GetCurSelData()) : 0;
}

// The item is an ordinary row: no check-box flag (bit 2).
void SetTreePlain(CPropTreeItem* item)
{
    item->SetCheckBox(FALSE);
}

// Sets a caption; true when it changed (the owner repaints the tree then).
bool SetTreeLabel(CPropTreeItem* item, const CString& text)
{
    if (item->GetLabelText() == text)
        return false;
    item->SetLabelText(text);
    return true;
}

// The RPM-limit caption: the text without trailing blanks and '1' characters.
CString SetTreeRPMLimitCaption()
{
    // A text ending in "limit 1" loses the digit and then the blank. The test for empty ends the
    // loop when the text consists of nothing but these characters.
    std::string text = GetText("RPM_LIMIT_1").GetString();
    while (!text.empty() && (text.back() == ' ' || text.back() == '1'))
        text.pop_back();
    return CString(text.c_str());
}

}  // namespace

// --- CPBASetParamsTree -------------------------------------------------------------------------------

int CPBASetParamsTree::ModeEntry(int mode)
{
    // Both single-plane modes share entry 2; the connector row tells them apart. The numbers
    // follow the order in which Update adds the mode strings.
    switch (mode) {
    case Wren::CSetParams::eNothing:
        return 0;
    case Wren::CSetParams::ePlane1:
    case Wren::CSetParams::ePlane2:
        return 2;
    case Wren::CSetParams::eBothIndependent:
        return 3;
    case Wren::CSetParams::eTwoPlane:
        return 1;
    default:
        return -1;
    }
}

// The caption follows the entry selected in the mode row, not the set, so Update has to select the
// mode before it calls this.
bool CPBASetParamsTree::UpdateConnectorCaption()
{
    if (m_connector == nullptr)
        return false;
    const CString plane = GetText("PLANE");
    const CString sensor = GetText("XY_SENSOR");
    switch (SetTreeEntry(m_mode)) {
    case 0:
        return SetTreeLabel(m_connector, SetTreeFormat("%s 1", plane));
    case 1:
        return SetTreeLabel(m_connector, SetTreeFormat("%s %s 1", sensor, plane));
    case 2:
        return SetTreeLabel(m_connector, sensor);
    default:
        return SetTreeLabel(m_connector, SetTreeFormat("%s %s A", sensor, GetText("ROTOR")));
    }
}

bool CPBASetParamsTree::Update(const Wren::CSetParams& minimum, const Wren::CSetParams& maximum,
                               const Wren::CSetParams& current, int singlePlane)
{
    // Items are made from top to bottom, the root first because the others are inserted under it.
    // With singlePlane set from the start, m_mode and m_connector stay null, which GetSetParams
    // takes as the sign to leave mode and swap alone.
    bool changed = false;
    if (m_root == nullptr) {
        changed = true;
        m_root = m_tree.InsertItem(new PropTree::CPropTreeItemStatic());
        m_root->SetLabelText(GetText(singlePlane != 0 ? "SETTINGS" : "GENERAL_SETTINGS"));
        m_root->SetHelpText("FD003");
        m_root->Expand(TRUE);
    }
    if (m_name == nullptr) {
        changed = true;
        m_name = m_tree.InsertItem(new PropTree::CPropTreeItemEdit(), m_root);
        m_name->SetLabelText(GetText("PB_SET_Name_TEXT"));
        m_name->SetHelpText("FD004");
        SetTreePlain(m_name);
    }
    CString& name = static_cast<PropTree::CPropTreeItemEdit*>(m_name)->m_sEdit;
    if (name != current.GetSetName()) {
        name = current.GetSetName();
        changed = true;
    }
    if (singlePlane == 0) {
        if (m_mode == nullptr) {
            changed = true;
            // The upper bound is capped at eBothIndependent, and both bounds are raised to at
            // least 0: a negative number would otherwise turn into a huge DWORD, -1 into
            // 4294967295.
            const int last = std::min(maximum.GetMode(), static_cast<int>(Wren::CSetParams::eBothIndependent));
            auto* mode = new CPropTreeItemCombo(static_cast<DWORD>(std::max(0, minimum.GetMode())),
                                                static_cast<DWORD>(std::max(0, last)));
            m_tree.InsertItem(mode, m_root);
            mode->SetLabelText(GetText("OPMODE"));
            mode->SetHelpText("F_001");
            mode->CreateComboBox();
            mode->AddString(GetText("NONE"));
            mode->AddString(GetText("MODE_TWO_PLANE"));
            mode->AddString(GetText("MODE_SINGLE_PLANE"));
            mode->AddString(SetTreeFormat("2x %s", GetText("MODE_SINGLE_PLANE")));
            SetTreePlain(mode);
            m_mode = mode;
        }
        // An unknown mode is logged and leaves the previous selection in place.
        const int entry = ModeEntry(current.GetMode());
        if (entry < 0)
            LOG_ASSERT(SetTreeLog(), false, "impossible");
        else
            static_cast<CPropTreeItemCombo*>(m_mode)->SetCurSel(entry);
        if (m_connector == nullptr) {
            changed = true;
            auto* connector = new CPropTreeItemCombo(0, 1);
            m_tree.InsertItem(connector, m_root);
            connector->SetHelpText("F_010");
            connector->CreateComboBox();
            const CString word = GetText("CONNECTOR");
            connector->AddString(SetTreeFormat("%s 18", word));
            connector->AddString(SetTreeFormat("%s 28", word));
            m_connector = connector;
        }
        // The connector row has two meanings. For a single plane it picks the plane, so ePlane2
        // gives entry 1; for two planes it carries the swap flag, so eTwoPlane with swap gives
        // entry 1 as well.
        int selection = 0;
        switch (current.GetMode()) {
        case Wren::CSetParams::eNothing:
        case Wren::CSetParams::ePlane1:
        case Wren::CSetParams::ePlane2:
            LOG_ASSERT(SetTreeLog(), current.GetSwap() == FALSE, "rValue.GetSwap() == FALSE");
            selection = current.GetMode() == Wren::CSetParams::ePlane2 ? 1 : 0;
            break;
        case Wren::CSetParams::eBothIndependent:
        case Wren::CSetParams::eTwoPlane:
            selection = current.GetSwap() ? 1 : 0;
            break;
        default:
            LOG_ASSERT(SetTreeLog(), false, "impossible");
            break;
        }
        static_cast<CPropTreeItemCombo*>(m_connector)->SetCurSel(selection);
        changed = UpdateConnectorCaption() || changed;
    }
    if (m_scaling == nullptr) {
        changed = true;
        auto* scaling = new CPropTreeItemCombo(static_cast<DWORD>(std::max(0, minimum.GetAnalogScaling())),
                                               static_cast<DWORD>(std::max(0, maximum.GetAnalogScaling())));
        m_tree.InsertItem(scaling, m_root);
        scaling->SetLabelText(GetText("RPM_OUTPUT_SCALING"));
        scaling->SetHelpText("F_008");
        scaling->CreateComboBox();
        // Eight entries, where entry n reads (n + 1) * 1000: 0 is "1000/V" and 7 is "8000/V".
        for (int rate = 1000; rate <= 8000; rate += 1000) {
            CString text;
            text.Format("%d/V", rate);
            scaling->AddString(text);
        }
        SetTreePlain(scaling);
        m_scaling = scaling;
    }
    static_cast<CPropTreeItemCombo*>(m_scaling)->SetCurSel(current.GetAnalogScaling());
    return changed;
}

int CPBASetParamsTree::GetSetParams(Wren::CSetParams& params)
{
    if (m_root == nullptr) {
        LOG_ASSERT(SetTreeLog(), false, "impossible");
        return 0;
    }
    if (m_mode != nullptr && m_connector != nullptr) {
        // The reverse of the selection in Update: mode entry 2 with connector entry 1 becomes
        // ePlane2 without swap, while mode entry 1 with connector entry 1 becomes eTwoPlane with
        // swap.
        const bool connector = SetTreeEntry(m_connector) != 0;
        switch (SetTreeEntry(m_mode)) {
        case 0:
            params.SetMode(Wren::CSetParams::eNothing);
            params.SetSwap(FALSE);
            break;
        case 1:
            params.SetMode(Wren::CSetParams::eTwoPlane);
            params.SetSwap(connector ? TRUE : FALSE);
            break;
        case 2:
            params.SetMode(connector ? Wren::CSetParams::ePlane2 : Wren::CSetParams::ePlane1);
            params.SetSwap(FALSE);
            break;
        case 3:
            params.SetMode(Wren::CSetParams::eBothIndependent);
            params.SetSwap(connector ? TRUE : FALSE);
            break;
        default:
            params.SetMode(Wren::CSetParams::eUndefinedMode);
            params.SetSwap(FALSE);
            break;
        }
    }
    // The name and scaling rows need no null test: Update creates them in the same run as the
    // root, and Clear forgets them together.
    params.SetSetName(static_cast<PropTree::CPropTreeItemEdit*>(m_name)->m_sEdit);
    params.SetAnalogScaling(SetTreeEntry(m_scaling));
    return 1;
}

void CPBASetParamsTree::Clear()
{
    // Only the root is posted, as the other rows hang under it. The pointers are nulled at once,
    // so an Update that follows makes new items instead of writing to ones about to go.
    if (m_root != nullptr)
        ModuleSettings::PostItemDeletion(m_tree, m_root);
    m_root = m_name = m_mode = m_connector = m_scaling = nullptr;
}

// --- CPlaneTree ----------------------------------------------------------------------------------------

bool CPlaneTree::Update(const Wren::CPlane& minimum, const Wren::CPlane& maximum, const Wren::CPlane& current,
                        int singlePlane, int kind)
{
    bool changed = false;
    const CString connectorA = GetText("CONNECTOR") + " 15/26";
    const CString connectorB = GetText("CONNECTOR") + " 25/27";
    CString suffix;
    switch (kind) {
    case 0:
        break;
    case 1:
        suffix = SetTreeFormat(" <--> %s 1", GetText("PLANE"));
        break;
    case 2:
        suffix = SetTreeFormat(" <--> %s 2", GetText("PLANE"));
        break;
    case 3:
        suffix = SetTreeFormat(" <--> %s A", GetText("ROTOR"));
        break;
    case 4:
        suffix = SetTreeFormat(" <--> %s B", GetText("ROTOR"));
        break;
    default:
        LOG_ASSERT(SetTreeLog(), false, "impossible");
        break;
    }
    CString caption;
    // The plane's ID picks the connector number and kind the suffix: ID 1 with kind 2 gives "28"
    // followed by " <--> ", the plane word and 2. Another ID is logged and the caption stays
    // empty.
    if (current.GetID() == 0 || current.GetID() == 1)
        caption.Format(current.GetID() == 0 ? "%s %s 18%s" : "%s %s 28%s", GetText("XY_SENSOR").GetString(),
                       GetText("CONNECTOR").GetString(), suffix.GetString());
    else
        LOG_ASSERT(SetTreeLog(), false, "impossible");

    if (m_root == nullptr) {
        changed = true;
        CPropTreeItem* first = m_tree.GetRootItem()->GetChild();
        // With singlePlane set the rows join the first top-level item, which is the parameter
        // group when that was updated before. If the tree is still empty, the plane gets its own
        // root and the case is logged.
        if (singlePlane != 0 && first != nullptr) {
            m_root = first;
            // A borrowed root keeps its own caption below and survives Clear.
            m_ownRoot = false;
        } else {
            if (singlePlane != 0)
                LOG_ASSERT(SetTreeLog(), first != nullptr, "m_pPlane");
            m_root = m_tree.InsertItem(new PropTree::CPropTreeItemStatic());
            m_root->Expand(TRUE);
            m_ownRoot = true;
        }
    }
    if (m_ownRoot)
        changed = SetTreeLabel(m_root, caption) || changed;

    // The single-plane layout gets no input row; m_input stays null and GetPlane then leaves the
    // stored input alone.
    if (m_input == nullptr && singlePlane == 0) {
        changed = true;
        // m_inputShownOnly is const, so it keeps telling which class m_input has, and the casts
        // further down rely on that.
        if (m_inputShownOnly) {
            m_input = m_tree.InsertItem(new PropTree::CPropTreeItemStatic(), m_root);
        } else {
            auto* input = new CPropTreeItemCombo(static_cast<DWORD>(std::max(0, minimum.GetRPMInput())),
                                                 static_cast<DWORD>(std::max(0, maximum.GetRPMInput())));
            m_tree.InsertItem(input, m_root);
            input->CreateComboBox();
            input->AddString(connectorA);
            input->AddString(connectorB);
            m_input = input;
        }
        m_input->SetLabelText(GetText("RPM_INPUT"));
        m_input->SetHelpText("F_003");
        SetTreePlain(m_input);
    }
    if (m_input != nullptr) {
        if (m_inputShownOnly) {
            CString shown = current.GetRPMInput() == 0   ? connectorA
                            : current.GetRPMInput() == 1 ? connectorB
                                                         : CString("error");
            if (current.GetRPMInput() != 0 && current.GetRPMInput() != 1)
                LOG_ASSERT(SetTreeLog(), false, "impossible");
            m_input->SetItemValue(reinterpret_cast<LPARAM>(shown.GetString()));
        } else {
            static_cast<CPropTreeItemCombo*>(m_input)->SetCurSel(current.GetRPMInput());
        }
    }
    if (m_adaption == nullptr) {
        changed = true;
        auto* adaption = new CPropTreeItemCombo(static_cast<DWORD>(std::max(0, minimum.GetSensorAdaption())),
                                                static_cast<DWORD>(std::max(0, maximum.GetSensorAdaption())));
        m_tree.InsertItem(adaption, m_root);
        adaption->SetLabelText(GetText("XY_SENSOR_ADAPTION"));
        adaption->SetHelpText("F_004");
        adaption->CreateComboBox();
        static const char* const kNamed[] = {":6", ":3", ":2", ":1", "5:6", "5:3", "5:2", "5:1"};
        static const char* const kHigh[] = {":20", ":10", ":6", ":3", "5:20", "5:10", "5:6", "5:3"};
        // The entry's position has to equal the adaption value, so numbers without a name get a
        // placeholder instead of being left out. Value 2 reads ":2", 9 reads "<9>" and 17 reads
        // kHigh[1], ":10".
        for (int entry = 0; entry < 34; ++entry) {
            CString text;
            if (entry < 8)
                text = kNamed[entry];
            else if (entry >= 16 && entry < 24)
                text = kHigh[entry - 16];
            else
                text.Format("<%d>", entry);
            adaption->AddString(text);
        }
        SetTreePlain(adaption);
        m_adaption = adaption;
    }
    static_cast<CPropTreeItemCombo*>(m_adaption)->SetCurSel(current.GetSensorAdaption());

    // Unbalance limits 1 and 2 (µm/s), then RPM limit 1 (created read-only until unlocked).
    PropTree::CPropTreeItem** const limitItems[] = {&m_limit1, &m_limit2, &m_rpmLimit};
    // Getters in the same order as limitItems, so one index selects the row and its value; index 2
    // is the RPM limit.
    WORD(Wren::CPlane::*const limitFields[])
    () const = {&Wren::CPlane::GetUnbalanceLimit1, &Wren::CPlane::GetUnbalanceLimit2, &Wren::CPlane::GetRPMLimit1};
    for (int i = 0; i < 3; ++i) {
        const auto get = limitFields[i];
        if (*limitItems[i] == nullptr) {
            changed = true;
            const bool rpm = i == 2;
            const CString unit = rpm ? GetText("RPM") : CString("µm/s");
            // The unbalance limits are created editable; the RPM limit follows m_locked, which
            // starts at 1 and so gives a read-only row until SetRPMLimitLocked(0).
            auto* spin = new CSetWordSpin((minimum.*get)(), (maximum.*get)(), (current.*get)(), 1, unit,
                                          rpm ? (m_locked == 0 ? TRUE : FALSE) : TRUE, FALSE, nullptr);
            m_tree.InsertItem(spin, m_root);
            spin->SetLabelText(i == 0   ? GetText("UNBALANCE_LIMIT_1")
                               : i == 1 ? GetText("UNBALANCE_LIMIT_2")
                                        : SetTreeRPMLimitCaption());
            spin->SetHelpText(i == 0 ? "F_005" : i == 1 ? "F_006" : "F_007");
            SetTreePlain(spin);
            *limitItems[i] = spin;
        }
        static_cast<CSetWordSpin*>(*limitItems[i])->SetItemValue(static_cast<unsigned short>((current.*get)()));
    }
    if (m_offset == nullptr) {
        changed = true;
        // The offset is held in a byte, unlike the limits above, so the row has another class.
        // Code that casts m_offset has to use CSetByteSpin; a cast to CSetWordSpin would be
        // undefined behaviour.
        auto* offset = new CSetByteSpin(minimum.GetOffset(), maximum.GetOffset(), current.GetOffset(), 1, "µm/s", TRUE,
                                        FALSE, nullptr);
        m_tree.InsertItem(offset, m_root);
        offset->SetLabelText(GetText("UNBALANCE_OFFSET"));
        offset->SetHelpText("F_009");
        SetTreePlain(offset);
        m_offset = offset;
    }
    static_cast<CSetByteSpin*>(m_offset)->SetItemValue(current.GetOffset());
    return changed;
}

int CPlaneTree::GetPlane(Wren::CPlane& plane)
{
    // m_adaption stands for the rows after it too: Update makes them in one run, so the casts
    // below meet no null pointer.
    if (m_root == nullptr || m_adaption == nullptr)
        return 0;
    // A shown-only row is a static item, which must not be cast to a combo; the input value stays
    // as plane has it.
    if (m_input != nullptr && !m_inputShownOnly)
        plane.SetRPMInput(SetTreeEntry(m_input));
    plane.SetSensorAdaption(SetTreeEntry(m_adaption));
    plane.SetUnbalanceLimit1(static_cast<CSetWordSpin*>(m_limit1)->m_Value);
    plane.SetUnbalanceLimit2(static_cast<CSetWordSpin*>(m_limit2)->m_Value);
    plane.SetRPMLimit1(static_cast<CSetWordSpin*>(m_rpmLimit)->m_Value);
    plane.SetOffset(static_cast<CSetByteSpin*>(m_offset)->m_Value);
    return 1;
}

void CPlaneTree::SetRPMLimitLocked(int locked)
{
    m_locked = locked;
    if (m_rpmLimit != nullptr)
        static_cast<CSetWordSpin*>(m_rpmLimit)->SetEditable(locked == 0 ? TRUE : FALSE);
}

void CPlaneTree::Clear()
{
    if (m_root != nullptr) {
        if (m_ownRoot) {
            ModuleSettings::PostItemDeletion(m_tree, m_root);
        } else {
            // The root belongs to another group, so the rows are posted one by one. m_input is
            // null in the single-plane layout, hence the test.
            for (PropTree::CPropTreeItem* item : {m_input, m_adaption, m_limit1, m_limit2, m_rpmLimit, m_offset}) {
                if (item != nullptr)
                    ModuleSettings::PostItemDeletion(m_tree, item);
            }
        }
    }
    m_root = m_input = m_adaption = m_limit1 = m_limit2 = m_rpmLimit = m_offset = nullptr;
    m_ownRoot = false;
}

}  // namespace Planebal
