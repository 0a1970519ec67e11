#include "vqdlm/m_harrier/harrier/ModuleSettingsDlg.h"

#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/m_harrier/harrier/internal/TreeItems.h"
#include "vqlib/vqgui/PropTreeItemStatic.h"
#include "vqlib/vqgui/proptree/PropTreeItemCombo.h"
#include "vqlib/vqgui/proptree/PropTreeItemSpinEdit.h"

using PropTree::CPropTreeItem;
using PropTree::CPropTreeItemCombo;
using CByteSpin = PropTree::CPropTreeItemSpinEdit<unsigned char>;

namespace {

const char* const kBaudRates[] = {"1200",     "2400",     "4800",     "9600",      "19200",     "38400",     "57600",
                                  "125000",   "156250",   "208333",   "312500",    "1200(30)",  "2400(30)",  "4800(30)",
                                  "9600(30)", "19200(30)", "38400(30)", "57600(30)", "115200(30)", "230400(30)",
                                  "460800(30)"};

CString Text(const char* format, int value)
{
    CString text;
    text.Format(format, value);
    return text;
}

}  // namespace

CModuleSettingsDlg::CModuleSettingsDlg() : CSettingDlg(kModuleSettingsTemplate), m_minimum("notSet"), m_maximum("notSet"), m_current("notSet")
{
    Tree().SetDefaultHelpText("_D001");
}

int CModuleSettingsDlg::EntryOfBaudRate(int code)
{
    return code <= 10 ? code : code - 5;
}

int CModuleSettingsDlg::BaudRateOfEntry(int entry)
{
    return entry <= 10 ? entry : entry + 5;
}

void CModuleSettingsDlg::SetConfigurationRange(const Harrier::CModuleConfiguration* minimum,
                                                const Harrier::CModuleConfiguration* maximum)
{
    if (m_configurationRoot != nullptr)
        return;
    if (minimum != nullptr)
        m_minimum = *minimum;
    if (maximum != nullptr)
        m_maximum = *maximum;
}

void CModuleSettingsDlg::SetModuleConfiguration(const Harrier::CModuleConfiguration& configuration)
{
    m_current = configuration;
    PropTree::CPropTree& tree = Tree();
    if (m_configurationRoot == nullptr && m_service != 0) {
        m_configurationRoot = tree.InsertItem(new PropTree::CPropTreeItemStatic());
        m_configurationRoot->SetLabelText(GetText("MODULE_CONFIGURATION"));
        m_configurationRoot->Expand(TRUE);
        auto* baud = new CPropTreeItemCombo(0, 20);
        tree.InsertItem(baud, m_configurationRoot);
        baud->SetLabelText(GetText("BAUD_RATE"));
        baud->CreateComboBox();
        for (const char* entry : kBaudRates)
            baud->AddString(entry);
        auto* stop = new CPropTreeItemCombo(0, 1);
        tree.InsertItem(stop, m_configurationRoot);
        stop->SetLabelText(GetText("STOPBIT"));
        stop->CreateComboBox();
        stop->AddString("1");
        stop->AddString("2");
        m_configurationItems = {baud, stop};
        const struct {
            CString label;
            BYTE (Harrier::CModuleConfiguration::*get)() const;
        } spins[] = {{GetText("TEMPERATURE_THRESHOLD"), &Harrier::CModuleConfiguration::GetFanPowerOnTemperature},
                     {GetText("TESTFLAGS"), &Harrier::CModuleConfiguration::GetTestFlags},
                     {CString("Slave"), &Harrier::CModuleConfiguration::GetAttachedSlaveModuleID}};
        for (const auto& spin : spins) {
            auto* item = new CByteSpin((m_minimum.*spin.get)(), (m_maximum.*spin.get)(), (m_current.*spin.get)(), 1, "",
                                       TRUE, FALSE, nullptr);
            tree.InsertItem(item, m_configurationRoot);
            item->SetLabelText(spin.label);
            m_configurationItems.push_back(item);
        }
    }
    if (m_configurationRoot == nullptr)
        return;
    static_cast<CPropTreeItemCombo*>(m_configurationItems[0])->SetCurSel(EntryOfBaudRate(m_current.GetBaudRate()));
    static_cast<CPropTreeItemCombo*>(m_configurationItems[1])->SetCurSel(m_current.GetStopBits());
    static_cast<CByteSpin*>(m_configurationItems[2])->SetItemValue(m_current.GetFanPowerOnTemperature());
    static_cast<CByteSpin*>(m_configurationItems[3])->SetItemValue(m_current.GetTestFlags());
    static_cast<CByteSpin*>(m_configurationItems[4])->SetItemValue(m_current.GetAttachedSlaveModuleID());
}

std::optional<Harrier::CModuleConfiguration> CModuleSettingsDlg::GetChangedConfiguration()
{
    if (m_configurationRoot == nullptr || m_service == 0)
        return std::nullopt;
    const Harrier::CModuleConfiguration before = m_current;
    const int baud = static_cast<int>(static_cast<CPropTreeItemCombo*>(m_configurationItems[0])->GetCurSelData());
    m_current.SetBaudRate(static_cast<Harrier::BaudRate>(BaudRateOfEntry(baud)));
    m_current.SetStopBits(static_cast<Harrier::StopBits>(
        static_cast<CPropTreeItemCombo*>(m_configurationItems[1])->GetCurSelData()));
    m_current.SetFanPowerOnTemperature(static_cast<CByteSpin*>(m_configurationItems[2])->m_Value);
    m_current.SetTestFlags(static_cast<CByteSpin*>(m_configurationItems[3])->m_Value);
    m_current.SetAttachedSlaveModuleID(static_cast<CByteSpin*>(m_configurationItems[4])->m_Value);
    const bool changed = m_current.GetBaudRate() != before.GetBaudRate() ||
                         m_current.GetStopBits() != before.GetStopBits() ||
                         m_current.GetFanPowerOnTemperature() != before.GetFanPowerOnTemperature() ||
                         m_current.GetTestFlags() != before.GetTestFlags() ||
                         m_current.GetAttachedSlaveModuleID() != before.GetAttachedSlaveModuleID();
    if (!changed)
        return std::nullopt;
    return m_current;
}

void CModuleSettingsDlg::SetRow(std::vector<Row>& rows, CPropTreeItem* root, const CString& key, const CString& label,
                                 const CString& value)
{
    for (Row& row : rows) {
        if (row.key == key) {
            row.item->SetItemValue(reinterpret_cast<LPARAM>(value.GetString()));
            return;
        }
    }
    CPropTreeItem* item = Tree().InsertItem(new PropTree::CPropTreeItemStatic(), root);
    item->SetLabelText(label);
    item->SetItemValue(reinterpret_cast<LPARAM>(value.GetString()));
    rows.push_back({key, item});
}

void CModuleSettingsDlg::SetModuleIdentification(const Harrier::CModuleIdentification& id)
{
    if (m_identificationRoot == nullptr) {
        m_identificationRoot = Tree().InsertItem(new PropTree::CPropTreeItemStatic());
        m_identificationRoot->SetLabelText(GetText("IDENTIFICATION_DATA"));
        m_identificationRoot->Expand(TRUE);
        Tree().SetDefaultHelpText("D_060");
    }
    CString version;
    version.Format("%.1f", id.GetSoftwareVersion() / 10.0);
    CString tNumber;
    tNumber.Format("T%.2f", id.GetTNumber() / 100.0);
    const struct {
        const char* key;
        CString value;
    } rows[] = {{"MODULE_TYPE", Text("%d", id.GetModuleType())},
                {"PRODUCTION_YEAR", Text("%d", id.GetYearOfProduction() + 2000)},
                {"PRODUCTION_WEEK", Text("%d", id.GetCalendarWeekOfProduction())},
                {"SOFTWARE_VERSION", version},
                {"TNUMBER", tNumber},
                {"ARTICLE_NUMBER", id.GetArticleNumber()},
                {"MODULE_NUMBER", Text("%d", static_cast<int>(id.GetSerialNumber()))},
                {"OPERATIONAL_HOURS", Text("%d", static_cast<int>(id.GetWorkingHours()))}};
    for (const auto& row : rows) {
        if (std::string(row.key) == "MODULE_TYPE" && m_service == 0)
            continue;
        SetRow(m_identificationRows, m_identificationRoot, row.key, GetText(row.key), row.value);
    }
}

void CModuleSettingsDlg::SetModuleDiagnosisData(const Harrier::CModuleDiagnosisData& data)
{
    if (m_service == 0)
        return;
    if (m_diagnosisRoot == nullptr) {
        m_diagnosisRoot = Tree().InsertItem(new PropTree::CPropTreeItemStatic());
        m_diagnosisRoot->SetLabelText(GetText("DIAGNOSE_DATA"));
        m_diagnosisRoot->Expand(TRUE);
    }
    const auto numbered = [](const char* key, int n) {
        CString label;
        label.Format("%s %d", GetText(key).GetString(), n);
        return label;
    };
    const struct {
        CString key;
        CString label;
        CString value;
    } rows[] = {
        {"CURRENT_TEMP", GetText("CURRENT_TEMP"), Text("%d", data.GetCurrentTemperature())},
        {"MAXIMUM_TEMP", GetText("MAXIMUM_TEMP"), Text("%d", data.GetMaxTemperature())},
        {"FAN_STATE", GetText("FAN_STATE"), GetText(data.GetFanState() ? "ON" : "OFF")},
        {"DIAG_BYTE 4", numbered("DIAG_BYTE", 4), Text("%d", data.GetDiagByte4())},
        {"PIC_VERSION", GetText("PIC_VERSION"), Text("%d", data.GetPICVersion())},
        {"SIGNAL_COUNT", GetText("SIGNAL_COUNT"), Text("0x%04X", data.GetSignalCount())},
        {"CURRENT_PROFIBUS_COMMUINICATION_COUNT", GetText("CURRENT_PROFIBUS_COMMUINICATION_COUNT"),
         Text("%d", data.GetCurrentProfibusCommunicationClock())},
        {"DIAG_WORD 4", numbered("DIAG_WORD", 4), Text("0x%04X", data.GetDiagWord4())},
        {"DIAG_WORD 5", numbered("DIAG_WORD", 5), Text("0x%04X", data.GetDiagWord5())},
        {"DIAG_WORD 6", numbered("DIAG_WORD", 6), Text("0x%04X", data.GetDiagWord6())},
        {"DIAG", GetText("DIAG"), data.GetDiagText()},
    };
    for (const auto& row : rows)
        SetRow(m_diagnosisRows, m_diagnosisRoot, row.key, row.label, row.value);
}

void CModuleSettingsDlg::DropServiceBranches()
{
    m_service = 0;
    for (CPropTreeItem** root : {&m_configurationRoot, &m_diagnosisRoot}) {
        if (*root != nullptr)
            PostDeletion(Tree(), *root);
        *root = nullptr;
    }
    m_configurationItems.clear();
    m_diagnosisRows.clear();
}

CString CModuleSettingsDlg::ValueOf(const char* key) const
{
    for (const std::vector<Row>* rows : {&m_identificationRows, &m_diagnosisRows}) {
        for (const Row& row : *rows) {
            if (row.key == key)
                return reinterpret_cast<const char*>(row.item->GetItemValue());
        }
    }
    return CString();
}
