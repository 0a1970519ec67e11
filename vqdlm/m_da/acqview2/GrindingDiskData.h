// CGrindingDiskData: the data set of an intelligent grinding disk, 100 bytes at address 100 of
// the data storage unit's memory (numbers little-endian):
//
//   0 article number (10 characters)   10 tool number (10)   20 machine number (10)
//   30 production date: day, month, year (16 bits)           34 geometry file path (50)
//   84 date of the last allocation: day, month, year (16 bits)
//   88 maximum rim speed (m/s)   90 dressing distance (km)   92 number of gears
//   94 pieces ground   96 average lifetime (km)   98 diameter (mm)
//
// A text ends at its first 0 byte or fills its field; shorter texts are followed by 0 bytes.
// Pure value type with its codec; any thread.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

#include <array>
#include <ctime>

struct CGrindingDiskDate {
    BYTE day = 0;    // 1 to 31 when valid
    BYTE month = 0;  // 1 to 12 when valid
    WORD year = 0;

    bool IsValid() const { return day >= 1 && day <= 31 && month >= 1 && month <= 12; }
    // Local midnight of the date (a stored year up to 1970 is taken as 1971); -1 when invalid.
    time_t ToLocalTime() const;
    // The local date of a time value; all 0 when it cannot be broken down.
    static CGrindingDiskDate FromLocalTime(time_t time);
};

struct CGrindingDiskData {
    static constexpr UINT kAddress = 100;  // in the unit's memory
    static constexpr UINT kSize = 100;     // bytes
    static constexpr int kNumberLength = 10;
    static constexpr int kGeometryLength = 50;
    // The six counters and dimensions, in their order in the set.
    enum ECounter { eMaxRimSpeed, eDressingDistance, eNumberOfGears, ePiecesGrinded, eAverageLifetime, eDiameter };

    CString articleNumber;
    CString toolNumber;
    CString machineNumber;
    CGrindingDiskDate productionDate;
    CString geometry;
    CGrindingDiskDate lastAllocationDate;
    std::array<WORD, 6> counters{};

    // From exactly kSize bytes; false (nothing changed) otherwise.
    bool Decode(const BYTE* data, UINT length);
    // Into at least kSize bytes, which the caller has set to 0; texts longer than their field
    // are cut. False when the buffer is too short.
    bool Encode(BYTE* data, UINT length) const;
};
