// The envelope editor page: selecting a set, drawing the large graph, the edit modes, writes and
// the context-menu actions on the sets of the previews.
#include "vqdlm/pageframe/commoncurveeditor/EnvelopeWnd.h"

#include "vqdlm/pageframe/commoncurveeditor/CurveEditorLog.h"

#include "platform/core/MessageBox.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/UiServices.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqprt/commonae/CommonAEEnums.h"

#include <algorithm>
#include <cmath>

// Moves envelopes between three places: the previews, the container m_envelopeContainer that the
// user edits, and the module behind m_communication. Selecting a preview loads its envelope into
// the container and plots it in the large graph; edits change the container and reach the module
// through QuerySaveChanges. Actions on sets that are not selected work on a local envelope
// instead. Writes pass through SendEnvelope, and a preview takes over a written envelope only
// after the write succeeded. Unsaved edits have to be settled before m_selectedSet changes.
void CEnvelopeWnd::SelectPreview(int index)
{
    for (int i = 0; i < kPreviews; ++i) {
        const int set = m_firstShown + i + 1;
        if (i != index) {
            m_previews[i].SetSelected(0);
            continue;
        }
        // The container already holds this set; loading it again from the preview would overwrite
        // unsaved edits.
        if (set == m_envelopeContainer.GetSetNumber())
            continue;
        // Must come before the assignments below: it writes the container as it still is and finds
        // the preview to update through m_selectedSet, which must still name the old set.
        QuerySaveChanges(1);
        m_previews[i].SetSelected(1);
        m_selectedSet = set;
        m_graph.ClearData();
        m_envelopeContainer = m_previews[i].GetEnvelope();
        m_editWnd.SetEnvelope(&m_envelopeContainer);
        if (m_graph.SetSetNumber(set) && m_graph.GetSafeHwnd() != nullptr) {
            const CRect label(4, 0, 70, 17);
            m_graph.InvalidateRect(&label);
        }
        FillGraph(m_envelopeContainer, true);
    }
}

// Appends to the graph, so callers clear its data first. With newRange false the time range and
// the data rates stay as they are, which keeps the user's view steady during an edit.
void CEnvelopeWnd::FillGraph(const CommonAE::CCommonEnvelope& envelope, bool newRange)
{
    if (!envelope.HasImplementation()) {
        m_graph.DrawEnvelopeAndLimits();
        return;
    }
    const DWORD duration = envelope.GetEnvelopeDuration();
    // The duration counts hundredths of a second: 500 gives 5.0 s.
    const double seconds = duration / 100.0;
    if (newRange) {
        const int visible = envelope.GetMeasurementTime();
        // The total is at least the visible time: 5.0 s of envelope with a measurement time of 10
        // gives a total of 10.
        const unsigned total = static_cast<unsigned>(std::max<long>(std::lround(seconds), visible));
        m_graph.SetTimeRange(static_cast<unsigned>(std::max(visible, 0)), total);
    }
    const CommonAE::SEnvelopeSample* samples = nullptr;
    WORD count = 0;
    envelope.GetEnvelope(&samples, &count);
    const CommonAE::SEnvelopeSample* pairs = nullptr;
    WORD expanded = 0;
    envelope.GetExpandedEnvelope(&pairs, &expanded);
    // Drawing even without data makes a graph that was just cleared show up empty instead of
    // keeping the old curves.
    if (samples == nullptr || count == 0 || pairs == nullptr || expanded == 0 || duration == 0) {
        m_graph.DrawEnvelopeAndLimits();
        return;
    }
    const double stepEnvelope = count > 1 ? seconds / (count - 1) : 0.0;
    if (stepEnvelope == 0.0)
        CCE_CHECK_FAILED("dataRateEnvelope != 0.0", "floating point division by zero!");
    // n pairs span n - 1 steps: 501 pairs over 5.0 s are 0.01 s apart, which makes a rate of 100
    // values per second.
    const double step = expanded > 1 ? seconds / (expanded - 1) : 0.0;
    if (step == 0.0)
        CCE_CHECK_FAILED("dataRateExpandedEnvelope != 0.0", "floating point division by zero!");
    if (newRange && step != 0.0)
        m_graph.SetDataRates(3, 1, 1.0 / step, 2, 1.0 / step, 3, 1.0 / step);
    for (WORD i = 0; i < expanded; ++i) {
        m_graph.AddValue(1, 255, pairs[i].lower, pairs[i].upper);
        m_graph.AddValue(2, pairs[i].upper, pairs[i].lower, pairs[i].upper);
        m_graph.AddValue(3, pairs[i].lower, pairs[i].lower, pairs[i].upper);
    }
    const double rate = m_graph.GetRate(1);
    const DWORD points = envelope.GetNumberOfSynchronisationPoints();
    for (DWORD p = 0; p < points; ++p) {
        // Turns a time in hundredths of a second into an index of the plotted values: a point at
        // 250 lands on value 250 at a rate of 100, and on value 125 at a rate of 50.
        const int v = static_cast<int>(std::lround(envelope.GetSynchronisationPointAt(p) * rate / 100.0));
        CEnvelopeSegment marker(v);
        marker.m_end = v;
        m_graph.m_envelope.m_segments.push_back(marker);
    }
    m_graph.DrawEnvelopeAndLimits();
}

void CEnvelopeWnd::InvalidateEnvelopeContainer()
{
    // Read before the graph is cleared and given a new range, and put back once it is filled.
    const int position = m_graph.GetScrollBar().GetSafeHwnd() != nullptr ? m_graph.GetScrollBar().GetScrollPos() : 0;
    m_graph.ClearData();
    FillGraph(m_envelopeContainer, true);
    if (m_graph.GetScrollBar().GetSafeHwnd() != nullptr) {
        m_graph.GetScrollBar().SetScrollPos(position);
        // Moving the thumb from code sends no scroll message, so the graph is told the position
        // directly.
        m_graph.OnSetScrollPos(static_cast<WPARAM>(position), 0);
    }
    m_editWnd.SetEnvelope(&m_envelopeContainer);
}

// Unlike InvalidateEnvelopeContainer this keeps the time range and does not hand the envelope to
// the edit window again; it serves edits of the envelope already shown.
void CEnvelopeWnd::RedrawEnvelope()
{
    const int position = m_graph.GetScrollBar().GetSafeHwnd() != nullptr ? m_graph.GetScrollBar().GetScrollPos() : 0;
    m_graph.ClearData();
    FillGraph(m_envelopeContainer, false);
    if (m_graph.GetScrollBar().GetSafeHwnd() != nullptr) {
        m_graph.GetScrollBar().SetScrollPos(position);
        m_graph.OnSetScrollPos(static_cast<WPARAM>(position), 0);
    }
}

// The limit being edited is drawn white and the other one grey; in the other modes both share one
// colour, grey above 8 bits per pixel and blue (0xFF0000 as a COLORREF) otherwise. The two limit
// modes leave the graph's interactive setting as the previous mode left it.
void CEnvelopeWnd::SetEditMode(int mode)
{
    CDC* dc = GetSafeHwnd() != nullptr ? GetDC() : nullptr;
    const int depth = dc != nullptr ? dc->GetDeviceCaps(BITSPIXEL) : 32;
    if (dc != nullptr)
        ReleaseDC(dc);
    const COLORREF plain = depth > 8 ? 0x7F7F7F : 0xFF0000;
    COLORREF upper = plain;
    COLORREF lower = plain;
    switch (mode) {
    case CEditEnvelopeWnd::kUpperLimit:
        m_graph.m_toolMode = 4;
        upper = 0xFFFFFF;
        lower = 0x7F7F7F;
        break;
    case CEditEnvelopeWnd::kLowerLimit:
        m_graph.m_toolMode = 5;
        upper = 0x7F7F7F;
        lower = 0xFFFFFF;
        break;
    case CEditEnvelopeWnd::kZoom:
        m_graph.m_toolMode = 0;
        m_graph.SetInteractive(1);
        break;
    default:
        m_graph.m_toolMode = 0;
        m_graph.SetInteractive(0);
        break;
    }
    const COLORREF colors[3] = {0, upper, lower};
    m_graph.SetColors(3, colors);
    if (m_graph.GetSafeHwnd() != nullptr)
        m_graph.UpdateCursor();
    m_graph.DrawEnvelopeAndLimits();
}

// With ask 1 the user decides; with any other value the changes are written without a question.
// Nothing happens when neither changed flag is set.
void CEnvelopeWnd::QuerySaveChanges(int ask)
{
    if (!m_envelopeContainer.HasImplementation())
        return;
    if (!m_envelopeContainer.GetParamsChanged() && !m_envelopeContainer.GetEnvelopeChanged())
        return;
    if (ask == 1) {
        const int answer =
            ::MessageBox(GetSafeHwnd(), GetText("SAVE_QUERY"), "Korvel Cockpit", MB_ICONQUESTION | MB_YESNO);
        // No clears only the flags, so the question does not come again; the edited values stay in
        // the container until it is loaded anew.
        if (answer == IDNO) {
            m_envelopeContainer.ResetChangedFlags();
            return;
        }
        if (answer != IDYES)
            return;
    }
    // Null when the selected set has been paged out of the row; the write then goes ahead without
    // a preview to mark.
    CPreviewGraph* preview = PreviewOf(m_selectedSet);
    if (preview != nullptr) {
        preview->SetSaving(1);
        preview->Redraw();
    }
    const int written = SendEnvelope(m_envelopeContainer);
    if (preview != nullptr) {
        preview->SetSaving(0);
        preview->Redraw();
    }
    // After a failed write the flags stay set and the preview keeps its old envelope, so saving
    // can be tried again.
    if (written != 0) {
        m_envelopeContainer.ResetChangedFlags();
        if (preview != nullptr)
            preview->SetEnvelope(m_envelopeContainer);
    }
}

int CEnvelopeWnd::SendEnvelope(const CommonAE::CCommonEnvelope& envelope)
{
    if (m_writing) {
        // A write runs already (only the communication window's messages are handled meanwhile,
        // so this is a programming error): the second one is refused, not nested.
        CCE_CHECK_FAILED("!m_writing", "a write is in progress");
        return 0;
    }
    m_writing = true;
    int result = m_communication.SendEnvelope(envelope);
    // On all device types but one, a written envelope whose set is the active one is sent a second
    // time as set 0. The returned result tells of the first write only.
    if (result != 0 && m_deviceType != CommonAE::CommonAEEnums::Harrier && envelope.GetSetNumber() == m_activeSet) {
        CommonAE::CCommonEnvelope activeCopy = envelope;
        activeCopy.SetSetNumber(0, 0);
        m_communication.SendEnvelope(activeCopy);
    }
    m_writing = false;
    return result != 0 ? 1 : 0;
}

void CEnvelopeWnd::OnContextSave(BYTE set)
{
    if (set != m_envelopeContainer.GetSetNumber()) {
        CCE_CHECK_FAILED("Set == m_envelopeContainer.GetSet()", "only possible in selected set");
        return;
    }
    QuerySaveChanges(0);
}

void CEnvelopeWnd::OnContextUndo(BYTE set)
{
    if (set != m_envelopeContainer.GetSetNumber()) {
        CCE_CHECK_FAILED("Set == m_envelopeContainer.GetSet()", "only possible in selected set");
        return;
    }
    // The preview gets the container's envelope only after a successful save, so taking its
    // envelope back drops the edits made since.
    if (CPreviewGraph* preview = PreviewOf(set); preview != nullptr)
        m_envelopeContainer = preview->GetEnvelope();
    InvalidateEnvelopeContainer();
}

// The selected set is switched in the container, so its other unsaved edits are written along with
// it. Any other set is switched in a local envelope, and its preview changes only if the write
// succeeds.
void CEnvelopeWnd::ToggleActive(BYTE set)
{
    if (set == m_selectedSet) {
        if (m_envelopeContainer.HasImplementation())
            m_envelopeContainer.Disable(m_envelopeContainer.IsDisabled() ? 0 : 1);
        QuerySaveChanges(0);
        return;
    }
    CPreviewGraph* preview = PreviewOf(set);
    if (preview == nullptr)
        return;
    CommonAE::CCommonEnvelope copy = preview->GetEnvelope();
    if (!copy.HasImplementation())
        return;
    preview->SetSaving(1);
    preview->Redraw();
    copy.Disable(copy.IsDisabled() ? 0 : 1);
    if (SendEnvelope(copy) != 0) {
        copy.ResetChangedFlags();
        preview->ClearLoading();
        preview->SetEnvelope(copy);
    }
    preview->SetSaving(0);
    preview->Redraw();
}

// Writes `copy` as `set`, whatever set it came from, and shows it in the preview on success.
// Returns 0 when the set is not in the row, the envelope has no implementation or the write fails.
int CEnvelopeWnd::WritePreviewCopy(int set, CommonAE::CCommonEnvelope& copy)
{
    CPreviewGraph* preview = PreviewOf(set);
    if (preview == nullptr || !copy.HasImplementation())
        return 0;
    preview->SetSaving(1);
    preview->Redraw();
    copy.SetSetNumber(static_cast<BYTE>(set), 1);
    // Cleared before the write because this same envelope then goes into the preview and perhaps
    // the container, where a set flag would ask for another save.
    copy.ResetChangedFlags();
    const int written = SendEnvelope(copy);
    if (written != 0) {
        preview->ClearLoading();
        preview->SetEnvelope(copy);
        // The large graph must follow its set; unsaved edits in the container are replaced without
        // a question.
        if (set == m_selectedSet) {
            m_envelopeContainer = copy;
            InvalidateEnvelopeContainer();
        }
    }
    preview->SetSaving(0);
    preview->Redraw();
    return written;
}

void CEnvelopeWnd::PasteToSet(BYTE set)
{
    CPreviewGraph* preview = PreviewOf(set);
    if (preview == nullptr)
        return;
    CommonAE::CCommonEnvelope copy = preview->GetEnvelope();
    // Nothing read: the preview's own envelope is written back.
    preview->GetClipboard(copy);
    WritePreviewCopy(set, copy);
}

// Writes the preview's own envelope to its set once more; edits in the container that were not
// saved are not part of it.
int CEnvelopeWnd::WriteEnvelopeToSet(BYTE set)
{
    CPreviewGraph* preview = PreviewOf(set);
    if (preview == nullptr)
        return 0;
    CommonAE::CCommonEnvelope copy = preview->GetEnvelope();
    return WritePreviewCopy(set, copy);
}
