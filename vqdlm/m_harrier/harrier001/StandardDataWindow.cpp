/*
 * Draws the live curves of one Harrier module and keeps their sample rates and limit lines in step
 * with it. The base window calls the overrides: graph set-up, data rates from the configuration,
 * the active set, then data blocks as they arrive. They share the base's graph and active set, and
 * curve number 0 means that the view does not show that signal.
 */
#include "vqdlm/m_harrier/harrier001/StandardDataWindow.h"

#include "vqlib/vqbas/PageMessages.h"

BEGIN_MESSAGE_MAP(CStandardDataWindow, CHarrierPageWindow)
ON_MESSAGE(WM_EXPORTDATA, OnExportData)
END_MESSAGE_MAP()

CStandardDataWindow::CStandardDataWindow() : CHarrierPageWindow("std") {}

CStandardDataWindow::~CStandardDataWindow() = default;

void CStandardDataWindow::SetUpGraph()
{
    m_graph.m_numberedLimitLabels = 1;
    m_graph.DrawScale();
    m_graph.SetInteractive(1);
    m_graph.EnableScrolling(1);
}

LRESULT CStandardDataWindow::OnExportData(WPARAM wParam, LPARAM lParam)
{
    // The file arrives as a pointer in lParam; without one nothing is written, yet the answer is
    // still 1.
    if (lParam != 0)
        m_graph.ExportCurves(reinterpret_cast<CFile*>(lParam), wParam);
    return 1;
}

void CStandardDataWindow::ApplyConfiguration(const Harrier::CAEConfiguration& c)
{
    using C = Harrier::CAEConfiguration;
    // Pairs each curve kind with the getter of its rate, so a new kind needs a row here.
    static constexpr CRateField kRates[] = {
        {eAECurve, &C::GetMaxAEDatarate},
        {eCrashCurve, &C::GetMaxCrashDatarate},
        {eVoltageCurve, &C::GetMaxVoltageDatarate},
        {eProfibus1Curve, &C::GetMaxProfibus1Datarate},
        {eProfibus2Curve, &C::GetMaxProfibus2Datarate},
        {eProfibus3Curve, &C::GetMaxProfibus3Datarate},
        {eProfibus4Curve, &C::GetMaxProfibus4Datarate},
    };
    ApplyDataRates(c, kRates);
}

void CStandardDataWindow::ApplyActiveSet(const Harrier::CSetParams* params)
{
    // Without parameters the number, name and time range stay as they are, but the limit lines are
    // still applied from m_activeSet.
    if (params != nullptr) {
        m_graph.SetSetNumber(m_activeSet.GetSet());
        m_graph.SetStatusText(params->GetSetName());
        if (ApplyTimeRange(*params))
            ResetCurves();
    }
    ApplyLimits(m_activeSet);
}

void CStandardDataWindow::LimitsOfSource(const Harrier::CSignalSource& source)
{
    for (const Harrier::CLimitLine& line : source.GetLimitLines()) {
        // A line with an unknown level is shown without setting its value; slot 2 at 90 percent
        // gets both.
        if (line.levelKnown)
            m_graph.SetLimit(line.slot, line.percent);
        m_graph.ShowItems(1, line.slot);
    }
}

void CStandardDataWindow::ApplyLimits(const Harrier::CSet& set)
{
    if (CurveOfKind(eAECurve) != 0 && set.GetAE() != nullptr)
        LimitsOfSource(*set.GetAE());
    if (CurveOfKind(eVoltageCurve) != 0 && set.GetVoltage() != nullptr)
        LimitsOfSource(*set.GetVoltage());
    // The crash limit is part of the AE channel's settings, so it needs the crash curve but not
    // the AE curve.
    if (CurveOfKind(eCrashCurve) != 0 && set.GetAE() != nullptr) {
        const BYTE crash = set.GetAE()->GetCrashLimit();
        if (crash <= 99)
            m_graph.SetLimit(11, crash);
        m_graph.ShowItems(1, 11);
    }
    const Base::CAKArray<Harrier::CProfibus>& channels = set.GetProfibusArray();
    for (INT_PTR i = 0; i < channels.GetSize(); ++i) {
        const Harrier::CProfibus& channel = channels[i];
        const int curve = ProfibusCurve(channel.GetID());
        if (curve == 0)
            continue;
        m_graph.SetAlarmState(curve, channel.GetSignalSource() == 8 ? 1 : 0);
        LimitsOfSource(channel);
    }
}

// --- Data blocks -----------------------------------------------------------------------------------

void CStandardDataWindow::OnDataBlock(const Harrier::CDataBlock* received)
{
    if (received == nullptr)
        return;
    static constexpr CBlockTypes kPlain{
        .ae = Harrier::eAE, .voltage = Harrier::eVoltage, .profibus = Harrier::eProfibus};
    const int curve = CurveOfBlock(*received, kPlain);
    if (curve == 0)
        return;
    // Each sample is one byte, hence the step of 1.
    ReadSamples(KeptBlock(*received, curve), 1, [&](const BYTE* sample) { m_graph.DrawCurves(curve, sample[0]); });
}
