// The measurement blocks of acoustic-emission modules: a command-28 telegram of a module whose
// channel mask asks for channel 0 becomes the control's measurement block and a
// NewMeasurementData event; the container reads the block's samples one by one or into an array
// of its own, and sets the channel masks.
#include "vqapp/tarvos/InterfaceCallLog.h"
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/TarvosCtrlLog.h"

#include "platform/com/OleException.h"
#include "platform/com/SafeArray.h"
#include "platform/com/Variant.h"
#include "vqapp/tarvos/internal/MessageOffsets.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/delivery/TelegramCommands.h"

namespace {

constexpr size_t kPosition = Devlink::kMessageDataOffset;  // two bytes, little-endian
constexpr size_t kFirstSample = kPosition + 2;
constexpr int kModuleTypeAe = 3;

// GetMeasurementData's answers.
constexpr LONG kSampleNoModule = 255;
constexpr LONG kSampleNotAe = 254;
constexpr LONG kSampleWrongChannel = 253;
constexpr LONG kSampleBadIndex = 252;
constexpr LONG kSampleNoValue = 251;
// GetMeasurementDataSamples' answers.
constexpr LONG kSamplesNoModule = -1;
constexpr LONG kSamplesNotAe = -2;
constexpr LONG kSamplesWrongChannel = -3;
constexpr LONG kSamplesNoArgument = -4;
constexpr LONG kSamplesNoArray = -5;
constexpr LONG kSamplesWrongShape = -6;
constexpr LONG kSamplesTooLong = -7;
// SetChannelMaskForNewMeasurementDataEvent's answers.
constexpr LONG kMaskNoModule = -1;
constexpr LONG kMaskNotAe = -2;

// Whether a variant of this type owns memory that clearing it frees (numbers up to VT_I4, the
// common case, are told by one comparison).
bool OwnsStorage(VARTYPE vt)
{
    return vt > VT_I4 && (vt & VT_BYREF) == 0 && (vt == VT_BSTR || (vt & VT_ARRAY) != 0);
}

// The array of VARIANTs a container's argument holds, directly or by reference; a VARIANT that
// refers to another VARIANT is followed once. False when it holds no such array; one that says
// it does but has none gives a null array, which has no dimension.
bool FindSampleArray(VARIANT* argument, SAFEARRAY*& array)
{
    const VARIANT* holder = argument;
    if (holder->vt == (VT_BYREF | VT_VARIANT))
        holder = holder->pvarVal;
    if (holder == nullptr)
        return false;
    if (holder->vt == (VT_ARRAY | VT_VARIANT)) {
        array = holder->parray;
        return true;
    }
    if (holder->vt == (VT_BYREF | VT_ARRAY | VT_VARIANT) && holder->pparray != nullptr) {
        array = *holder->pparray;
        return true;
    }
    return false;
}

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
        module != nullptr && module->m_nModuleType == kModuleTypeAe && address < kMeasurementModules &&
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

LONG CTarvosCtrl::GetMeasurementData(SHORT moduleID, SHORT channelId, LONG index, LONG* value)
{
    CInterfaceCallLog call("GetMeasurementData", "moduleID=%d, channelId=%d, index=%d, value=%p",
                           static_cast<int>(moduleID), static_cast<int>(channelId), index, static_cast<void*>(value));
    // The block's own module address is not compared with moduleID: the block is the last one.
    CModule* const module = m_systemConfiguration.FindModule(moduleID);
    if (module == nullptr)
        return call.Returns(kSampleNoModule);
    if (module->m_nModuleType != kModuleTypeAe)
        return call.Returns(kSampleNotAe);
    if (channelId != 0)
        return call.Returns(kSampleWrongChannel);
    if (index < 0 || index >= m_measurement.sampleCount)
        return call.Returns(kSampleBadIndex);
    if (value == nullptr)
        return call.Returns(kSampleNoValue);
    *value = m_measurement.samples[index];
    return call.Returns(0);
}

LONG CTarvosCtrl::GetMeasurementDataSamples(SHORT moduleID, SHORT channelId, VARIANT* samples)
{
    CInterfaceCallLog call("GetMeasurementDataSamples", "moduleID=%d, channelId=%d, samples=%p",
                           static_cast<int>(moduleID), static_cast<int>(channelId), static_cast<void*>(samples));
    CModule* const module = m_systemConfiguration.FindModule(moduleID);
    if (module == nullptr)
        return call.Returns(kSamplesNoModule);
    if (module->m_nModuleType != kModuleTypeAe)
        return call.Returns(kSamplesNotAe);
    if (channelId != 0)
        return call.Returns(kSamplesWrongChannel);
    if (samples == nullptr)
        return call.Returns(kSamplesNoArgument);
    SAFEARRAY* array = nullptr;
    if (!FindSampleArray(samples, array))
        return call.Returns(kSamplesNoArray);
    if (SafeArrayGetDim(array) != 1 || SafeArrayGetElemsize(array) != sizeof(VARIANT))
        return call.Returns(kSamplesWrongShape);
    LONG lower = 0;
    LONG upper = 0;
    SafeArrayGetLBound(array, 1, &lower);
    SafeArrayGetUBound(array, 1, &upper);
    const LONGLONG length = static_cast<LONGLONG>(upper) - lower + 1;
    if (length > m_measurement.sampleCount)
        return call.Returns(kSamplesTooLong);

    void* data = nullptr;
    HRESULT hr = SafeArrayAccessData(array, &data);
    if (FAILED(hr))
        AfxThrowOleException(hr);
    auto* elements = static_cast<VARIANT*>(data);
    for (LONGLONG i = 0; i < length; ++i) {
        // What an element owned before (a string, an array) is the array's to free; most
        // elements own nothing (a new array, or one filled before), and clearing each of them
        // would cost more than the rest of the call.
        if (OwnsStorage(elements[i].vt))
            VariantClear(&elements[i]);
        elements[i].vt = VT_I4;
        elements[i].lVal = m_measurement.samples[i];
    }
    hr = SafeArrayUnaccessData(array);
    if (FAILED(hr))
        AfxThrowOleException(hr);
    return call.Returns(0);
}

LONG CTarvosCtrl::SetChannelMaskForNewMeasurementDataEvent(SHORT moduleID, LONG channelMask)
{
    CInterfaceCallLog call("SetChannelMaskForNewMeasurementDataEvent", "moduleID=%d, channelMask=%d",
                           static_cast<int>(moduleID), channelMask);
    // Masks are kept for the bus addresses of modules only; any other address has none.
    if (moduleID < 0 || moduleID >= kMeasurementModules)
        return call.Returns(kMaskNoModule);
    m_channelMasks[moduleID] = channelMask;
    UpdateDevlinkNotifyMask(moduleID);
    CModule* const module = m_systemConfiguration.FindModule(moduleID);
    if (module == nullptr)
        return call.Returns(kMaskNoModule);
    return call.Returns(module->m_nModuleType == kModuleTypeAe ? 0 : kMaskNotAe);
}
