// The configuration area of the guide page (see ConfigTabs.h).
#include "vqdlm/m_zaz/trimguide/ConfigTabs.h"

#include "platform/ui/GdiObjects.h"
#include "vqdlm/m_zaz/trimguide/TrimguideMessages.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/PrebalancingLog.h"
#include "vqdll/lexicon/Lexicon.h"

#include <cstdio>

namespace Trimguide {

using PreBalDB::CCompensationTableEntry;
using PreBalDB::CTypeBase;

namespace {

constexpr WPARAM kTabKey = 16;

// Compares exactly, including upper and lower case; an empty list contains nothing.
bool Contains(const Base::CStringArray& names, const std::string& name)
{
    for (INT_PTR i = 0; i < names.GetSize(); ++i)
        if (names[i].StdString() == name)
            return true;
    return false;
}

// Makes the compensation row of a plane for its method (weights also for none yet) and gives it the plane.
template <class MakeWeights, class MakeScrews>
void PrepareCompensation(int method, CTypeBase::AffectedPlane plane, MakeWeights weights, MakeScrews screws)
{
    // The rows come from callables, so only the row of the chosen method is created. Any method
    // other than weights, unknown or screws creates no row and sets no plane.
    if (method == CCompensationTableEntry::eWeightCompensation ||
        method == CCompensationTableEntry::eUnknownCompensation)
        weights().SetPlane(plane);
    else if (method == CCompensationTableEntry::eScrewCompensation)
        screws().SetPlane(plane);
    else if (method == CCompensationTableEntry::eDrillCompensation)
        PB_CHECK_FALSE("not implemented!");
    else
        PB_CHECK_FALSE("unknown compensation!");
}

}  // namespace

// Most of these arrive posted by the settings page, after its own handler has returned.
// NavigateSettings sends WM_SAVECONFIGURATION directly, because there the save has to be finished
// before the next step.
BEGIN_MESSAGE_MAP(CtrimpageConfigTabs, CTabCtrl)
ON_WM_CREATE()
ON_WM_SIZE()
ON_MESSAGE(WM_UPDATECONFIGURATION, OnUpdateConfiguration)
ON_MESSAGE(WM_CONFIGURATIONNAMECHANGED, OnConfigurationNameChanged)
ON_MESSAGE(WM_SAVECONFIGURATION, OnSaveConfiguration)
ON_MESSAGE(WM_UPDATETABS, OnUpdateTabs)
ON_MESSAGE(WM_CALIBRATIONCHANGED, OnCalibrationChanged)
ON_MESSAGE(WM_UPDATESCREWTABLE, OnUpdateScrewTable)
ON_MESSAGE(WM_SCREWTABLENAMECHANGED, OnScrewTableNameChanged)
ON_MESSAGE(WM_SAVESCREWTABLE, OnSaveScrewTable)
END_MESSAGE_MAP()

CtrimpageConfigTabs::CtrimpageConfigTabs()
{
    LOGFONT logFont{};
    logFont.lfHeight = 14;
    logFont.lfWeight = FW_NORMAL;
    std::snprintf(logFont.lfFaceName, LF_FACESIZE, "%s", "Arial");
    m_Font.CreateFontIndirect(&logFont);
}

// The order matters: saving reads the rows and the name from the screw table dialog and writes
// them to the database, so both must still exist. The database goes last because the settings page
// holds a pointer to one of its entries.
CtrimpageConfigTabs::~CtrimpageConfigTabs()
{
    if (m_pDatabase)
        SaveCurrentScrewTable();
    m_ScrewTableDlg.DestroyWindow();
    m_ConfigDlg.DestroyWindow();
    m_pDatabase.reset();
}

int CtrimpageConfigTabs::OnCreate(LPCREATESTRUCT create)
{
    if (CTabCtrl::OnCreate(create) == -1)
        return -1;
    SetFont(&m_Font, FALSE);
    // Both pages are created here and live as long as the tabs; changing the tab only shows one
    // and hides the other.
    if (!m_ConfigDlg.Create(this) || !m_ScrewTableDlg.Create(this))
        return -1;
    m_ConfigDlg.ShowWindow(SW_SHOW);
    m_ScrewTableDlg.ShowWindow(SW_HIDE);
    // The area starts with one tab. ShowMassTableTab adds the second when a loaded or edited
    // configuration compensates with screws.
    InsertItem(0, GetText("SETTINGS"));
    // No configuration or screw table is loaded yet, so the saving inside does nothing and only
    // the pages and the host's keys are set.
    UpdateTabSelection();
    return 0;
}

// Sizes both pages, also the hidden one, so that a tab change needs no layout. They start at the
// top and leave room for the tab strip below: 300 x 200 with a strip of 20 gives pages of 295 x
// 173. The limits at 0 keep a very small window from producing negative sizes, and the strip
// counts as 20 while there is no item to measure.
void CtrimpageConfigTabs::OnSize(UINT type, int cx, int cy)
{
    CTabCtrl::OnSize(type, cx, cy);
    CRect item;
    const int tabHeight = GetItemCount() > 0 && GetItemRect(0, &item) ? item.Height() : 20;
    for (CWnd* page : {static_cast<CWnd*>(&m_ConfigDlg), static_cast<CWnd*>(&m_ScrewTableDlg)})
        if (page->m_hWnd != nullptr)
            page->MoveWindow(2, 2, std::max(0, cx - 5), std::max(0, cy - tabHeight - 7));
}

// The host is two levels up, the parent of the page that holds the tabs. Either level may be
// missing, so callers test the result before sending.
CWnd* CtrimpageConfigTabs::HostWindow() const
{
    CWnd* page = GetParent();
    return page ? page->GetParent() : nullptr;
}

// Needs an open database. Callers either test m_pDatabase or hold a current configuration, which
// CloseDatabase clears together with it.
Base::CStringArray CtrimpageConfigTabs::FittingNames()
{
    return m_pDatabase->GetProcessNames(static_cast<PreBalDB::CPreBalDatabase::BalancingMode>(m_BalancingMode),
                                        m_ProximitySwitchInput, m_SensorAdaption1, m_SensorAdaption2);
}

void CtrimpageConfigTabs::InitDatabase(const std::string& machineName, BYTE sensorAdaption1, BYTE sensorAdaption2,
                                       CTypeBase::AffectedPlane speedInput)
{
    // A second call is refused and leaves the open database as it is; after CloseDatabase the call
    // is possible again.
    if (m_pDatabase) {
        PB_CHECK_FALSE("InitDatabase called more than once!");
        return;
    }
    m_pDatabase = std::make_unique<PreBalDB::CPreBalDatabase>(machineName);
    // These three members, like m_BalancingMode, are the filter in FittingNames and must be set
    // before the list is asked for below.
    m_SensorAdaption1 = sensorAdaption1;
    m_SensorAdaption2 = sensorAdaption2;
    m_ProximitySwitchInput = speedInput;
    // Refresh 0 makes the settings page post WM_UPDATECONFIGURATION, so the first configuration is
    // loaded from the message loop, after this method has returned.
    m_ConfigDlg.SetBalancingConfigurations(FittingNames(), 0);
    m_ScrewTableDlg.SetScrewTables(m_pDatabase->GetScrewTableNames(), 0);
}

void CtrimpageConfigTabs::CloseDatabase()
{
    if (!m_pDatabase)
        return;
    // Must run before the reset, as it writes to the database, and before the pointers are
    // cleared, as it sets m_pCurrentScrewTable anew through ShowScrewTable.
    SaveCurrentScrewTable();
    m_pDatabase.reset();
    // Both pointers lead to entries of the database just closed. Null makes the saving methods
    // return early.
    m_pCurrentConfig = nullptr;
    m_pCurrentScrewTable = nullptr;
}

// Returns 0 on failure, also without a database; callers log it and keep m_LoadedConfigName.
int CtrimpageConfigTabs::SaveDatabase()
{
    if (!m_pDatabase) {
        PB_CHECK_FALSE("impossible");
        return 0;
    }
    return m_pDatabase->WriteConfiguration();
}

// May be called with the same value repeatedly: the item count tells whether the tab is there, so
// only a real change from one to two tabs or back touches the control and the host's tab key.
void CtrimpageConfigTabs::ShowMassTableTab(bool show)
{
    CWnd* host = HostWindow();
    if (show && GetItemCount() == 1) {
        if (InsertItem(1, GetText("MASS_TABLE")) < 0)
            PB_LOG(PB_LEVEL_ERROR, "must not fail!");
        if (host)
            host->SendMessage(WM_ENABLEBUTTONSEX, kTabKey, kTabKey);
    } else if (!show && GetItemCount() == 2) {
        if (!DeleteItem(1))
            PB_LOG(PB_LEVEL_ERROR, "must not fail!");
        if (host)
            host->SendMessage(WM_ENABLEBUTTONSEX, kTabKey, 0);
    }
}

void CtrimpageConfigTabs::UpdateTabSelection()
{
    CWnd* host = HostWindow();
    // A negative selection, meaning none, counts as the settings tab.
    const int tab = GetCurSel() < 0 ? 0 : GetCurSel();
    if (tab == 1) {
        m_ConfigDlg.ShowWindow(SW_HIDE);
        SaveCurrentConfiguration();
        if (host) {
            host->SendMessage(WM_ENABLEBUTTONSEX, 12, m_ScrewTableDlg.IsNameFieldActive() ? 12 : 0);
            host->SendMessage(WM_ENABLEBUTTONS, 127, 1);
        }
        m_ScrewTableDlg.ShowWindow(SW_SHOW);
    } else if (tab == 0) {
        // Puts the screw table page back to its name field before it is hidden.
        m_ScrewTableDlg.SetNameFieldActive(1);
        m_ScrewTableDlg.ShowWindow(SW_HIDE);
        if (host) {
            host->SendMessage(WM_ENABLEBUTTONSEX, 12, 12);
            host->SendMessage(WM_ENABLEBUTTONS, 111, 0);
        }
        // Takes the edits out of the tree before SetConfiguration below fills it from the entry
        // again.
        SaveCurrentConfiguration();
        // The configuration is shown anew because the screw table names handed to it may have
        // changed while the mass table tab was open.
        if (m_pCurrentConfig != nullptr && m_pDatabase)
            m_ConfigDlg.SetConfiguration(*m_pCurrentConfig, m_BalancingMode, m_pDatabase->GetScrewTableNames());
        m_ConfigDlg.ShowWindow(SW_SHOW);
    } else {
        PB_CHECK_FALSE("impossible");
    }
}

// Steps round in a circle: with two tabs, 0 goes to 1 and 1 to (1 + 1) % 2 = 0. SetCurSel sends no
// selection notification, hence the explicit UpdateTabSelection.
void CtrimpageConfigTabs::SelectNextTab()
{
    if (GetItemCount() <= 1)
        return;
    const int current = GetCurSel();
    SetCurSel(current < 0 ? 0 : (current + 1) % GetItemCount());
    UpdateTabSelection();
}

// Loads the configuration named in the field and fits it to this module: the row for the balancing
// mode is created if missing and gets the module's speed input and sensor adaptions. Then the
// settings page shows it and the mass table tab follows its compensation method. Invalid inputs
// are logged but do not stop the loading.
LRESULT CtrimpageConfigTabs::OnUpdateConfiguration(WPARAM, LPARAM)
{
    if (!m_pDatabase)
        return 0;
    const std::string name = m_ConfigDlg.GetConfigurationName().StdString();
    PreBalDB::CPreBalBaseTableEntry& config = m_pDatabase->ReadConfiguration(name);
    if (m_ProximitySwitchInput == CTypeBase::eUnknownPlane)
        PB_LOG(PB_LEVEL_ERROR, "Proximity Switch Input is invalid!");
    // In modes 0 and 1 one plane is balanced, and the mode number itself is cast to that plane
    // below. Mode 2 uses the row for two planes.
    if (m_BalancingMode == 0 || m_BalancingMode == 1) {
        if (m_SensorAdaption1 == 0xFF)
            PB_LOG(PB_LEVEL_ERROR, "Sensor Adaption 1 invalid!");
        PreBalDB::CSinglePlaneBalancingTableEntry* row = config.GetSinglePlane();
        // An entry may have no row for the present mode yet; an existing one is kept, so its other
        // values survive.
        if (row == nullptr)
            row = &config.CreateSinglePlane();
        row->SetProximitySwitchInput(m_ProximitySwitchInput);
        row->SetSensorAdaption(m_SensorAdaption1);
        PrepareCompensation(
            row->GetUsedCompensationMethod(), static_cast<CTypeBase::AffectedPlane>(m_BalancingMode),
            [row]() -> auto& { return row->CreateWeightCompensationTableEntry(); },
            [row]() -> auto& { return row->CreateScrewCompensationTableEntry(); });
    } else if (m_BalancingMode == 2) {
        if (m_SensorAdaption1 == 0xFF)
            PB_LOG(PB_LEVEL_ERROR, "Sensor Adaption 1 invalid!");
        if (m_SensorAdaption2 == 0xFF)
            PB_LOG(PB_LEVEL_ERROR, "Sensor Adaption 2 invalid!");
        PreBalDB::CTwoPlaneBalancingTableEntry* row = config.GetTwoPlane();
        if (row == nullptr)
            row = &config.CreateTwoPlane();
        row->SetProximitySwitchInput(m_ProximitySwitchInput);
        row->SetPlane1SensorAdaption(m_SensorAdaption1);
        row->SetPlane2SensorAdaption(m_SensorAdaption2);
        // Each plane is prepared by its own method, so plane 1 may use weights while plane 2 uses
        // screws.
        PrepareCompensation(
            row->GetPlane1UsedCompensationMethod(),
            CTypeBase::ePlane1, [row]() -> auto& { return row->CreatePlane1WeightCompensationTableEntry(); },
            [row]() -> auto& { return row->CreatePlane1ScrewCompensationTableEntry(); });
        PrepareCompensation(
            row->GetPlane2UsedCompensationMethod(),
            CTypeBase::ePlane2, [row]() -> auto& { return row->CreatePlane2WeightCompensationTableEntry(); },
            [row]() -> auto& { return row->CreatePlane2ScrewCompensationTableEntry(); });
    } else {
        PB_CHECK_FALSE("impossible");
    }
    m_pCurrentConfig = &config;
    // The name the entry was read under. The entry's own name follows the field while the user
    // types, and RefuseTakenConfigurationName compares the two and can go back to this one.
    m_LoadedConfigName = name;
    m_ConfigDlg.SetConfiguration(config, m_BalancingMode, m_pDatabase->GetScrewTableNames());
    CBalancingBase* planes = m_ConfigDlg.GetPlaneTree();
    // Has to follow SetConfiguration, so that the plane tree asked here belongs to the new
    // configuration.
    ShowMassTableTab(planes != nullptr && planes->HasScrewCompensation());
    return 0;
}

// Follows the field into the entry in memory; nothing is stored yet. Taken names are not checked
// here, since a half-typed name may match another for a moment, such as "Disc1" on the way to
// "Disc12". The check comes with saving.
LRESULT CtrimpageConfigTabs::OnConfigurationNameChanged(WPARAM, LPARAM)
{
    if (m_pCurrentConfig != nullptr)
        m_pCurrentConfig->SetProcessName(m_ConfigDlg.GetConfigurationName().StdString());
    return 0;
}

// Called before a configuration is stored. If "A" was loaded and renamed to "B" while the list
// already has a "B", the entry and the field both go back to "A". An unchanged name returns at
// once, otherwise it would be found in the list as its own rival.
void CtrimpageConfigTabs::RefuseTakenConfigurationName()
{
    if (m_pCurrentConfig == nullptr || m_pCurrentConfig->GetProcessName() == m_LoadedConfigName)
        return;
    if (!Contains(FittingNames(), m_pCurrentConfig->GetProcessName()))
        return;
    PB_LOG(PB_LEVEL_FLOW, "Configuration name '%s' is taken by another configuration: back to '%s'",
           m_pCurrentConfig->GetProcessName().c_str(), m_LoadedConfigName.c_str());
    m_pCurrentConfig->SetProcessName(m_LoadedConfigName);
    m_ConfigDlg.GetNameField().SetWindowText(m_LoadedConfigName.c_str());
}

LRESULT CtrimpageConfigTabs::OnSaveConfiguration(WPARAM, LPARAM)
{
    if (!m_pDatabase)
        return 0;
    if (m_pCurrentConfig != nullptr) {
        RefuseTakenConfigurationName();
        m_ConfigDlg.GetConfig(*m_pCurrentConfig);
        // The loaded name moves on only after a successful write; after a failure later renames
        // are still compared with the name last stored.
        if (!SaveDatabase())
            PB_LOG(PB_LEVEL_ERROR, "SaveDatabase() failed");
        else
            m_LoadedConfigName = m_pCurrentConfig->GetProcessName();
    }
    // Comes after the write, so that a new name is in the list. Refresh 1 searches it for the text
    // of the name field, which is why a refused name has to be put back in the field as well.
    m_ConfigDlg.SetBalancingConfigurations(FittingNames(), 1);
    return 0;
}

void CtrimpageConfigTabs::SaveCurrentConfiguration()
{
    // Placed before the test below, so the screw table is saved even when no configuration is
    // loaded.
    SaveCurrentScrewTable();
    if (m_pCurrentConfig == nullptr)
        return;
    RefuseTakenConfigurationName();
    // A returned item means that the settings could not be taken over. It gets the focus for
    // correction, and the method ends without writing the configuration to the database.
    if (PropTree::CPropTreeItem* blocking = m_ConfigDlg.GetConfig(*m_pCurrentConfig)) {
        if (GetCurSel() != 0) {
            SetCurSel(0);
            UpdateTabSelection();
        }
        m_ConfigDlg.SetNameFieldActive(0);
        m_ConfigDlg.GetTree().DeselectAll();
        blocking->Select();
        blocking->Activate();
        m_ConfigDlg.GetTree().SetFocusedItem(blocking);
        m_ConfigDlg.GetTree().EnsureVisible(blocking);
        return;
    }
    if (!SaveDatabase())
        PB_LOG(PB_LEVEL_ERROR, "SaveDatabase() failed");
    else
        m_LoadedConfigName = m_pCurrentConfig->GetProcessName();
}

LRESULT CtrimpageConfigTabs::OnUpdateTabs(WPARAM wParam, LPARAM)
{
    ShowMassTableTab(wParam == 1);
    return 0;
}

LRESULT CtrimpageConfigTabs::OnCalibrationChanged(WPARAM wParam, LPARAM)
{
    // The NC learns whether a re-balancing is possible: step "ParameterWithReBal" (2) or
    // "Parameter" (1).
    m_LastCalibrationReport = static_cast<int>(wParam);
    // 1 becomes step 2, everything else step 1. Without an owner the value is still kept in
    // m_LastCalibrationReport.
    if (m_pOwner != nullptr)
        m_pOwner->SetPreBalNotification(wParam == 1 ? 2 : 1);
    return 0;
}

// Needs an open database, which both callers test. It sets pointer, loaded name and dialog
// together; they must always belong to the same table, because saving writes the dialog's rows
// into the entry behind the pointer.
void CtrimpageConfigTabs::ShowScrewTable(const std::string& name)
{
    m_pCurrentScrewTable = &m_pDatabase->ReadScrewTable(name);
    m_LoadedScrewTableName = name;
    m_ScrewTableDlg.SetConfig(m_pCurrentScrewTable->GetScrewArray());
}

LRESULT CtrimpageConfigTabs::OnUpdateScrewTable(WPARAM, LPARAM)
{
    if (!m_pDatabase) {
        PB_CHECK_FALSE("database not initialized!");
        return 0;
    }
    CString name;
    m_ScrewTableDlg.GetNameField().GetWindowText(name);
    ShowScrewTable(name.StdString());
    return 0;
}

LRESULT CtrimpageConfigTabs::OnScrewTableNameChanged(WPARAM, LPARAM)
{
    if (m_pCurrentScrewTable != nullptr) {
        CString name;
        m_ScrewTableDlg.GetNameField().GetWindowText(name);
        // As with configurations, the name changes in memory only until WM_SAVESCREWTABLE or the
        // next save.
        m_pCurrentScrewTable->SetName(name.StdString());
    }
    return 0;
}

LRESULT CtrimpageConfigTabs::OnSaveScrewTable(WPARAM, LPARAM)
{
    if (!m_pDatabase)
        return 0;
    if (m_pCurrentScrewTable == nullptr) {
        PB_CHECK_FALSE("invalid pointer!?");
    } else {
        PreBalDB::CScrewArray screws;
        m_ScrewTableDlg.GetConfig(screws);
        // Never under the name of another stored table (the editor refuses such names too).
        if (m_pCurrentScrewTable->GetName() != m_LoadedScrewTableName &&
            Contains(m_pDatabase->GetScrewTableNames(), m_pCurrentScrewTable->GetName()))
            m_pCurrentScrewTable->SetName(m_LoadedScrewTableName);
        m_pCurrentScrewTable->SetScrewArray(screws);
        if (!m_pDatabase->WriteScrewTable())
            PB_LOG(PB_LEVEL_ERROR, "WriteScrewTable failed!");
        else
            m_LoadedScrewTableName = m_pCurrentScrewTable->GetName();
    }
    // Refresh 1, in contrast to the 0 that InitDatabase uses for a new list.
    m_ScrewTableDlg.SetScrewTables(m_pDatabase->GetScrewTableNames(), 1);
    return 0;
}

// Writes the dialog's rows to the current table and then shows a table again, either the same one
// or the default. Since it ends in ShowScrewTable, m_pCurrentScrewTable may lead to another entry
// afterwards.
void CtrimpageConfigTabs::SaveCurrentScrewTable()
{
    if (m_pCurrentScrewTable == nullptr)
        return;
    if (!m_pDatabase) {
        PB_CHECK_FALSE("database not initialized!");
        return;
    }
    // Taken before SetScrewArray replaces the rows: it tells whether the entry was empty up to
    // now, not whether the dialog is.
    const INT_PTR before = m_pCurrentScrewTable->GetScrewArray().GetSize();
    PreBalDB::CScrewArray screws;
    m_ScrewTableDlg.GetConfig(screws);
    m_pCurrentScrewTable->SetScrewArray(screws);
    if (!m_pDatabase->WriteScrewTable())
        PB_LOG(PB_LEVEL_ERROR, "WriteScrewTable failed!");
    std::string name;
    // The defaults are tested on every save, as they stand first in the condition. If they had to
    // be set, or the table held no screws before, the list starts afresh and the default table is
    // shown; otherwise the table named in the field stays.
    if (m_pDatabase->TestAndSetDefaults() || before == 0) {
        name = m_pDatabase->GetDefaultScrewTableName();
        m_ScrewTableDlg.SetScrewTables(m_pDatabase->GetScrewTableNames(), 0);
    } else {
        CString field;
        m_ScrewTableDlg.GetNameField().GetWindowText(field);
        name = field.StdString();
    }
    ShowScrewTable(name);
}

void CtrimpageConfigTabs::Navigate(int command, int argument)
{
    const int tab = GetCurSel() < 0 ? 0 : GetCurSel();
    // These two commands save, whichever tab is open.
    if (command == 102 || command == 103) {
        SaveCurrentConfiguration();
        return;
    }
    if (tab == 0) {
        NavigateSettings(command, argument);
    } else if (tab == 1) {
        // The other commands have no effect on the mass table tab.
        if (command == 2 || command == 3 || command == 4) {
            m_ScrewTableDlg.Navigate(command, argument);
            // The step may have entered or left the name field, so the keys are set again from its
            // present state.
            if (CWnd* host = HostWindow())
                host->SendMessage(WM_ENABLEBUTTONSEX, 12, m_ScrewTableDlg.IsNameFieldActive() ? 12 : 0);
        }
    } else {
        PB_CHECK_FALSE("impossible");
    }
}

// Command 2 changes a value, 3 ends a running change, 4 moves the focus, and 81 opens or closes a
// group. For 2 and 4 the argument 1 means up or next, any other value down or previous.
void CtrimpageConfigTabs::NavigateSettings(int command, int argument)
{
    PropTree::CPropTree& tree = m_ConfigDlg.GetTree();
    PropTree::CPropTreeItem* focused = tree.GetFocusedItem();
    // With no focused item the cast yields null, so choice is false; the cases below test focused
    // as well.
    const bool choice = dynamic_cast<PropTree::CPropTreeItemCombo*>(focused) != nullptr;
    switch (command) {
    case 2:
        if (focused != nullptr) {
            tree.EnsureVisible(focused);
            // A choice moves by one entry per command, while other items keep counting until
            // command 3 or 4 stops them.
            if (choice)
                argument == 1 ? focused->OnIncrement() : focused->OnDecrement();
            else if (argument == 1)
                focused->StartAutoIncrement(400);
            else
                focused->StartAutoDecrement(400);
        } else if (m_ConfigDlg.IsNameFieldActive()) {
            // Sent, not posted: the shown configuration is stored before the spin moves on to
            // another name.
            SendMessage(WM_SAVECONFIGURATION, 0, 0);
            m_ConfigDlg.StepSpin(argument == 1);
        }
        break;
    case 3:
        // A choice never starts counting in command 2, so there is nothing to stop.
        if (focused != nullptr && !choice) {
            focused->StopAutoIncrement();
            focused->StopAutoDecrement();
        }
        break;
    case 4: {
        if (focused != nullptr) {
            // Counting stops first, so that the value does not move on after it has been
            // committed.
            focused->StopAutoIncrement();
            focused->StopAutoDecrement();
            focused->Commit();
        }
        // An item deletion still waiting for the tree: the focus does not move over it.
        MSG pending{};
        // PM_NOREMOVE only looks; the tree still receives its message. The item committed above is
        // activated again, so the user stays where he was.
        if (::PeekMessage(&pending, tree.m_hWnd, WM_PROPTREE_DELETEITEM, WM_PROPTREE_DELETEITEM,
                          PM_NOREMOVE | PM_NOYIELD)) {
            if (focused != nullptr)
                focused->Activate();
            break;
        }
        PropTree::CPropTreeItem* next = argument == 1 ? tree.FocusNext() : tree.FocusPrev();
        // Past either end of the tree the focus goes to the name field, which closes the circle:
        // the next command 4 enters the tree again.
        if (next == nullptr) {
            if (CWnd* host = HostWindow())
                host->SendMessage(WM_ENABLEBUTTONS, 111, 0);
            m_ConfigDlg.SetNameFieldActive(1);
            tree.DeselectAll();
            tree.SetFocusedItem(nullptr);
        } else {
            // Coming from the name field, this step from 1 to 0 also stores the configuration;
            // between two tree items the flag is already 0 and nothing is posted.
            m_ConfigDlg.SetNameFieldActive(0);
            // Read-only items can hold the focus but are not opened for editing.
            if (!next->IsReadOnly())
                next->Activate();
        }
        break;
    }
    case 81:
        // Items without children have nothing to open, so the command passes over them.
        if (focused != nullptr && focused->GetChild() != nullptr) {
            focused->Expand(!focused->IsExpanded());
            tree.Invalidate();
        }
        break;
    default:
        break;
    }
}

}  // namespace Trimguide
