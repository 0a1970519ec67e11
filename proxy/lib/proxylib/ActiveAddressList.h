// CActiveAddressList: the routing table of one connection of a proxy link: the bus addresses
// heard on it, each with the tick (ms of CReadClock: the coarse clock, read once for the frames
// of one read) at which it was last heard. A lookup with refresh ages the list: an address
// silent for longer than the keep-alive period (9000 ms) is removed and counts as not found once.
// Beside the list in its order, a table indexed by address tells at once whether one is listed.
// Base of the module connections and the control-center connections.
//
// Thread: the service thread. Owned by the connection that derives from it.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

#include <bitset>
#include <vector>

class CActiveAddressList {
public:
    struct CModule {
        BYTE m_Address = 0;
        DWORD m_Tick = 0;  // the list's milliseconds when last heard, 0 = not stamped yet
    };

    CActiveAddressList() = default;
    virtual ~CActiveAddressList();
    CActiveAddressList(const CActiveAddressList&) = delete;
    CActiveAddressList& operator=(const CActiveAddressList&) = delete;

    // Whether the address is listed; with `refresh` the list is aged first (see above) and a
    // found address is stamped.
    BOOL Find(BYTE address, BOOL refresh);
    // 1 when added, 0 when it is listed already.
    BOOL AddAddress(BYTE address);
    // Removes the address listed last into `address`; false for an empty list.
    bool RemoveNewestAddress(BYTE& address);
    // Removes the address; false when it is not listed.
    bool RemoveAddress(BYTE address);
    // Empties the list (the changed hook is not called).
    void RemoveAll();
    // "5,7,9" in list order.
    CString GetActiveAdressesAsString() const;
    bool IsEmpty() const { return m_Modules.empty(); }
    size_t GetAddressCount() const { return m_Modules.size(); }

    // The owner's name for log lines.
    virtual CString GetName() = 0;

protected:
    // Called after an address was added or aged out.
    virtual void OnAddressListChanged() {}

private:
    void Erase(std::vector<CModule>::iterator entry);

    std::vector<CModule> m_Modules;
    std::bitset<256> m_Listed;  // the addresses of m_Modules
    // The last lookup with refresh, while it found its address and the list is unchanged.
    bool m_bRefreshValid = false;
    BYTE m_RefreshedAddress = 0;
    DWORD m_RefreshedTick = 0;
};
