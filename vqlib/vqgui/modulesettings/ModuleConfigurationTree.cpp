/*
 * Shows a module's settings as a branch of a property tree and reads the user's edits back.
 * SetModuleConfiguration stores the values and, if nothing is built yet and the service is not 0,
 * has Build create the items. GetConfiguration reads the items into a copy of the stored values,
 * and GetChangedConfiguration hands that copy on only when it differs. These methods share the
 * order of m_items: baud rate, stop bits, then the rows of kConfigurationNumbers.
 */
#include "vqlib/vqgui/modulesettings/ModuleConfigurationTree.h"

#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqgui/PropTreeItemStatic.h"
#include "vqlib/vqgui/proptree/PropTreeItemCombo.h"
#include "vqlib/vqgui/proptree/PropTreeItemSpinEdit.h"

namespace ModuleSettings {

namespace {

using CConfigurationByteSpin = PropTree::CPropTreeItemSpinEdit<unsigned char>;

// The order counts: EntryOfBaudRate and BaudRateOfEntry translate between a stored baud rate and a
// position in this list.
const char* const kConfigurationBaudRates[CModuleConfigurationTree::kBaudRateEntries] = {
    "1200",     "2400",      "4800",      "9600",      "19200",      "38400",      "57600",
    "125000",   "156250",    "208333",    "312500",    "1200(30)",   "2400(30)",   "4800(30)",
    "9600(30)", "19200(30)", "38400(30)", "57600(30)", "115200(30)", "230400(30)", "460800(30)"};

// The three numbers: caption key (or fixed text) and field.
struct ConfigurationNumber {
    const char* key;
    bool fixedText;
    // A pointer to member lets building, showing and reading run over the same table, so a further
    // byte setting needs just a new row.
    BYTE ConfigurationValues::*field;
};
const ConfigurationNumber kConfigurationNumbers[] = {
    {"TEMPERATURE_THRESHOLD", false, &ConfigurationValues::fanPowerOnTemperature},
    {"TESTFLAGS", false, &ConfigurationValues::testFlags},
    {"Slave", true, &ConfigurationValues::attachedSlaveModuleID},
};

}  // namespace

// With a live window the deletion waits in the message queue, so code now running can still finish
// with the item; without one the item is deleted at once. In both cases the caller must give up
// the pointer.
void PostItemDeletion(PropTree::CPropTree& tree, PropTree::CPropTreeItem* item)
{
    if (tree.GetSafeHwnd() != nullptr && ::IsWindow(tree.GetSafeHwnd()))
        ::PostMessage(tree.GetSafeHwnd(), WM_PROPTREE_DELETEITEM, reinterpret_cast<WPARAM>(item), 0);
    else
        tree.Delete(item);
}

void CModuleConfigurationTree::SetRange(const ConfigurationValues* minimum, const ConfigurationValues* maximum)
{
    // Build passes the limits to the spin items' constructors, so limits stored later would not
    // reach them.
    if (IsBuilt())
        return;
    if (minimum != nullptr)
        m_minimum = *minimum;
    if (maximum != nullptr)
        m_maximum = *maximum;
}

void CModuleConfigurationTree::Build()
{
    m_root = m_tree.InsertItem(new PropTree::CPropTreeItemStatic());
    m_root->SetLabelText(GetText("MODULE_CONFIGURATION"));
    m_root->Expand(TRUE);
    auto* baud = new PropTree::CPropTreeItemCombo(0, kBaudRateEntries - 1);
    m_tree.InsertItem(baud, m_root);
    baud->SetLabelText(GetText("BAUD_RATE"));
    baud->CreateComboBox();
    for (const char* entry : kConfigurationBaudRates)
        baud->AddString(entry);
    auto* stop = new PropTree::CPropTreeItemCombo(0, 1);
    m_tree.InsertItem(stop, m_root);
    stop->SetLabelText(GetText("STOPBIT"));
    stop->CreateComboBox();
    stop->AddString("1");
    stop->AddString("2");
    m_items = {baud, stop};
    for (const ConfigurationNumber& number : kConfigurationNumbers) {
        auto* item = new CConfigurationByteSpin(m_minimum.*number.field, m_maximum.*number.field,
                                                m_current.*number.field, 1, "", TRUE, FALSE, nullptr);
        m_tree.InsertItem(item, m_root);
        item->SetLabelText(number.fixedText ? CString(number.key) : GetText(number.key));
        m_items.push_back(item);
    }
}

void CModuleConfigurationTree::SetModuleConfiguration(const ConfigurationValues& values, int service)
{
    m_service = service;
    // Stored before Build runs, because the spin items take their starting values from m_current.
    m_current = values;
    if (!IsBuilt() && m_service != 0)
        Build();
    if (!IsBuilt())
        return;
    static_cast<PropTree::CPropTreeItemCombo*>(m_items[0])->SetCurSel(EntryOfBaudRate(m_current.baudRate));
    // stopBits is a list position, not a count: 0 selects "1" and 1 selects "2".
    static_cast<PropTree::CPropTreeItemCombo*>(m_items[1])->SetCurSel(m_current.stopBits);
    for (size_t i = 0; i < std::size(kConfigurationNumbers); ++i)
        static_cast<CConfigurationByteSpin*>(m_items[2 + i])->SetItemValue(m_current.*kConfigurationNumbers[i].field);
}

std::optional<ConfigurationValues> CModuleConfigurationTree::GetConfiguration()
{
    if (!IsBuilt() || m_service == 0)
        return std::nullopt;
    // Starting from the stored values keeps those fields that have no item in the tree.
    ConfigurationValues read = m_current;
    read.baudRate =
        BaudRateOfEntry(static_cast<int>(static_cast<PropTree::CPropTreeItemCombo*>(m_items[0])->GetCurSelData()));
    read.stopBits = static_cast<int>(static_cast<PropTree::CPropTreeItemCombo*>(m_items[1])->GetCurSelData());
    for (size_t i = 0; i < std::size(kConfigurationNumbers); ++i)
        read.*kConfigurationNumbers[i].field = static_cast<CConfigurationByteSpin*>(m_items[2 + i])->m_Value;
    return read;
}

std::optional<ConfigurationValues> CModuleConfigurationTree::GetChangedConfiguration()
{
    const std::optional<ConfigurationValues> read = GetConfiguration();
    if (!read || *read == m_current)
        return std::nullopt;
    // What was read becomes the new basis for comparison, so a second call without an edit in
    // between returns nothing; the caller has to keep the result.
    m_current = *read;
    return read;
}

void CModuleConfigurationTree::Drop()
{
    m_service = 0;
    if (m_root != nullptr)
        PostItemDeletion(m_tree, m_root);
    // The posted deletion may still be pending, so the pointers are forgotten now, before the
    // items disappear; a repeated Drop then posts nothing.
    m_root = nullptr;
    m_items.clear();
}

}  // namespace ModuleSettings
