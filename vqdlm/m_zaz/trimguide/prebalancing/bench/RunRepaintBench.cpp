// The repaint of a two-plane run as the guide page does it at 1920 x 1080: the run's paint of
// everything (instruction band, both weight planes with rings, weights, labels and rotation
// arrows, status band) into a memory picture of the window's size; beside it the same picture
// drawn with QPainter into an image of that size (the same fills, rings, weights, lines, arrows
// and texts at the run's places, the run's texts and angles read from it before the clock).
// Reported: the median time of one repaint and its ratio to 16 ms (one frame at 60 Hz). The
// configuration is made in memory only (no database file is needed for it).
#include "platform/testing/bench/BenchUi.h"
#include "platform/ui/AfxGdi.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdll/plantdata/prebaldb/PreBalDatabase.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/InstructionView.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/PlaneBalancingMethod.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/PreBalKeyActions.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/TwoPlaneBalancing.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/WeightBalancingView.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/WeightPositionStore.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QString>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <vector>

namespace RunRepaintBench {

using namespace Trimguide;

namespace {

// Stands in for the guide page that a run needs. The repaint and notification calls do nothing, so
// requests the run makes add no drawing of their own. The store starts empty with its default
// settings.
class CBenchPage : public CPreBalMainWndInterface {
public:
    void SetMenu(int menu) override { m_Menu = menu; }
    void RepaintAll() override {}
    void RepaintMeasurement() override {}
    void PleaseQueryXYValuesNOW() override {}
    void SetPhase(int) override {}
    void trimpageNotification(const CtrimpageNotification&) override {}
    void WarningModeChanged(int) override {}
    CWeightPositionStore& GetWeightPositionStore() override { return m_Store; }
    int GetWeightIncrement() override { return 30; }
    int GetConfigurationNumber() override { return 1; }
    int GetMenu() const override { return m_Menu; }

    int m_Menu = 0;
    CWeightPositionStore m_Store;
};

// A two-plane run in memory, started and showing both planes with their weights, one of them
// active.
class TwoPlaneRun {
public:
    TwoPlaneRun() : m_config(m_db.ReadConfiguration("Wheel"))
    {
        m_config.SetCalibratedRPM(2000);
        m_config.SetRPMTolerance(50);
        m_config.SetTargetUnbalance(10);
        m_config.SetNumberOfSamples(4);
        auto& planes = m_config.CreateTwoPlane();
        planes.CreatePlane1WeightCompensationTableEntry();
        planes.CreatePlane2WeightCompensationTableEntry();
        m_run = std::make_unique<CTwoPlaneBalancing>(m_page, m_config, "Set 1");
        m_run->StartPreBalancing(2000, 0, 0);
        m_run->KeyPressed(PreBal::eExtras);
    }
    CTwoPlaneBalancing& Run() { return *m_run; }

private:
    // The order of these members matters: m_config refers to an entry of m_db, and the run is
    // built on m_page and m_config. Destruction goes in reverse, so the run goes first while what
    // it was given still exists.
    PreBalDB::CPreBalDatabase m_db{"Bench-1"};
    PreBalDB::CPreBalBaseTableEntry& m_config;
    CBenchPage m_page;
    std::unique_ptr<CTwoPlaneBalancing> m_run;
};

constexpr int kWidth = 1920;   // pixels
constexpr int kHeight = 1080;  // pixels

void ReportMedian(benchmark::State& state, std::vector<double>& samples)
{
    // Sorting changes the caller's vector. For an even count the upper middle value is taken: 60
    // samples give index 30, the 31st smallest. A median of 8 ms reports a ratio of 0.5.
    std::sort(samples.begin(), samples.end());
    const double median = samples.empty() ? 0 : samples[samples.size() / 2];
    state.counters["median_ms"] = median;
    state.counters["ratio_to_16ms"] = median / 16.0;
}

// Times the run's own painting into a memory bitmap. The fixture, the device contexts and the
// bitmap are made once before the loop, so a sample covers the background fill and Paint alone.
void BM_TwoPlaneRunRepaint1920x1080(benchmark::State& state)
{
    TwoPlaneRun fixture;
    CTwoPlaneBalancing& run = fixture.Run();
    const CRect area(0, 0, kWidth, kHeight);
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    CDC memory;
    memory.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, area.Width(), area.Height());
    CBitmap* old = memory.SelectObject(&bitmap);
    std::vector<double> samples;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        memory.FillSolidRect(&area, RGB(0xEC, 0xE9, 0xD8));
        run.Paint(&memory, area, 15);
        samples.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    // The bitmap is destroyed before the device context, as it was declared later, and a GDI
    // bitmap must not be deleted while selected; so the old one goes back first.
    memory.SelectObject(old);
    ReportMedian(state, samples);
}
// The fixed count gives the median 60 samples, and real time makes the framework's own figure
// wall-clock time like the samples.
BENCHMARK(BM_TwoPlaneRunRepaint1920x1080)->Unit(benchmark::kMillisecond)->Iterations(60)->UseRealTime();

// --- The same picture with QPainter -------------------------------------------------------------

QColor Qc(COLORREF c)
{
    // A COLORREF keeps red in its lowest byte, the reverse of Qt's packed colours, so the channels
    // are taken out one by one.
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// An Arial font of a GDI cell height (the layer's mapping: about four fifths of it in pixels).
QFont ArialOfCell(int height, bool bold)
{
    QFont font("Arial");
    // A cell height of 40 gives 32 pixels and 16 gives 13. The floor of 1 is there because Qt
    // rejects sizes of zero or less.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(height * 0.8))));
    font.setBold(bold);
    return font;
}

// What one plane shows, read from the run's method.
struct PlaneLook {
    int mode = CPlaneBalancingMethod::eEmpty;
    int angle1 = 0;
    int angle2 = 0;
    int scaling = 0;
    bool arrow = false;
    int rotation = 0;
    QString caption;
};

// What the run shows: its texts and planes.
struct RunLook {
    QString header;
    QString step;
    QString instruction;
    QString warning;  // empty: none
    QString calibrated;
    QString current;
    std::vector<PlaneLook> planes;
};

// Reads what the run shows; false when a plane shows measured values (not drawn here).
bool ReadRunLook(CTwoPlaneBalancing& run, RunLook& look)
{
    look.header = QString::fromUtf8(run.GetHeaderText().GetString());
    look.step = QString::fromUtf8(run.GetStepText().GetString());
    look.instruction = QString::fromUtf8(CInstructionView::ModeToLanguageString(run.m_InstructionMode).GetString());
    if (run.m_WarningMode != 0)
        look.warning = QString::fromUtf8(run.WarningModeToLanguageString(run.m_WarningMode).GetString());
    look.calibrated = QString::fromUtf8(run.GetCalibratedText().GetString());
    look.current = QString::fromUtf8(run.GetCurrentText().GetString());
    for (int i = 0; i < run.GetNumberOfPlanes(); ++i) {
        CPlaneBalancingMethod& method = run.GetMethod(i);
        // Scale direction and arrow are read from the weight view, so a method of another type
        // also ends the read. On false the look may be partly filled.
        auto* view = dynamic_cast<CWeightBalancingView*>(&method);
        if (view == nullptr || method.GetDisplayMode() == CPlaneBalancingMethod::eMeasurementValues)
            return false;
        PlaneLook plane;
        plane.mode = method.GetDisplayMode();
        method.GetWeightAngles(plane.angle1, plane.angle2);
        plane.scaling = view->m_ViewScalingDirection;
        plane.arrow = view->m_ShowRotationArrow;
        plane.rotation = view->m_ViewRotationDirection;
        CString caption;
        caption.Format("%s %d", GetText("PB_PLANE_TEXT").GetString(), i + 1);
        plane.caption = QString::fromUtf8(caption.GetString());
        look.planes.push_back(plane);
    }
    return true;
}

// A point at radius r and screen angle t (degrees; 0 points down, growing anticlockwise).
QPointF At(QPointF centre, double r, double t)
{
    // Screen y grows downwards, so adding the cosine puts 0 at the bottom, 90 at the right and 180
    // at the top. The offset is rounded, not the centre.
    const double radians = t * std::numbers::pi / 180.0;
    return {centre.x() + std::round(r * std::sin(radians)), centre.y() + std::round(r * std::cos(radians))};
}

// Draws one picture from a RunLook, from the window bands down to the single weight. It keeps
// references, so painter and look must outlive it. The helpers share one painter, so each sets the
// pen and font it needs. Colours, fonts and label texts are built with the object, hence inside
// the timed part.
class RunPicture {
public:
    RunPicture(QPainter& p, const RunLook& look) : m_p(p), m_look(look) {}

    void Draw()
    {
        const QRect area(0, 0, kWidth, kHeight);
        m_p.fillRect(area, m_background);
        const int h = area.height();
        const int e = h < 504 ? 17 : h / 28;
        Instruction(QRect(0, 0, kWidth, h / 6));
        // A QRect made from two points includes both, hence the - 1: rows 180 to 1041 here, with
        // the status band of 38 rows starting at 1042.
        const QRect middle(QPoint(0, h / 6), QPoint(kWidth - 1, h - e - 1));
        const int planes = static_cast<int>(m_look.planes.size());
        for (int i = 0; i < planes; ++i) {
            const int width = middle.width() / planes;
            const QRect part(middle.left() + i * width, middle.top(), width, middle.height());
            Plane(m_look.planes[static_cast<size_t>(i)], part);
        }
        Status(QRect(QPoint(0, h - e), QPoint(kWidth - 1, h - 1)));
    }

private:
    void FramedWhite(const QRect& r)
    {
        m_p.fillRect(r, Qt::white);
        m_p.setPen(QPen(m_frame, 0));
        m_p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        m_p.drawLine(r.right(), r.bottom(), r.right(), r.top());
    }

    void Instruction(const QRect& band)
    {
        const int third = band.height() / 3;
        const QRect header(band.left(), band.top(), band.width(), third);
        m_p.fillRect(header, m_background);
        // Width and height both limit the font: 1920 / 47 gives 40 against a height of 60, so the
        // cell height is 40. The instruction below gets 1904 / 38 = 50.
        m_p.setFont(ArialOfCell(std::min(header.width() / 47, header.height()), false));
        m_p.setPen(Qt::black);
        const QRect headerText = header.adjusted(10, 0, -10, 0);
        m_p.drawText(headerText, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_look.header);
        m_p.drawText(headerText, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, m_look.step);
        const QRect lower(band.left(), band.top() + third, band.width(), band.height() - third);
        FramedWhite(lower);
        const QRect text(lower.left() + 10, lower.top() + 5, lower.width() - 16, lower.height() - 16);
        m_p.setFont(ArialOfCell(std::min(text.width() / 38, text.height()), false));
        m_p.setPen(Qt::black);
        m_p.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_look.instruction);
        if (!m_look.warning.isEmpty()) {
            m_p.setFont(ArialOfCell(std::min(text.width() / 46, text.height()), false));
            m_p.setPen(QColor(206, 0, 0));
            m_p.drawText(text, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, m_look.warning);
        }
    }

    void Status(const QRect& band)
    {
        const int w = band.width();
        const QRect calibrated(band.left(), band.top(), w - w / 2 + 1, band.height());
        FramedWhite(calibrated);
        const int h = calibrated.height() - 1;
        m_p.setFont(ArialOfCell(std::min((calibrated.width() - 1) / 18, h - h / 5), false));
        m_p.setPen(Qt::black);
        m_p.drawText(QRect(calibrated.left() + 10, calibrated.top() + h / 10, calibrated.width() - 10, h),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_look.calibrated);
        const QRect current(band.left() + w / 2, band.top(), w - w / 2, band.height());
        FramedWhite(current);
        m_p.setFont(ArialOfCell(std::min((current.width() - 1) / 18, current.height() - 1), false));
        m_p.setPen(Qt::black);
        m_p.drawText(QRect(current.left(), current.top(), current.width() - 11, current.height()),
                     Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, m_look.current);
    }

    // The plane's square (side s, 10 pixels below the part's top, centred across it), its ring,
    // scale labels, weights, angle lines and rotation arrow; the hatching of an inactive plane
    // over the part; the caption above the square.
    void Plane(const PlaneLook& plane, const QRect& part)
    {
        if (plane.mode == CPlaneBalancingMethod::eEmpty)
            return;
        // For the left part of 960 x 862 the side is 842, the square starts at x 59 and y 190, the
        // radii are 315 and 420, and the ring is 105 wide.
        const int s = std::min(part.width(), part.height()) - 20;
        if (s < 1)
            return;
        const QPoint origin(part.left() + (part.width() - s) / 2, part.top() + 10);
        const QPointF c(origin.x() + (s + 1) / 2, origin.y() + s / 2);
        m_p.fillRect(QRect(origin, QSize(s, s)), m_background);
        const int inner = 3 * s / 8;
        const int outer = s / 2 - 1;
        // Two ellipses in one path leave the inner disc unfilled, since a path fills by the
        // odd-even rule by default.
        QPainterPath ring;
        ring.addEllipse(c, outer, outer);
        ring.addEllipse(c, inner, inner);
        m_p.fillPath(ring, m_ring);
        m_p.setPen(QPen(Qt::black, 2));
        m_p.setBrush(Qt::NoBrush);
        m_p.drawEllipse(c, inner, inner);
        m_p.drawEllipse(c, outer, outer);
        m_p.setFont(m_bold16);
        m_p.setPen(Qt::black);
        const bool cw = plane.scaling == 0;
        const auto centred = [&](double x, double y, const QString& text) {
            m_p.drawText(QRectF(x - 100, y, 200, 40), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text);
        };
        centred(c.x() + 2, c.y() - inner + 3, m_deg0);
        centred(c.x() + 2, c.y() + inner - 15, m_deg180);
        centred(c.x() - inner + 15, c.y() - 6, cw ? m_deg270 : m_deg90);
        centred(c.x() + inner - 15, c.y() - 6, cw ? m_deg90 : m_deg270);
        // Puts scale angle 0 at the top and reverses the sense for a clockwise scale: 90 becomes
        // 450, the same as 90 and thus right; anticlockwise it becomes 270, left. This matches the
        // side labels set above.
        const auto screenAngle = [&](int angle) { return (cw ? 360 - angle : angle) + 180.0; };
        // Equal angles, as UA2Angles gives beyond the capacity, would draw one weight over the
        // other. They are shown 10 degrees to either side instead, touching at the true angle,
        // with a single line between them.
        if (plane.angle1 == plane.angle2) {
            Weight(c, s, screenAngle(plane.angle1 + 10), plane.angle1);
            Weight(c, s, screenAngle(plane.angle1 - 10), plane.angle1);
            AngleLine(c, s, screenAngle(plane.angle1));
        } else {
            for (int angle : {plane.angle1, plane.angle2}) {
                // The label is brought into 0 to 359: -30 reads 330 and 360 reads 0. Adding 360
                // before the second remainder is needed because % keeps the sign in C++.
                Weight(c, s, screenAngle(angle), ((angle % 360) + 360) % 360);
                AngleLine(c, s, screenAngle(angle));
            }
        }
        if (plane.arrow)
            Arrow(c, plane.rotation);
        // The hatching comes after ring, weights and arrow so that it dims them, and before the
        // caption so that the caption stays unhatched.
        if (plane.mode == CPlaneBalancingMethod::eInactive)
            Hatch(part);
        const int captionHeight = s / 24;
        if (captionHeight >= 1) {
            m_p.setFont(ArialOfCell(captionHeight, false));
            m_p.setPen(Qt::black);
            // Moves the part 59 right and 10 up, so that the text, aligned to the bottom left,
            // starts at the square's left edge and ends on its last row, 1031.
            const QRect text = part.translated((part.width() - s) / 2, -std::abs(part.height() - s - 10));
            m_p.drawText(text, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, plane.caption);
        }
    }

    // A weight: the ring segment 20 degrees wide around screen angle t, its two edges and its
    // label in the ring.
    void Weight(QPointF c, int s, double t, int label)
    {
        const int inner = 3 * s / 8;
        const int outer = s / 2 - 1;
        const int ringWidth = outer - inner;
        QPainterPath segment;
        // Qt counts arc angles anticlockwise from the right, so screen angle t is t - 90 there and
        // the segment runs from t - 100 to t - 80. The inner arc runs backwards, so arcTo joins
        // the ends by the straight sides and the outline does not cross itself.
        segment.arcMoveTo(QRectF(c.x() - outer, c.y() - outer, 2 * outer, 2 * outer), t - 100);
        segment.arcTo(QRectF(c.x() - outer, c.y() - outer, 2 * outer, 2 * outer), t - 100, 20);
        segment.arcTo(QRectF(c.x() - inner, c.y() - inner, 2 * inner, 2 * inner), t - 80, -20);
        segment.closeSubpath();
        m_p.fillPath(segment, m_ink);
        m_p.setPen(QPen(Qt::black, 0));
        for (double side : {t - 10, t + 10})
            m_p.drawLine(At(c, inner, side), At(c, outer, side));
        if (ringWidth <= 0)
            return;
        const int quarter = ringWidth / 4;
        // Multiplied before the division, as 96 / 72 alone is 1 in integers: a ring of 105 gives a
        // quarter of 26 and a cell height of 34. The text box is as low as the quarter, so
        // TextDontClip keeps the glyphs whole.
        m_p.setFont(ArialOfCell(quarter * 96 / 72, true));
        m_p.setPen(Qt::white);
        const QPointF middle = At(c, inner + ringWidth / 2.0, t);
        m_p.drawText(QRectF(middle.x() - ringWidth / 2.0, middle.y() - quarter / 2.0, ringWidth, quarter),
                     Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, QString::number(label) + QChar(0xB0));
    }

    void AngleLine(QPointF c, int s, double t)
    {
        m_p.setPen(QPen(QColor(0x80, 0x80, 0x80), 0, Qt::DotLine));
        // Starts at radius 33, clear of the rotation arrow of radius 24, and ends 30 short of the
        // ring.
        m_p.drawLine(At(c, 33, t), At(c, 3 * s / 8 - 30, t));
    }

    // The rotation arrow: an arc of radius 24 from 310 through 280 degrees and its head.
    void Arrow(QPointF c, int direction)
    {
        constexpr int kRadius = 24;
        m_p.setPen(QPen(m_ink, 3));
        m_p.setBrush(Qt::NoBrush);
        // drawArc takes sixteenths of a degree. The arc runs anticlockwise from 310 to 590, that
        // is 230, and leaves a gap of 80 degrees at the bottom.
        m_p.drawArc(QRectF(c.x() - kRadius, c.y() - kRadius, 2 * kRadius, 2 * kRadius), 310 * 16, 280 * 16);
        if (direction != 0 && direction != 1)
            return;
        // Direction 1 puts the tip at the anticlockwise end, 0 at the start; back lies 15 degrees
        // inside the arc, where the two head strokes begin. With another direction the arc has no
        // head.
        const double tip = direction == 1 ? 310 + 280 : 310;
        const double back = direction == 1 ? tip - 15 : tip + 15;
        const auto onCircle = [&](double radius, double degrees) {
            const double radians = degrees * std::numbers::pi / 180.0;
            return QPointF(c.x() + std::round(radius * std::cos(radians)),
                           c.y() - std::round(radius * std::sin(radians)));
        };
        for (int radius : {21, 27})
            m_p.drawLine(onCircle(radius, back), onCircle(kRadius, tip));
    }

    // An inactive plane: lines of the background colour two pixels apart, at 45 degrees.
    void Hatch(const QRect& part)
    {
        // Saved so that the clip and pen do not reach the caption or the next plane.
        m_p.save();
        m_p.setClipRect(part);
        m_p.setPen(QPen(m_background, 0));
        // Width plus height is long enough for a line from either edge to cross the part; the clip
        // cuts the rest. The left-edge loop starts 2 lower because the corner line is already
        // drawn.
        const int span = part.width() + part.height();
        for (int x = part.left(); x <= part.right(); x += 2)
            m_p.drawLine(x, part.top(), x + span, part.top() + span);
        for (int y = part.top() + 2; y <= part.bottom(); y += 2)
            m_p.drawLine(part.left(), y, part.left() + span, y + span);
        m_p.restore();
    }

    QPainter& m_p;
    const RunLook& m_look;
    const QColor m_background{0xEC, 0xE9, 0xD8};
    const QColor m_frame{113, 111, 100};
    const QColor m_ring = Qc(CBalancingView::kRing);
    const QColor m_ink = Qc(CBalancingView::kInk);
    const QFont m_bold16 = ArialOfCell(16, true);
    const QString m_deg0 = QString::fromUtf8("0\xC2\xB0");
    const QString m_deg90 = QString::fromUtf8("90\xC2\xB0");
    const QString m_deg180 = QString::fromUtf8("180\xC2\xB0");
    const QString m_deg270 = QString::fromUtf8("270\xC2\xB0");
};

// Times the QPainter picture: the look is read once outside the clock, and each sample covers a
// new painter, the whole picture and its end.
void BM_QPainterTwoPlaneRun1920x1080(benchmark::State& state)
{
    TwoPlaneRun fixture;
    RunLook look;
    if (!ReadRunLook(fixture.Run(), look)) {
        state.SkipWithError("a plane shows measured values, which this picture does not draw");
        return;
    }
    // A new QImage has undefined pixels; Draw fills the whole area first, so none of them show.
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    std::vector<double> samples;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QPainter p(&image);
        RunPicture(p, look).Draw();
        // Ended before the clock is read, so that finishing the painter counts as part of the
        // repaint.
        p.end();
        samples.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(image.constBits());
    }
    ReportMedian(state, samples);
}
BENCHMARK(BM_QPainterTwoPlaneRun1920x1080)->Unit(benchmark::kMillisecond)->Iterations(60)->UseRealTime();

}  // namespace

// The painting needs the program's user-interface application (offscreen without a display).

}  // namespace RunRepaintBench

// Both benchmarks are registered during static initialisation, so they are known when main starts.
int main(int argc, char** argv)
{
    return kvbench::RunUiBenchmarks(argc, argv);
}
