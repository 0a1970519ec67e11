// libFuzzer target of the bootloader engine's answer handling (HandleAnswer). An input is a run:
// its first byte chooses the request (bits 0-1: the flags, bit 2: an image, bits 3-7: its size in
// steps of 37 bytes), the rest is a sequence of answers, each a length byte and that many bytes.
// Whatever the answers, every packet the engine sends must be a well-formed request, program
// packets must follow the image without gaps, and the engine must stay in its own states.
//
// Build and run as the frame decoder's fuzzer (FrameDecoderFuzzer.cpp), target
// firmwareloader_fuzz_bootloader_answer.
#include "deviceconfiguration/dll/firmwareloader/BootloaderProtocol.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

DWORD U32(const BYTE* bytes)
{
    return static_cast<DWORD>(bytes[0]) | (static_cast<DWORD>(bytes[1]) << 8) | (static_cast<DWORD>(bytes[2]) << 16) |
           (static_cast<DWORD>(bytes[3]) << 24);
}

class CCheckingCallback : public Flash::IBootloaderCallBackInterface {
public:
    explicit CCheckingCallback(const std::vector<BYTE>* image) : m_pImage(image) {}

    bool TransferData(const BYTE* packet, DWORD length) override
    {
        if (packet == nullptr || length < 4)
            __builtin_trap();
        const WORD command = static_cast<WORD>(packet[0] | (packet[1] << 8));
        const WORD declared = static_cast<WORD>(packet[2] | (packet[3] << 8));
        if (declared != length)
            __builtin_trap();
        switch (command) {
        case 1:
        case 2:
        case 9:
            if (length != 4)
                __builtin_trap();
            if (command == 2)
                m_nextOffset = 0;
            break;
        case 7:
            if (length != 8 || U32(packet + 4) > 7)
                __builtin_trap();
            break;
        case 8: {
            if (length != 524 || m_pImage == nullptr)
                __builtin_trap();
            const DWORD count = U32(packet + 4);
            const DWORD address = U32(packet + 8);
            if (count == 0 || count > 512 || address != 0x08100000u + m_nextOffset ||
                m_nextOffset + count > m_pImage->size() ||
                std::memcmp(packet + 12, m_pImage->data() + m_nextOffset, count) != 0)
                __builtin_trap();
            for (DWORD i = 12 + count; i < 524; ++i) {
                if (packet[i] != 0xFF)
                    __builtin_trap();
            }
            m_nextOffset += count;
            break;
        }
        default:
            __builtin_trap();
        }
        return true;
    }
    void OnLog(const char* text) override
    {
        if (text == nullptr)
            __builtin_trap();
    }
    void OnStateChanged(Flash::UPDATE_STATE state) override
    {
        if (state < Flash::UPDATE_STATE_IDLE || state > Flash::UPDATE_STATE_VERIFYING ||
            state == Flash::UPDATE_STATE_FINISHED || state == Flash::UPDATE_STATE_READING)
            __builtin_trap();
    }

private:
    const std::vector<BYTE>* m_pImage;
    DWORD m_nextOffset = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    std::vector<BYTE> image(static_cast<size_t>(data[0] >> 3) * 37);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<BYTE>(i * 7);
    const bool withImage = (data[0] & 4) != 0;
    CCheckingCallback callback(withImage ? &image : nullptr);
    Flash::CBootloaderProtocol engine(callback);
    engine.Start(withImage ? &image : nullptr, data[0] & 3);
    size_t offset = 1;
    while (offset < size) {
        const size_t length = data[offset++];
        const size_t take = length < size - offset ? length : size - offset;
        engine.HandleAnswer(data + offset, static_cast<DWORD>(take));
        offset += take;
    }
    if (engine.GetTransferOffset() > image.size())
        __builtin_trap();
    return 0;
}
