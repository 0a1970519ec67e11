// The rows of the module settings trees as tables, one per device family and record: what a
// family's module configuration, identification and diagnosis records give each tree. The
// configuration's five fields are the same in every family (baud-rate code, stop bits, fan
// power-on temperature, test flags, attached slave); identification and diagnosis are rows of
// text, each a text key, its label and its value as the row's function reads it from the record.
// Header only: the tables are templates over the family's record types, so this library needs
// none of the protocol libraries.
// Thread: any (plain values). Owner: the caller.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"
#include "vqdll/lexicon/Lexicon.h"

#include <vector>

namespace ModuleSettings {

// The module configuration as the configuration tree shows and edits it.
struct ConfigurationValues {
    int baudRate = 255;  // code 0-10 (20 MHz) or 16-25 (30 MHz); 255 invalid
    int stopBits = 0;    // 0 one, 1 two
    BYTE fanPowerOnTemperature = 0;
    BYTE testFlags = 0;
    BYTE attachedSlaveModuleID = 0;

    bool operator==(const ConfigurationValues&) const = default;
};

template <class Record>
ConfigurationValues ValuesOf(const Record& record)
{
    return {static_cast<int>(record.GetBaudRate()), static_cast<int>(record.GetStopBits()),
            record.GetFanPowerOnTemperature(), record.GetTestFlags(), record.GetAttachedSlaveModuleID()};
}

// The family's record with the values written in (its own enum types taken from the codes).
template <class Record, class BaudRate = int, class StopBits = int>
void WriteValues(const ConfigurationValues& values, Record& record)
{
    record.SetBaudRate(static_cast<BaudRate>(values.baudRate));
    record.SetStopBits(static_cast<StopBits>(values.stopBits));
    record.SetFanPowerOnTemperature(values.fanPowerOnTemperature);
    record.SetTestFlags(values.testFlags);
    record.SetAttachedSlaveModuleID(values.attachedSlaveModuleID);
}

// One text row of the identification or diagnosis tree.
struct TextRow {
    CString key;    // the row's identity (its text key, with a number where one key labels several)
    CString label;  // the caption shown
    CString value;
};

// A row of a family's table: its text key, the number appended to the key's text ("%s %d", 0:
// none), whether it is shown at the service level only, and how its value reads from the record.
template <class Record>
struct RowDescription {
    const char* key;
    int number;
    bool serviceOnly;
    CString (*value)(const Record&);
};

// The rows of `table` for `record`; service-only rows only when `service` is set.
template <class Record, size_t N>
std::vector<TextRow> RowsOf(const RowDescription<Record> (&table)[N], const Record& record, bool service)
{
    std::vector<TextRow> rows;
    rows.reserve(N);
    for (const RowDescription<Record>& description : table) {
        if (description.serviceOnly && !service)
            continue;
        TextRow row;
        row.key = description.key;
        row.label = GetText(description.key);
        if (description.number != 0) {
            row.key.AppendFormat(" %d", description.number);
            row.label.AppendFormat(" %d", description.number);
        }
        row.value = description.value(record);
        rows.push_back(row);
    }
    return rows;
}

// A whole number as a row value.
inline CString RowNumber(long long value)
{
    CString text;
    text.Format("%lld", value);
    return text;
}

// The identification every family's module reports (the protocol core's identification fields):
// type (service level), production year and week, software version, T number, article number,
// serial number and working hours.
template <class Identification>
std::vector<TextRow> IdentificationRows(const Identification& id, bool service)
{
    static const RowDescription<Identification> kRows[] = {
        {"MODULE_TYPE", 0, true, [](const Identification& r) { return RowNumber(r.GetModuleType()); }},
        {"PRODUCTION_YEAR", 0, false,
         [](const Identification& r) { return RowNumber(r.GetYearOfProduction() + 2000); }},
        {"PRODUCTION_WEEK", 0, false,
         [](const Identification& r) { return RowNumber(r.GetCalendarWeekOfProduction()); }},
        {"SOFTWARE_VERSION", 0, false,
         [](const Identification& r) {
             CString text;
             text.Format("%.1f", r.GetSoftwareVersion() / 10.0);
             return text;
         }},
        {"TNUMBER", 0, false,
         [](const Identification& r) {
             CString text;
             text.Format("T%.2f", r.GetTNumber() / 100.0);
             return text;
         }},
        {"ARTICLE_NUMBER", 0, false, [](const Identification& r) { return CString(r.GetArticleNumber()); }},
        {"MODULE_NUMBER", 0, false,
         [](const Identification& r) { return RowNumber(static_cast<long long>(r.GetSerialNumber())); }},
        {"OPERATIONAL_HOURS", 0, false,
         [](const Identification& r) { return RowNumber(static_cast<long long>(r.GetWorkingHours())); }},
    };
    return RowsOf(kRows, id, service);
}

}  // namespace ModuleSettings
