// Wren::CWrenProtocol: the protocol object of the Wren pre-balancer. It joins the three request
// machines (module state, parameter sets, common: configuration, identification, diagnosis and
// measured data), each allowing one request of its own kind at a time, with the request
// machinery of CProtocol: it sends their requests, hands every answer and time-out to the
// machine that sent the request (both through the protocol core's CMachineProtocol), and offers
// unrequested telegrams to their indication handlers.
// It keeps the module's one swap flag, which follows the active set.
//
//   class CMyModule : public Wren::CWrenProtocol {
//       int SendDataToModule(const BYTE* data, UINT length) override { SendRawData(data, length); return 1; }
//       void OnRPMData(int reason, const UINT* plane, const WORD* rpm) override
//       { CCommonStates::OnRPMData(reason, plane, rpm); ... }
//   };
//   module.AttachToModule(hwnd, 5);
//   module.QueryActiveSet();
//   ... in the telegram handler: module.PutReceivedModuleData(data, length); FreeBuffer(slot);
//
// Operations that the three machines share a name for (GetState, SetTimeout, ...) are called
// with the machine's name: module.CSetStates::SetTimeout(200).
//
// Abstract: the owner supplies SendDataToModule and overrides the callbacks. Thread: the
// owner's user-interface thread; time-outs are callback timers of that thread.
#pragma once

#include "vqlib/vqprt/core/MachineProtocol.h"
#include "vqlib/vqprt/wren/CommonStates.h"
#include "vqlib/vqprt/wren/ModuleStates.h"
#include "vqlib/vqprt/wren/SetStates.h"

namespace Wren {

class CWrenProtocol : public CMachineProtocol<CModuleStates, CSetStates, CCommonStates> {
public:
    CWrenProtocol();
    ~CWrenProtocol() override;

    // Stores the owner window and the module's bus address; sends nothing.
    void AttachToModule(HWND hWnd, BYTE moduleAddress);
    HWND GetOwnerWindow() const { return m_hWnd; }
    // The module name that the log lines of the protocol carry ("ocx" until set).
    void SetLogID(const char* logID) { m_LogID = logID != nullptr ? logID : ""; }

    // --- what every machine needs of the module ------------------------------------------------------
    BYTE GetModuleAddress() override { return m_ModuleAddress; }
    const char* GetLogID() override { return m_LogID; }
    BOOL GetSwap() override { return m_Swap; }
    // Logs "Wren Swap: %d", then stores the flag.
    void SetSwap(BOOL swap) override;

    // A telegram of the module: request matching first; when it answered nothing, the module-state,
    // set and common indication handlers in this order. The result of the last step that ran.
    int PutReceivedModuleData(const BYTE* data, UINT length);
    // The same chain without the request matching.
    int PostIndicationHandler(const BYTE* data, UINT length);

private:
    BYTE m_ModuleAddress = 0;
    CString m_LogID = "ocx";
    HWND m_hWnd = nullptr;
    BOOL m_Swap = FALSE;
};

}  // namespace Wren
