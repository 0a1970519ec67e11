// The measurement blocks of acoustic-emission modules: a command-28 telegram of a module whose
// channel mask asks for channel 0 becomes the control's measurement block and a
// NewMeasurementData event; the container reads the block's samples one by one or into an array
// of its own, and sets the channel masks.
#include "vqapp/tarvos/InterfaceCallLog.h"
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/TarvosCtrlLog.h"

#include "platform/com/Variant.h"
#include "vqapp/tarvos/internal/MessageOffsets.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/delivery/TelegramCommands.h"
#include "vqlib/vqbas/ModuleType.h"

namespace {

constexpr size_t kPosition = Devlink::kMessageDataOffset;  // two bytes, little-endian
constexpr size_t kFirstSample = kPosition + 2;

// GetMeasurementData's answers about the module and channel.
constexpr LONG kSampleNoModule = 255;
constexpr LONG kSampleNotAe = 254;
constexpr LONG kSampleWrongChannel = 253;
// GetMeasurementDataSamples' answers about the module and channel.
constexpr LONG kSamplesNoModule = -1;
constexpr LONG kSamplesNotAe = -2;
constexpr LONG kSamplesWrongChannel = -3;
// SetChannelMaskForNewMeasurementDataEvent's answers.
constexpr LONG kMaskNoModule = -1;
constexpr LONG kMaskNotAe = -2;

}  // namespace

LRESULT CTarvosCtrl::OnModuleData(WPARAM wParam, LPARAM lParam)
{
    static constexpr char kFunction[] = "CTarvosCtrl::OnModuleData";
    const auto* message = reinterpret_cast<const BYTE*>(wParam);
    if (message == nullptr)
        return 1;
    const int address = lParam > static_cast<LPARAM>(kSender) ? message[kSender] : -1;
    CModule* const module = address >= 0 ? m_systemConfiguration.FindModule(address) : nullptr;
    // A block without its position bytes carries nothing to report.
    if (lParam >= static_cast<LPARAM>(kFirstSample) && message[kCommand] == ModuleTelegram::kDataBlock1 &&
        module != nullptr && GetModuleTypeFacts(module->m_nModuleType).measurementBlocks &&
        m_measurement.WantsBlocksOf(address)) {
        const int samples = static_cast<int>(lParam) - static_cast<int>(kFirstSample);
        if (samples > kMeasurementSamples) {
            // The block holds 1024 samples; the rest of a longer telegram is not reported.
            TARVOS_CTRL_LOG(kFunction, kTarvosWarning, "measurement block of %d samples from module %d cut to %d",
                            samples, address, kMeasurementSamples);
        }
        m_measurement.Record(address, module->m_nModuleType, message[kPosition] | (message[kPosition + 1] << 8),
                             message + kFirstSample, samples);
        const CMeasurementBlock& block = m_measurement.Block();
        TARVOS_CTRL_LOG(kFunction, kTarvosDebug,
                        "calling FireNewMeasurementData(moduleId=%d, channelId=%d, positionNumber=%d, "
                        "numberOfSamples=%d)",
                        address, 0, block.position, block.sampleCount);
        FireNewMeasurementData(static_cast<SHORT>(address), 0, block.position, block.sampleCount);
    }
    FreeBuffer(Devlink::SlotIndexOf(wParam));
    return 1;
}

void CTarvosCtrl::UpdateDevlinkNotifyMask(int address)
{
    if (address < 0 || address >= kMeasurementModules || GetSafeHwnd() == nullptr)
        return;
    CModule* const module = m_systemConfiguration.FindModule(address);
    if (module == nullptr || !GetModuleTypeFacts(module->m_nModuleType).measurementBlocks)
        return;
    const int mask = m_measurement.ChannelMask(address);
    TARVOS_CTRL_LOG("CTarvosCtrl::updateDevlinkNotifyMask", kTarvosInterface,
                    "update Devlink notify mask for module %d to: %d", address, mask);
    Notify(GetSafeHwnd(), mask != 0 ? Devlink::kNotifyModuleData : 0, address);
}

LONG CTarvosCtrl::GetMeasurementData(SHORT moduleID, SHORT channelId, LONG index, LONG* value)
{
    CInterfaceCallLog call("GetMeasurementData", "moduleID=%d, channelId=%d, index=%d, value=%p",
                           static_cast<int>(moduleID), static_cast<int>(channelId), index, static_cast<void*>(value));
    // The block's own module address is not compared with moduleID: the block is the last one.
    CModule* const module = m_systemConfiguration.FindModule(moduleID);
    if (module == nullptr)
        return call.Returns(kSampleNoModule);
    if (!GetModuleTypeFacts(module->m_nModuleType).measurementBlocks)
        return call.Returns(kSampleNotAe);
    if (channelId != 0)
        return call.Returns(kSampleWrongChannel);
    return call.Returns(m_measurement.Sample(index, value));
}

LONG CTarvosCtrl::GetMeasurementDataSamples(SHORT moduleID, SHORT channelId, VARIANT* samples)
{
    CInterfaceCallLog call("GetMeasurementDataSamples", "moduleID=%d, channelId=%d, samples=%p",
                           static_cast<int>(moduleID), static_cast<int>(channelId), static_cast<void*>(samples));
    CModule* const module = m_systemConfiguration.FindModule(moduleID);
    if (module == nullptr)
        return call.Returns(kSamplesNoModule);
    if (!GetModuleTypeFacts(module->m_nModuleType).measurementBlocks)
        return call.Returns(kSamplesNotAe);
    if (channelId != 0)
        return call.Returns(kSamplesWrongChannel);
    return call.Returns(m_measurement.CopySamples(samples));
}

LONG CTarvosCtrl::SetChannelMaskForNewMeasurementDataEvent(SHORT moduleID, LONG channelMask)
{
    CInterfaceCallLog call("SetChannelMaskForNewMeasurementDataEvent", "moduleID=%d, channelMask=%d",
                           static_cast<int>(moduleID), channelMask);
    // Masks are kept for the bus addresses of modules only; any other address has none.
    if (!m_measurement.SetChannelMask(moduleID, channelMask))
        return call.Returns(kMaskNoModule);
    UpdateDevlinkNotifyMask(moduleID);
    CModule* const module = m_systemConfiguration.FindModule(moduleID);
    if (module == nullptr)
        return call.Returns(kMaskNoModule);
    return call.Returns(GetModuleTypeFacts(module->m_nModuleType).measurementBlocks ? 0 : kMaskNotAe);
}
