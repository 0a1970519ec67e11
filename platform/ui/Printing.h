// Printing, shaped like the Windows print dialog and printer device contexts: CPrintDialog asks
// for a printer (Qt's print dialog) and makes a printer device context; StartDoc, StartPage,
// EndPage, EndDoc and AbortDoc run a print job on it. Drawing goes into a page raster at
// 150 dots per inch that EndPage hands to the printer. Without any printer the job goes to a PDF
// file (the dialog's file, else the document name with ".pdf" in the home folder).
//
// A printer context answers NUMCOLORS with 2 for a black-and-white printer, else 2^24.
//
// Threads: the user-interface thread. Ownership: the caller deletes the printer device context
// it got from GetPrinterDC with DeleteDC. A test program answers the dialog
// (platform/testing/ui/DialogAnswers.h).
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Export.h"
#include "platform/core/Types.h"

#include <functional>

class CWnd;

struct DOCINFOA {
    int cbSize;
    LPCSTR lpszDocName;
    LPCSTR lpszOutput;  // a file to print into instead of the printer; may be null
    LPCSTR lpszDatatype;
    DWORD fwType;
};
using DOCINFO = DOCINFOA;

#define PD_ALLPAGES 0x00000000u
#define PD_NOSELECTION 0x00000004u
#define PD_NOPAGENUMS 0x00000008u
#define PD_RETURNDC 0x00000100u
#define PD_HIDEPRINTTOFILE 0x00100000u
#define SP_ERROR (-1)

// > 0 when the job started; SP_ERROR on a context that is no printer context or a printer that
// cannot start.
PLATFORM_API int StartDoc(HDC hdc, const DOCINFO* info);
// > 0 on success, SP_ERROR outside a started job.
PLATFORM_API int StartPage(HDC hdc);
PLATFORM_API int EndPage(HDC hdc);
PLATFORM_API int EndDoc(HDC hdc);
// Ends the job without finishing it (a PDF file begun is removed).
PLATFORM_API int AbortDoc(HDC hdc);

namespace platform {

// What a print dialog asks; a test answers IDOK or IDCANCEL and may name a PDF file to print into.
struct PrintDialogRequest {
    DWORD flags = 0;
    CString outputFile;
};
using PrintDialogHandler = std::function<int(PrintDialogRequest& request)>;

// A printer device context whose page is an image of width x height dots kept in memory
// (GetPixel reads it; a new page starts white), answering HORZRES, VERTRES, LOGPIXELSX/Y and
// NUMCOLORS (`colors`, 2 for a black-and-white printer). For tests of printing code; the caller
// deletes it with DeleteDC. NULL for sizes or resolutions below 1.
PLATFORM_API HDC CreateImagePrinterDC(int width, int height, int dotsPerInch, int colors);

}  // namespace platform

class PLATFORM_API CPrintDialog {
public:
    explicit CPrintDialog(BOOL printSetupOnly,
                          DWORD flags = PD_ALLPAGES | PD_NOPAGENUMS | PD_NOSELECTION | PD_HIDEPRINTTOFILE,
                          CWnd* parent = nullptr);
    ~CPrintDialog();
    CPrintDialog(const CPrintDialog&) = delete;
    CPrintDialog& operator=(const CPrintDialog&) = delete;

    // IDOK with a printer chosen, else IDCANCEL.
    INT_PTR DoModal();
    // The printer device context of the printer chosen (after IDOK); the caller deletes it. Null
    // before, or when it was taken already.
    HDC GetPrinterDC();
    // The printer's name, or the PDF file's path.
    CString GetDeviceName() const { return m_deviceName; }

private:
    DWORD m_flags;
    CWnd* m_pParent;
    HDC m_hDC = nullptr;
    CString m_deviceName;
};
