// The printer of a print job as the printer device context drives it: Qt's printer and print
// dialog, which live in the printing library (print/, libplatform_printing.so) that the layer
// loads with the first print dialog, so that a program does not load Qt's printing support at
// start. The interface names only Qt types every program has loaded (QtCore, QtGui).
//
// Threads: the user-interface thread. Ownership: the caller owns the job it got.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>

namespace platform::ui::detail {

class PrinterJob {
public:
    virtual ~PrinterJob() = default;

    // True when the system offers no printer at all.
    virtual bool NoPrinterAvailable() const = 0;
    // Qt's print dialog over the printer with the options the PD_* flags ask for; true when a
    // printer (or file) was chosen.
    virtual bool RunDialog(unsigned flags, bool offerFile) = 0;

    virtual void SetResolution(int dotsPerInch) = 0;
    virtual int Resolution() const = 0;
    virtual bool GrayScale() const = 0;
    // The printable part of the page in device pixels.
    virtual QRect PageRect() const = 0;

    virtual void SetDocName(const QString& name) = 0;
    virtual QString DocName() const = 0;
    // Prints into a PDF file instead of the printer (the file name may be set later).
    virtual void PrintToPdf() = 0;
    virtual void SetOutputFile(const QString& file) = 0;
    virtual bool IsPdf() const = 0;
    virtual QString OutputFile() const = 0;
    virtual QString PrinterName() const = 0;

    // The job's painter: Begin starts the job, NewPage ends a page and starts the next,
    // DrawImage draws on the page, End finishes the job; Abort ends it unfinished.
    virtual bool Begin() = 0;
    virtual bool IsActive() const = 0;
    virtual bool NewPage() = 0;
    virtual void DrawImage(const QRect& target, const QImage& image, const QRect& source) = 0;
    virtual bool End() = 0;
    virtual void Abort() = 0;
};

// The printing library's factory: a new job on the default printer; null when the library cannot
// be loaded (printing then fails like a printer that cannot start).
PrinterJob* NewPrinterJob();

}  // namespace platform::ui::detail
