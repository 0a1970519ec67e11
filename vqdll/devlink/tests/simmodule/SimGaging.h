// CSimGaging: a simulated gauging device (device type codes 100 and 120) on the simulated bus.
// Its state record (command 8: eight data bytes) answers every state query; a state record
// written to it (8 with eight bytes) becomes its record. Its rate sets answer the set queries
// 16 [0x26], [0x06], [0x46] and [0x05] (set code, three rate bytes, then zeros; set 0x05 carries
// the unit byte in data byte 6); a rate write 16 [0x06, three rates, 17 zeros] is taken (the
// current set becomes the written rates and is confirmed) or refused (answered with the rates
// unchanged), as the test switches. The configuration query 17 [0] is answered with eight
// 21-byte channel records; the language telegram 17 [0x0A, two letters] is kept. Its memory
// image (128 blocks of 64 bytes) is read with 17 [1, block] (answer 17 [1, block, 64 bytes])
// and written with 17 [1, block, 64 bytes] (answer 17 [1, block]). Every other
// request goes to the answer rules of SimDevices.h.
//
// Threads: Answer on the peer's link thread; every public method from any thread (one lock).
// Owned by the module peer (CSimModule).
#pragma once

#include "SimDevices.h"

#include <array>
#include <mutex>
#include <string>

namespace simmodule {

inline constexpr BYTE kGagingTypeCode = 120;  // the second gauging code (the first is the Merlin simulation's)

class CSimGaging final : public CSimDevice {
public:
    static constexpr size_t kChannelRecordSize = 21;
    static constexpr size_t kChannels = 8;

    CSimGaging(const ModuleConfig& module, Sender send);

    std::optional<Bytes> Answer(const Bytes& request) override;

    void SetStateRecord(const Bytes& record);
    Bytes StateRecord() const;
    // Sends the state telegram (its record) to `receiver` on its own.
    bool SendState(BYTE receiver);
    // Sends the configuration (17 [0] with the channel records) to `receiver` on its own.
    bool SendConfiguration(BYTE receiver);
    // The first byte of channel record `channel` (0x5A "Z" marks a zero line).
    void SetChannelMark(size_t channel, BYTE mark);
    void SetRates(BYTE set, std::array<BYTE, 3> rates);
    std::array<BYTE, 3> Rates(BYTE set) const;
    void SetRefuseRates(bool refuse);
    void SetUnit(BYTE unit);
    // The two letters of the last language telegram; empty before.
    std::string Language() const;
    static constexpr size_t kImageBlocks = 128;
    static constexpr size_t kImageBlockSize = 64;
    void SetImage(const Bytes& image);
    Bytes Image() const;

private:
    Bytes RateSet(BYTE set) const;
    Bytes Configuration(BYTE receiver) const;

    const ModuleConfig m_module;
    const Sender m_send;
    mutable std::mutex m_lock;  // guards everything below
    Bytes m_record = Bytes(8, 0);
    std::array<BYTE, kChannels> m_marks{};
    std::array<BYTE, 3> m_current{0x11, 0x12, 0x13};
    std::array<BYTE, 3> m_measuring{0x21, 0x22, 0x23};
    BYTE m_unit = 0x49;
    bool m_refuseRates = false;
    std::string m_language;
    Bytes m_image = Bytes(kImageBlocks * kImageBlockSize, 0);
};

std::unique_ptr<CSimDevice> MakeSimGaging(const ModuleConfig& module, CSimDevice::Sender send);

}  // namespace simmodule
