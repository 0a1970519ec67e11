// Printing of the time graph on a printer device context, and the text export of its samples.
#include "vqlib/vqgui/timegraph/AEGraph.h"
#include "vqlib/vqgui/timegraph/internal/AEGraphShared.h"

#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqgui/timegraph/SegmentGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using aegraph::Trunc;

// CR and LF are appended here and written together with the text in one call, so callers pass
// lines without an ending.
void WriteLine(CFile* file, const std::string& line)
{
    const std::string text = line + "\r\n";
    file->Write(text.data(), static_cast<UINT>(text.size()));
}

void AddField(std::string& line, const std::string& field)
{
    if (!line.empty())
        line += ";";
    line += field;
}

}  // namespace

// Code 0 means no fixed rate: ExportTitles then names each curve's own rate and ExportSamples
// writes every sample. Codes 2 to 11 index the table, so code 5 gives 10 per second. Any other
// code, 1 included, gives 0.5.
double CAEGraph::DataRateOfCode(int code)
{
    static const double kRates[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};
    if (code == 0)
        return 0;
    if (code >= 2 && code <= 11)
        return kRates[code - 2];
    return 0.5;
}

void CAEGraph::Print(CDC* dc)
{
    // The width check keeps the divisor m_cx - 65 of G positive.
    if (dc == nullptr || dc->GetSafeHdc() == nullptr || m_cx <= 65)
        return;
    const int R = dc->GetDeviceCaps(HORZRES);
    const int V = dc->GetDeviceCaps(VERTRES);
    const int colors = dc->GetDeviceCaps(NUMCOLORS);
    const int dpi = dc->GetDeviceCaps(LOGPIXELSY);
    const int x0 = R / 20;
    const double E = R - R / 10 - 65;
    // A portrait page uses only half its height. For R = 4800 and V = 6800, C is 3400 - 480 - 43 =
    // 2877 and E is 4255; with valueMax 255, D is about 11.2 units per value.
    const double C = (R < V ? V / 2 : V) - R / 10 - 43;
    const double D = C / (m_valueMax + 1);
    const double G = E / (m_cx - 65);

    auto makeFont = [&](CFont& font, int points, int weight) {
        LOGFONT log{};
        // A negative height asks for the character height without internal leading, which is how
        // point sizes are meant. 8 points at 600 dpi give -67.
        log.lfHeight = -MulDiv(points, dpi, 72);
        log.lfWeight = weight;
        std::snprintf(log.lfFaceName, sizeof(log.lfFaceName), "%s", "Arial");
        font.CreateFontIndirect(&log);
    };
    CFont big;
    CFont small;
    CFont bold;
    makeFont(big, 12, 400);
    makeFont(small, 8, 400);
    makeFont(bold, 8, 700);
    const int height8 = std::abs(MulDiv(8, dpi, 72));

    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(RGB(0, 0, 0));
    CFont* oldFont = dc->SelectObject(&big);
    dc->TextOut(x0, height8, GetText("Falcon"));
    // Five lines of the small font stay free above the plot for the heading, the zoom text and the
    // titles.
    const int I = 5 * height8;
    const double J = I + C;
    dc->SelectObject(&small);
    CString t0;
    t0.Format("T(0)=%.2fs", m_startTime);
    dc->TextOut(R / 40, Trunc(J + height8 / 2.0), t0);
    dc->TextOut(Trunc(E), Trunc(J + height8 / 2.0), TimeText());

    CPen limitPen(PS_SOLID, 2, RGB(0, 0, 255));
    CPen* oldPen = dc->SelectObject(&limitPen);
    for (const Limit& limit : m_limits) {
        if (!limit.displayed)
            continue;
        const int y = I + Trunc(C - limit.value * D);
        dc->MoveTo(x0, y);
        dc->LineTo(R - R / 10 + x0 - 44, y);
    }

    // Curves are drawn from the last to the first, so curve 1 ends up on top where they cross.
    for (int curve = m_curveCount; curve >= 1; --curve) {
        const Curve& c = m_curves[curve - 1];
        // The first sample is read without a further check below, and the rate goes into the
        // divisor f, so empty curves and rates of 0 or less must be left out here.
        if (c.samples.IsEmpty() || c.rate <= 0)
            continue;
        const COLORREF color = PrintColor(m_colors[curve - 1], colors);
        CPen pen(PS_SOLID, 2, color);
        dc->SelectObject(&pen);
        // Samples per device unit across the plot. A rate of 100, zoom 1 and a window of 10 put
        // 1000 samples on E = 4255 units, so f is about 0.235 and index 500 lands near the middle.
        // The scroll offset is in screen pixels and G converts it.
        const double f = c.rate * m_zoom * m_windowLength / E;
        auto xOf = [&](int index) { return x0 + index / f - 1 - m_scrollOffset * G; };
        auto yOf = [&](int value) { return I + Trunc(C - value * D); };
        dc->MoveTo(Trunc(xOf(c.samples[0].x)), yOf(c.samples[0].y));
        size_t last = 0;
        for (size_t i = 1; i < c.samples.GetCount(); ++i) {
            const double x = xOf(c.samples[i].x);
            if (x > x0 + E)
                break;
            last = i;
            // Points left of the plot only move the pen. The first line therefore starts at the
            // last hidden point and enters the plot at the right slope; what it leaves in the
            // margin is cleared after the loop.
            if (x < x0 + 1)
                dc->MoveTo(Trunc(x), yOf(c.samples[i].y));
            else
                dc->LineTo(Trunc(x), yOf(c.samples[i].y));
        }
        const double lastX = xOf(c.samples[last].x);
        // A curve with a single sample draws no line, so this pixel is its only mark.
        if (lastX > x0)
            dc->SetPixel(Trunc(lastX), yOf(c.samples[last].y), color);
        // The curve's pen is destroyed at the end of each pass, so another pen has to be selected
        // first.
        dc->SelectObject(&limitPen);
    }
    // Clears the left margin of line parts that began before the axis. It has to come after the
    // curves and before the 100% label, which is written into the same margin.
    dc->FillSolidRect(0, Trunc(J - m_valueMax * D), x0, Trunc(C), RGB(255, 255, 255));

    dc->SelectObject(&bold);
    TEXTMETRIC metrics{};
    dc->GetTextMetrics(&metrics);
    int characters = 0;
    for (int curve = 1; curve <= m_curveCount; ++curve) {
        dc->SetTextColor(PrintColor(m_colors[curve - 1], colors));
        // Title positions are estimated from the average character width with three characters of
        // gap. After titles of 4 and 6 characters the third starts at 10 + 6 = 16 widths.
        dc->TextOut(x0 + (characters + 3 * (curve - 1)) * metrics.tmAveCharWidth, I - metrics.tmHeight,
                    m_curves[curve - 1].title);
        characters += m_curves[curve - 1].title.GetLength();
    }

    dc->SelectObject(&small);
    // The metrics still describe the bold font and must be read again for the small one.
    dc->GetTextMetrics(&metrics);
    dc->SetTextColor(RGB(0, 0, 0));
    CString zoom;
    zoom.Format("(%s:%3.1f%%)", GetText("ZOOM_FACTOR").GetString(), 100 / m_zoom);
    dc->TextOut((R - R / 10) / 2, I - metrics.tmHeight, zoom);
    CRect hundred(0, Trunc(I + C - metrics.tmHeight / 2.0 - m_valueMax * D), x0 - metrics.tmAveCharWidth,
                  Trunc(I + C + metrics.tmHeight / 2.0 + 1 - m_valueMax * D));
    dc->DrawText("100%", -1, &hundred, DT_RIGHT | DT_SINGLELINE);
    static const char* const kLabels[] = {"1", "2", "3", "4", "U", "C"};
    for (int i = 1; i <= kLimitCount; ++i) {
        if (!m_limits[i - 1].displayed)
            continue;
        // Each limit's label is moved 1.5 character widths further right than the one before, so
        // labels of limits with equal values stand side by side.
        const int x = R - R / 10 + x0 + Trunc(1.5 * metrics.tmAveCharWidth * (i - 1)) - 45;
        const int y = Trunc(C - m_limits[i - 1].value * D) + I - metrics.tmHeight / 2;
        if (m_numberedLimitLabels) {
            CString label;
            label.Format("%d", i);
            dc->TextOut(x, y, label);
        } else if (i <= 6) {
            dc->TextOut(x, y, kLabels[i - 1], 1);
        }
    }

    CPen axis(PS_SOLID, 5, RGB(0, 0, 0));
    dc->SelectObject(&axis);
    dc->MoveTo(x0, Trunc(J - m_valueMax * D));
    // The axis runs 5 units below the zero line, so its thick pen does not cover curve parts at
    // value 0.
    dc->LineTo(x0, Trunc(J) + 5);
    dc->LineTo(x0 + Trunc(E), Trunc(J) + 5);
    CPen grid(PS_DOT, 1, RGB(0, 0, 0));
    dc->SelectObject(&grid);
    for (int j = 1; j <= 10; ++j) {
        const int y = Trunc(J - j * m_valueMax / 10.0 * D);
        dc->MoveTo(x0, y);
        dc->LineTo(x0 + Trunc(E), y);
        const int x = x0 + Trunc(j * E / 10);
        dc->MoveTo(x, I + 29);
        dc->LineTo(x, Trunc(J));
    }
    dc->SelectObject(oldPen);
    dc->SelectObject(oldFont);
}

// The bits from 0x100 upwards select curves, and the low byte carries the rate code. Flags 0x503
// give curves 1 and 3 with code 3, if at least three curves exist. Bits for curves beyond
// m_curveCount are dropped, and the result is in ascending order.
std::vector<int> CAEGraph::ExportSelection(WPARAM flags) const
{
    std::vector<int> selected;
    for (int curve = 1; curve <= kMaxCurves; ++curve) {
        if ((flags & (0x100u << (curve - 1))) != 0 && curve <= m_curveCount)
            selected.push_back(curve);
    }
    return selected;
}

void CAEGraph::ExportTitles(CFile* file, const std::vector<int>& selected, int code) const
{
    std::string line;
    for (int curve : selected) {
        const Curve& c = m_curves[curve - 1];
        char rate[64];
        // With a code the header names the export rate; without one it names the curve's own rate,
        // divided by the time compression.
        std::snprintf(rate, sizeof(rate), ": %.1f(Mess/s)", code != 0 ? DataRateOfCode(code) : c.rate / m_compression);
        AddField(line, std::string(c.title.GetString()) + rate);
    }
    WriteLine(file, line);
}

void CAEGraph::ExportCurves(CFile* file, WPARAM flags)
{
    // Without a curve bit nothing is written, not even the title line.
    if (file == nullptr || (flags & 0xF00u) == 0)
        return;
    const int code = static_cast<int>(flags & 0xFFu);
    const std::vector<int> selected = ExportSelection(flags);
    ExportTitles(file, selected, code);
    ExportSamples(file, selected, code);
}

void CAEGraph::ExportData(CFile* file, WPARAM flags)
{
    if (file == nullptr || (flags & 0xF00u) == 0)
        return;
    const int code = static_cast<int>(flags & 0xFFu);
    const std::vector<int> selected = ExportSelection(flags);
    ExportTitles(file, selected, code);

    std::string line;
    const CString ae = GetText("AE_CHANNEL");
    const CString crash = GetText("CRASH_CHANNEL");
    const CString voltage = GetText("VOLTAGE_CHANNEL");
    // The curve's kind is recognised by comparing its title with the lexicon texts, so titles must
    // come from the same lexicon entries. Any other title gets no settings. The line is written
    // even when empty, so the samples start on the third line in every case.
    for (int curve : selected) {
        const CString& title = m_curves[curve - 1].title;
        std::vector<int> entries;
        if (title == ae)
            entries = {10, 11, 2, 9, 8};
        else if (title == crash)
            entries = {19, 20};
        else if (title == voltage)
            entries = {16, 17, 3};
        std::string field;
        for (size_t i = 0; i < entries.size(); ++i) {
            CString text;
            m_quickMenu.GetEntryText(entries[i], text);
            if (i > 0)
                field += " / ";
            field += text.GetString();
        }
        if (!line.empty())
            line += ";";
        line += field;
    }
    WriteLine(file, line);

    ExportSamples(file, selected, code);
}

// Code 0 writes sample n of each curve on row n. Any other code replays the curves in steps of one
// millisecond and writes the current samples once per period, which brings curves of different
// rates onto a common time base.
void CAEGraph::ExportSamples(CFile* file, const std::vector<int>& selected, int code) const
{
    std::string line;
    if (code == 0) {
        for (size_t row = 0;; ++row) {
            line.clear();
            bool any = false;
            for (int curve : selected) {
                const CPointQueue& samples = m_curves[curve - 1].samples;
                if (row < samples.GetCount()) {
                    AddField(line, std::to_string(samples[row].y));
                    any = true;
                }
            }
            // The shortest curve does not end the export: rows continue, with fewer fields, until
            // no curve has a sample left.
            if (!any)
                break;
            WriteLine(file, line);
        }
        return;
    }
    // Code 0 has returned above, so the rate is never 0 here. 10 per second gives a period of 100
    // ms, and the lowest rate of 0.5 gives 2000 ms.
    const int period = Trunc(1000 / DataRateOfCode(code));
    std::vector<size_t> position(selected.size(), 0);
    std::vector<int> step(selected.size(), 1);
    for (size_t i = 0; i < selected.size(); ++i) {
        const Curve& c = m_curves[selected[i] - 1];
        const double rate = c.rate / m_compression;
        // Milliseconds per sample, at least 1. The minimum keeps the modulo below valid and makes
        // every curve advance, a curve without a rate too, so the loop over the milliseconds ends.
        step[i] = rate > 0 ? std::max(Trunc(1000 / rate), 1) : 1;
    }
    for (long long ms = 1;; ++ms) {
        bool remaining = false;
        line.clear();
        for (size_t i = 0; i < selected.size(); ++i) {
            const CPointQueue& samples = m_curves[selected[i] - 1].samples;
            if (position[i] < samples.GetCount())
                remaining = true;
        }
        if (!remaining)
            break;
        if (period > 0 && ms % period == 0) {
            for (size_t i = 0; i < selected.size(); ++i) {
                const CPointQueue& samples = m_curves[selected[i] - 1].samples;
                if (position[i] < samples.GetCount())
                    AddField(line, std::to_string(samples[position[i]].y));
            }
            if (!line.empty())
                WriteLine(file, line);
        }
        // Positions advance after the row is written. With a step of 10 and a period of 100, nine
        // advances come before the first row, which therefore holds the tenth sample.
        for (size_t i = 0; i < selected.size(); ++i) {
            if (ms % step[i] == 0)
                ++position[i];
        }
    }
}
