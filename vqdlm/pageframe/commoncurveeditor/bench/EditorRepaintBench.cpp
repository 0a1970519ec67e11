// Repaint of the envelope editor page at 1920 x 1080 on the offscreen platform: the large graph
// redraws its plot (the band of a 2000-sample envelope) and the page, the graph and the five
// previews (each a 2000-sample envelope, drawn column by column) are painted. The reference draws
// the same polylines (the graph's upper and lower limit, and each preview's) with QPainter into a
// QImage of that size. Every benchmark reports its median itself (15 repetitions).
#include "../../../../vqlib/vqprt/commonae/tests/EnvelopeFixtures.h"

#include "platform/core/Messages.h"
#include "platform/testing/bench/BenchUi.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/UserApi.h"
#include "platform/ui/Wnd.h"
#include "vqdlm/pageframe/commoncurveeditor/CurveEditorResources.h"
#include "vqdlm/pageframe/commoncurveeditor/EnvelopeWnd.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPolygon>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 1920;   // pixels
constexpr int kHeight = 1080;  // pixels
constexpr DWORD kSamples = 2000;

class BenchHost : public CWnd {
public:
    std::unique_ptr<CEnvelopeWnd> page;

    bool Open()
    {
        CurveEditor::RegisterResources();
        page = std::make_unique<CEnvelopeWnd>(CommonAE::CommonAEEnums::AE);
        const LPCTSTR cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW));
        if (!CreateEx(0, cls, "Bench", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr))
            return false;
        if (!page->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, kWidth, kHeight), this, 1, nullptr))
            return false;
        for (int i = 0; i < CEnvelopeWnd::kPreviews; ++i)
            page->GetPreview(i).SetEnvelope(aetest::OspreyEnvelope(static_cast<BYTE>(i + 1), kSamples));
        page->EditedEnvelope() = page->GetPreview(0).GetEnvelope();
        page->InvalidateEnvelopeContainer();
        return page->GetPreview(0).GetEnvelope().GetNumberSamples() == kSamples;
    }
    void Close()
    {
        page.reset();
        DestroyWindow();
    }
};

BenchHost* g_host = nullptr;

using kvbench::Settle;

void BM_EditorRepaint(benchmark::State& state)
{
    Settle();
    for (auto _ : state) {
        g_host->page->GetGraph().DrawEnvelopeAndLimits();
        g_host->page->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
    state.SetLabel("graph + 5 previews, 2000 samples each, 1920x1080");
}
BENCHMARK(BM_EditorRepaint)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);

// The parts: the large graph's plot and paint alone, and the five previews' paint alone.
void BM_GraphPart(benchmark::State& state)
{
    Settle();
    for (auto _ : state) {
        g_host->page->GetGraph().DrawEnvelopeAndLimits();
        g_host->page->GetGraph().UpdateWindow();
    }
}
BENCHMARK(BM_GraphPart)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);

void BM_PreviewsPart(benchmark::State& state)
{
    Settle();
    for (auto _ : state) {
        for (int i = 0; i < CEnvelopeWnd::kPreviews; ++i)
            g_host->page->GetPreview(i).Redraw();
    }
}
BENCHMARK(BM_PreviewsPart)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);

// The same curves as polylines: the graph's upper and lower limit over its plot and each
// preview's upper and lower limit over its box, drawn with QPainter into a QImage.
void BM_QPainterPolylines(benchmark::State& state)
{
    const CommonAE::CCommonEnvelope envelope = aetest::OspreyEnvelope(1, kSamples);
    const CommonAE::SEnvelopeSample* pairs = nullptr;
    WORD count = 0;
    envelope.GetExpandedEnvelope(&pairs, &count);
    auto polylines = [&](const QRect& box) {
        QPolygon upper;
        QPolygon lower;
        for (WORD i = 0; i < count; ++i) {
            const int x = box.left() + static_cast<int>(static_cast<double>(i) * box.width() / count);
            upper << QPoint(x, box.bottom() - pairs[i].upper * box.height() / 201);
            lower << QPoint(x, box.bottom() - pairs[i].lower * box.height() / 201);
        }
        return std::pair{upper, lower};
    };
    std::vector<std::pair<QPolygon, QPolygon>> curves;
    curves.push_back(polylines(QRect(31, 39, kWidth - 85, kHeight - kHeight / 10 - 93)));
    const int y = kHeight - kHeight / 10 - 5;
    for (int i = 0; i < CEnvelopeWnd::kPreviews; ++i)
        curves.push_back(polylines(QRect(40 + i * (kWidth / 10), y, kWidth / 10 - 2, kHeight / 10 - 5)));
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(QColor(0xEC, 0xE9, 0xD8));
        QPainter p(&image);
        for (const auto& [upper, lower] : curves) {
            p.setPen(QPen(QColor(127, 127, 127), 0));
            p.drawPolyline(upper);
            p.drawPolyline(lower);
        }
    }
}
BENCHMARK(BM_QPainterPolylines)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    return kvbench::RunUiBenchmarksWith(argc, argv, g_host, true);
}
