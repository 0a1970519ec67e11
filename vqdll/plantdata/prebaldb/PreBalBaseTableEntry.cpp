/*
 * Loads and stores one configuration as a base row plus at most one plane configuration. Read
 * takes the base row, then probes both plane tables to learn which kind to create and lets that
 * object load itself; Write inserts the base row and then hands over to the plane object. The
 * calibration stamp is kept as a time in memory and as two texts in the table, with 1970-01-01
 * 00:00:00 standing for no stamp in both directions. The plane object copies the machine and
 * process names, so a rename has to reach it as well.
 */
#include "vqdll/plantdata/prebaldb/PreBalBaseTableEntry.h"

#include "vqdll/plantdata/prebaldb/internal/PreBalLog.h"
#include "vqdll/plantdata/prebaldb/internal/PreBalSql.h"

#include <cctype>

namespace PreBalDB {

namespace {

// atoi of the characters [first, first + count) of the text: blanks skipped, the leading number
// taken, 0 when there is none; positions past the end count as empty.
int NumberAt(const CString& text, int first, int count)
{
    const std::string_view view = text.View();
    // Needed before substr, which throws when the start lies beyond the end of the text. A count
    // that runs past the end is cut short by substr itself.
    if (first >= static_cast<int>(view.size()))
        return 0;
    const std::string part(view.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count)));
    std::size_t i = 0;
    while (i < part.size() && std::isspace(static_cast<unsigned char>(part[i])))
        ++i;
    bool negative = false;
    if (i < part.size() && (part[i] == '+' || part[i] == '-')) {
        negative = part[i] == '-';
        ++i;
    }
    int value = 0;
    // Stops at the first character that is not a digit: "05" gives 5 and "7-" gives 7. The callers
    // here ask for at most four characters, so the value cannot overflow.
    for (; i < part.size() && std::isdigit(static_cast<unsigned char>(part[i])); ++i)
        value = value * 10 + (part[i] - '0');
    return negative ? -value : value;
}

}  // namespace

CPreBalBaseTableEntry::CPreBalBaseTableEntry(CDirectSQL& db, const std::string& machineName,
                                             const std::string& processName)
    : m_DB(db), m_MachineName(machineName), m_ProcessName(processName)
{
}

CPreBalBaseTableEntry::~CPreBalBaseTableEntry() = default;

void CPreBalBaseTableEntry::SetProcessName(const std::string& processName)
{
    m_ProcessName = processName;
    // The plane object has its own copy of the name; without this its rows would be written under
    // the old key.
    if (m_pPlaneBalancing)
        m_pPlaneBalancing->SetProcessName(processName);
}

CString CPreBalBaseTableEntry::GetCalibrationDate() const
{
    return m_CalibrationDateTime.Format("%d - %m - %Y");
}

CString CPreBalBaseTableEntry::GetCalibrationTime() const
{
    return m_CalibrationDateTime.Format("%H - %M - %S");
}

CPlaneBalancingTableEntry::BalancingMethod CPreBalBaseTableEntry::GetUsedBalancingMethod() const
{
    return m_pPlaneBalancing ? m_pPlaneBalancing->GetBalancingMethod() : CPlaneBalancingTableEntry::eUnknownBalancing;
}

CSinglePlaneBalancingTableEntry& CPreBalBaseTableEntry::CreateSinglePlane()
{
    // An entry of the same kind is returned with its values untouched, so calling this again does
    // not reset a configuration.
    if (CSinglePlaneBalancingTableEntry* held = GetSinglePlane())
        return *held;
    auto entry = std::make_unique<CSinglePlaneBalancingTableEntry>(m_DB, m_MachineName, m_ProcessName);
    // The reference is taken before the move because entry is null afterwards; the object itself
    // stays where it is on the heap.
    CSinglePlaneBalancingTableEntry& result = *entry;
    // The assignment deletes an entry of the other kind. The new one is complete by then, so an
    // exception while making it leaves the old one in place.
    m_pPlaneBalancing = std::move(entry);
    return result;
}

CSinglePlaneBalancingTableEntry* CPreBalBaseTableEntry::GetSinglePlane()
{
    // The cast gives null both when nothing is held and when the other kind is held.
    return dynamic_cast<CSinglePlaneBalancingTableEntry*>(m_pPlaneBalancing.get());
}

const CSinglePlaneBalancingTableEntry* CPreBalBaseTableEntry::GetSinglePlane() const
{
    return dynamic_cast<const CSinglePlaneBalancingTableEntry*>(m_pPlaneBalancing.get());
}

CTwoPlaneBalancingTableEntry& CPreBalBaseTableEntry::CreateTwoPlane()
{
    if (CTwoPlaneBalancingTableEntry* held = GetTwoPlane())
        return *held;
    auto entry = std::make_unique<CTwoPlaneBalancingTableEntry>(m_DB, m_MachineName, m_ProcessName);
    CTwoPlaneBalancingTableEntry& result = *entry;
    // Deletes a held single-plane entry, which ends the validity of references to it.
    m_pPlaneBalancing = std::move(entry);
    return result;
}

CTwoPlaneBalancingTableEntry* CPreBalBaseTableEntry::GetTwoPlane()
{
    return dynamic_cast<CTwoPlaneBalancingTableEntry*>(m_pPlaneBalancing.get());
}

const CTwoPlaneBalancingTableEntry* CPreBalBaseTableEntry::GetTwoPlane() const
{
    return dynamic_cast<const CTwoPlaneBalancingTableEntry*>(m_pPlaneBalancing.get());
}

int CPreBalBaseTableEntry::DeleteBalancingTableEntry()
{
    if (!m_pPlaneBalancing)
        return 0;
    // After this, Write stores the base row alone until a plane configuration is created again.
    m_pPlaneBalancing.reset();
    return 1;
}

void CPreBalBaseTableEntry::Read()
{
    // Dropped before the queries, so that an entry found further down can only come from the
    // database and the consistency test at the end means something.
    m_pPlaneBalancing.reset();
    const internal::SqlTexts key = {m_MachineName, m_ProcessName};
    const short code = internal::Execute(m_DB,
                                         "\t\t\tSELECT CalibrationDate, CalibrationTime, IsCalibrated, CalibratedRPM, "
                                         "RPMTolerance, TargetUnbalance, NumberOfSamples FROM trimpageBase \t\t\tWHERE "
                                         "MachineName=? AND ProcessName=?;",
                                         key);
    // Without a matching row the base fields keep their present values, while the plane tables are
    // still searched.
    if (internal::Succeeded(code) && internal::Succeeded(m_DB.Fetch())) {
        CString date;
        CString time;
        // The columns are fetched through int variables and cast back to the unsigned fields. They
        // start from the current values, so a column that is not delivered leaves its field as it
        // was.
        int rpm = static_cast<int>(m_CalibratedRPM);
        int tolerance = static_cast<int>(m_RPMTolerance);
        int unbalance = static_cast<int>(m_TargetUnbalance);
        int samples = static_cast<int>(m_NumberOfSamples);
        m_DB.GetCol(1, date);
        m_DB.GetCol(2, time);
        m_DB.GetCol(3, m_IsCalibrated);
        m_DB.GetCol(4, rpm);
        m_DB.GetCol(5, tolerance);
        m_DB.GetCol(6, unbalance);
        m_DB.GetCol(7, samples);
        m_CalibratedRPM = static_cast<UINT>(rpm);
        m_RPMTolerance = static_cast<UINT>(tolerance);
        m_TargetUnbalance = static_cast<UINT>(unbalance);
        m_NumberOfSamples = static_cast<UINT>(samples);
        // The texts are parsed just for a calibrated row; otherwise the stamp becomes 0 and no
        // warning about them is logged.
        m_CalibrationDateTime = m_IsCalibrated != 0 ? ParseCalibrationTime(date, time) : CTime(0);
    }
    // The plane kind is not stored in the base row; it follows from which plane table has a row
    // for this key.
    if (internal::Query(
            m_DB, "\t\t\tSELECT MachineName FROM SinglePlaneBalancing \t\t\tWHERE MachineName=? AND ProcessName=?;",
            key))
        CreateSinglePlane().Read();
    if (internal::Query(m_DB,
                        "\t\t\tSELECT MachineName FROM TwoPlaneBalancing \t\t\tWHERE MachineName=? AND ProcessName=?;",
                        key)) {
        // An entry held here came from the single-plane table, so both tables have a row for the
        // key. The check is raised and the single-plane entry is kept.
        if (m_pPlaneBalancing)
            PREBAL_CHECK_FALSE("database is inconsistent!");
        else
            CreateTwoPlane().Read();
    }
}

int CPreBalBaseTableEntry::Write()
{
    // These texts stand for "no stamp"; ParseCalibrationTime turns them back into 0.
    CString date("1970-01-01");
    CString time("00:00:00");
    // The year is tested as well because a small stamp can fall in 1969 in local time: 3600
    // seconds at five hours behind UTC is 1969-12-31 20:00, which the parser would reject.
    if (m_CalibrationDateTime.GetTime() != 0 && m_CalibrationDateTime.GetYear() >= 1970) {
        date = m_CalibrationDateTime.Format("%Y-%m-%d");
        time = m_CalibrationDateTime.Format("%H:%M:%S");
    } else {
        // Brings the stamp in memory into line with the texts about to be stored.
        m_CalibrationDateTime = CTime(0);
    }
    // The numbers are formatted into the statement, while names, date and time are bound to the
    // question marks and must be passed in that order.
    const std::string sql = internal::Format(
        "\t\t\tINSERT INTO trimpageBase (MachineName, ProcessName, CalibrationDate, CalibrationTime, IsCalibrated, "
        "CalibratedRPM, RPMTolerance, TargetUnbalance, NumberOfSamples) \t\t\tVALUES(?, ?, ?, ?, %d, %d, %d, %d, %d);",
        m_IsCalibrated, static_cast<int>(m_CalibratedRPM), static_cast<int>(m_RPMTolerance),
        static_cast<int>(m_TargetUnbalance), static_cast<int>(m_NumberOfSamples));
    // When the base row cannot be inserted, the plane configuration is not written.
    if (!internal::Insert(m_DB, sql, {m_MachineName, m_ProcessName, date.View(), time.View()})) {
        PREBAL_CHECK_FALSE("write failed!");
        return 0;
    }
    // The base row is already inserted at this point, so if the plane part fails or throws,
    // undoing it is left to the caller's transaction.
    return m_pPlaneBalancing ? m_pPlaneBalancing->Write() : 1;
}

CTime CPreBalBaseTableEntry::ParseCalibrationTime(const CString& date, const CString& time) const
{
    // The fields are cut at fixed positions, skipping the separators unchecked: "2024-05-17" and
    // "14:30:05" give 2024, 5, 17 and 14, 30, 5. An empty or short text yields 0 for what is
    // absent, so an empty date fails the year test below.
    const int year = NumberAt(date, 0, 4);
    const int month = NumberAt(date, 5, 2);
    const int day = NumberAt(date, 8, 2);
    const int hour = NumberAt(time, 0, 2);
    const int minute = NumberAt(time, 3, 2);
    const int second = NumberAt(time, 6, 2);
    if (year < 1970 || month < 1 || month > 12 || day < 1 || day > 31) {
        PLANTDATA_LOG(LOGLEVEL_WARNING, "invalid calibration date in database (CalibrationDate=%s, MachineName=%s)",
                      date.GetString(), m_MachineName.c_str());
        return CTime(0);
    }
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        PLANTDATA_LOG(LOGLEVEL_WARNING, "invalid calibration time in database (CalibrationTime=%s, MachineName=%s)",
                      time.GetString(), m_MachineName.c_str());
        return CTime(0);
    }
    // Tested on the fields because the stored texts are local time: one hour ahead of UTC, this
    // moment would convert to -3600 instead of 0.
    if (year == 1970 && month == 1 && day == 1 && hour == 0 && minute == 0 && second == 0)
        return CTime(0);
    const CTime stamp(year, month, day, hour, minute, second);
    // -1 is the usual result for a time that cannot be converted; it becomes "no stamp" without a
    // warning.
    return stamp.GetTime() == -1 ? CTime(0) : stamp;
}

void CPreBalBaseTableEntry::Log() const
{
    PLANTDATA_LOG(PLANTDATA_LEVEL_DATABASEDETAIL, "trimpageBaseTableEntry");
    // Has to be paired with the block end at the bottom, so the function must not return in
    // between; the plane configuration's lines fall inside the block.
    PREBAL_BLOCK_START();
    PLANTDATA_LOG(PLANTDATA_LEVEL_DATABASEDETAIL, "MachineName: %s", m_MachineName.c_str());
    PLANTDATA_LOG(PLANTDATA_LEVEL_DATABASEDETAIL, "ProcessName: %s", m_ProcessName.c_str());
    PLANTDATA_LOG(PLANTDATA_LEVEL_DATABASEDETAIL, "CalibrationTime: %s",
                  m_CalibrationDateTime.Format("%Y-%m-%d %H:%M:%S").GetString());
    PLANTDATA_LOG(PLANTDATA_LEVEL_DATABASEDETAIL, "IsCalibrated: %d", m_IsCalibrated);
    PLANTDATA_LOG(PLANTDATA_LEVEL_DATABASEDETAIL, "CalibratedRPM: %d", static_cast<int>(m_CalibratedRPM));
    PLANTDATA_LOG(PLANTDATA_LEVEL_DATABASEDETAIL, "RPMTolerance: %d", static_cast<int>(m_RPMTolerance));
    PLANTDATA_LOG(PLANTDATA_LEVEL_DATABASEDETAIL, "TargetUnbalance: %d", static_cast<int>(m_TargetUnbalance));
    PLANTDATA_LOG(PLANTDATA_LEVEL_DATABASEDETAIL, "NumberOfSamples: %d", static_cast<int>(m_NumberOfSamples));
    // The call is virtual, so the held kind logs its own details. A configuration without one is
    // reported at warning level, unlike the detail lines above.
    if (m_pPlaneBalancing)
        m_pPlaneBalancing->Log();
    else
        PLANTDATA_LOG(LOGLEVEL_WARNING, "no balancing method configured for %s,%s", m_MachineName.c_str(),
                      m_ProcessName.c_str());
    PREBAL_BLOCK_END();
}

}  // namespace PreBalDB
