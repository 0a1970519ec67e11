// The measurement blocks of acoustic-emission modules as the container reads them: the block's
// samples one by one or into an array of its own, and the channel masks; CMeasurementFeed
// answers.
#include "vqapp/tarvos/InterfaceCallLog.h"
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/TarvosCtrlImpl.h"

// Passes the container's measurement calls on to the feed and records each one in the interface
// call log. A call goes from the control method to its CImpl counterpart, which opens the log
// entry, asks the feed and returns the feed's result through that entry. No sample or mask is kept
// here, and arguments reach the feed unchanged, so checking them is left to it.
LONG CTarvosCtrl::GetMeasurementData(SHORT moduleID, SHORT channelId, LONG index, LONG* value)
{
    return m_impl->GetMeasurementData(moduleID, channelId, index, value);
}

LONG CTarvosCtrl::CImpl::GetMeasurementData(SHORT moduleID, SHORT channelId, LONG index, LONG* value)
{
    // The SHORTs are widened to int to match %d; value is logged as an address, not as the sample
    // it points to.
    CInterfaceCallLog call("GetMeasurementData", "moduleID=%d, channelId=%d, index=%d, value=%p",
                           static_cast<int>(moduleID), static_cast<int>(channelId), index, static_cast<void*>(value));
    return call.Returns(m_parts.Feed().Sample(moduleID, channelId, index, value));
}

LONG CTarvosCtrl::GetMeasurementDataSamples(SHORT moduleID, SHORT channelId, VARIANT* samples)
{
    return m_impl->GetMeasurementDataSamples(moduleID, channelId, samples);
}

LONG CTarvosCtrl::CImpl::GetMeasurementDataSamples(SHORT moduleID, SHORT channelId, VARIANT* samples)
{
    CInterfaceCallLog call("GetMeasurementDataSamples", "moduleID=%d, channelId=%d, samples=%p",
                           static_cast<int>(moduleID), static_cast<int>(channelId), static_cast<void*>(samples));
    return call.Returns(m_parts.Feed().CopySamples(moduleID, channelId, samples));
}

LONG CTarvosCtrl::SetChannelMaskForNewMeasurementDataEvent(SHORT moduleID, LONG channelMask)
{
    return m_impl->SetChannelMaskForNewMeasurementDataEvent(moduleID, channelMask);
}

LONG CTarvosCtrl::CImpl::SetChannelMaskForNewMeasurementDataEvent(SHORT moduleID, LONG channelMask)
{
    // The mask is logged as a signed decimal: bits 0 and 2 set give 5, and a mask with only bit 31
    // set shows as -2147483648.
    CInterfaceCallLog call("SetChannelMaskForNewMeasurementDataEvent", "moduleID=%d, channelMask=%d",
                           static_cast<int>(moduleID), channelMask);
    return call.Returns(m_parts.Feed().SetChannelMask(moduleID, channelMask));
}
