// The measurement blocks of acoustic-emission modules on their way to the container.
#include "vqapp/tarvos/MeasurementFeed.h"

#include "vqapp/tarvos/ControlModel.h"
#include "vqapp/tarvos/TarvosCtrlLog.h"
#include "vqapp/tarvos/internal/MessageOffsets.h"
#include "vqapp/tarvos/modules/base/SystemConfiguration.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/delivery/ReceiveSlot.h"
#include "vqlib/vqbas/ModuleType.h"
#include "vqlib/vqprt/core/ModuleTelegram.h"

namespace {

constexpr size_t kPosition = Devlink::kMessageDataOffset;  // two bytes, little-endian
constexpr size_t kFirstSample = kPosition + 2;

// GetMeasurementData's answers about the module and channel.
constexpr LONG kSampleNoModule = 255;
// These codes stay clear of the recorder's 252 and 251, which Sample passes on through the same
// return value.
constexpr LONG kSampleNotAe = 254;
constexpr LONG kSampleWrongChannel = 253;
// GetMeasurementDataSamples' answers about the module and channel.
constexpr LONG kSamplesNoModule = -1;
// The recorder's own answers continue this range from -4 to -7.
constexpr LONG kSamplesNotAe = -2;
constexpr LONG kSamplesWrongChannel = -3;
// SetChannelMaskForNewMeasurementDataEvent's answers.
constexpr LONG kMaskNoModule = -1;
constexpr LONG kMaskNotAe = -2;

}  // namespace

CMeasurementFeed::CMeasurementFeed(CMeasurementFeedHost& host, CControlModel& model) : m_host(host), m_model(model)
{
    // A mask may be set before its module is known; the announcement is what then registers the
    // stored mask. The call captures this object, so it must not be emitted after the object is
    // gone.
    m_model.moduleAnnounced.Connect([this](int address) { UpdateDevlinkNotifyMask(address); });
}

LRESULT CMeasurementFeed::OnModuleData(WPARAM wParam, LPARAM lParam)
{
    static constexpr char kFunction[] = "CTarvosCtrl::OnModuleData";
    const auto* message = reinterpret_cast<const BYTE*>(wParam);
    // Without a message there is no slot to give back, so FreeBuffer is skipped.
    if (message == nullptr)
        return 1;
    // The sender byte is read only if the telegram is long enough to hold it; -1 then skips the
    // module lookup.
    const int address = lParam > static_cast<LPARAM>(kSender) ? message[kSender] : -1;
    CModule* const module = address >= 0 ? m_model.Modules().FindModule(address) : nullptr;
    // A block without its position bytes carries nothing to report.
    if (lParam >= static_cast<LPARAM>(kFirstSample) && message[kCommand] == ModuleTelegram::kDataBlock1 &&
        module != nullptr && GetModuleTypeFacts(module->m_nModuleType).measurementBlocks &&
        m_model.Measurement().WantsBlocksOf(address)) {
        // Never negative here, since the length was tested above; a block with 0 samples is still
        // recorded and reported.
        const int samples = static_cast<int>(lParam) - static_cast<int>(kFirstSample);
        if (samples > kMeasurementSamples) {
            // The block holds 1024 samples; the rest of a longer telegram is not reported.
            TARVOS_CTRL_LOG(kFunction, kTarvosWarning, "measurement block of %d samples from module %d cut to %d",
                            samples, address, kMeasurementSamples);
        }
        // The position's low byte comes first: 0x34, 0x12 gives 0x1234. The count is passed uncut
        // because Record limits it itself.
        m_model.Measurement().Record(address, module->m_nModuleType, message[kPosition] | (message[kPosition + 1] << 8),
                                     message + kFirstSample, samples);
        // Read back from the recorder so that the event carries the limited count: 1100 samples
        // received are reported as 1024. The block is already in place when the container handles
        // the event, so it can read the samples at once.
        const CMeasurementBlock& block = m_model.Measurement().Block();
        TARVOS_CTRL_LOG(kFunction, kTarvosDebug,
                        "calling FireNewMeasurementData(moduleId=%d, channelId=%d, positionNumber=%d, "
                        "numberOfSamples=%d)",
                        address, 0, block.position, block.sampleCount);
        m_host.NewMeasurementData(static_cast<SHORT>(address), block.position, block.sampleCount);
    }
    // Reached by rejected telegrams too, so that each non-null message returns its slot. It must
    // stay after Record, which copies the sample bytes out of the message.
    FreeBuffer(Devlink::SlotIndexOf(wParam));
    return 1;
}

void CMeasurementFeed::UpdateDevlinkNotifyMask(int address)
{
    // Returning early loses no mask: it stays in the recorder for a later call.
    if (address < 0 || address >= kMeasurementModules || m_host.TelegramWindow() == nullptr)
        return;
    CModule* const module = m_model.Modules().FindModule(address);
    if (module == nullptr || !GetModuleTypeFacts(module->m_nModuleType).measurementBlocks)
        return;
    const int mask = m_model.Measurement().ChannelMask(address);
    TARVOS_CTRL_LOG("CTarvosCtrl::updateDevlinkNotifyMask", kTarvosInterface,
                    "update Devlink notify mask for module %d to: %d", address, mask);
    // Any non-zero mask registers the window, but only bit 0 lets a block through: with mask 2
    // telegrams are requested, yet OnModuleData drops them without an event.
    Notify(m_host.TelegramWindow(), mask != 0 ? Devlink::kNotifyModuleData : 0, address);
}

CMeasurementFeed::Readable CMeasurementFeed::ReadableOf(int address, int channel) const
{
    // The order of the tests decides the answer: channel 3 of an address without a module gives
    // kNoModule, not kWrongChannel.
    const CModule* const module = m_model.Modules().FindModule(address);
    if (module == nullptr)
        return Readable::kNoModule;
    if (!GetModuleTypeFacts(module->m_nModuleType).measurementBlocks)
        return Readable::kNotAe;
    return channel != 0 ? Readable::kWrongChannel : Readable::kRead;
}

LONG CMeasurementFeed::Sample(int address, int channel, LONG index, LONG* value) const
{
    switch (ReadableOf(address, channel)) {
    case Readable::kNoModule:
        return kSampleNoModule;
    case Readable::kNotAe:
        return kSampleNotAe;
    case Readable::kWrongChannel:
        return kSampleWrongChannel;
    case Readable::kRead:
        break;
    }
    // The recorder checks the index against the received count, not the array size: after a block
    // of 600 samples, index 600 answers 252.
    return m_model.Measurement().Sample(index, value);
}

LONG CMeasurementFeed::CopySamples(int address, int channel, VARIANT* samples) const
{
    switch (ReadableOf(address, channel)) {
    case Readable::kNoModule:
        return kSamplesNoModule;
    case Readable::kNotAe:
        return kSamplesNotAe;
    case Readable::kWrongChannel:
        return kSamplesWrongChannel;
    case Readable::kRead:
        break;
    }
    // A COleException from a failed array lock passes through to the caller.
    return m_model.Measurement().CopySamples(samples);
}

LONG CMeasurementFeed::SetChannelMask(int address, LONG mask)
{
    // Masks are kept for the bus addresses of modules only; any other address has none.
    if (!m_model.Measurement().SetChannelMask(address, mask))
        return kMaskNoModule;
    // The mask is stored before the module is looked up. For address 12 without a module the
    // answer is -1, yet the mask is kept and takes effect when module 12 is announced.
    UpdateDevlinkNotifyMask(address);
    // Channel 0 is passed, so kWrongChannel cannot come back and the two tests below cover each
    // failure.
    const Readable readable = ReadableOf(address, 0);
    if (readable == Readable::kNoModule)
        return kMaskNoModule;
    return readable == Readable::kNotAe ? kMaskNotAe : 0;
}
