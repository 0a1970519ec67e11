// The printer job over Qt's printer and print dialog (see ../internal/PrinterJob.h); the library
// exports its factory, nothing else.
#include "platform/core/Export.h"
#include "platform/ui/internal/PrinterJob.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <new>

namespace {

// The PD_* flags the dialog reads (platform/ui/Printing.h).
constexpr unsigned kNoSelection = 0x00000004u;
constexpr unsigned kNoPageNumbers = 0x00000008u;

class QtPrinterJob final : public platform::ui::detail::PrinterJob {
public:
    QtPrinterJob() : m_printer(QPrinter::ScreenResolution) {}
    ~QtPrinterJob() override
    {
        if (m_painter.isActive())
            m_painter.end();
    }

    bool NoPrinterAvailable() const override { return QPrinterInfo::availablePrinters().isEmpty(); }
    bool RunDialog(unsigned flags, bool offerFile) override
    {
        QPrintDialog dialog(&m_printer);
        QPrintDialog::PrintDialogOptions options = QPrintDialog::PrintShowPageSize;
        if ((flags & kNoSelection) == 0)
            options |= QPrintDialog::PrintSelection;
        if ((flags & kNoPageNumbers) == 0)
            options |= QPrintDialog::PrintPageRange;
        if (offerFile)
            options |= QPrintDialog::PrintToFile;
        dialog.setOptions(options);
        return dialog.exec() == QDialog::Accepted;
    }

    void SetResolution(int dotsPerInch) override { m_printer.setResolution(dotsPerInch); }
    int Resolution() const override { return m_printer.resolution(); }
    bool GrayScale() const override { return m_printer.colorMode() == QPrinter::GrayScale; }
    QRect PageRect() const override { return m_printer.pageLayout().paintRectPixels(m_printer.resolution()); }

    void SetDocName(const QString& name) override { m_printer.setDocName(name); }
    QString DocName() const override { return m_printer.docName(); }
    void PrintToPdf() override { m_printer.setOutputFormat(QPrinter::PdfFormat); }
    void SetOutputFile(const QString& file) override { m_printer.setOutputFileName(file); }
    bool IsPdf() const override { return m_printer.outputFormat() == QPrinter::PdfFormat; }
    QString OutputFile() const override { return m_printer.outputFileName(); }
    QString PrinterName() const override { return m_printer.printerName(); }

    bool Begin() override { return m_painter.begin(&m_printer); }
    bool IsActive() const override { return m_painter.isActive(); }
    bool NewPage() override { return m_printer.newPage(); }
    void DrawImage(const QRect& target, const QImage& image, const QRect& source) override
    {
        m_painter.drawImage(target, image, source);
    }
    bool End() override { return m_painter.end(); }
    void Abort() override
    {
        m_painter.end();
        if (!IsPdf())
            m_printer.abort();
    }

private:
    QPrinter m_printer;
    QPainter m_painter;
};

}  // namespace

extern "C" KV_EXPORT platform::ui::detail::PrinterJob* PlatformNewPrinterJob()
{
    return new (std::nothrow) QtPrinterJob;
}
