// The property tree of one pre-balancing configuration (see BaseParamsTree.h).
#include "vqdlm/m_zaz/trimguide/config/BaseParamsTree.h"

#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/PrebalancingLog.h"

#include <algorithm>
#include <cmath>

namespace Trimguide {

using PropTree::CPropTreeItem;
using PropTree::CPropTreeItemSpinEdit;
using PropTree::CPropTreeItemStatic;

namespace {

constexpr unsigned short kMinPercent = 1;
constexpr unsigned short kMaxPercent = 100;
constexpr double kMinMeasurementTime = 1.5;   // s
constexpr double kMaxMeasurementTime = 15.0;  // s
constexpr double kMeasurementTimeStep = 0.1;  // s
constexpr UINT kSamplePeriodMs = 50;

// The clamp runs before the narrowing cast: 65546 cast first would wrap to a plausible 10, whereas
// clamped first it gives 100. A 0 becomes 1.
unsigned short Percent(UINT value)
{
    return static_cast<unsigned short>(std::clamp<UINT>(value, kMinPercent, kMaxPercent));
}

}  // namespace

CBaseParamsTree::CBaseParamsTree() = default;

// The plane tree works on m_Tree and the NC item calls back into this object, so both go before
// the window is destroyed.
CBaseParamsTree::~CBaseParamsTree()
{
    m_pPlaneTree.reset();
    m_NCTargetUnbalance.Reset();
    if (m_Tree.m_hWnd != nullptr)
        m_Tree.DestroyWindow();
}

double CBaseParamsTree::SamplesToMeasurementTime(UINT samples)
{
    // The conversion to double comes before the multiplication, so neither integer overflow nor
    // integer division can spoil the result: 30 samples give 1.5 s.
    return samples * static_cast<double>(kSamplePeriodMs) / 1000.0;
}

UINT CBaseParamsTree::MeasurementTimeToSamples(double seconds)
{
    // Rounded, not truncated: 4.7 s reached by steps of 0.1 s is 4.6999... and still 94 samples.
    const double samples = seconds * 1000.0 / kSamplePeriodMs;
    // Zero and negative times end as 0 samples, because a negative number has no defined
    // conversion to UINT.
    return samples <= 0.0 ? 0u : static_cast<UINT>(std::lround(samples));
}

// Builds all items anew on each call instead of reloading existing ones. The order matters: old
// items are given up, the NC item is made again, then come the header, the common values below it
// and last the plane tree, which hangs its own items under the same header.
void CBaseParamsTree::SetConfig(PreBalDB::CPreBalBaseTableEntry& config, int mode,
                                const Base::CStringArray& screwTableNames)
{
    if (m_pHeader != nullptr) {
        // The plane tree gives up its items while it still exists and before their common header
        // is queued for deletion.
        if (m_pPlaneTree)
            m_pPlaneTree->RemoveItems();
        // The message is posted, so the old header is deleted only when the message loop gets to
        // it, after the new items have been started. Clearing the pointers here keeps the other
        // methods from reaching items that are about to go.
        m_Tree.PostMessage(WM_PROPTREE_DELETEITEM, reinterpret_cast<WPARAM>(m_pHeader), 0);
        m_pHeader = nullptr;
        m_pCalibrationDate = m_pCalibrationTime = m_pCalibratedRPM = nullptr;
        m_pRPMTolerance = m_pTargetUnbalance = nullptr;
        m_pMeasurementTime = nullptr;
        m_pPlaneTree.reset();
    }
    // The NC's target unbalance (the table's column of the link; the lookup holds the table
    // under the link's name).
    m_NCTargetUnbalance.Create("trimpageInterfaceFromNcTargetUnbalance", "trimpageInterfaceFromNCTargetUnbalance",
                               "CBaseParamsTree::CPreBalInterfaceFromNCTargetUnbalance", this);

    CString headerText;
    if (mode == 0 || mode == 1)
        headerText.Format("%s", static_cast<LPCTSTR>(GetText("PREBALANCING_HEADER")));
    else if (mode == 2)
        headerText = GetText("PREBALANCING_HEADER_2LEVEL", "2LEVEL_PRE_BAL");
    else
        PB_CHECK_FALSE("impossible");
    m_pHeader = m_Tree.InsertItem(new CPropTreeItem());
    m_pHeader->SetLabelText(headerText);
    m_pHeader->SetHelpText("PB_013");
    m_pHeader->Expand(TRUE);

    // The flag is kept apart from the configuration so that edits can lower it before a save. The
    // three calibration items exist only for a calibrated configuration; otherwise their pointers
    // stay null.
    m_Calibrated = config.IsCalibrated();
    if (m_Calibrated) {
        const auto addText = [this](const char* label, const char* help, const CString& value) {
            auto* item = new CPropTreeItemStatic();
            item->SetLabelText(label);
            item->SetHelpText(help);
            item->SetReadOnly(TRUE);
            m_Tree.InsertItem(item, m_pHeader);
            item->SetItemValue(reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(value)));
            return item;
        };
        const CTime& stamp = config.GetCalibrationDateTime();
        CString rpm;
        rpm.Format("%d", static_cast<int>(config.GetCalibratedRPM()));
        m_pCalibrationDate = addText(GetText("PB_SET_CALIB_DATE"), "PB_001", stamp.Format("%d.%m.%Y"));
        m_pCalibrationTime = addText(GetText("PB_SET_CALIB_TIME"), "PB_002", stamp.Format("%H:%M:%S"));
        m_pCalibratedRPM = addText(GetText("PB_CALIBRATED_RPM_TEXT"), "PB_003", rpm);
    }

    // The stored tolerance passes through Percent both here and below, so a value outside the
    // range is shown at the nearest limit: 0 as 1 and 250 as 100.
    m_pRPMTolerance = new CPropTreeItemSpinEdit<unsigned short>(
        kMinPercent, kMaxPercent, Percent(config.GetRPMTolerance()), 1, GetText("RPM"), TRUE, FALSE, nullptr);
    CString tolerance;
    tolerance.Format("%s", static_cast<LPCTSTR>(GetText("PB_RPM_TOLERANCE_TEXT")));
    m_pRPMTolerance->SetLabelText(tolerance);
    m_pRPMTolerance->SetHelpText("PB_004");
    m_Tree.InsertItem(m_pRPMTolerance, m_pHeader);
    m_pRPMTolerance->SetItemValue(Percent(config.GetRPMTolerance()));

    // The NC's target unbalance replaces the stored one while the NC offers it; a failed read
    // keeps the stored value.
    m_pTargetUnbalance = new CPropTreeItemSpinEdit<unsigned short>(
        kMinPercent, kMaxPercent, Percent(config.GetTargetUnbalance()), 1, "µm/s", TRUE, FALSE, nullptr);
    m_pTargetUnbalance->SetLabelText(GetText("PB_UNBAL_TOLERANCE_TEXT"));
    m_pTargetUnbalance->SetHelpText("PB_005");
    m_Tree.InsertItem(m_pTargetUnbalance, m_pHeader);
    UINT targetUnbalance = config.GetTargetUnbalance();
    if (CPreBalInterfaceFromNcTargetUnbalance* nc = m_NCTargetUnbalance.Get()) {
        int value = 0;
        // A negative value is set to 0 before the cast: -5 cast directly would become a huge UINT,
        // which Percent would show as 100 instead of 1.
        if (nc->GetValueFromNC(value))
            targetUnbalance = value < 0 ? 0u : static_cast<UINT>(value);
        else
            PB_LOG(PB_LEVEL_ERROR, "Opc: SetItemValue failed!");
    }
    m_pTargetUnbalance->SetItemValue(Percent(targetUnbalance));

    const double seconds = SamplesToMeasurementTime(config.GetNumberOfSamples());
    m_pMeasurementTime = new CPropTreeItemSpinEdit<double>(
        kMinMeasurementTime, kMaxMeasurementTime, std::clamp(seconds, kMinMeasurementTime, kMaxMeasurementTime),
        kMeasurementTimeStep, "s", TRUE, FALSE, nullptr);
    m_pMeasurementTime->SetLabelText(GetText("MEASUREMENT_TIME"));
    m_pMeasurementTime->SetHelpText("PB_012");
    m_Tree.InsertItem(m_pMeasurementTime, m_pHeader);
    m_pMeasurementTime->SetItemValue(seconds);

    // The row that is present decides which plane tree is made; a mode that does not fit is only
    // logged. The service view is handed over before SetConfig because the screw settings decide
    // while building whether to make the reference weight item.
    if (PreBalDB::CSinglePlaneBalancingTableEntry* single = config.GetSinglePlane()) {
        if (mode != 0 && mode != 1)
            PB_LOG(PB_LEVEL_ERROR, "inconsistent configuration");
        auto tree = std::make_unique<CSinglePlaneBalancingTree>(&m_Tree);
        tree->SetServiceView(m_ServiceView);
        tree->SetConfig(*single, mode, m_pHeader, screwTableNames);
        // The member is set only after the plane tree has been filled, so a non-null pointer
        // stands for a finished tree.
        m_pPlaneTree = std::move(tree);
    } else if (PreBalDB::CTwoPlaneBalancingTableEntry* two = config.GetTwoPlane()) {
        if (mode != 2)
            PB_LOG(PB_LEVEL_ERROR, "inconsistent configuration");
        auto tree = std::make_unique<CTwoPlaneBalancingTree>(&m_Tree);
        tree->SetServiceView(m_ServiceView);
        tree->SetConfig(*two, mode, m_pHeader, screwTableNames);
        m_pPlaneTree = std::move(tree);
    } else {
        // Without either row m_pPlaneTree stays null, and GetConfig and UpdateChangedConfig then
        // report the configuration instead of using it.
        PB_CHECK_FALSE("Invalid configuration");
    }
}

// Writes the common values first and then passes on the plane tree's answer. When that answer is
// an item blocking the save, config has already taken the common values.
CPropTreeItem* CBaseParamsTree::GetConfig(PreBalDB::CPreBalBaseTableEntry& config)
{
    if (m_pRPMTolerance == nullptr || m_pTargetUnbalance == nullptr || !m_pPlaneTree) {
        PB_CHECK_FALSE("invalid configuration");
        return m_pHeader;
    }
    // This is the flag as SetConfig or the last UpdateChangedConfig left it; no comparison with
    // the edited values takes place here.
    config.SetIsCalibrated(m_Calibrated);
    config.SetRPMTolerance(m_pRPMTolerance->m_Value);
    config.SetTargetUnbalance(m_pTargetUnbalance->m_Value);
    if (m_pMeasurementTime != nullptr)
        config.SetNumberOfSamples(MeasurementTimeToSamples(m_pMeasurementTime->m_Value));
    // The method number selects the type for the static_cast, so 0 must stay reserved for
    // CSinglePlaneBalancingTree. A row that config does not have yet is created before it is
    // filled.
    if (m_pPlaneTree->GetBalancingMethod() == 0) {
        PreBalDB::CSinglePlaneBalancingTableEntry* row = config.GetSinglePlane();
        if (row == nullptr)
            row = &config.CreateSinglePlane();
        return static_cast<CSinglePlaneBalancingTree*>(m_pPlaneTree.get())->GetConfig(*row);
    }
    PreBalDB::CTwoPlaneBalancingTableEntry* row = config.GetTwoPlane();
    if (row == nullptr)
        row = &config.CreateTwoPlane();
    return static_cast<CTwoPlaneBalancingTree*>(m_pPlaneTree.get())->GetConfig(*row);
}

// The new value replaces whatever the item shows, including a number just typed in. It is taken
// over at any quality; the quality changes only the look.
void CBaseParamsTree::OnValueFromNCTargetUnbalanceChanged(int value, const FILETIME&, WORD quality)
{
    // A value can arrive while no item exists, for example before SetConfig has made the new one,
    // and is then dropped.
    if (m_pTargetUnbalance == nullptr)
        return;
    m_pTargetUnbalance->SetItemValue(Percent(value < 0 ? 0u : static_cast<UINT>(value)));
    ShowNCQuality(m_pTargetUnbalance, quality);
}

void CBaseParamsTree::OnValueFromNCTargetUnbalanceFailure()
{
    // The item keeps its last value and look.
    PB_LOG(PB_LEVEL_ERROR, "OPC Item read failed!");
}

// Lets the plane tree compare its items with config, then reads the calibrated state back from
// config. The code here only clears m_Calibrated; loading a calibrated configuration through
// SetConfig sets it again.
int CBaseParamsTree::UpdateChangedConfig(PreBalDB::CPreBalBaseTableEntry& config)
{
    if (!m_pPlaneTree) {
        PB_CHECK_FALSE("impossible");
        return 0;
    }
    m_pPlaneTree->UpdateChangedConfig(config, m_Calibrated);
    if (!config.IsCalibrated())
        m_Calibrated = 0;
    return m_Calibrated;
}

}  // namespace Trimguide
