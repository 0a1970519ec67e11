// CStandInNC: an NC for tests behind the OPC client library's server interface. The test
// declares items by path with their first value (the result item by its element count), sets
// values as the NC would (from any thread), makes items fail, and reads back every write the
// page made. A changed value is reported to each item of the path, which hands it to its
// creating thread; an unchanged one is not (as an OPC server reports only changes). Registered
// under a ProgID for COPCConnection::Connect while it lives.
// Threads: any; one lock guards the items and the sinks. Ownership: the test owns it.
#pragma once

#include "vqdll/ncbridge/OPCServerInterface.h"

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CStandInNC : public COPCServerInterface {
public:
    explicit CStandInNC(std::string progId = "Korvel.StandInNC");
    ~CStandInNC() override;
    CStandInNC(const CStandInNC&) = delete;
    CStandInNC& operator=(const CStandInNC&) = delete;

    const std::string& GetProgID() const { return m_ProgID; }

    // An item the NC offers, with its first value. Paths not declared are rejected.
    void AddNCItem(const std::string& path, const COPCValue& value);
    // The result item: a text of `elementCount` zeros, "{0|0|...}".
    void AddResultItem(const std::string& path, int elementCount);
    // The NC writes a value: stored, and reported to the items of the path when it changed.
    void SetValue(const std::string& path, const COPCValue& value);
    // The NC reports a failure of the path to its items.
    void FailItem(const std::string& path);

    COPCValue GetValue(const std::string& path) const;
    // Every successful write of the items, in order: (path, value).
    std::vector<std::pair<std::string, COPCValue>> GetWrites() const;
    // How many items of the path are added right now.
    int GetItemCount(const std::string& path) const;

    DWORD AddItem(const char* itemPath, OPCVarType requestedType, COPCItemSink* sink) override;
    void RemoveItem(DWORD serverHandle) override;
    bool ReadSync(DWORD serverHandle, COPCValue& value, FILETIME* timeStamp) override;
    bool WriteSync(DWORD serverHandle, const COPCValue& value) override;

private:
    struct CAdded {
        std::string path;
        COPCItemSink* sink;
    };
    // Stores and reports under the lock, so that no report follows a RemoveItem.
    void StoreLocked(const std::string& path, const COPCValue& value);

    std::string m_ProgID;
    mutable std::mutex m_Lock;
    std::map<std::string, COPCValue> m_Values;
    std::map<DWORD, CAdded> m_Added;
    DWORD m_NextHandle = 1;
    std::vector<std::pair<std::string, COPCValue>> m_Writes;
};
