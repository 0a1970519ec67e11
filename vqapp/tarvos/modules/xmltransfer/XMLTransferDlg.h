// CXMLTransferDlg: the set-transfer progress dialog. It moves the devices' stored configuration
// between the devices and a file, module after module, with an overall and a per-module progress
// bar, working the devices from a 150 ms timer and their set telegrams (WM_MODULESET). It ends
// itself when the last module is done (IDOK), at once without a complete set-up (IDCANCEL).
//
// Export reads every set of a module (the acoustic-emission module's with their envelopes, the
// Harrier module's with their envelopes and quick menus, the pre-balancer's and the other
// modules' records) and its configuration blocks 0 and 4 into a series start-up document, or a
// gauging device's memory image (128 blocks of 64 bytes) into the document or a raw file. Import
// writes them back. A module that stops answering is given up after kGiveUpTicks ticks without
// progress (its partly read module element is taken out of the document); when the last module
// is done, a message box (XML_TRANSFER_GIVEN_UP) names the modules given up. Damaged entries of a
// file (a set, envelope or block longer than the device takes, an acoustic-emission set that is
// not 41 bytes) are logged and skipped, never sent.
// Ownership and thread: on the stack of its caller, UI thread; while it runs its window is
// registered for the set telegrams of exactly one module address.
#pragma once

#include "platform/core/File.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/RangeCtrls.h"
#include "vqapp/tarvos/modules/seriesstartup/api/SeriesStartupDocumentApi.h"
#include "vqapp/tarvos/modules/base/SystemConfiguration.h"
#include "vqlib/vqbas/ModuleType.h"

#include <array>
#include <mutex>
#include <vector>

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
    static constexpr int kTransferSize = kImageBlocks * kBlockSize;
    // Ticks without progress after which a module is given up.
    static constexpr int kGiveUpTicks = 40;
    // The longest envelopes the devices take: 16 blocks of 256 bytes (the Harrier module's first
    // block also carries the 10-byte envelope header).
    static constexpr int kMaxAEEnvelope = 16 * 256;
    static constexpr int kMaxHarrierEnvelope = 10 + 16 * 256;
    // The longest set record and configuration block taken from a file.
    static constexpr int kMaxSet = 1023;
    static constexpr int kMaxBlock = 256;

    explicit CXMLTransferDlg(CWnd* parent = nullptr);
    ~CXMLTransferDlg() override;
    CXMLTransferDlg(const CXMLTransferDlg&) = delete;
    CXMLTransferDlg& operator=(const CXMLTransferDlg&) = delete;

    // Export into an open raw file: the memory image of every gauging module of the list.
    void SetReadFromModules(const CModuleList* modules, CFile* file);
    // Import from an open raw file into the module at *address (one address).
    void SetWriteToModule(const WORD* address, CFile* file);
    // Export of every module of the list into the document / import of the listed addresses,
    // whose module objects `lookup` finds (their types choose the telegrams).
    void SetExportIntoDocument(const CModuleList* modules, ISeriesStartupDocument* document);
    void SetImportFromDocument(const WORD* addresses, int count, ISeriesStartupDocument* document,
                               const CSystemConfiguration* lookup);
    INT_PTR DoModal() override;

    // The modules given up in this run.
    int GivenUp() const { return m_nGivenUp; }

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg LRESULT OnModuleSet(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    static constexpr UINT_PTR kTransferTimerId = 1;
    enum ReadState {
        kModuleDone = 0,
        kReadFirstSetNumber = 1,
        kReadLastSetNumber = 2,
        kReadSets = 3,
        kReadParameter1 = 4,
        kReadParameter2 = 5,
        kReadImage = 6
    };
    enum WriteState { kAskParameter1 = 0, kWriteSets = 1, kWriteParameter1 = 2, kWriteParameter2 = 3, kWriteImage = 4 };

    // --- modules (XMLTransferDlg.cpp) ---
    // Takes the next module; false when there is none (the caller ends the dialog).
    bool NextModule();
    bool NextExportModule();
    bool NextImportModule();
    void Register(int address);
    void StartTimer();
    void Finish();
    // A module that makes no progress: logged, taken out of the document, the next one taken.
    void GiveUp();
    // Once the transfer is over: a message box names the modules given up (none: nothing).
    void TellGivenUp();
    // The name of the module transferred now (its label, else its address).
    CString CurrentLabel() const;
    int CurrentAddress() const;
    // The type facts of the module transferred now (the unknown type's without one).
    const CModuleTypeFacts& CurrentFacts() const;
    void Send(int command, const BYTE* data, int count);

    // --- export (XMLTransferRead.cpp) ---
    void ReadTick();
    void OnReadAnswer(int command, const BYTE* data, int count);
    void OnReadSetAnswer(const BYTE* data, int count);
    void OnReadAESetAnswer(const BYTE* data, int count);
    void OnReadEnvelopeAnswer(const BYTE* data, int count);
    void OnReadConfigurationAnswer(const BYTE* data, int count);
    void ReadSetDone();
    // Appends received envelope bytes; false when they do not fit (the module is given up).
    bool AppendEnvelope(const BYTE* bytes, int count);
    void Progress() { m_nIdleTicks = 0; }

    // --- import (XMLTransferWrite.cpp) ---
    void WriteTick();
    void WriteSetsTick();
    // Reads the next set of the document (skipping damaged ones); false when none is left.
    bool ReadNextSet();
    // Prepares the set read last for sending; false when it is damaged.
    bool PrepareSet(bool first, int number);
    void SendPlainSet();
    void SendAEEnvelope();
    void SendHarrierEnvelope();
    void WriteParameter1();
    void WriteParameter2();
    void OnWriteAnswer(int command, const BYTE* data, int count);
    bool IsRejection(int command, const BYTE* data, int count) const;
    void AskRetry();
    void RestartSets();
    void ClearEnvelopeState();

    std::mutex m_lock;  // guards m_nWaitCounter and m_bAnswered
    int m_nWaitCounter = 0;
    int m_bAnswered = 0;
    int m_nMode = 1;  // 1 read from the devices, 0 write to them
    const CModuleList* m_pModules = nullptr;
    const WORD* m_pAddresses = nullptr;
    int m_nAddressCount = 0;
    int m_nAddressIndex = -1;
    int m_bFirstSet = 1;
    bool m_bPrepared = false;  // import: the module was told of the sets to come
    CModule* m_pCurrentModule = nullptr;
    ISeriesStartupDocument* m_pDocument = nullptr;
    CFile* m_pFile = nullptr;
    POSITION m_listPosition = nullptr;
    const CSystemConfiguration* m_pLookup = nullptr;
    // Import: the set and envelope image (acoustic-emission set at 1..41 and envelope from 43,
    // Harrier envelope from 3) and the gauging memory image; export: received envelope bytes.
    std::array<BYTE, kTransferSize> m_transfer{};
    // Import: the module's configuration block 0 as it answered it (bytes after the sub-code).
    std::vector<BYTE> m_configuration;
    int m_nReadState = kModuleDone;
    int m_nWriteState = kWriteImage;
    int m_nBlockIndex = 0;
    int m_nEnvelopePending = 0;
    int m_nEnvelopeLength = 0;
    int m_nFragmentCounter = 0;
    int m_nCurrentSet = -1;
    std::vector<BYTE> m_set;  // import: the set record being written
    int m_nLastSet = 0;
    int m_nFirstSetNumber = 0;
    int m_nRegistered = -1;  // the address the window is registered for; -1 none
    int m_nIdleTicks = 0;    // ticks since the module last made progress
    int m_nGivenUp = 0;
    std::vector<CString> m_givenUpLabels;  // in the order they were given up
    bool m_bAsking = false;                // the retry question is open
    CProgressCtrl m_moduleBar;
    CProgressCtrl m_overallBar;
};
