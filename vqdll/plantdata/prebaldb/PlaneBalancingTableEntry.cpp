/*
 * Holds the key and run settings common to the plane configurations and renders their matrices as
 * aligned log text. LogMatrix builds one line per row and lets AppendElement add the numbers in
 * fixed-width columns. Read, Write and the values themselves belong to the derived kinds.
 */
#include "vqdll/plantdata/prebaldb/PlaneBalancingTableEntry.h"

#include "vqdll/plantdata/prebaldb/internal/PreBalLog.h"

#include <charconv>
#include <cstring>

namespace PreBalDB {

namespace {

// "%10.4lf  " in the "C" locale: four decimals, right-aligned in ten characters, two blanks.
void AppendElement(std::string& line, double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, 4);
    // A value whose text does not fit in the 64 characters counts as length 0 and shows as a blank
    // column. Otherwise the text is padded on the left: 1.5 gives "1.5000", six characters, so
    // four blanks go before it. Text longer than ten characters is kept whole and widens its
    // column.
    const std::size_t length = result.ec == std::errc() ? static_cast<std::size_t>(result.ptr - buffer) : 0;
    if (length < 10)
        line.append(10 - length, ' ');
    line.append(buffer, length);
    line.append("  ");
}

}  // namespace

CPlaneBalancingTableEntry::CPlaneBalancingTableEntry(CDirectSQL& db, BalancingMethod method,
                                                     const std::string& machineName, const std::string& processName)
    : m_DB(db), m_BalancingMethod(method), m_MachineName(machineName), m_ProcessName(processName)
{
}

CPlaneBalancingTableEntry::~CPlaneBalancingTableEntry() = default;

const char* CPlaneBalancingTableEntry::BalancingMethodToString(BalancingMethod method)
{
    switch (method) {
    case eSinglePlane:
        return "SinglePlaneBalancing";
    case eTwoPlane:
        return "TwoPlaneBalancing";
    case eUnknownBalancing:
        break;
    }
    return "UnknownBalancing";
}

void CPlaneBalancingTableEntry::LogMatrix(const char* name, const math::matrix<double>& matrix)
{
    // Leaves before any text is built, so a switched-off detail level costs no formatting.
    if (!LOG_IS_ON(g_pLogPlantdata, PLANTDATA_LEVEL_DATABASEDETAIL))
        return;
    const std::string title = name != nullptr ? name : "";
    std::string line;
    for (std::size_t row = 0; row < matrix.RowNo(); ++row) {
        line.clear();
        if (row == 0)
            line = title + " =";
        else
            line.assign(2 + title.size(), ' ');
        // Later rows are indented by the title's length plus 2 for " =", so the bars line up: the
        // title "UA" gives four blanks.
        line += " |";
        for (std::size_t column = 0; column < matrix.ColNo(); ++column)
            AppendElement(line, matrix(row, column));
        line += "|";
        PLANTDATA_LOG(PLANTDATA_LEVEL_DATABASEDETAIL, "%s", line.c_str());
    }
}

void CPlaneBalancingTableEntry::Log() const
{
    PLANTDATA_LOG(PLANTDATA_LEVEL_DATABASEDETAIL, "RotationDirection: %s", DirectionToString(m_RotationDirection));
}

void CPlaneBalancingTableEntry::SetProcessName(const std::string& processName)
{
    // Changes the key in memory and leaves stored rows alone.
    m_ProcessName = processName;
}

}  // namespace PreBalDB
