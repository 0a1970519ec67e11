// CSimBootloader: a module's bootloader as the simulated bus module plays it (the module peer's
// bootloader mode, SimModule.h). It takes the payloads of frames of command 0x20 (little-endian
// packets: u16 command, u16 packet length, fields) and answers the requests
//   1 bootloader information (answer type 1, 28 bytes),
//   2 erase (type 2; the image received so far is dropped),
//   8 program data (type 8; data length 1 to 512, address 0x08100000 + the bytes received so far,
//     the rest of the 512-byte data area 0xFF; a packet that breaks one of these is not stored
//     and answered with kSimBootCheckFailed),
//   9 verify (type 9; status 0 when the image received equals the one the test gave, or when it
//     gave none, else kSimBootVerifyMismatch),
//   7 start application (type 7, then the link is dropped).
// Answers carry the status at byte 4 and the words at bytes 8 (the flash address the request
// concerned), 12 (kSimBootHal) and 16 (image bytes received). Rules change an answer per request
// (BootRule): another status, silence, or another answer type (0x00AB, 0xFFFF ...).
//
// Threads: Answer runs on the module peer's link thread; every other call may come from any
// thread (one lock). Owned by the module peer.
#pragma once

#include "SimDevices.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace simmodule {

inline constexpr BYTE kSimBootCommand = 0x20;  // frame command of bootloader packets
inline constexpr DWORD kSimBootFlashBase = 0x08100000;
inline constexpr DWORD kSimBootHal = 3;                // word 12 of every answer
inline constexpr DWORD kSimBootCheckFailed = 0x21;     // status of a program packet that breaks a check
inline constexpr DWORD kSimBootVerifyMismatch = 0x30;  // status of a verify against another image

// The answer of each request: its type and payload length.
struct BootAnswerRow {
    WORD request;
    WORD answerType;
    size_t length;
    bool dropsLink;  // the link goes after the answer
};
const std::vector<BootAnswerRow>& BootAnswerRows();

// A change to the answer of one request.
enum class BootAction {
    kStatus,      // answer with status `value`
    kSilent,      // no answer
    kAnswerType,  // answer with type `value` instead
};
struct BootRule {
    WORD request;
    BootAction action;
    DWORD value = 0;
};

class CSimBootloader {
public:
    struct Reply {
        std::optional<Bytes> payload;  // none: silence
        bool dropLink = false;
    };

    // The payload of one bootloader frame.
    Reply Answer(const Bytes& payload);

    void AddRule(const BootRule& rule);
    void ClearRules();
    // The image the verify request is checked against.
    void SetExpectedImage(const Bytes& image);

    // The image received since the last erase.
    Bytes Image() const;
    // Every request packet in order of arrival.
    std::vector<Bytes> Requests() const;
    void ClearRequests();
    // "<length> <SHA-256 in lowercase hex>" of the image received.
    std::string ImageSummary() const;

private:
    // Checks a program packet and stores its data; the status of the answer.
    DWORD Program(const Bytes& packet, DWORD& address);

    mutable std::mutex m_lock;
    std::vector<BootRule> m_rules;
    std::optional<Bytes> m_expected;
    Bytes m_image;
    std::vector<Bytes> m_requests;
};

}  // namespace simmodule
