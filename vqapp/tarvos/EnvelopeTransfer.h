// CEnvelopeTransfer: one envelope file transfer of the control at a time. An export reads the
// envelope of one set of an Osprey or Harrier module and writes it into an envelope XML file;
// an import reads such a file and writes the envelope into a set. The transfer attaches the
// communication window to the module, starts the read or the write and returns; the window's
// answer, posted or sent to the owner window, ends it (the owner hands it in here and fires
// EnvelopeFileTransfer). The window is attached only while a transfer runs.
// Owned by the control (CTarvosCtrl); its user-interface thread, where the communication window
// lives too.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"
#include "vqlib/vqprt/commonae/CommunicationWnd.h"

class CModule;

class CEnvelopeTransfer {
public:
    // The answers of ExportEnvelopeToFile and ImportEnvelopeFromFile.
    static constexpr SHORT kStarted = 0;
    static constexpr SHORT kNotReady = 255;        // (import) its write did not start
    static constexpr SHORT kNoModule = 254;        // no module of either family, or no owner window
    static constexpr SHORT kBusy = 253;            // a transfer runs, or the module cannot be attached or asked
    static constexpr SHORT kNoEnvelopeFile = 252;  // (import) the file is no envelope file

    // Attaches the communication window to `module` for `owner`'s transfer: kStarted, or
    // kNoModule, kBusy.
    SHORT Attach(HWND owner, const CModule* module);
    // After Attach: the read of `set`'s envelope into `file`; kStarted or kBusy (released).
    SHORT StartExport(LPCSTR file, BYTE set);
    // After Attach: the write of the envelope in `file` into `set`; kStarted, or kNoEnvelopeFile,
    // kNotReady (released).
    SHORT StartImport(LPCSTR file, BYTE set);

    // The envelope read (wParam 1/0, lParam the envelope): the file written, *success its
    // outcome, the window released. False, changing nothing, when no transfer runs.
    bool OnEnvelopeReceived(WPARAM wParam, LPARAM lParam, int& success);
    // The end of the write (lParam 1/0): *success, the window released; false without a transfer.
    bool OnEnvelopeSent(WPARAM wParam, LPARAM lParam, int& success);

    bool IsRunning() const { return m_communicationWnd.IsAttached() != 0; }
    // Ends a transfer that runs without a word to anyone (its owner window goes).
    void Release() { m_communicationWnd.Release(); }

private:
    // Attached only while a transfer runs; its messages go to the owner window.
    CommonAE::CCommunicationWnd m_communicationWnd{CommonAE::CommonAEEnums::AE};
    CString m_strEnvelopeFile;  // the file of the export that runs
};
