/*
 * Plays an OPC server in memory: one map holds the values by path, another the added items by
 * handle with their sinks. Test changes and client writes meet in StoreLocked, which reports to
 * the sinks. Sinks are called with the non-recursive m_Lock held, so a sink must not call back
 * into this object from its callback.
 */
#include "vqdll/ncbridge/testing/StandInNC.h"

CStandInNC::CStandInNC(std::string progId) : m_ProgID(std::move(progId))
{
    RegisterOPCServer(m_ProgID.c_str(), this);
}

CStandInNC::~CStandInNC() { UnregisterOPCServer(m_ProgID.c_str()); }

// Replaces a value already there without reporting it, unlike SetValue.
void CStandInNC::AddNCItem(const std::string& path, const COPCValue& value)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Values[path] = value;
}

// An elementCount of 3 gives "{0|0|0}", and 0 gives "{}".
void CStandInNC::AddResultItem(const std::string& path, int elementCount)
{
    std::string text = "{";
    for (int i = 0; i < elementCount; ++i)
        text += i == 0 ? "0" : "|0";
    text += "}";
    AddNCItem(path, COPCValue::Text(text));
}

void CStandInNC::SetValue(const std::string& path, const COPCValue& value)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    StoreLocked(path, value);
}

// The caller holds m_Lock. The comparison comes before the assignment, which would otherwise hide
// the change; a path not yet in the map counts as changed.
void CStandInNC::StoreLocked(const std::string& path, const COPCValue& value)
{
    auto it = m_Values.find(path);
    const bool changed = it == m_Values.end() || !(it->second == value);
    m_Values[path] = value;
    if (!changed)
        return;
    const FILETIME now{};
    for (const auto& entry : m_Added)
        if (entry.second.path == path)
            entry.second.sink->OnServerValue(value, now, 0xC0);  // quality "good"
}

void CStandInNC::FailItem(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    for (const auto& entry : m_Added)
        if (entry.second.path == path)
            entry.second.sink->OnServerFailure();
}

COPCValue CStandInNC::GetValue(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    const auto it = m_Values.find(path);
    return it == m_Values.end() ? COPCValue{} : it->second;
}

std::vector<std::pair<std::string, COPCValue>> CStandInNC::GetWrites() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Writes;
}

int CStandInNC::GetItemCount(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    int count = 0;
    for (const auto& entry : m_Added)
        count += entry.second.path == path ? 1 : 0;
    return count;
}

// Handles start at 1, leaving 0 to mean rejected. Adding an item reports no first value, and the
// requested type is ignored.
DWORD CStandInNC::AddItem(const char* itemPath, OPCVarType, COPCItemSink* sink)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    if (itemPath == nullptr || m_Values.count(itemPath) == 0 || sink == nullptr)
        return 0;
    const DWORD handle = m_NextHandle++;
    m_Added[handle] = CAdded{itemPath, sink};
    return handle;
}

void CStandInNC::RemoveItem(DWORD serverHandle)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Added.erase(serverHandle);
}

bool CStandInNC::ReadSync(DWORD serverHandle, COPCValue& value, FILETIME* timeStamp)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    const auto it = m_Added.find(serverHandle);
    if (it == m_Added.end())
        return false;
    // The entry exists: AddItem accepts only known paths and values are never erased.
    value = m_Values[it->second.path];
    if (timeStamp != nullptr)
        *timeStamp = FILETIME{};
    return true;
}

bool CStandInNC::WriteSync(DWORD serverHandle, const COPCValue& value)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    const auto it = m_Added.find(serverHandle);
    if (it == m_Added.end())
        return false;
    // Logged even when the value is unchanged; only a change is reported, and then to the writing
    // item too.
    m_Writes.emplace_back(it->second.path, value);
    StoreLocked(it->second.path, value);
    return true;
}
