// CWeightPositionStore: the weight-position records per configuration key, kept in the binary
// file "vorwuchttemp.txt" of the installation's configuration folder, with the three speed
// settings of the test increment. The guide page owns one and reloads it after every change;
// the run looks records up and writes one record with a read-modify-write of the whole file
// (StoreWeightPositions), which runs under a lock on the file so that two pages writing at once
// keep both records; the file is replaced atomically. User-interface thread only.
#pragma once

#include "platform/core/Archive.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/WeightPos2Plane.h"

#include <map>
#include <string>
#include <vector>

namespace Trimguide {

class CWeightPositionStore : public CObject {
    DECLARE_SERIAL(CWeightPositionStore)
public:
    CWeightPositionStore() = default;
    ~CWeightPositionStore() override;

    // The whole store; loading empties the map first. Short or damaged data throws the
    // archive's exception.
    void Serialize(CArchive& ar) override;
    // Loads the store from the file when it exists. A missing or unreadable file leaves the store
    // as it was; so does a short or damaged one, which is logged. True when it was loaded.
    bool Load();
    // Replaces the file atomically with this store; false (logged) when it cannot be written.
    bool Save() const;

    bool Contains(const std::string& key) const { return m_Records.count(key) != 0; }
    // Throws std::out_of_range ("invalid map<K, T> key") for a missing key.
    const WeightPos2Plane& Get(const std::string& key) const;
    // The record's flags; false and true when there is no record.
    bool GetTestPositionsStored(const std::string& key) const;
    bool GetSinglePlaneRecord(const std::string& key) const;
    void Set(const std::string& key, const WeightPos2Plane& record) { m_Records[key] = record; }
    std::size_t GetCount() const { return m_Records.size(); }
    // Keys in the order of the file (byte-wise).
    std::vector<std::string> GetKeys() const;

    // The file: "vorwuchttemp.txt" in the installation's configuration folder.
    static std::string GetFilePath();

    int m_RPM = -1;             // speed threshold of the test increment, rpm; -1 when not set
    int m_Increment = 30;       // test increment, degrees
    int m_IncrementBelow = 30;  // test increment below the threshold, degrees

private:
    std::map<std::string, WeightPos2Plane> m_Records;  // byte-wise key order
};

// Under an exclusive lock of the file: loads it into a new store (a missing or damaged file gives
// a new store), sets the record under the key and writes the file back. The caller's store is
// not touched. False (logged) when the lock or the write fails.
bool StoreWeightPositions(const std::string& key, const WeightPos2Plane& record);
// "%.6d_" of the number followed by the text.
std::string MakeWeightPositionKey(int number, const std::string& text);

}  // namespace Trimguide
