/*
 * Runs print jobs on device contexts whose page is a raster in memory. CPrintDialog::DoModal gets
 * a job from a library loaded at run time, has the dialog or a test's answerer set it up, and
 * wraps it in a PrinterSurface behind a context. StartDoc, StartPage, EndPage, EndDoc and AbortDoc
 * find the surface behind the HDC and pass the call on, so the in-memory test surface takes the
 * same path. A job runs StartDoc, then StartPage and EndPage for each page, then EndDoc or
 * AbortDoc; outside a started job the later calls return SP_ERROR.
 */
#include "platform/ui/Printing.h"

#include "platform/ui/DialogTestSeams.h"

#include "platform/core/MessageBox.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/internal/GdiInternal.h"

#include "platform/ui/internal/PrinterJob.h"

#include <QDir>
#include <QFile>
#include <QPainter>

#include <memory>
#include <string>
#include <utility>

#include <dlfcn.h>

namespace {

using platform::ui::detail::DcState;
using platform::ui::detail::FindDc;
using platform::ui::detail::GdiRegistry;
using platform::ui::detail::Surface;

constexpr int kPrintDpi = 150;

// The printing library (print/): beside this library, else by the loader's search; loaded with the
// first print dialog and kept until the process ends.
constexpr const char* kPrintingLibrary = "libplatform_printing.so";

using NewJobFunction = platform::ui::detail::PrinterJob* (*)();

// Null when the library cannot be loaded or does not export the factory. The handle is never
// closed, because the returned function and the jobs it makes run code from that library.
NewJobFunction LoadPrinting()
{
    Dl_info own{};
    std::string folder;
    // The address of this very function tells the loader which binary holds it. A path such as
    // "/opt/app/lib/libui.so" leaves "/opt/app/lib/"; a path without a slash leaves an empty
    // folder, and the first dlopen then searches by bare name.
    if (::dladdr(reinterpret_cast<const void*>(&LoadPrinting), &own) != 0 && own.dli_fname != nullptr) {
        folder = own.dli_fname;
        const std::string::size_type slash = folder.rfind('/');
        folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
    }
    void* library = ::dlopen((folder + kPrintingLibrary).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        library = ::dlopen(kPrintingLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return nullptr;
    return reinterpret_cast<NewJobFunction>(::dlsym(library, "PlatformNewPrinterJob"));
}

QImage BlankPage(const platform::ui::detail::PrinterJob& printer)
{
    const QRect page = printer.PageRect();
    // At least one pixel each way, since a QImage with a zero side is null and could not be
    // painted on.
    QImage image(std::max(1, page.width()), std::max(1, page.height()), QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The page raster of a printer context and the job it belongs to.
class PrintSurface : public Surface {
public:
    using Surface::Surface;
    virtual int Start(const DOCINFO* info) = 0;
    virtual int BeginPage(DcState& dc) = 0;
    virtual int FinishPage(DcState& dc) = 0;
    virtual int Finish() = 0;
    virtual int Abort() = 0;

    // Grows one bounding rectangle, not a region: marks at the top left and bottom right corners
    // make the whole sheet count as drawn on.
    void OnDrawn(const QRegion& deviceRegion) override { m_inked |= deviceRegion.boundingRect(); }
    bool IsPrinterPage() const override { return true; }

protected:
    // Starts a page on a white sheet (a sheet nothing was drawn on since it was whitened stays).
    int OpenPage(DcState& dc)
    {
        // Painting on the image must end before its pixels are filled directly. The drawn area is
        // cleared only here, so what the last page of an earlier job left is still whitened.
        dc.EndPainting();
        if (!m_inked.isEmpty())
            Image().fill(Qt::white);
        m_inked = QRect();
        m_pageOpen = true;
        return 1;
    }

    // GetDeviceCaps of a printer page of `size` pixels at `dpi` dots per inch with `colors`
    // colours (2: monochrome); nullopt where the screen's answer stands.
    static std::optional<int> PageCaps(int index, QSize size, int dpi, int colors)
    {
        switch (index) {
        case TECHNOLOGY:
            return DT_RASPRINTER;
        case HORZRES:
            return size.width();
        case VERTRES:
            return size.height();
        case LOGPIXELSX:
        case LOGPIXELSY:
            return dpi;
        case HORZSIZE:
            // Pixels to millimetres, at 25.4 to the inch and scaled by ten to stay in integers:
            // 1240 pixels at 150 dpi give 1240 * 254 / 1500, rounded to 210.
            return MulDiv(size.width(), 254, dpi * 10);
        case VERTSIZE:
            return MulDiv(size.height(), 254, dpi * 10);
        case NUMCOLORS:
            return colors;
        case BITSPIXEL:
            return colors <= 2 ? 1 : 24;
        case PLANES:
            return 1;
        default:
            return std::nullopt;
        }
    }

    bool m_pageOpen = false;
    QRect m_inked;  // what was drawn on the open page (device pixels); the rest is blank paper
};

// Colours a colour printer reports (NUMCOLORS); a monochrome one reports 2.
constexpr int kTrueColorCount = 1 << 24;

// A printer context over a printer job: each finished page goes to the printer or the PDF file.
class PrinterSurface final : public PrintSurface {
public:
    // The base is built before the members, so BlankPage reads the job before it is moved away.
    // The raster's size is fixed here; the job's resolution must be set by then.
    explicit PrinterSurface(std::unique_ptr<platform::ui::detail::PrinterJob> printer)
        : PrintSurface(BlankPage(*printer)), m_printer(std::move(printer))
    {
    }

    std::optional<int> DeviceCaps(int index) const override
    {
        return PageCaps(index, m_pageSize, m_printer->Resolution(), m_printer->GrayScale() ? 2 : kTrueColorCount);
    }

    int Start(const DOCINFO* info) override
    {
        if (m_started)
            return SP_ERROR;
        if (info != nullptr && info->lpszDocName != nullptr)
            m_printer->SetDocName(QString::fromUtf8(info->lpszDocName));
        // A file named by the caller turns any job into a PDF one. Otherwise a PDF job without a
        // file is named after the document, which is why the document name is set first: "Report"
        // becomes Report.pdf in the home folder.
        if (info != nullptr && info->lpszOutput != nullptr && info->lpszOutput[0] != '\0') {
            m_printer->PrintToPdf();
            m_printer->SetOutputFile(QString::fromUtf8(info->lpszOutput));
        } else if (m_printer->IsPdf() && m_printer->OutputFile().isEmpty()) {
            const QString name = m_printer->DocName().isEmpty() ? QStringLiteral("print") : m_printer->DocName();
            m_printer->SetOutputFile(QDir::home().filePath(name + QStringLiteral(".pdf")));
        }
        if (!m_printer->Begin())
            return SP_ERROR;
        m_started = true;
        m_pages = 0;
        return 1;
    }
    int BeginPage(DcState& dc) override { return m_started ? OpenPage(dc) : SP_ERROR; }
    int FinishPage(DcState& dc) override
    {
        if (!m_started || !m_pageOpen)
            return SP_ERROR;
        dc.EndPainting();
        // The sheet is advanced before the second and later pages, not after each one, so three
        // pages advance twice and no empty sheet ends the job.
        if (m_pages > 0 && !m_printer->NewPage())
            return SP_ERROR;
        // Only the part of the sheet that was drawn on goes to the printer: the rest is blank
        // paper, and a PDF page then carries a smaller picture.
        const QRect inked = m_inked & Image().rect();
        if (!inked.isEmpty())
            m_printer->DrawImage(inked, Image(), inked);
        // A page nothing was drawn on counts too, and comes out as a blank sheet.
        ++m_pages;
        m_pageOpen = false;
        return 1;
    }
    int Finish() override
    {
        if (!m_started)
            return SP_ERROR;
        m_pageOpen = false;
        // Cleared before End, so the job is over even when End fails and a new StartDoc can
        // follow.
        m_started = false;
        return m_printer->End() ? 1 : SP_ERROR;
    }
    int Abort() override
    {
        if (!m_started)
            return SP_ERROR;
        m_started = false;
        m_pageOpen = false;
        // The job is stopped before its PDF file is removed.
        m_printer->Abort();
        if (m_printer->IsPdf())
            QFile::remove(m_printer->OutputFile());
        return 1;
    }

private:
    std::unique_ptr<platform::ui::detail::PrinterJob> m_printer;
    bool m_started = false;
    QSize m_pageSize{Image().size()};
    int m_pages = 0;
};

// A printer context whose pages stay in memory: the last finished (or the open) page can be read
// with GetPixel; for tests of printing code.
class ImagePrinterSurface final : public PrintSurface {
public:
    ImagePrinterSurface(int width, int height, int dotsPerInch, int colors)
        : PrintSurface(QImage(width, height, QImage::Format_RGB32)), m_dpi(dotsPerInch), m_colors(colors)
    {
        // A QImage made from a size alone has uninitialised pixels.
        Image().fill(Qt::white);
    }

    std::optional<int> DeviceCaps(int index) const override { return PageCaps(index, m_size, m_dpi, m_colors); }
    int Start(const DOCINFO*) override
    {
        if (m_started)
            return SP_ERROR;
        m_started = true;
        return 1;
    }
    int BeginPage(DcState& dc) override { return m_started ? OpenPage(dc) : SP_ERROR; }
    int FinishPage(DcState& dc) override
    {
        if (!m_started || !m_pageOpen)
            return SP_ERROR;
        dc.EndPainting();
        // The pixels stay as they are until the next StartPage, so a test can read the page after
        // EndPage.
        m_pageOpen = false;
        return 1;
    }
    int Finish() override
    {
        if (!m_started)
            return SP_ERROR;
        m_started = m_pageOpen = false;
        return 1;
    }
    int Abort() override { return Finish(); }

private:
    QSize m_size{Image().size()};
    int m_dpi;
    int m_colors;
    bool m_started = false;
};

// Both pointers are set or both are null, so callers test the surface alone before using the
// context. A null handle, an unknown one and a context with another kind of target all give nulls.
std::pair<DcState*, PrintSurface*> PrinterOf(HDC hdc)
{
    DcState* dc = hdc != nullptr ? FindDc(hdc) : nullptr;
    auto* surface = dc != nullptr ? dynamic_cast<PrintSurface*>(dc->Target()) : nullptr;
    return {surface != nullptr ? dc : nullptr, surface};
}

}  // namespace

platform::ui::detail::PrinterJob* platform::ui::detail::NewPrinterJob()
{
    // Loaded once, on first use; a failed load is remembered as well and not tried again. The
    // caller owns the job returned.
    static const NewJobFunction newJob = LoadPrinting();
    return newJob != nullptr ? newJob() : nullptr;
}

namespace platform {

HDC CreateImagePrinterDC(int width, int height, int dotsPerInch, int colors)
{
    // The resolution is a divisor in PageCaps, so zero must not get through.
    if (width <= 0 || height <= 0 || dotsPerInch <= 0)
        return nullptr;
    auto dc = std::make_unique<DcState>(DcState::Kind::kMemory, nullptr,
                                        std::make_shared<ImagePrinterSurface>(width, height, dotsPerInch, colors));
    return GdiRegistry::Instance().AddDc(std::move(dc));
}

}  // namespace platform

int StartDoc(HDC hdc, const DOCINFO* info)
{
    auto [dc, printer] = PrinterOf(hdc);
    return printer != nullptr ? printer->Start(info) : SP_ERROR;
}

int StartPage(HDC hdc)
{
    auto [dc, printer] = PrinterOf(hdc);
    return printer != nullptr ? printer->BeginPage(*dc) : SP_ERROR;
}

int EndPage(HDC hdc)
{
    auto [dc, printer] = PrinterOf(hdc);
    return printer != nullptr ? printer->FinishPage(*dc) : SP_ERROR;
}

int EndDoc(HDC hdc)
{
    auto [dc, printer] = PrinterOf(hdc);
    return printer != nullptr ? printer->Finish() : SP_ERROR;
}

int AbortDoc(HDC hdc)
{
    auto [dc, printer] = PrinterOf(hdc);
    return printer != nullptr ? printer->Abort() : SP_ERROR;
}

CPrintDialog::CPrintDialog(BOOL /*printSetupOnly*/, DWORD flags, CWnd* parent) : m_flags(flags), m_pParent(parent) {}

CPrintDialog::~CPrintDialog()
{
    // Deletes only a context nobody collected; GetPrinterDC clears the member when it hands the
    // context over.
    if (m_hDC != nullptr)
        ::DeleteDC(m_hDC);
}

// Cancelling returns before any member changes, so a context and device name from an earlier run
// stay.
INT_PTR CPrintDialog::DoModal()
{
    std::unique_ptr<platform::ui::detail::PrinterJob> printer(platform::ui::detail::NewPrinterJob());
    if (!printer)
        return IDCANCEL;
    printer->SetResolution(kPrintDpi);
    const bool noPrinter = printer->NoPrinterAvailable();
    if (noPrinter)
        printer->PrintToPdf();
    if (const platform::PrintDialogHandler hook = platform::TestSeamHandler(&platform::InstalledPrintDialogAnswerer)) {
        platform::PrintDialogRequest request;
        request.flags = m_flags;
        if (hook(request) != IDOK)
            return IDCANCEL;
        if (!request.outputFile.IsEmpty()) {
            printer->PrintToPdf();
            printer->SetOutputFile(QString::fromUtf8(request.outputFile.GetString()));
        }
    } else {
        (void)m_pParent;
        // With the default flags, which include PD_HIDEPRINTTOFILE, the second argument is true
        // only when there is no printer and a file is the one way left.
        if (!printer->RunDialog(m_flags, (m_flags & PD_HIDEPRINTTOFILE) == 0 || noPrinter))
            return IDCANCEL;
    }
    // Set again after the dialog has worked on the job, because PrinterSurface takes its page size
    // from it. The device name must also be read before the job is moved into the surface.
    printer->SetResolution(kPrintDpi);
    m_deviceName = printer->IsPdf() ? CString(printer->OutputFile().toUtf8().constData())
                                    : CString(printer->PrinterName().toUtf8().constData());
    auto dc = std::make_unique<DcState>(DcState::Kind::kMemory, nullptr,
                                        std::make_shared<PrinterSurface>(std::move(printer)));
    // A second DoModal replaces a context that was not collected.
    if (m_hDC != nullptr)
        ::DeleteDC(m_hDC);
    m_hDC = GdiRegistry::Instance().AddDc(std::move(dc));
    return IDOK;
}

HDC CPrintDialog::GetPrinterDC()
{
    return std::exchange(m_hDC, nullptr);
}
