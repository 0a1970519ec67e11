// The module telegram: what the bytes between the PC and a device module mean to the protocols.
//
//   byte 0   command    the command number (ModuleTelegram::Command, TelegramCommands.h of the
//                       bus library's delivery headers)
//   byte 1   sender     bus address of the sender; a request of the PC carries the PC's own
//                       transmit address, written by the request machinery over the placeholder
//                       kRequestSenderPlaceholder that every request is built with
//   byte 2   receiver   bus address of the receiver; 0 for telegrams to all and for answers a
//                       module addresses to every PC
//   byte 3   sub-code   sub-code, set number, plane or block, depending on the command; absent
//                       in telegrams of only 3 bytes
//   byte 4.. payload    the command's data, laid out by the device family that uses it
//
// A request goes from the PC to one module; its answer repeats the command, comes from that
// module and is addressed to the asking PC or to 0; an indication has the layout of an answer
// but is sent by the module on its own. Modules sit below address 100, a PC's transmit address
// lies in 100..109, other masters use 110 and up.
//
// Header only: constants, the command table and a read-only view. Any thread; owns nothing.
#pragma once

#include "platform/core/Types.h"
#include "vqdll/devlink/delivery/ReceiveSlot.h"
#include "vqdll/devlink/delivery/TelegramCommands.h"

#include <cstddef>
#include <optional>

namespace ModuleTelegram {

// Offsets of the fields.
inline constexpr size_t kCommandOffset = 0;
inline constexpr size_t kSenderOffset = 1;
inline constexpr size_t kReceiverOffset = 2;
inline constexpr size_t kSubCodeOffset = 3;
inline constexpr size_t kPayloadOffset = 4;

// Every telegram has at least the header.
inline constexpr size_t kHeaderLength = 3;

// Byte 1 of a request before the request machinery writes the PC's transmit address there.
inline constexpr BYTE kRequestSenderPlaceholder = 0xCD;

// The receiver of telegrams to all and of answers to every PC.
inline constexpr BYTE kReceiverAll = 0;

// Bus address ranges.
inline constexpr BYTE kFirstPcAddress = 100;
inline constexpr BYTE kLastPcAddress = 109;
inline constexpr BYTE kFirstOtherMasterAddress = 110;

constexpr bool IsModuleAddress(BYTE address)
{
    return address < kFirstPcAddress;
}
constexpr bool IsPcAddress(BYTE address)
{
    return address >= kFirstPcAddress && address <= kLastPcAddress;
}
constexpr bool IsOtherMasterAddress(BYTE address)
{
    return address >= kFirstOtherMasterAddress;
}

// Byte 3 of command 17, the same for every family that uses it.
enum ConfigurationSubCode : BYTE {
    kDeviceConfiguration = 0,  // query, write, and the module's indication of a change
    kDeviceConfigurationMinimum = 1,
    kDeviceConfigurationDefault = 2,
    kDeviceConfigurationMaximum = 3,
    kModuleConfiguration = 4,  // serial line, temperature, test flags: query, write, indication
    kModuleConfigurationMinimum = 5,
    kModuleConfigurationDefault = 6,
    kModuleConfigurationMaximum = 7,
    kIdentification = 8,
    kModuleDiagnosis = 9,  // query and indication
};

// Byte 3 of command 16 for the balancer families (and the acoustic-emission family that shares
// their layout).
enum BalancerSetSubCode : BYTE {
    kSetWrite = 1,   // the set numbered in byte 4 is written; the answer carries it
    kSetActive = 2,  // 4 bytes: query the active set; with byte 4: switch to that set
    kSetMinimum = 125,
    kSetDefault = 126,
    kSetMaximum = 127,
};

// Byte 3 of command 16 for the sensor family: the number of the set written, or these.
enum SensorSetSubCode : BYTE {
    kSensorSetActive = 0,  // query, write, switch, indication of the active set
    kSensorSetMinimum = 125,
    kSensorSetMaximum = 127,
};

// A balancer's answer of exactly this length to a command-16 request reports a failure: byte 4
// is the set number, byte 5 the failure code.
inline constexpr size_t kSetFailureAnswerLength = 6;

// Which bytes an answer must repeat to pair with a request (besides the header rule: same
// command, sender = the request's receiver, receiver = the request's sender or 0).
enum MatchType : int {
    kMatchHeader = 0,          // the header only
    kMatchSubCode = 1,         // and byte 3 in its low seven bits
    kMatchSubCodeAndNext = 2,  // and bytes 3 and 4 exactly
};

// The shortest request a match type can be sent with; 0 for a value that is no match type.
constexpr size_t MinimumRequestLength(int matchType)
{
    switch (matchType) {
    case kMatchHeader:
        return kHeaderLength;
    case kMatchSubCode:
        return kSubCodeOffset + 1;
    case kMatchSubCodeAndNext:
        return kPayloadOffset + 1;
    default:
        return 0;
    }
}

// The match type requests of `command` are sent with: 3-byte queries by the header, everything
// with a sub-code by byte 3, envelope blocks by bytes 3 and 4.
constexpr MatchType MatchTypeFor(BYTE command)
{
    switch (command) {
    case kSets:
    case kConfiguration:
        return kMatchSubCode;
    case kEnvelopeData:
        return kMatchSubCodeAndNext;
    default:
        return kMatchHeader;
    }
}

// A read-only view of one telegram (not owned; valid while the bytes are).
class CView {
public:
    CView(const BYTE* data, size_t length) : m_data(data), m_length(data ? length : 0) {}

    // The telegram of a delivery message of the device communication library: it starts 3 bytes
    // behind wParam and is lParam - 3 bytes long. Nothing for a message too short to hold one.
    static std::optional<CView> FromDelivery(WPARAM wParam, LPARAM lParam)
    {
        constexpr LPARAM kOffset = static_cast<LPARAM>(Devlink::kMessageTelegramOffset);
        if (wParam == 0 || lParam < kOffset + static_cast<LPARAM>(kHeaderLength))
            return std::nullopt;
        return CView(reinterpret_cast<const BYTE*>(wParam) + kOffset, static_cast<size_t>(lParam - kOffset));
    }

    const BYTE* Data() const { return m_data; }
    size_t Length() const { return m_length; }
    bool HasHeader() const { return m_length >= kHeaderLength; }
    bool HasSubCode() const { return m_length > kSubCodeOffset; }

    // The header fields; 0 when the telegram is too short to hold them.
    BYTE Command() const { return At(kCommandOffset); }
    BYTE Sender() const { return At(kSenderOffset); }
    BYTE Receiver() const { return At(kReceiverOffset); }
    BYTE SubCode() const { return At(kSubCodeOffset); }

    // The bytes from byte 4 on (none for shorter telegrams).
    const BYTE* Payload() const { return m_length > kPayloadOffset ? m_data + kPayloadOffset : nullptr; }
    size_t PayloadLength() const { return m_length > kPayloadOffset ? m_length - kPayloadOffset : 0; }

    // True for a telegram that module `address` sent: the test indication handlers make.
    bool IsFrom(BYTE address) const { return HasHeader() && Sender() == address; }

private:
    BYTE At(size_t offset) const { return offset < m_length ? m_data[offset] : 0; }

    const BYTE* m_data;
    size_t m_length;
};

}  // namespace ModuleTelegram
