// Control-panel applets: RunCPlApplet loads an applet library (any shared library that exports
// "CPlApplet"), runs one of its applets and unloads it; CZRDlgStartControlExtension is an empty
// modal dialog that runs the applet from its first timer tick, so the caller's window stays
// served while the applet shows its own; StartControlExtension picks one of the two ways.
//
// UI thread. The dialog lives on the caller's stack for one DoModal; the library is loaded and
// freed inside RunCPlApplet.
#pragma once

#include "vqlib/vqbas/util/ZRPath.h"
#include "vqlib/vqbas/util/gui/ZRDlgEmptyResource.h"

// Most applets one library may hold for RunCPlApplet.
inline constexpr int kZRMaxApplets = 255;

class CZRDlgStartControlExtension : public CZRDlgEmptyResource {
public:
    static constexpr UINT_PTR kTimerId = 1;
    static constexpr UINT kStartDelayMs = 100;

    CZRDlgStartControlExtension(const char* appletFile, int index, CWnd* parent);

    // Moves the dialog a third of the parent's width and height into the parent's window (when
    // there is a parent) and starts the timer that runs the applet.
    BOOL OnInitDialog() override;

    const CZRPath& GetAppletFile() const { return m_strAppletFile; }
    int GetAppletIndex() const { return m_nAppletIndex; }

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg void OnTimer(UINT_PTR id);

private:
    CZRPath m_strAppletFile;
    int m_nAppletIndex;
};

// Runs applet `index` of the library `file` (its double-click message) with the dialog's window
// as owner (without a dialog the program's main window, or none). FALSE when the library cannot
// be loaded, lacks "CPlApplet", refuses to initialise, or has no applet of that index (or more
// than kZRMaxApplets applets).
BOOL RunCPlApplet(const char* file, int index, CDialog* dialog);
// Starting an applet through the system's applet runner: there is none on Linux, so after the
// file check (false for a missing file) the answer is false; callers use StartControlExtension
// with the dialog.
bool RunControlPanelApplet(const char* appletFile, int index);
// With `withDialog`: a CZRDlgStartControlExtension runs the applet, true when it ended with IDOK;
// without: RunControlPanelApplet.
bool StartControlExtension(const char* appletFile, int index, int withDialog, CWnd* parent);
