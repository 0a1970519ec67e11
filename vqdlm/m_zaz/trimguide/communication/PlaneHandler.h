// CPlaneHandler: the guide page's communication object for balancer modules: plane 1 on the
// module the page sits on (the master), plane 2 on a second module (the slave) in two-plane
// operation. Towards the page window it is one IFToCommunication; inside it drives one
// CTarvosMapper per module and merges their identification, set and module state into the one
// the window expects (reported only when both modules have answered), and tags speed and vector
// with the plane of the module that sent them.
// Thread: the page window's user-interface thread. Ownership: created and deleted by the window;
// owns its mappers.
#pragma once

#include "vqdlm/m_zaz/trimguide/communication/CommunicationInterfaces.h"

#include <memory>

namespace Trimguide {

class CTarvosMapper;

class CPlaneHandler : public IFToCommunication {
public:
    static constexpr BYTE kNoSlave = 255;

    // A master address of 0 asserts "Incorrect master module address!" (with the box) and leaves
    // the handler without a master.
    CPlaneHandler(IFFromCommunication* owner, BYTE masterAddress, BYTE slaveAddress = kNoSlave);
    ~CPlaneHandler() override;

    int PutReceivedData(const BYTE* data, UINT length) override;
    int QueryModuleIdentification() override;
    int QueryActiveSet() override;
    int QueryModuleState() override;
    // The master only (1 without a master).
    int QueryRPMData() override;
    int QueryUnbalanceXYValues() override;

    // --- what the mappers call ----------------------------------------------------------------
    virtual int SendDataToBus(BYTE moduleAddress, const BYTE* data, UINT length);
    virtual void OnQueryModuleIdentification(BYTE moduleAddress, int reason, const CString* articleNumber,
                                             const DWORD* serialNumber);
    virtual void OnSetRequest(BYTE moduleAddress, int reason, const CSetInfo* set);
    virtual void OnModuleState(BYTE moduleAddress, int reason, const int* uiLocked, const int* outOfLock,
                               const int* invalidRPM, const int* ignored1, const int* ignored2,
                               const int* notPreBalancing);
    virtual void OnRPMData(BYTE moduleAddress, int reason, const WORD* rpm);
    virtual void OnUnbalanceXYValues(BYTE moduleAddress, int reason, const short* x, const short* y);

    const CString& GetArticleNumber() const { return m_ArticleNumber; }
    DWORD GetSerialNumber() const { return m_SerialNumber; }

private:
    enum { kMaster = 0, kSlave = 1 };
    // kMaster, kSlave, or -1 for an address of neither.
    int IndexOf(BYTE moduleAddress) const;
    // Asks the present mappers in order, stopping at the first refusal; 1 when all accepted.
    int AskAll(int (IFToTarvosKestrel::*query)());

    std::unique_ptr<CTarvosMapper> m_pIFToTarvosKestrel[2];  // master, slave (null without)
    BYTE m_MasterAddress;
    BYTE m_SlaveAddress;  // kNoSlave for none
    CString m_ArticleNumber;
    DWORD m_SerialNumber = 0;  // master in the high 16 bits, slave in the low 16 bits
    CSetInfo m_Set;
    int m_UILocked[2] = {0, 0};
    int m_OutOfLock[2] = {0, 0};
    int m_InvalidRPM[2] = {0, 0};
    int m_StateReceived[2] = {0, 0};  // a module state arrived since the last state query
    int m_NotPreBalancing[2] = {0, 0};
};

}  // namespace Trimguide
