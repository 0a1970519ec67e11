// The simulated NC's OPC server object: an item table (path -> value, quality, time stamp,
// failure) and groups on it with revised update rates, change-only data callbacks at each
// group's rate, asynchronous reads, per-item errors and conversion to each item's requested
// type; also the NC's domain object (file mapping). Served by platform::opc::ServerHost.
// Threads: calls arrive on the host's connection threads, the callbacks go out from the
// server's own ticker thread; one lock guards table and groups, callbacks run outside it.
// Owner: SimNc (created with one reference; Shutdown before the last Release).
#pragma once

#include "platform/opc/OpcInterfaces.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace simnc {

class SimGroup;

// One write of a client: the path and the value as sent ("<type>:<text>", e.g. "3:12" for I4).
struct SimWrite {
    std::string path;
    std::string value;
    bool operator==(const SimWrite&) const = default;
};

class SimServer final : public OPC_IF::IOPCServer, public OPC_IF::IMCDomain {
public:
    // `minRate`: groups asking for less get this rate (ms); 0 takes every rate.
    explicit SimServer(DWORD minRate);
    SimServer(const SimServer&) = delete;
    SimServer& operator=(const SimServer&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT AddGroup(LPCWSTR name, BOOL active, DWORD requestedUpdateRate, OPC_IF::OPCHANDLE clientGroup,
                     LONG* timeBias, FLOAT* percentDeadband, DWORD lcid, OPC_IF::OPCHANDLE* serverGroup,
                     DWORD* revisedUpdateRate, REFIID iid, IUnknown** unknown) override;
    HRESULT RemoveGroup(OPC_IF::OPCHANDLE serverGroup, BOOL force) override;
    // Records the mapping; the simulated NC has no files, every named file maps.
    HRESULT MapFile(BSTR ncFile, BSTR targetFile, BYTE area, BYTE dataBlock, LONG mode, BSTR prefix) override;

    // Sets the value of a path (a new path joins the table) with good quality and the current
    // time; a value equal to the current one changes nothing. Clears a failure.
    void Set(const std::string& path, const VARIANT& value);
    // Makes the path fail: adding it is refused, reads and callbacks carry E_FAIL for it.
    void Fail(const std::string& path);
    bool Has(const std::string& path) const;
    // The NC files mapped so far.
    std::vector<std::string> MappedFiles() const;
    // A copy of the path's value (the caller clears it); false for a path not in the table.
    bool Get(const std::string& path, VARIANT* value) const;
    // The writes clients made, in order, as the client sent them.
    std::vector<SimWrite> Writes() const;
    // How many items of all groups name the path, and how many groups exist.
    int ItemCount(const std::string& path) const;
    int GroupCount() const;
    // Ends the ticker and releases the groups (before the owner's last Release).
    void Shutdown();
    // Called on the ticker thread just before a group's change callback goes out, with the number
    // of changed items (benchmarks time the delivery from here). Set before any group exists.
    void SetChangeObserver(std::function<void(DWORD count)> observer);

private:
    friend class SimGroup;
    struct Entry {
        VARIANT value;  // owned
        WORD quality = OPC_QUALITY_GOOD;
        FILETIME time{};
        uint64_t version = 0;
        bool failed = false;
    };
    ~SimServer();
    void Tick();
    const Entry* Find(const std::string& path) const;  // under m_mutex

    std::atomic<ULONG> m_count{1};
    const DWORD m_minRate;
    mutable std::mutex m_mutex;
    std::map<std::string, Entry> m_table;
    std::map<OPC_IF::OPCHANDLE, SimGroup*> m_groups;  // one reference each
    OPC_IF::OPCHANDLE m_nextGroup = 0;
    std::vector<std::string> m_mapped;
    std::vector<SimWrite> m_writes;
    std::condition_variable m_stop;
    bool m_stopping = false;
    std::function<void(DWORD)> m_changeObserver;  // empty: none
    std::thread m_ticker;
};

}  // namespace simnc
