/*
 * Follows the active set of one Harrier module and draws its extended samples, inside the envelope
 * band on curve 1 once an envelope has been taken. ApplyActiveSet looks for a shown channel with
 * envelope supervision and stores its limits; the resulting flag gates both the data blocks and
 * the two graph messages. A correction runs in steps: the graph's message becomes a request, the
 * confirmed module state leads to a query for the envelope, and the answer is expanded with the
 * stored limits and drawn. Drawing that answer needs the AE to be stopped still, since it replaces
 * what the graph holds.
 */
#include "vqdlm/m_harrier/harrier002/ExtendedDataWindow.h"

#include "vqdll/journal/LogMacros.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqprt/harrier/ChangeEnvelopeRange.h"
#include "vqlib/vqprt/harrier/EnvelopeData.h"
#include "vqlib/vqprt/harrier/ModuleStateResponse.h"

#include <algorithm>

namespace {

// Bytes of an extended sample: value, lower limit, upper limit, state bits.
constexpr WORD kExtendedSampleSize = 4;

}  // namespace

BEGIN_MESSAGE_MAP(CExtendedDataWindow, CHarrierPageWindow)
ON_MESSAGE(WM_ENVELOPECORRECT, OnEnvelopeCorrect)
ON_MESSAGE(WM_ENVELOPEACCEPT, OnEnvelopeAccept)
END_MESSAGE_MAP()

CExtendedDataWindow::CExtendedDataWindow() : CHarrierPageWindow("ext") {}

CExtendedDataWindow::~CExtendedDataWindow() = default;

void CExtendedDataWindow::SetUpGraph()
{
    m_graph.SetInteractive(1);
    m_graph.EnableScrolling(1);
}

void CExtendedDataWindow::ApplyConfiguration(const Harrier::CAEConfiguration& c)
{
    using C = Harrier::CAEConfiguration;
    // The crash curve has no extended rate of its own: it goes with the AE's.
    static constexpr CRateField kRates[] = {
        {eAECurve, &C::GetMaxAEDatarateEx},
        {eCrashCurve, &C::GetMaxAEDatarateEx},
        {eVoltageCurve, &C::GetMaxVoltageDatarateEx},
        {eProfibus1Curve, &C::GetMaxProfibus1DatarateEx},
        {eProfibus2Curve, &C::GetMaxProfibus2DatarateEx},
        {eProfibus3Curve, &C::GetMaxProfibus3DatarateEx},
        {eProfibus4Curve, &C::GetMaxProfibus4DatarateEx},
    };
    // Each row pairs a curve kind with the getter for its extended rate, so a new kind of curve
    // needs a row here to get one.
    ApplyDataRates(c, kRates);
}

// --- Active set and its envelope -------------------------------------------------------------------

const Harrier::CSignalSource* CExtendedDataWindow::FindEnvelopeSource()
{
    const Harrier::CSignalSource* found = nullptr;
    if (CurveOfKind(eAECurve) != 0 && m_activeSet.GetAE() != nullptr &&
        m_activeSet.GetAE()->GetExtendedSupervisionType() == Harrier::CSignalSource::eEnvelopeSupervision)
        found = m_activeSet.GetAE();
    // Voltage takes precedence: a shown voltage channel with envelope supervision ends the search
    // at once. Otherwise a later Profibus match replaces the AE, and among several Profibus
    // channels the last in the array wins.
    if (CurveOfKind(eVoltageCurve) != 0 && m_activeSet.GetVoltage() != nullptr &&
        m_activeSet.GetVoltage()->GetExtendedSupervisionType() == Harrier::CSignalSource::eEnvelopeSupervision)
        return m_activeSet.GetVoltage();
    const Base::CAKArray<Harrier::CProfibus>& channels = m_activeSet.GetProfibusArray();
    for (INT_PTR i = 0; i < channels.GetSize(); ++i) {
        const Harrier::CProfibus& channel = channels[i];
        if (channel.GetID() > 3) {
            LOG_ASSERT(Log(), channel.GetID() <= 3, "impossible");
            continue;
        }
        const int curve = ProfibusCurve(channel.GetID());
        if (curve == 0)
            continue;
        // Set before the supervision test, so a shown Profibus channel reached here gets its alarm
        // state whether or not it has an envelope.
        m_graph.SetAlarmState(curve, channel.GetSignalSource() == 8 ? 1 : 0);
        if (channel.GetExtendedSupervisionType() == Harrier::CSignalSource::eEnvelopeSupervision)
            found = &channel;
    }
    return found;
}

void CExtendedDataWindow::TakeEnvelope(const Harrier::CEnvelope& envelope)
{
    m_envelopeID = envelope.GetID();
    m_graph.m_envelope.m_active = 1;
    // A set that leaves segment synchronisation out counts as 0, the plain display mode.
    m_graph.m_envelope.m_displayMode = envelope.GetSegmentSynchronisation().value_or(0) != 0 ? 1 : 0;
    // The limits and the offset are kept because the envelope answer arrives later, and
    // OnQueryEnvelopeData needs them to expand it.
    m_envelopeUpper = envelope.GetUpperLimit();
    m_envelopeLower = envelope.GetLowerLimit();
    m_envelopeOffset = envelope.GetHorizontalOffset();
    m_extendedSupervision = 1;
}

void CExtendedDataWindow::ApplyActiveSet(const Harrier::CSetParams* params)
{
    if (params == nullptr)
        return;
    // Compared before the next line overwrites the graph's number; afterwards the two would always
    // match.
    const bool numberChanged = m_graph.GetSetNumber() != m_activeSet.GetSet();
    m_graph.SetSetNumber(m_activeSet.GetSet());
    m_graph.SetStatusText(params->GetSetName());
    // ApplyTimeRange stands first in the condition so that it runs even when the set number has
    // changed; swapped, the short circuit would skip it.
    if (ApplyTimeRange(*params) || numberChanged)
        ResetCurves();
    const Harrier::CSignalSource* source = FindEnvelopeSource();
    if (source == nullptr) {
        m_extendedSupervision = 0;
        return;
    }
    const Harrier::CEnvelope* envelope = source->GetEnvelope();
    if (envelope == nullptr) {
        LOG_ASSERT(Log(), envelope != nullptr, "impossible");
        return;
    }
    TakeEnvelope(*envelope);
}

// --- Module state and the envelope correction ------------------------------------------------------

void CExtendedDataWindow::OnAEStopped()
{
    m_graph.SetStatusText(CString());
    CHarrierPageWindow::OnAEStopped();
}

void CExtendedDataWindow::OnAEStarted()
{
    CHarrierPageWindow::OnAEStarted();
    m_graph.SetStatusText(m_extendedSupervision != 0 ? CString() : GetText("NO_EXTENDED_SUPERVISION"));
}

void CExtendedDataWindow::OnModuleStateConfirmed()
{
    // This is the read-back after a correction: the envelope is queried for the set the graph
    // shows, and without an active envelope there is nothing to read.
    if (m_graph.m_envelope.m_active == 0)
        return;
    if (QueryEnvelopeData(static_cast<BYTE>(m_graph.GetSetNumber())) == 0)
        LOG_ASSERT(Log(), false, "QueryEnvelopeData failed!");
}

void CExtendedDataWindow::CorrectEnvelope(DWORD start, LONG end)
{
    Harrier::CChangeEnvelopeRange request("ext");
    // The request carries the stopped state just when the AE has been seen stopped; otherwise the
    // mismatch is logged.
    if (m_aeStoppedSeen == 1)
        request.SetModuleState(Harrier::CModuleStateRequest::eAEStopped);
    else
        LOG_ASSERT(Log(), m_aeStoppedSeen == 1, "not stopped!");
    request.SetID(0);
    request.SetStartTime(start);
    request.SetEndTime(static_cast<int>(end));
    m_graph.SetStatusText(GetText("CREATING_ENVELOPE"));
    SetModuleStateAndCorrectEnvelope(request);
}

LRESULT CExtendedDataWindow::OnEnvelopeCorrect(WPARAM wParam, LPARAM lParam)
{
    if (m_extendedSupervision == 0)
        return 1;
    // The shift of the graph's time axis: the first kept sample of the curves, in 1/100 s.
    unsigned shift = 0;
    for (int curve = 1; curve <= m_graph.GetCurveCount(); ++curve) {
        // An empty curve has no sample 0 to read; of the others, the largest shift counts.
        if (m_graph.GetSampleCount(curve) == 0)
            continue;
        const double p = m_graph.GetSample(curve, 0).x;
        shift = std::max(shift, static_cast<unsigned>(static_cast<int>((p * m_graph.GetRate(curve) + 0.5) / 10)));
    }
    const int k = static_cast<int>(shift / 10.0 + 0.5);
    const int a = static_cast<int>(wParam);
    const int b = static_cast<int>(lParam);
    // The ends may come in either order, and the factor 10 turns hundredths of a second into
    // milliseconds. With no shift, 350 and 120 give a start of 1200 and an end of 3500.
    CorrectEnvelope(static_cast<DWORD>((std::min(a, b) + k) * 10), static_cast<LONG>((std::max(a, b) + k) * 10));
    return 1;
}

LRESULT CExtendedDataWindow::OnEnvelopeAccept(WPARAM wParam, LPARAM lParam)
{
    // These values are already in milliseconds, so they pass on unscaled, including an end of -1.
    if (m_extendedSupervision != 0)
        CorrectEnvelope(static_cast<DWORD>(wParam), static_cast<LONG>(lParam));
    return 1;
}

void CExtendedDataWindow::OnQueryEnvelopeData(int reason, int moduleFailureCode, const Harrier::CEnvelopeData* data)
{
    Harrier::CHarrier::OnQueryEnvelopeData(reason, moduleFailureCode, data);
    if (reason != eSuccess || moduleFailureCode != 0 || data == nullptr) {
        LOG_ASSERT(Log(), false, "OnQueryEnvelopeData failed!");
        return;
    }
    m_graph.SetStatusText(CString());
    // An answer that arrives once the AE is no longer stopped is dropped here, before the Reset
    // below can clear the running curves.
    if (m_aeStoppedSeen != 1)
        return;
    // The copy must outlive the loop below, as pairs may point into it.
    Harrier::CEnvelopeData expanded = *data;
    const Harrier::SEnvelopeSample* pairs = nullptr;
    WORD c = 0;
    expanded.GetExpandedEnvelope(&pairs, &c, m_envelopeOffset, m_envelopeLower, m_envelopeUpper);
    m_graph.Reset();
    const double r = m_graph.GetCurveCount() > 0 ? m_graph.GetRate(1) : 0.0001;
    const double d = data->GetEnvelopeDuration();
    // The duration is in hundredths of a second: 250 at 1000 samples a second gives 2500 points.
    // Without a curve, the tiny fallback rate rounds this to 0 points.
    const int n = static_cast<int>(d / 100 * r + 0.5);
    if (pairs != nullptr && c > 0) {
        for (int i = 0; i < n; ++i) {
            // Spreads the c pairs over the n points, switching halfway between pairs. With 2500
            // points and ten pairs, a pair spans 250 points: points 0 to 374 take pair 0, 375 to
            // 624 take pair 1. The clamps keep the index within 0 to c - 1.
            const int k = std::min(static_cast<int>(i / (d / 100 * r / c) - 0.5), c - 1);
            const Harrier::SEnvelopeSample& pair = pairs[std::max(k, 0)];
            m_graph.AddEnvelope(pair.lower, pair.upper);
        }
    }
    m_graph.DrawEnvelopeAndLimits();
}

// --- Data blocks -----------------------------------------------------------------------------------

void CExtendedDataWindow::OnDataBlock(const Harrier::CDataBlock* received)
{
    if (received == nullptr || m_extendedSupervision == 0)
        return;
    static constexpr CBlockTypes kExtended{
        .ae = Harrier::eAEextended, .voltage = Harrier::eVoltageExtended, .profibus = Harrier::eProfibusExtended};
    const int curve = CurveOfBlock(*received, kExtended);
    if (curve == 0)
        return;
    Harrier::CDataBlock& block = KeptBlock(*received, curve);
    m_lastBlockID = block.GetID();
    // Crash samples are plain bytes, the others carry their envelope and state bits.
    const bool extended = block.GetType() != Harrier::eCrash;
    // Curve 1 of an envelope graph draws the band; other curves draw only the value.
    const bool band = curve == 1 && m_graph.m_envelope.m_active != 0;
    // The size sets the step through the block: 203 bytes of extended data hold 50 samples, and
    // the 3 bytes left over are not read. A crash sample has one byte, so the lambda must not
    // touch sample[1] to sample[3] for it and passes zeros for the band instead.
    ReadSamples(block, extended ? kExtendedSampleSize : WORD{1}, [&](const BYTE* sample) {
        if (!band)
            m_graph.DrawCurves(curve, sample[0]);
        else if (extended)
            m_graph.DrawEnvelopeSample(sample[0], sample[1], sample[2], sample[3]);
        else
            m_graph.DrawEnvelopeSample(sample[0], 0, 0, 0);
    });
}
