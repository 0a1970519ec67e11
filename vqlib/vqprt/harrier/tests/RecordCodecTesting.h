// Helpers of the Harrier record tests that check codecs byte for byte: a record's encoding, a
// decoding with the bytes it reports as read, and every cut of a record.
// Functions only; used on the test thread.
#pragma once

#include "platform/core/Types.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace harriertest {

using Bytes = std::vector<BYTE>;

// The bytes `record` encodes into `room` bytes; empty (with nothing reported written) when it
// cannot.
template <typename Record>
Bytes Encoded(const Record& record, UINT room = 255)
{
    Bytes bytes(room, 0xEE);
    UINT written = 99;
    if (record.Encode(bytes.data(), room, &written) == 0) {
        EXPECT_EQ(written, 0u);
        return {};
    }
    bytes.resize(written);
    return bytes;
}

// Whether `record` decodes from `bytes`; a decoding reports `expectedConsumed` bytes read, a
// failure none.
template <typename Record>
bool Decodes(Record& record, const Bytes& bytes, size_t expectedConsumed)
{
    UINT consumed = 99;
    const int ok = record.Decode(bytes.data(), static_cast<UINT>(bytes.size()), &consumed);
    EXPECT_EQ(consumed, ok != 0 ? expectedConsumed : 0u);
    return ok != 0;
}

// The same, where a decoding reads all of `bytes`.
template <typename Record>
bool Decodes(Record& record, const Bytes& bytes)
{
    return Decodes(record, bytes, bytes.size());
}

// Every proper prefix of a record fails to decode (and so never reads past its end), except a
// cut between two entries (`boundaries`), which leaves a shorter valid record.
template <typename Record>
void ExpectEveryCutFails(const Bytes& bytes, const std::vector<size_t>& boundaries = {})
{
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        const Bytes prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        Record record;
        UINT consumed = 99;
        const bool boundary = std::find(boundaries.begin(), boundaries.end(), cut) != boundaries.end();
        EXPECT_EQ(record.Decode(prefix.empty() ? nullptr : prefix.data(), static_cast<UINT>(cut), &consumed) != 0,
                  boundary)
            << "cut at " << cut;
        EXPECT_EQ(consumed, boundary ? cut : 0u);
    }
}

}  // namespace harriertest
