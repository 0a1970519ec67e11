/*
 * Checks the pointer-and-int arguments of the channels, then hands them as spans to the receiver
 * and the frame coder. Both frame builders write to the one send buffer, so a frame has to be sent
 * before the next is built.
 */
#include "vqdll/devlink/core/BasicIO.h"

#include <cstring>

CBasicIO::CBasicIO(int channel) : m_receiver(channel)
{
    // The call is virtual and made when the telegram comes, so a derived channel's override runs
    // although the handler is set in the base constructor.
    m_receiver.SetKeepAliveHandler([this] { OnKeepAlive(); });
}

CBasicIO::~CBasicIO() = default;

void CBasicIO::SetNotifyList(Devlink::CReceivePool* pool)
{
    m_receiver.SetPool(pool);
}

bool CBasicIO::ProcessData(const BYTE* bytes, int count)
{
    // An empty chunk is no failed check, hence true.
    if (!bytes || count <= 0)
        return true;
    return m_receiver.ProcessData(std::span<const BYTE>(bytes, static_cast<size_t>(count)));
}

WORD CBasicIO::ComputeCrc(const BYTE* bytes, int count)
{
    if (!bytes || count <= 0)
        return 0;
    return Devlink::ComputeCrc(std::span<const BYTE>(bytes, static_cast<size_t>(count)));
}

int CBasicIO::Pack7Bit(BYTE* buffer, int count)
{
    if (!buffer || count <= 0)
        return -1;
    const size_t length = static_cast<size_t>(count);
    // The span covers the packed size, not count: 20 bytes grow to 20 + 3 = 23 in place.
    return Devlink::Pack7Bit(std::span<BYTE>(buffer, Devlink::PackedLength(length)), length);
}

int CBasicIO::Unpack7Bit(BYTE* buffer, int count)
{
    if (!buffer || count < 3)
        return -1;
    return Devlink::Unpack7Bit(std::span<BYTE>(buffer, static_cast<size_t>(count)), static_cast<size_t>(count));
}

int CBasicIO::BuildDataFrame(BYTE command, BYTE source, BYTE destination, const BYTE* data, int length)
{
    // Null data is accepted with length 0, which frames the header alone.
    if (length < 0 || static_cast<size_t>(length) >= Devlink::kSendDataLimit || (length > 0 && !data) ||
        Devlink::FrameLength(static_cast<size_t>(length)) > Devlink::kSendBufferSize)
        return 0;
    m_sendBuffer[0] = command;
    m_sendBuffer[1] = source;
    m_sendBuffer[2] = destination;
    if (length > 0)
        std::memcpy(m_sendBuffer + Devlink::kTelegramHeaderSize, data, static_cast<size_t>(length));
    // Input and output start at the same address, so EncodeFrame must keep supporting in-place
    // coding.
    const int framed = Devlink::EncodeFrame(std::span<const BYTE>(m_sendBuffer, Devlink::kTelegramHeaderSize + length),
                                            std::span<BYTE>(m_sendBuffer, Devlink::kSendBufferSize));
    return framed < 0 ? 0 : framed;
}

int CBasicIO::BuildRawFrame(const BYTE* telegram, int length)
{
    // Compared as int, a negative length fails here; as size_t, -1 would pass this test.
    if (!telegram || length < static_cast<int>(Devlink::kTelegramHeaderSize) ||
        static_cast<size_t>(length) > Devlink::kMaxRawTelegram)
        return 0;
    const int framed = Devlink::EncodeFrame(std::span<const BYTE>(telegram, static_cast<size_t>(length)),
                                            std::span<BYTE>(m_sendBuffer, Devlink::kSendBufferSize));
    return framed < 0 ? 0 : framed;
}
