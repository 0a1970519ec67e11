// The measurement blocks of acoustic-emission modules: a command-28 telegram of a module whose
// channel mask asks for channel 0 becomes the control's measurement block and a
// NewMeasurementData event.
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/TarvosCtrlLog.h"

#include "vqapp/tarvos/internal/MessageOffsets.h"
#include "vqdll/devlink/Devlink.h"

namespace {

constexpr size_t kPosition = kCommand + 3;  // two bytes, little-endian
constexpr size_t kFirstSample = kPosition + 2;
constexpr BYTE kMeasurementCommand = 28;
constexpr int kModuleTypeAe = 3;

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
    if (lParam >= static_cast<LPARAM>(kFirstSample) && message[kCommand] == kMeasurementCommand && module != nullptr &&
        module->m_nModuleType == kModuleTypeAe && address < kMeasurementModules &&
        (m_channelMasks[address] & 1) != 0) {
        int samples = static_cast<int>(lParam) - static_cast<int>(kFirstSample);
        if (samples > kMeasurementSamples) {
            // The block holds 1024 samples; the rest of a longer telegram is not reported.
            TARVOS_CTRL_LOG(kFunction, kTarvosWarning, "measurement block of %d samples from module %d cut to %d",
                            samples, address, kMeasurementSamples);
            samples = kMeasurementSamples;
        }
        m_measurement.address = address;
        m_measurement.moduleType = module->m_nModuleType;
        m_measurement.channel = 0;
        m_measurement.position = message[kPosition] | (message[kPosition + 1] << 8);
        m_measurement.sampleCount = samples;
        for (int i = 0; i < kMeasurementSamples; ++i)
            m_measurement.samples[i] = i < samples ? message[kFirstSample + static_cast<size_t>(i)] : 0;
        TARVOS_CTRL_LOG(kFunction, kTarvosDebug,
                        "calling FireNewMeasurementData(moduleId=%d, channelId=%d, positionNumber=%d, "
                        "numberOfSamples=%d)",
                        address, 0, m_measurement.position, samples);
        FireNewMeasurementData(static_cast<SHORT>(address), 0, m_measurement.position, samples);
    }
    FreeBuffer(Devlink::SlotIndexOf(wParam));
    return 1;
}

void CTarvosCtrl::UpdateDevlinkNotifyMask(int address)
{
    if (address < 0 || address >= kMeasurementModules || GetSafeHwnd() == nullptr)
        return;
    CModule* const module = m_systemConfiguration.FindModule(address);
    if (module == nullptr || module->m_nModuleType != kModuleTypeAe)
        return;
    const int mask = m_channelMasks[address];
    TARVOS_CTRL_LOG("CTarvosCtrl::updateDevlinkNotifyMask", kTarvosInterface, "update Devlink notify mask for module %d to: %d",
                    address, mask);
    Notify(GetSafeHwnd(), mask != 0 ? Devlink::kNotifyModuleData : 0, address);
}
