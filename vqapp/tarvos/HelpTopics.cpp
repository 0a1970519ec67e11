// The help topics as rows of code ranges: a range names one topic for all its codes, or numbers
// its topics in code order (consecutive numbers, or the numbers of a list), each the number in
// three digits between a prefix and a suffix. The top byte of a
// code is the module family: 0x11 balancers, 0x12 acoustic emission, 0x14 hydro balancers,
// 0x15 pre-balancing.
#include "vqapp/tarvos/HelpTopics.h"

#include <cstddef>
#include <iterator>

namespace {

// The numbers of the acoustic-emission pages in the order of their codes.
constexpr int kHelpEmissionNumbers[] = {1,  2,  3,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                        14, 15, 16, 17, 18, 21, 22, 23, 4,  20, 19};

struct HelpTopicRow {
    DWORD first;
    DWORD last;
    const char* topic;   // the topic, or what stands before its three-digit number ("A")
    const char* suffix;  // what follows the number (".htm"); null for a topic without number
    int number;          // the number of `first` (the list's entry with `numbers`); -1 for a fixed topic
    const int* numbers;  // the numbers in code order; null: consecutive from `number`
};

constexpr HelpTopicRow kHelpTopicRows[] = {
    // Balancers.
    {0x11000005, 0x11000015, "A", ".htm", 1, nullptr},
    {0x11000031, 0x11000041, "A", ".htm", 1, nullptr},
    {0x110000C1, 0x110000C3, "A", ".htm", 18, nullptr},
    {0x110000E1, 0x110000E1, "A021.htm", nullptr, -1, nullptr},
    {0x11000000, 0x11000004, "_A000.htm", nullptr, -1, nullptr},
    {0x11000030, 0x11000030, "_A000.htm", nullptr, -1, nullptr},
    {0x11000060, 0x11000060, "_A000.htm", nullptr, -1, nullptr},
    {0x11000090, 0x11000090, "_A000.htm", nullptr, -1, nullptr},
    {0x110000C0, 0x110000C0, "_A000.htm", nullptr, -1, nullptr},
    {0x110000C4, 0x110000CF, "_A000.htm", nullptr, -1, nullptr},
    {0x110000E0, 0x110000E0, "_A000.htm", nullptr, -1, nullptr},
    {0x110000E2, 0x110000E3, "_A000.htm", nullptr, -1, nullptr},
    {0x11000100, 0x11000100, "_A000.htm", nullptr, -1, nullptr},
    {0x11000016, 0x11000016, "_C000.htm", nullptr, -1, nullptr},
    {0x110000E4, 0x110000E4, "_C000.htm", nullptr, -1, nullptr},
    // Acoustic emission (0x12000041 has no topic).
    {0x12000004, 0x1200001A, "B_", ".htm", 0, kHelpEmissionNumbers},
    {0x12000031, 0x12000040, "B_", ".htm", 0, kHelpEmissionNumbers},
    {0x12000042, 0x12000048, "B_", ".htm", 16, kHelpEmissionNumbers},
    {0x120000C1, 0x120000C7, "B_", ".htm", 24, nullptr},
    {0x120000E1, 0x120000E1, "B_031.htm", nullptr, -1, nullptr},
    {0x12000000, 0x12000001, "_B000.htm", nullptr, -1, nullptr},
    {0x12000030, 0x12000030, "_B000.htm", nullptr, -1, nullptr},
    {0x12000060, 0x12000060, "_B000.htm", nullptr, -1, nullptr},
    {0x12000090, 0x12000090, "_B000.htm", nullptr, -1, nullptr},
    {0x120000C0, 0x120000C0, "_B000.htm", nullptr, -1, nullptr},
    {0x120000C8, 0x120000D3, "_B000.htm", nullptr, -1, nullptr},
    {0x120000E0, 0x120000E0, "_B000.htm", nullptr, -1, nullptr},
    {0x120000E2, 0x120000E3, "_B000.htm", nullptr, -1, nullptr},
    {0x12000100, 0x12000100, "_B000.htm", nullptr, -1, nullptr},
    // Hydro balancers (the three pages of 0x1400003E on carry no extension).
    {0x14000005, 0x14000017, "C", ".htm", 1, nullptr},
    {0x14000031, 0x1400003D, "C", ".htm", 1, nullptr},
    {0x1400003E, 0x14000040, "C", "", 14, nullptr},
    {0x14000041, 0x14000043, "C", ".htm", 17, nullptr},
    {0x140000C1, 0x140000C3, "C", ".htm", 20, nullptr},
    {0x140000D0, 0x140000D0, "C023.htm", nullptr, -1, nullptr},
    {0x140000E1, 0x140000E1, "C024.htm", nullptr, -1, nullptr},
    {0x14000000, 0x14000002, "_C000.htm", nullptr, -1, nullptr},
    {0x14000004, 0x14000004, "_C000.htm", nullptr, -1, nullptr},
    {0x14000018, 0x14000018, "_C000.htm", nullptr, -1, nullptr},
    {0x14000030, 0x14000030, "_C000.htm", nullptr, -1, nullptr},
    {0x14000060, 0x14000060, "_C000.htm", nullptr, -1, nullptr},
    {0x14000090, 0x14000090, "_C000.htm", nullptr, -1, nullptr},
    {0x140000C0, 0x140000C0, "_C000.htm", nullptr, -1, nullptr},
    {0x140000C4, 0x140000CF, "_C000.htm", nullptr, -1, nullptr},
    {0x140000E0, 0x140000E0, "_C000.htm", nullptr, -1, nullptr},
    {0x140000E2, 0x140000E4, "_C000.htm", nullptr, -1, nullptr},
    {0x14000100, 0x14000100, "_C000.htm", nullptr, -1, nullptr},
    // Pre-balancing.
    {0x15000000, 0x15000002, "g161.htm", nullptr, -1, nullptr},
    {0x15000010, 0x15000011, "g162.htm", nullptr, -1, nullptr},
    {0x15000012, 0x15000014, "g163.htm", nullptr, -1, nullptr},
    {0x15000020, 0x15000023, "g164.htm", nullptr, -1, nullptr},
    {0x15000030, 0x15000035, "g165.htm", nullptr, -1, nullptr},
};

}  // namespace

CString HelpTopicOfContext(DWORD context)
{
    for (const HelpTopicRow& row : kHelpTopicRows) {
        if (context < row.first || context > row.last)
            continue;
        if (row.suffix == nullptr)
            return CString(row.topic);
        const int offset = static_cast<int>(context - row.first);
        const int number = row.numbers != nullptr ? row.numbers[row.number + offset] : row.number + offset;
        CString topic;
        topic.Format("%s%03d%s", row.topic, number, row.suffix);
        return topic;
    }
    return CString();
}
