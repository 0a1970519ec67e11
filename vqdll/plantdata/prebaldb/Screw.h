// PreBalDB::CScrew: one screw of a screw table, a weight (in the unit of the table, the unit of
// the screw compensation's reference weight) and an optional name. A plain value; any thread.
#pragma once

#include "vqdll/plantdata/PlantdataExport.h"

#include <string>

namespace PreBalDB {

class PLANTDATA_API CScrew {
public:
    CScrew() = default;
    explicit CScrew(double weight) : m_Weight(weight) {}
    // The weight read from the text as SetWeight(std::string) does.
    explicit CScrew(std::string weightText);
    CScrew(std::string screwName, double weight) : m_Weight(weight), m_ScrewName(std::move(screwName)) {}
    CScrew(std::string screwName, std::string weightText);

    double GetWeight() const { return m_Weight; }
    // "%.2f" in the "C" locale: 0.5 gives "0.50".
    std::string GetWeightAsString() const;
    const std::string& GetScrewName() const { return m_ScrewName; }
    void SetScrewName(const std::string& name) { m_ScrewName = name; }
    void SetScrewName(const char* name) { m_ScrewName = name != nullptr ? name : ""; }
    void SetWeight(double weight) { m_Weight = weight; }
    // The leading number of the text (blanks before it skipped) in the "C" locale, as a double:
    // "0.33" gives 0.33. A text that does not begin with a number gives 0.
    void SetWeight(std::string text);

private:
    double m_Weight = 0.0;
    std::string m_ScrewName;  // empty: none
};

}  // namespace PreBalDB
