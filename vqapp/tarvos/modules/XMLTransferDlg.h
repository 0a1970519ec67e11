// CXMLTransferDlg: the set-transfer progress dialog. It moves a device's stored configuration
// between the device and a file, module after module, with an overall and a per-module progress
// bar, working the devices from a 150 ms timer and their set telegrams (WM_MODULESET). It ends
// itself when the last module is done (IDOK), at once without a complete set-up (IDCANCEL).
//
// Built here: the transfers of the gauging module's memory image (128 blocks of 64 bytes,
// command 17 [1, block]) into and out of a raw file (SetReadFromModules, SetWriteToModule) or a
// series start-up document ("dta-block" elements; SetExportToDocument, SetImportFromDocument).
// The parameter sets and configuration blocks of the other module types are not transferred
// yet: such modules are skipped with a log line.
// Ownership and thread: on the stack of its caller, UI thread; while it runs its window is
// registered for the set telegrams of exactly one module address.
#pragma once

#include "platform/core/File.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/RangeCtrls.h"
#include "vqapp/tarvos/modules/SeriesStartupDocument.h"
#include "vqapp/tarvos/modules/SystemConfiguration.h"

#include <array>
#include <mutex>

class CXMLTransferDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 220;
    static constexpr int kOverallBarId = 270;
    static constexpr int kModuleBarId = 271;
    static constexpr int kOverallTextId = 272;
    static constexpr int kModuleTextId = 273;
    static constexpr UINT kTimerMs = 150;
    static constexpr int kImageBlocks = 128;
    static constexpr int kBlockSize = 64;  // bytes

    explicit CXMLTransferDlg(CWnd* parent = nullptr);
    ~CXMLTransferDlg() override;
    CXMLTransferDlg(const CXMLTransferDlg&) = delete;
    CXMLTransferDlg& operator=(const CXMLTransferDlg&) = delete;

    // Export into an open raw file: the memory image of every gauging module of the list.
    void SetReadFromModules(const CModuleList* modules, CFile* file);
    // Import from an open raw file into the module at *address (one address).
    void SetWriteToModule(const WORD* address, CFile* file);
    // Export of every module of the list into the document / import of the listed addresses.
    void SetExportToDocument(const CModuleList* modules, CSeriesStartupDocument* document);
    void SetImportFromDocument(const WORD* addresses, int count, CSeriesStartupDocument* document);
    INT_PTR DoModal() override;

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg LRESULT OnModuleSet(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    enum ReadState { kModuleDone = 0, kReadImage = 6 };
    enum WriteState { kWriteImage = 4 };

    // Takes the next module; false when there is none (the caller ends the dialog).
    bool NextModule();
    bool NextExportModule();
    bool NextImportModule();
    void ReadTick();
    void WriteTick();
    void OnReadAnswer(int command, const BYTE* data, int count);
    void OnWriteAnswer(int command, const BYTE* data, int count);
    void Register(int address);
    void Finish();

    std::mutex m_lock;  // guards m_nWaitCounter and m_bAnswered
    int m_nWaitCounter = 0;
    int m_bAnswered = 0;
    int m_nMode = 1;  // 1 read from the devices, 0 write to them
    const CModuleList* m_pModules = nullptr;
    const WORD* m_pAddresses = nullptr;
    int m_nAddressCount = 0;
    int m_nAddressIndex = -1;
    CModule* m_pCurrentModule = nullptr;
    CFile* m_pFile = nullptr;
    CSeriesStartupDocument* m_pDocument = nullptr;
    POSITION m_listPosition = nullptr;
    std::array<BYTE, kImageBlocks * kBlockSize> m_transfer{};
    int m_nReadState = kModuleDone;
    int m_nWriteState = kWriteImage;
    int m_nBlockIndex = 0;
    int m_nRegistered = -1;  // the address the window is registered for; -1 none
    CProgressCtrl m_moduleBar;
    CProgressCtrl m_overallBar;
};
