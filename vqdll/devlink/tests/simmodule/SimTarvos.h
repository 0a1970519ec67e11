// CSimTarvos: a simulated balancer module (Tarvos or Kestrel) as the guide page's balancer client
// sees it, on the simulated bus. A table of rows (command, sub-code, answer bytes from byte 3 on)
// answers the five requests: identification (0x11-8; 49 bytes in all), active set (0x10-0;
// 9 bytes), module state (0x08; 8 bytes), speed (0x1C; 5 bytes) and unbalance vector (0x1E;
// 7 bytes). A test sets the values of a row, cuts or lengthens the next answer to a chosen
// length (47- and 48-byte identifications, 4- and 6-byte set refusals), keeps the module silent
// for a number of requests, and makes the module send any row as an indication. Every other
// request goes to the answer rules of SimDevices.h.
// Threads: Answer on the peer's link thread; every public method from any thread (one lock).
// Owned by the module peer (CSimModule).
#pragma once

#include "SimDevices.h"

#include <mutex>
#include <string>

namespace simmodule {

// Type codes of the simulation (test codes, outside the device types the control knows).
inline constexpr BYTE kTarvosTypeCode = 0xB4;
inline constexpr BYTE kKestrelTypeCode = 0xB5;

class CSimTarvos final : public CSimDevice {
public:
    CSimTarvos(const ModuleConfig& module, Sender send);

    std::optional<Bytes> Answer(const Bytes& request) override;

    // The identification: type, article number (three bytes written as six hexadecimal digits),
    // serial number.
    void SetIdentification(BYTE moduleType, const std::string& articleHex, DWORD serial);
    void SetSet(BYTE setNumber, BYTE rpmFactor, BYTE sensorAdaption);
    // State byte, parameter byte, byte 5 (bit 7: UI locked), byte 7 (bit 5 out of lock, bit 3
    // invalid speed).
    void SetModuleState(BYTE state, BYTE parameter, BYTE uiByte, BYTE flagByte);
    void SetSpeed(WORD rpm);
    void SetVector(short x, short y);

    // The next answer to `command` is cut or padded with zeros to `length` bytes in all; its
    // byte 3 becomes `byte3` when given (a refusal or failure code).
    void AnswerNextWithLength(BYTE command, size_t length, int byte3 = -1);
    // The next `count` requests are taken but not answered.
    void SilentFor(int count);
    // Sends the row of `command` to `receiver` (0: to all) as the module's own telegram, cut or
    // padded to `length` (0: the row's length), from `sender` (0: the module's own address).
    bool SendIndication(BYTE command, BYTE receiver, size_t length = 0, BYTE sender = 0, int byte3 = -1);
    // Requests of `command` the module has taken so far.
    size_t Taken(BYTE command) const;

private:
    struct Row {
        BYTE command;
        int subCode;  // -1: any
        Bytes data;   // from byte 3 on
    };
    Row* FindRow(BYTE command, int subCode);
    Bytes Telegram(const Row& row, BYTE sender, BYTE receiver, size_t length, int byte3) const;

    const ModuleConfig m_module;
    const Sender m_send;
    mutable std::mutex m_lock;  // guards everything below
    std::vector<Row> m_rows;
    BYTE m_cutCommand = 0;
    size_t m_cutLength = 0;  // 0: no cut pending
    int m_cutByte3 = -1;
    int m_silent = 0;
    std::vector<BYTE> m_taken;
};

std::unique_ptr<CSimDevice> MakeSimTarvos(const ModuleConfig& module, CSimDevice::Sender send);

}  // namespace simmodule
