/*
 * Keeps the listed addresses in a vector, in the order they were added, and mirrors them in a
 * bitset. A lookup with refresh walks the vector, stamps the wanted address and drops those silent
 * too long; one without refresh only tests the bitset. The last successful refresh is remembered,
 * so any change to the list outside that walk must clear m_bRefreshValid.
 */
#include "proxy/lib/proxylib/ActiveAddressList.h"

#include "proxy/lib/communication/ProxyTimings.h"
#include "proxy/lib/communication/ReadClock.h"
#include "proxy/lib/proxylib/ProxyLog.h"

#include <algorithm>

CActiveAddressList::~CActiveAddressList()
{
    // The owner's name cannot be asked for here: its part is gone already.
    if (!m_Modules.empty()) {
        PROXY_CHECK(m_Modules.empty(), "CActiveAddressList", "ModuleList not empty");
        m_Modules.clear();
        m_Listed.reset();
    }
}

[[gnu::hot]] BOOL CActiveAddressList::Find(BYTE address, BOOL refresh)
{
    // No ageing here: an overdue address still counts as listed until a refreshing lookup removes
    // it.
    if (!refresh)
        return m_Listed.test(address) ? TRUE : FALSE;
    const DWORD now = CReadClock::Now();
    // Found and stamped in this millisecond already, nothing added or removed since: ageing the
    // list again would change nothing (the frames of one read share one reading).
    if (m_bRefreshValid && m_RefreshedAddress == address && m_RefreshedTick == now)
        return TRUE;
    // Read only for an entry silent since an earlier millisecond: most are stamped in this one.
    DWORD limit = 0;
    bool limitRead = false;
    BOOL found = FALSE;
    for (size_t i = 0; i < m_Modules.size();) {
        CModule& entry = m_Modules[i];
        if (entry.m_Tick == 0) {
            entry.m_Tick = now;
        } else {
            // Taken before the stamp below, so the wanted address is itself removed when overdue.
            // With a limit of 9000 and a tick of 1000, it stays at 10000 (silent 9000) and goes at
            // 10001.
            const DWORD silent = now - entry.m_Tick;  // unsigned: survives the wrap-around
            if (entry.m_Address == address)
                entry.m_Tick = now;
            if (silent > 0 && !limitRead) {
                limit = Proxy::GetProxyTimings().msKeepAliveTimeout;
                limitRead = true;
            }
            if (silent > 0 && silent > limit) {
                // Copied because erasing invalidates the reference. The index then stays put, as
                // the next entry has moved into this slot.
                const BYTE removed = entry.m_Address;
                Erase(m_Modules.begin() + static_cast<long>(i));
                OnAddressListChanged();
                PROXY_LOG(GetName().GetString(), PROXY_LEVEL_DEBUG, "Address: %d removed from list", removed);
                continue;
            }
        }
        if (entry.m_Address == address)
            found = TRUE;
        ++i;
    }
    m_bRefreshValid = found != FALSE;
    m_RefreshedAddress = address;
    m_RefreshedTick = now;
    return found;
}

BOOL CActiveAddressList::AddAddress(BYTE address)
{
    // The refresh also drops an overdue entry for this address, which is then added again at the
    // end of the list.
    if (Find(address, TRUE)) {
        PROXY_LOG(GetName().GetString(), PROXY_LEVEL_ERROR, "Address already exists");
        return FALSE;
    }
    m_Modules.push_back(CModule{address, CReadClock::Now()});
    m_Listed.set(address);
    m_bRefreshValid = false;
    OnAddressListChanged();
    PROXY_LOG(GetName().GetString(), PROXY_LEVEL_DEBUG, "Address: %d added to list", address);
    return TRUE;
}

// Newest means added last, not heard last; on an empty list the parameter is left unchanged.
bool CActiveAddressList::RemoveNewestAddress(BYTE& address)
{
    if (m_Modules.empty())
        return false;
    address = m_Modules.back().m_Address;
    Erase(m_Modules.end() - 1);
    m_bRefreshValid = false;
    OnAddressListChanged();
    PROXY_LOG(GetName().GetString(), PROXY_LEVEL_DEBUG, "Address: %d removed from list", address);
    return true;
}

bool CActiveAddressList::RemoveAddress(BYTE address)
{
    const auto found = std::find_if(m_Modules.begin(), m_Modules.end(),
                                    [address](const CModule& entry) { return entry.m_Address == address; });
    if (found == m_Modules.end())
        return false;
    Erase(found);
    // Otherwise a refreshing lookup in the same millisecond would still report the removed address
    // as found.
    m_bRefreshValid = false;
    OnAddressListChanged();
    PROXY_LOG(GetName().GetString(), PROXY_LEVEL_DEBUG, "Address: %d removed from list", address);
    return true;
}

void CActiveAddressList::RemoveAll()
{
    if (!m_Modules.empty())
        PROXY_LOG(GetName().GetString(), PROXY_LEVEL_DEBUG, "all addresses removed from list");
    m_Modules.clear();
    m_Listed.reset();
    m_bRefreshValid = false;
}

void CActiveAddressList::Erase(std::vector<CModule>::iterator entry)
{
    // The bit goes first, since the iterator is invalid after the erase. Clearing it is right only
    // because an address is listed at most once.
    m_Listed.reset(entry->m_Address);
    m_Modules.erase(entry);
}

CString CActiveAddressList::GetActiveAdressesAsString() const
{
    CString text;
    for (size_t i = 0; i < m_Modules.size(); ++i)
        text.AppendFormat(i == 0 ? "%d" : ",%d", m_Modules[i].m_Address);
    return text;
}
