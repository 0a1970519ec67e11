// The measurement blocks of acoustic-emission modules as the container reads them (CMeasurementFeed
// brings them): the block's samples one by one or into an array of its own, and the channel
// masks.
#include "vqapp/tarvos/InterfaceCallLog.h"
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/TarvosCtrlImpl.h"
#include "vqapp/tarvos/TarvosCtrlLog.h"

#include "platform/com/Variant.h"
#include "vqapp/tarvos/internal/MessageOffsets.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/delivery/TelegramCommands.h"
#include "vqlib/vqbas/ModuleType.h"

namespace {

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

LONG CTarvosCtrl::GetMeasurementData(SHORT moduleID, SHORT channelId, LONG index, LONG* value)
{
    return m_impl->GetMeasurementData(moduleID, channelId, index, value);
}

LONG CTarvosCtrl::CImpl::GetMeasurementData(SHORT moduleID, SHORT channelId, LONG index, LONG* value)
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
    return m_impl->GetMeasurementDataSamples(moduleID, channelId, samples);
}

LONG CTarvosCtrl::CImpl::GetMeasurementDataSamples(SHORT moduleID, SHORT channelId, VARIANT* samples)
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
    return m_impl->SetChannelMaskForNewMeasurementDataEvent(moduleID, channelMask);
}

LONG CTarvosCtrl::CImpl::SetChannelMaskForNewMeasurementDataEvent(SHORT moduleID, LONG channelMask)
{
    CInterfaceCallLog call("SetChannelMaskForNewMeasurementDataEvent", "moduleID=%d, channelMask=%d",
                           static_cast<int>(moduleID), channelMask);
    // Masks are kept for the bus addresses of modules only; any other address has none.
    if (!m_measurement.SetChannelMask(moduleID, channelMask))
        return call.Returns(kMaskNoModule);
    m_feed.UpdateDevlinkNotifyMask(moduleID);
    CModule* const module = m_systemConfiguration.FindModule(moduleID);
    if (module == nullptr)
        return call.Returns(kMaskNoModule);
    return call.Returns(GetModuleTypeFacts(module->m_nModuleType).measurementBlocks ? 0 : kMaskNotAe);
}
