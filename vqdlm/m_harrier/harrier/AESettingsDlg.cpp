/*
 * Builds the property tree of the AE settings, fills it from the current record and reads it back.
 * The minimum and maximum records must both arrive before UpdateTree creates the tree, which
 * happens once; later calls just refresh the values. The items are kept as base pointers in
 * members and lists whose order matches the tables here, and both transfer directions rely on that
 * order and on the concrete item types. A committed edit goes through UpdateConfiguration into the
 * current record and is announced if the record changed.
 */
#include "vqdlm/m_harrier/harrier/AESettingsDlg.h"

#include "vqdll/journal/LogMacros.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/pageframe/PageLibrary.h"
#include "vqdlm/m_harrier/harrier/internal/TreeItems.h"
#include "vqlib/vqgui/PropTreeItemStatic.h"
#include "vqlib/vqgui/proptree/PropTreeItemCombo.h"
#include "vqlib/vqgui/proptree/PropTreeItemSpinEdit.h"

#include <cmath>

namespace HarrierPage {

using PropTree::CPropTreeItem;
using PropTree::CPropTreeItemCombo;
using CByteSpin = PropTree::CPropTreeItemSpinEdit<unsigned char>;
using CWordSpin = PropTree::CPropTreeItemSpinEdit<unsigned short>;

namespace {

using C = Harrier::CAEConfiguration;

// The six choices: label (a text key, or the sensor number), help topic, field.
struct Choice {
    int sensor;  // 1..4, 0 for a hold item
    const char* label;
    const char* help;
    // Getter and setter are member pointers, so one row serves the minimum, maximum and current
    // records alike.
    int (C::*get)() const;
    void (C::*set)(int);
    bool activeTexts;  // "PASSIVE"/"ACTIVE", else "FALSE"/"TRUE"
};

const Choice kChoices[] = {
    {1, nullptr, "D_024", &C::GetSensor1Active, &C::SetSensor1Active, true},
    {2, nullptr, "D_025", &C::GetSensor2Active, &C::SetSensor2Active, true},
    {3, nullptr, "D_026", &C::GetSensor3Active, &C::SetSensor3Active, true},
    {4, nullptr, "D_027", &C::GetSensor4Active, &C::SetSensor4Active, true},
    {0, "POS_HOLD_ENABLE", "D_028", &C::GetEnablePositiveHold, &C::SetEnablePositiveHold, false},
    {0, "NEG_HOLD_ENABLE", "D_029", &C::GetEnableNegativeHold, &C::SetEnableNegativeHold, false},
};

// The service branch: sub-branch label (a key; "PROFIBUS" gets the channel number), its items.
struct RateGroup {
    const char* label;
    int channel;  // 1..4 for a Profibus group
    std::vector<const char*> items;
};

// The order of groups and items sets the data-rate byte index, counted straight through: AE takes
// 0 to 3, the Profibus channels 4 to 15, voltage 16 to 18 and diagnosis 19 and 20. Moving or
// adding an item shifts the later indexes and also affects IsTypeByte.
const RateGroup kRateGroups[] = {
    {"AE", 0, {"SYNC_DATA_RATE_AE", "SYNC_DATA_RATE_AE_EX", "CONFIG_AE_DATA", "DATARATE_CRASH"}},
    {"PROFIBUS", 1, {"SYNC_DATA_RATE_PROFIBUS", "SYNC_DATA_RATE_PROFIBUS_EX", "CONFIG_PROFIBUS_DATA"}},
    {"PROFIBUS", 2, {"SYNC_DATA_RATE_PROFIBUS", "SYNC_DATA_RATE_PROFIBUS_EX", "CONFIG_PROFIBUS_DATA"}},
    {"PROFIBUS", 3, {"SYNC_DATA_RATE_PROFIBUS", "SYNC_DATA_RATE_PROFIBUS_EX", "CONFIG_PROFIBUS_DATA"}},
    {"PROFIBUS", 4, {"SYNC_DATA_RATE_PROFIBUS", "SYNC_DATA_RATE_PROFIBUS_EX", "CONFIG_PROFIBUS_DATA"}},
    {"VOLTAGE_CHANNEL", 0, {"SYNC_DATA_RATE_VOLTAGE", "SYNC_DATA_RATE_VOLTAGE_EX", "CONFIG_VOLTAGE_DATA"}},
    {"DIAGNOSE_DATA", 0, {"SYNC_DATA_RATE_DIAG_CHANNEL", "CONFIG_DIAG_CHANNEL"}},
};

// Byte indexes of the "type" items (step 1, decimal); the others are rates (step 16, hex).
bool IsTypeByte(int index)
{
    // These are the positions of the CONFIG_ items in kRateGroups. For Profibus channel c the
    // index is 3 * c + 3, so channel 2 has 9.
    return index == 2 || index == 6 || index == 9 || index == 12 || index == 15 || index == 18 || index == 20;
}

CLogComponent* Log()
{
    return PageFrame::CPageLibrary::LibraryLog();
}

}  // namespace

CString EnvelopeUsageText(WORD freePages, WORD maximumFreePages, const CString& usedText)
{
    CString text;
    // Tested first, so no free pages reads as full even when the maximum is 0 too.
    if (freePages == 0) {
        text.Format("100%% %s", usedText.GetString());
    } else if (maximumFreePages == 0) {
        // No meaningful share without a maximum: shown as unknown rather than dividing by 0.
        text.Format("-- %s", usedText.GetString());
    } else {
        const double freeShare = static_cast<double>(freePages) / maximumFreePages * 100.0;
        // The free share is rounded to the nearest whole percent and then subtracted. With 1 of 3
        // pages free, 33.3 becomes 33 and the text shows 67%.
        const int used = 100 - static_cast<int>(std::floor(freeShare + 0.5));
        text.Format("%d%% %s", used, usedText.GetString());
    }
    return text;
}

CAESettingsDlg::CAESettingsDlg()
    : CSettingsDialog(kAESettingsTemplate, kDialogLook), m_minimum("notSet"), m_maximum("notSet"), m_current("notSet")
{
    Tree().SetDefaultHelpText("_D001");
}

void CAESettingsDlg::SetMinimum(const Harrier::CAEConfiguration& minimum)
{
    m_minimum = minimum;
    m_minimumReceived = true;
}

void CAESettingsDlg::SetMaximum(const Harrier::CAEConfiguration& maximum)
{
    m_maximum = maximum;
    m_maximumReceived = true;
}

void CAESettingsDlg::CreateTree()
{
    LOG_ASSERT(Log(), m_minimumReceived, "CAESettingsDlg::CreateTree(): no min values received!");
    LOG_ASSERT(Log(), m_maximumReceived, "CAESettingsDlg::CreateTree(): no max values received!");
    LOG_ASSERT(Log(), Tree().GetSafeHwnd() != nullptr, "CAESettingsDlg::CreateTree(): no valid tree window handle!");
    // A second build would append to m_choices and m_rates again, and their positions would no
    // longer match the tables.
    if (m_treeCreated) {
        LOG_ASSERT(Log(), !m_treeCreated, "CAESettingsDlg::CreateTree(): alredy created");
        return;
    }
    m_treeCreated = true;
    PropTree::CPropTree& tree = Tree();
    CPropTreeItem* branch = tree.InsertItem(new PropTree::CPropTreeItemStatic());
    branch->SetLabelText(GetText("PARAMETER"));
    branch->Expand(TRUE);
    for (const Choice& choice : kChoices) {
        // The limits are passed in when an item is constructed, so both range records must be
        // filled by now.
        auto* combo = new CPropTreeItemCombo(static_cast<DWORD>((m_minimum.*choice.get)()),
                                             static_cast<DWORD>((m_maximum.*choice.get)()));
        tree.InsertItem(combo, branch);
        CString label;
        if (choice.sensor != 0)
            label.Format("AE-%s %d", GetText("SENSOR").GetString(), choice.sensor);
        else
            label = GetText(choice.label);
        combo->SetLabelText(label);
        combo->SetHelpText(choice.help);
        combo->CreateComboBox();
        // The order matters: UpdateTree selects by the field's value, so 0 must be the passive or
        // false text and 1 the active or true one.
        combo->AddString(GetText(choice.activeTexts ? "PASSIVE" : "FALSE"));
        combo->AddString(GetText(choice.activeTexts ? "ACTIVE" : "TRUE"));
        m_choices.push_back(combo);
    }
    auto* hold = new CWordSpin(m_minimum.GetHoldTime(), m_maximum.GetHoldTime(), m_current.GetHoldTime(), 10, "ms",
                               TRUE, FALSE, nullptr);
    tree.InsertItem(hold, branch);
    hold->SetLabelText(GetText("HOLD_TIME"));
    hold->SetHelpText("D_030");
    // Stored as the base type. UpdateTree and UpdateConfiguration cast it back to CWordSpin
    // without a check, so a different item class here must be changed there as well.
    m_holdTime = hold;
    m_envelope = tree.InsertItem(new PropTree::CPropTreeItemStatic(), branch);
    m_envelope->SetLabelText(GetText("ENV_MEMORY"));
    m_envelope->SetHelpText("D_032");
    auto* tact = new CByteSpin(m_minimum.GetSinumerikCommunicationTact(), m_maximum.GetSinumerikCommunicationTact(),
                               m_current.GetSinumerikCommunicationTact(), 1, "ms", TRUE, FALSE, nullptr);
    tree.InsertItem(tact, branch);
    tact->SetLabelText(GetText("CC_TACT"));
    tact->SetHelpText("D_033");
    m_tact = tact;
    // The access level is looked at once, while the tree is being built. Without service,
    // m_serviceBranch stays null and m_rates stays empty, so the loops over the rates have nothing
    // to do.
    if (m_service == 0)
        return;
    m_serviceBranch = tree.InsertItem(new PropTree::CPropTreeItemStatic());
    m_serviceBranch->SetLabelText(GetText("EXPORT_METHOD2"));
    m_serviceBranch->Expand(TRUE);
    // Runs on across the groups and is not reset for each one, because it addresses the bytes of
    // the record.
    int index = 0;
    for (const RateGroup& group : kRateGroups) {
        CPropTreeItem* sub = tree.InsertItem(new PropTree::CPropTreeItemStatic(), m_serviceBranch);
        CString label = GetText(group.label);
        if (group.channel != 0)
            label.Format("%s %d", GetText(group.label).GetString(), group.channel);
        sub->SetLabelText(label);
        for (const char* key : group.items) {
            const bool type = IsTypeByte(index);
            auto* spin =
                new CByteSpin(m_minimum.GetDataRateByte(index), m_maximum.GetDataRateByte(index),
                              m_current.GetDataRateByte(index), type ? 1 : 16, "", TRUE, type ? FALSE : TRUE, nullptr);
            tree.InsertItem(spin, sub);
            spin->SetLabelText(GetText(key));
            m_rates.push_back(spin);
            ++index;
        }
    }
}

void CAESettingsDlg::UpdateTree()
{
    LOG_ASSERT(Log(), GetSafeHwnd() != nullptr, "UpdateTree must not be called at this time (too early)!");
    // Creation waits until both ranges are in, so an earlier call ends at the check below and
    // shows nothing. The current record is kept, and a later call will show it.
    if (m_minimumReceived && m_maximumReceived && !m_treeCreated)
        CreateTree();
    if (!m_treeCreated) {
        LOG_ASSERT(Log(), m_treeCreated, "CAESettingsDlg::UpdateTree(): tree is not yet created!");
        return;
    }
    // Entry i of m_choices was made from kChoices[i], which is how the matching getter is found.
    for (size_t i = 0; i < m_choices.size(); ++i)
        static_cast<CPropTreeItemCombo*>(m_choices[i])->SetCurSel((m_current.*kChoices[i].get)());
    static_cast<CWordSpin*>(m_holdTime)->SetItemValue(static_cast<unsigned short>(m_current.GetHoldTime()));
    static_cast<CByteSpin*>(m_tact)->SetItemValue(m_current.GetSinumerikCommunicationTact());
    // The usage is computed from the current free pages against those in the maximum record. The
    // text is held in a named local because the item is given a bare pointer, which must stay
    // valid during the call.
    const CString usage =
        EnvelopeUsageText(m_current.GetFreeEnvelopePages(), m_maximum.GetFreeEnvelopePages(), GetText("USED"));
    m_envelope->SetItemValue(reinterpret_cast<LPARAM>(usage.GetString()));
    if (m_service != 0) {
        for (size_t i = 0; i < m_rates.size(); ++i)
            static_cast<CByteSpin*>(m_rates[i])->SetItemValue(m_current.GetDataRateByte(static_cast<int>(i)));
    }
}

void CAESettingsDlg::UpdateConfiguration()
{
    LOG_ASSERT(Log(), GetSafeHwnd() != nullptr, "UpdateConfiguration must not be called at this time (too early)!");
    // Without a tree the item pointers are still null, and the record keeps what SetCurrent
    // stored.
    if (!m_treeCreated)
        return;
    for (size_t i = 0; i < m_choices.size(); ++i)
        (m_current.*kChoices[i].set)(static_cast<int>(static_cast<CPropTreeItemCombo*>(m_choices[i])->GetCurSelData()));
    m_current.SetHoldTime(static_cast<CWordSpin*>(m_holdTime)->m_Value);
    m_current.SetSinumerikCommunicationTact(static_cast<CByteSpin*>(m_tact)->m_Value);
    // Without service access the rate bytes in the record stay as they were received. The envelope
    // usage is never read back, since it is display only.
    if (m_service != 0) {
        for (size_t i = 0; i < m_rates.size(); ++i)
            m_current.SetDataRateByte(static_cast<int>(i), static_cast<CByteSpin*>(m_rates[i])->m_Value);
    }
}

const Harrier::CAEConfiguration& CAESettingsDlg::GetAEConfiguration()
{
    // Picks up what the items hold at this moment. The returned reference is to the member itself,
    // so later edits show through it; copy the record to keep a snapshot.
    if (m_treeCreated)
        UpdateConfiguration();
    return m_current;
}

void CAESettingsDlg::DropServiceBranch()
{
    // Cleared before the early return, so that a tree not built yet will also come out without the
    // branch.
    m_service = 0;
    if (m_serviceBranch == nullptr)
        return;
    PostDeletion(Tree(), m_serviceBranch);
    // The entries of m_rates belong to items under this branch, so both are forgotten together. A
    // pointer left behind would be used by the next transfer if service were set again. The null
    // also makes a repeated call harmless.
    m_serviceBranch = nullptr;
    m_rates.clear();
}

void CAESettingsDlg::OnItemCommitted(PropTree::CPropTreeItem*)
{
    // A full copy is needed because UpdateConfiguration overwrites m_current in place. Committing
    // an unchanged value leaves the two equal, and nothing is posted.
    const Harrier::CAEConfiguration before = m_current;
    UpdateConfiguration();
    if (m_current != before)
        PostChange();
}

}  // namespace HarrierPage
