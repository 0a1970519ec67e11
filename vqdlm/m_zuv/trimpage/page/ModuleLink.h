// CPreBalModuleLink: the pre-balancing page's connection to its balancer modules. It knows the
// bus addresses of the master (plane 1) and of the slave (plane 2; none when the address is 0 or
// less), registers the page window for their telegrams, sends to one or both of them, and keeps
// what the modules told about themselves: their current sets, configurations and
// identifications, each with the flag that its first answer arrived. Only the first answer of a
// kind is taken; a set that arrives again is compared with the first one. Which command is sent
// when, and what the page makes of an answer, stay with the page window (ModuleTraffic.cpp).
//
// Thread: the host's user-interface thread. Owned by CPreBalWindow, made with it and given the
// addresses by its WM_INITWINDOW.
#pragma once

#include "platform/ui/Wnd.h"
#include "vqdlm/m_zuv/trimpage/records/MBARecords.h"

#include <cstdint>
#include <memory>

namespace Trimpage {

class CPreBalModuleLink {
public:
    // Which of the page's modules sent a telegram.
    enum class Plane { kNone, kMaster, kSlave };
    // What a set answer meant: the module's first one, the same again, or a different set.
    enum class SetAnswer { kFirst, kSame, kChanged };
    // Bytes of a set answer after its set-number byte.
    static constexpr int kSetBytes = 22;
    // Bytes of a configuration answer and of an identification answer after the sub-code.
    static constexpr int kConfigurationBytes = 6;
    static constexpr int kIdentificationBytes = 16;
    // Data bytes of the restore telegram (a set telegram to the master).
    static constexpr int kRestoreBytes = 23;

    CPreBalModuleLink();
    ~CPreBalModuleLink();
    CPreBalModuleLink(const CPreBalModuleLink&) = delete;
    CPreBalModuleLink& operator=(const CPreBalModuleLink&) = delete;

    // The addresses of the init; with one plane the slave's answers count as arrived.
    void SetAddresses(int master, int slave);
    bool IsTwoPlane() const { return m_nSlaveAddress > 0; }
    // The plane of a telegram's sender: the master, the slave (only with two planes), or none.
    Plane PlaneOf(int sender) const;
    // Whether the sender of a state telegram is identified: with one plane the master is asked
    // whoever sent it; with two planes a sender that is neither module never is.
    bool IsIdentified(int sender) const;

    // Registers `window` for the telegrams of `mask` from the master's and the slave's address
    // (the latter also when it is 0).
    void Register(HWND window, DWORD mask) const;
    // Ends the page's own registration at the page's end: the host ends the master's; the
    // second one (the slave's, or 0 without a slave) is removed here unless it is the master's.
    void Unregister(HWND window) const;
    void SendToMaster(BYTE command, const BYTE* data, int length) const;
    // To the master and, with two planes, to the slave.
    void SendToBoth(BYTE command, const BYTE* data, int length) const;
    // True once, at the first call with a master address: the init's requests are then repeated.
    bool TakeRepeatRequests();
    // The restore telegram's data: the master's speed input and sensor adaptation from its first
    // set, 0 or 0xFF (not changed) elsewhere. False while the master's set has not arrived.
    bool RestoreData(BYTE (&data)[kRestoreBytes]) const;

    // The 22 set bytes of `plane` (kSetBytes from `bytes`): decoded into its set at the first
    // answer, compared with it later.
    SetAnswer TakeSet(Plane plane, const BYTE* bytes);
    // The 6 configuration bytes of `plane`; true when this was its first configuration.
    bool TakeConfiguration(Plane plane, const BYTE* bytes);
    // The 16 identification bytes of `plane`; true when this was its first identification.
    bool TakeIdentification(Plane plane, const BYTE* bytes);
    // Every set, configuration and identification the page waits for has arrived.
    bool AllReceived() const;
    // The master's set and identification and the slave's set arrived: the sets can be checked.
    bool SetsCheckable() const;

    // Every answer counts as not arrived again (the page's init asks the modules anew).
    void ForgetAnswers();
    // The first answers of `plane` that arrived.
    bool IsSetReceived(Plane plane) const;
    bool IsConfigurationReceived(Plane plane) const;
    bool IsIdentificationReceived(Plane plane) const;

    int GetMasterAddress() const { return m_nMasterAddress; }
    int GetSlaveAddress() const { return m_nSlaveAddress; }
    // What the modules told about themselves (empty records until their first answers).
    const CMBASet& MasterSet() const { return *m_pMasterSet; }
    const CMBASet& SlaveSet() const { return *m_pSlaveSet; }
    const CMBAIdentification& MasterIdentification() const { return *m_pMasterIdent; }
    const CMBAIdentification& SlaveIdentification() const { return *m_pSlaveIdent; }
    const CMBAConfiguration& MasterConfiguration() const { return *m_pMasterConfig; }
    const CMBAConfiguration& SlaveConfiguration() const { return *m_pSlaveConfig; }

private:
    int m_nMasterAddress = 0;
    int m_nSlaveAddress = 0;  // 0 or less: one plane
    BYTE m_bRequestsRepeated = 0;
    int m_bMasterSetReceived = 0;
    int m_bSlaveSetReceived = 0;
    int m_bMasterConfigReceived = 0;
    int m_bSlaveConfigReceived = 0;
    int m_bMasterIdentReceived = 0;
    int m_bSlaveIdentReceived = 0;
    std::unique_ptr<CMBASet> m_pMasterSet;
    std::unique_ptr<CMBASet> m_pSlaveSet;
    std::unique_ptr<CMBAIdentification> m_pMasterIdent;
    std::unique_ptr<CMBAIdentification> m_pSlaveIdent;
    std::unique_ptr<CMBAConfiguration> m_pMasterConfig;
    std::unique_ptr<CMBAConfiguration> m_pSlaveConfig;
};

}  // namespace Trimpage
