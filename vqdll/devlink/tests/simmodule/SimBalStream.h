// CSimBalStream: the live telegrams of a simulated balancer: module state (command 0x08, five data
// bytes: balancing state, active segment, phase and hold, flags, state symbols), speed (0x1C, two
// bytes, 1/min), unbalance (0x1D, two bytes, 10 bits) and unbalance vector (0x1E, x and y as signed
// 16-bit numbers), all little-endian. A test sets the values, may send them to another
// destination than the one asked for, and may make a command's telegrams longer or shorter.
//
// Pure data; not locked: its owner (CSimHydroBal) guards it. Owned by that owner.
#pragma once

#include "SimDevices.h"

#include <array>
#include <map>
#include <optional>

namespace simmodule {

class CSimBalStream {
public:
    static constexpr BYTE kState = 0x08;
    static constexpr BYTE kSpeed = 0x1C;
    static constexpr BYTE kUnbalance = 0x1D;
    static constexpr BYTE kVector = 0x1E;

    // The telegram of `command` from `module` to `receiver` (or the forced destination).
    Bytes Telegram(BYTE module, BYTE command, BYTE receiver) const;

    void SetState(const std::array<BYTE, 5>& state) { m_state = state; }
    void SetSpeed(WORD speed) { m_speed = speed; }
    // The two unbalance bytes as the module sends them (low byte, then the top two bits).
    void SetUnbalance(BYTE low, BYTE high) { m_unbalance = {low, high}; }
    void SetVector(short x, short y) { m_vector = {x, y}; }
    // Every telegram goes to `destination` instead of the receiver asked for; nullopt ends that.
    void ForceDestination(std::optional<BYTE> destination) { m_destination = destination; }
    // Telegrams of `command` carry `change` data bytes more (negative: fewer; 0: the right length).
    void ChangeLength(BYTE command, int change) { m_lengthChange[command] = change; }

private:
    std::array<BYTE, 5> m_state{1, 0, 0, 0, 0};
    WORD m_speed = 0;
    std::array<BYTE, 2> m_unbalance{0, 0};
    std::array<short, 2> m_vector{0, 0};
    std::optional<BYTE> m_destination;
    std::map<BYTE, int> m_lengthChange;
};

}  // namespace simmodule
