// Harrier::CHarrier: the protocol object of one Harrier acoustic-emission module. It joins the
// three request machines (module state; sets; common: configuration, identification, diagnosis,
// envelopes and data blocks), each allowing one request of its own at a time, so up to three
// requests of one module wait at once, with the request machinery of CProtocol: it sends their
// requests, hands every answer and final time-out to the machine that sent the request (both
// through the protocol core's CMachineProtocol), and offers the other telegrams of the module to
// their indication handlers.
//
//   class CMyHarrier : public Harrier::CHarrier {
//       int SendDataToModule(const BYTE* data, UINT length) override { SendRawData(data, length); return 1; }
//       void OnModuleState(int reason, const Harrier::CModuleStateResponse* state) override { ... }
//   };
//   harrier.AttachToModule(hwnd, 5);
//   harrier.QueryAEConfiguration();
//   ... in the telegram handler: harrier.PutReceivedModuleData(data, length); FreeBuffer(slot);
//
// Operations that the machines share a name for (GetState, SetTimeout, ...) are called with the
// machine's name: harrier.CSetStates::SetTimeout(200).
//
// Abstract: the owner supplies SendDataToModule and overrides the callbacks it needs.
// Thread: one thread for every call, telegram and time-out (time-outs are callback timers of
// the thread that sent the request). No callback runs during destruction.
#pragma once

#include "platform/core/CString.h"
#include "vqlib/vqprt/core/MachineProtocol.h"
#include "vqlib/vqprt/harrier/CommonStates.h"
#include "vqlib/vqprt/harrier/ModuleStates.h"
#include "vqlib/vqprt/harrier/SetStates.h"

namespace Harrier {

class CHarrier : public CMachineProtocol<CModuleStates, CSetStates, CCommonStates> {
public:
    // `name` is the log ID of every line ("noID" when null).
    explicit CHarrier(const char* name = nullptr);
    ~CHarrier() override;

    // Stores the owner window (kept for the owner) and the module's bus address; sends nothing.
    void AttachToModule(HWND hWnd, BYTE moduleAddress);
    HWND GetOwnerWindow() const { return m_hWnd; }
    // A null name empties it.
    void SetModuleName(const char* name);
    const char* GetModuleName() const { return m_ModuleName; }

    // --- what every machine needs of the module ------------------------------------------------------
    BYTE GetModuleAddress() override { return m_ModuleAddress; }
    const char* GetLogID() override { return m_ModuleName; }

    // A telegram of the module: request matching first; when it answered nothing, the
    // module-state, set and common indication handlers in this order. 1 when consumed.
    int PutReceivedModuleData(const BYTE* data, UINT length);

private:
    BYTE m_ModuleAddress = 0;
    CString m_ModuleName;
    HWND m_hWnd = nullptr;
};

}  // namespace Harrier
