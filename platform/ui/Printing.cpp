#include "platform/ui/Printing.h"

#include "platform/ui/DialogTestSeams.h"

#include "platform/core/MessageBox.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/internal/GdiInternal.h"

#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <memory>
#include <utility>

namespace {

using platform::ui::detail::DcState;
using platform::ui::detail::FindDc;
using platform::ui::detail::GdiRegistry;
using platform::ui::detail::Surface;

constexpr int kPrintDpi = 150;

QImage BlankPage(const QPrinter& printer)
{
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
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

    void OnDrawn(const QRegion& deviceRegion) override { m_inked |= deviceRegion.boundingRect(); }
    bool IsPrinterPage() const override { return true; }

protected:
    // Starts a page on a white sheet (a sheet nothing was drawn on since it was whitened stays).
    int OpenPage(DcState& dc)
    {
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

// A printer context over a QPrinter: each finished page goes to the printer or the PDF file.
class PrinterSurface final : public PrintSurface {
public:
    explicit PrinterSurface(std::unique_ptr<QPrinter> printer)
        : PrintSurface(BlankPage(*printer)), m_printer(std::move(printer))
    {
    }
    ~PrinterSurface() override
    {
        if (m_painter && m_painter->isActive())
            m_painter->end();
    }

    std::optional<int> DeviceCaps(int index) const override
    {
        return PageCaps(index, m_pageSize, m_printer->resolution(),
                        m_printer->colorMode() == QPrinter::GrayScale ? 2 : kTrueColorCount);
    }

    int Start(const DOCINFO* info) override
    {
        if (m_painter)
            return SP_ERROR;
        if (info != nullptr && info->lpszDocName != nullptr)
            m_printer->setDocName(QString::fromUtf8(info->lpszDocName));
        if (info != nullptr && info->lpszOutput != nullptr && info->lpszOutput[0] != '\0') {
            m_printer->setOutputFormat(QPrinter::PdfFormat);
            m_printer->setOutputFileName(QString::fromUtf8(info->lpszOutput));
        } else if (m_printer->outputFormat() == QPrinter::PdfFormat && m_printer->outputFileName().isEmpty()) {
            const QString name = m_printer->docName().isEmpty() ? QStringLiteral("print") : m_printer->docName();
            m_printer->setOutputFileName(QDir::home().filePath(name + QStringLiteral(".pdf")));
        }
        m_painter = std::make_unique<QPainter>();
        if (!m_painter->begin(m_printer.get())) {
            m_painter.reset();
            return SP_ERROR;
        }
        m_pages = 0;
        return 1;
    }
    int BeginPage(DcState& dc) override { return m_painter ? OpenPage(dc) : SP_ERROR; }
    int FinishPage(DcState& dc) override
    {
        if (!m_painter || !m_pageOpen)
            return SP_ERROR;
        dc.EndPainting();
        if (m_pages > 0 && !m_printer->newPage())
            return SP_ERROR;
        // Only the part of the sheet that was drawn on goes to the printer: the rest is blank
        // paper, and a PDF page then carries a smaller picture.
        const QRect inked = m_inked & Image().rect();
        if (!inked.isEmpty())
            m_painter->drawImage(inked, Image(), inked);
        ++m_pages;
        m_pageOpen = false;
        return 1;
    }
    int Finish() override
    {
        if (!m_painter)
            return SP_ERROR;
        m_pageOpen = false;
        const bool ended = m_painter->end();
        m_painter.reset();
        return ended ? 1 : SP_ERROR;
    }
    int Abort() override
    {
        if (!m_painter)
            return SP_ERROR;
        m_painter->end();
        m_painter.reset();
        m_pageOpen = false;
        if (m_printer->outputFormat() == QPrinter::PdfFormat)
            QFile::remove(m_printer->outputFileName());
        else
            m_printer->abort();
        return 1;
    }

private:
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPainter> m_painter;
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

std::pair<DcState*, PrintSurface*> PrinterOf(HDC hdc)
{
    DcState* dc = hdc != nullptr ? FindDc(hdc) : nullptr;
    auto* surface = dc != nullptr ? dynamic_cast<PrintSurface*>(dc->Target()) : nullptr;
    return {surface != nullptr ? dc : nullptr, surface};
}

}  // namespace

namespace platform {

HDC CreateImagePrinterDC(int width, int height, int dotsPerInch, int colors)
{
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
    if (m_hDC != nullptr)
        ::DeleteDC(m_hDC);
}

INT_PTR CPrintDialog::DoModal()
{
    auto printer = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
    printer->setResolution(kPrintDpi);
    const bool noPrinter = QPrinterInfo::availablePrinters().isEmpty();
    if (noPrinter)
        printer->setOutputFormat(QPrinter::PdfFormat);
    if (const platform::PrintDialogHandler hook = platform::TestSeamHandler(&platform::InstalledPrintDialogAnswerer)) {
        platform::PrintDialogRequest request;
        request.flags = m_flags;
        if (hook(request) != IDOK)
            return IDCANCEL;
        if (!request.outputFile.IsEmpty()) {
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(QString::fromUtf8(request.outputFile.GetString()));
        }
    } else {
        QPrintDialog dialog(printer.get());
        QPrintDialog::PrintDialogOptions options = QPrintDialog::PrintShowPageSize;
        if ((m_flags & PD_NOSELECTION) == 0)
            options |= QPrintDialog::PrintSelection;
        if ((m_flags & PD_NOPAGENUMS) == 0)
            options |= QPrintDialog::PrintPageRange;
        if ((m_flags & PD_HIDEPRINTTOFILE) == 0 || noPrinter)
            options |= QPrintDialog::PrintToFile;
        dialog.setOptions(options);
        (void)m_pParent;
        if (dialog.exec() != QDialog::Accepted)
            return IDCANCEL;
    }
    printer->setResolution(kPrintDpi);
    m_deviceName = printer->outputFormat() == QPrinter::PdfFormat
                       ? CString(printer->outputFileName().toUtf8().constData())
                       : CString(printer->printerName().toUtf8().constData());
    auto dc = std::make_unique<DcState>(DcState::Kind::kMemory, nullptr,
                                        std::make_shared<PrinterSurface>(std::move(printer)));
    if (m_hDC != nullptr)
        ::DeleteDC(m_hDC);
    m_hDC = GdiRegistry::Instance().AddDc(std::move(dc));
    return IDOK;
}

HDC CPrintDialog::GetPrinterDC()
{
    return std::exchange(m_hDC, nullptr);
}
