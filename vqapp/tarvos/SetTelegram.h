// CSetTelegram: the set telegram (command 16) that the control sends to a balancer or an
// acoustic-emission module to change, store or switch its settings. Byte 0 is the set to store
// into (0 when only the values in use change), bytes 1 onwards are the settings S0, S1, ... of the
// module's settings table; a byte of 255 leaves that setting as it is. The length follows the
// internal module type: ZUV 23 bytes (S0 to S21), DUZ 25 (S0 to S23), acoustic emission 19
// (S0 to S17). The modules that switch sets by number alone (Harrier, ZAZ) take the two-byte
// active-set selection instead.
//
// A value object on the caller's stack; the control's user-interface thread (sending goes
// through the device communication library, which takes its own lock).
#pragma once

#include "platform/core/Types.h"

#include <cstddef>
#include <vector>

class CSetTelegram {
public:
    // Bytes of the set telegram of an internal module type; 0 for a type without one.
    static size_t LengthFor(int moduleType);

    // Byte 0 = `target`, every other byte 255, of the type's length; empty for a type without
    // a set telegram.
    CSetTelegram(int moduleType, BYTE target);

    // The switch to `set`: byte 0 = 0, byte 1 = the set, every other byte 255.
    static CSetTelegram SwitchTo(int moduleType, BYTE set);
    // The current values stored into `set`: byte 0 = the set, bytes 1 onwards = S0 to
    // S(length - 2) of `settings` (a module's settings table of 48 bytes).
    static CSetTelegram StoreInto(int moduleType, BYTE set, const BYTE* settings);
    // The two bytes (2, set) that make `set` the active one.
    static CSetTelegram SelectActive(BYTE set);

    bool IsEmpty() const { return m_bytes.empty(); }
    size_t Length() const { return m_bytes.size(); }
    const BYTE* Data() const { return m_bytes.data(); }
    // Byte `index` (below Length()).
    BYTE& operator[](size_t index) { return m_bytes[index]; }
    BYTE operator[](size_t index) const { return m_bytes[index]; }
    // The low 16 bits of `value` little-endian into bytes `at` and `at` + 1.
    void PutWord(size_t at, long value);

    // Sends the telegram as command 16 to the module at `address`; an empty one sends nothing.
    void SendTo(int address) const;

private:
    CSetTelegram() = default;

    std::vector<BYTE> m_bytes;
};
