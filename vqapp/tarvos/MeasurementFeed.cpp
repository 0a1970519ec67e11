// The measurement blocks of acoustic-emission modules on their way to the container.
#include "vqapp/tarvos/MeasurementFeed.h"

#include "vqapp/tarvos/MeasurementRecorder.h"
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

}  // namespace

LRESULT CMeasurementFeed::OnModuleData(WPARAM wParam, LPARAM lParam)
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
        m_host.NewMeasurementData(static_cast<SHORT>(address), block.position, block.sampleCount);
    }
    FreeBuffer(Devlink::SlotIndexOf(wParam));
    return 1;
}

void CMeasurementFeed::UpdateDevlinkNotifyMask(int address)
{
    if (address < 0 || address >= kMeasurementModules || m_host.TelegramWindow() == nullptr)
        return;
    CModule* const module = m_systemConfiguration.FindModule(address);
    if (module == nullptr || !GetModuleTypeFacts(module->m_nModuleType).measurementBlocks)
        return;
    const int mask = m_measurement.ChannelMask(address);
    TARVOS_CTRL_LOG("CTarvosCtrl::updateDevlinkNotifyMask", kTarvosInterface,
                    "update Devlink notify mask for module %d to: %d", address, mask);
    Notify(m_host.TelegramWindow(), mask != 0 ? Devlink::kNotifyModuleData : 0, address);
}
