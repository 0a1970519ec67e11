// CWeightPositionStore: the weight-position records per configuration key, kept in the binary
// file "vorwuchttemp.txt" of the installation's configuration folder, with the three speed
// settings of the test increment. The guide page owns one and reloads it after every change;
// the run looks records up and writes one record with a read-modify-write of the whole file.
// User-interface thread only.
#pragma once

#include "platform/core/Archive.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/WeightPos2Plane.h"

#include <map>
#include <string>

class CWeightPositionStore : public CObject {
    DECLARE_SERIAL(CWeightPositionStore)
public:
    CWeightPositionStore() = default;
    ~CWeightPositionStore() override;

    // The whole store; loading empties the map first. Short or damaged data throws the
    // archive's exception.
    void Serialize(CArchive& ar) override;
    // Loads the store from the file when it exists; a missing, unreadable or damaged file
    // leaves the store as it was (a damaged one is logged). True when it was loaded.
    bool Load();
    // Writes the store to the file (created or truncated); false when it cannot be written.
    bool Save();

    bool HasRecord(const std::string& key) const { return m_Records.count(key) != 0; }
    // Throws std::out_of_range ("invalid map<K, T> key") for a missing key.
    const WeightPos2Plane& GetRecord(const std::string& key) const;
    bool HasWeightPositions(const std::string& key) const;
    bool IsSinglePlaneRecord(const std::string& key) const;
    void SetRecord(const std::string& key, const WeightPos2Plane& record) { m_Records[key] = record; }
    std::size_t GetCount() const { return m_Records.size(); }

    // The file: "vorwuchttemp.txt" in the installation's configuration folder.
    static std::string GetFilePath();

    int m_RPM = -1;             // speed threshold of the test increment, rpm
    int m_Increment = 30;       // test increment, degrees
    int m_IncrementBelow = 30;  // test increment below the threshold, degrees

private:
    std::map<std::string, WeightPos2Plane> m_Records;  // byte-wise key order
};

// Loads the file into a new store, sets the record under the key and writes the file back.
bool WriteWeightPositionRecord(const std::string& key, const WeightPos2Plane& record);
// "%.6d_" of the number followed by the text.
std::string MakeWeightPositionKey(int number, const std::string& text);
