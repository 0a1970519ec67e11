// The hard copy of a 1920 x 1080 control on a 1920 x 1080 screen into a PDF file, as the context
// menu's "<PrintContent>" makes it (print dialog answered by its hook, the window's picture, the
// progress window, the packed bitmap stretched onto the printer page, the page written), against
// the reference: Qt's QPainter drawing the same picture, scaled to the page's width, into a
// QPdfWriter. Compare the two means (aim: the hard copy within 1.5 times the reference).
#include "ControlTestAccess.h"
#include "platform/core/CString.h"
#include "platform/ui/Printing.h"
#include "platform/ui/UiApplication.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/Wnd.h"
#include "platform/testing/ui/DialogAnswers.h"
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqlib/vqbas/defaultdb/DefaultDatabases.h"
#include "vqlib/vqbas/testing/OdbcTestInstall.h"

#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

constexpr int kHardCopyWidth = 1920;
constexpr int kHardCopyHeight = 1080;
constexpr int kHardCopyPrintDpi = 150;  // the printer contexts' resolution

CTarvosCtrl* g_control = nullptr;
std::string g_pdf;
QImage g_picture;

void HardCopyOfTheControl(benchmark::State& state)
{
    for (auto _ : state) {
        CTarvosCtrlTestAccess::PrintContent(*g_control);
        if (!std::filesystem::exists(g_pdf)) {
            state.SkipWithError("no PDF file");
            break;
        }
    }
}
BENCHMARK(HardCopyOfTheControl)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void QPainterIntoQPdfWriter(benchmark::State& state)
{
    for (auto _ : state) {
        QPdfWriter writer(QString::fromStdString(g_pdf));
        writer.setResolution(kHardCopyPrintDpi);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        const int width = painter.device()->width();
        painter.drawImage(QRect(0, 0, width, width * g_picture.height() / g_picture.width()), g_picture);
        painter.end();
    }
}
BENCHMARK(QPainterIntoQPdfWriter)->Unit(benchmark::kMillisecond)->MinTime(3.0);

QImage ToQImage(const platform::ImageData& data)
{
    QImage image(data.width, data.height, QImage::Format_RGB32);
    for (int y = 0; y < data.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < data.width; ++x)
            line[x] = 0xFF000000u |
                      data.pixels[static_cast<size_t>(y) * static_cast<size_t>(data.width) + static_cast<size_t>(x)];
    }
    return image;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("hardcopybench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // An offscreen screen of the control's size: the hard copy scales by the screen's width.
    const std::filesystem::path screens = folder / "screens.json";
    std::ofstream(screens) << R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1920, "height": 1080,)"
                              R"( "logicalDpiX": 96, "logicalDpiY": 96, "dpr": 1}]})";
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens.string()).c_str(), 1);
    platform::UiApplication application(argc, argv);  // as the program starts its user interface
    kvtest::OdbcTestInstallation installation;
    CString error;
    if (!EnsureDefaultDatabases(&error))
        return 1;
    g_pdf = (folder / "hardcopy.pdf").string();
    platform::SetPrintDialogHook([](platform::PrintDialogRequest& request) {
        request.outputFile = g_pdf.c_str();
        return IDOK;
    });

    CWnd container;
    const LPCTSTR windowClass = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
    if (!container.CreateEx(0, windowClass, "Hard copy bench", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                            kHardCopyWidth, kHardCopyHeight, nullptr, nullptr))
        return 1;
    auto* control = new CTarvosCtrl;
    g_control = control;
    HWND window = nullptr;
    if (control->CreateControlWindow(container.GetSafeHwnd(), CRect(0, 0, kHardCopyWidth, kHardCopyHeight), 1,
                                     WS_VISIBLE, &window) != S_OK)
        return 1;
    platform::ImageData picture;
    if (!platform::RenderWindowToImageData(window, picture) || picture.width != kHardCopyWidth)
        return 1;
    g_picture = ToQImage(picture);
    HDC screen = ::GetDC(nullptr);
    std::printf("screen %d x %d\n", ::GetDeviceCaps(screen, HORZRES), ::GetDeviceCaps(screen, VERTRES));
    ::ReleaseDC(nullptr, screen);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    platform::SetPrintDialogHook({});
    control->Release();
    container.DestroyWindow();
    std::filesystem::remove_all(folder);
    return 0;
}
