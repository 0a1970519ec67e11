// The last measurement block and the channel masks: the block recorded, read sample by sample
// or copied into the container's array of VARIANTs.
#include "vqapp/tarvos/MeasurementRecorder.h"

#include "platform/com/OleException.h"
#include "platform/com/SafeArray.h"
#include "platform/com/Variant.h"

namespace {

// Whether a variant of this type owns memory that clearing it frees (numbers up to VT_I4, the
// common case, are told by one comparison).
bool MeasurementOwnsStorage(VARTYPE vt)
{
    return vt > VT_I4 && (vt & VT_BYREF) == 0 && (vt == VT_BSTR || (vt & VT_ARRAY) != 0);
}

// The array of VARIANTs a container's argument holds, directly or by reference; a VARIANT that
// refers to another VARIANT is followed once. False when it holds no such array; one that says
// it does but has none gives a null array, which has no dimension.
bool MeasurementFindSampleArray(VARIANT* argument, SAFEARRAY*& array)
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

void CMeasurementRecorder::Record(int address, int moduleType, int position, const BYTE* samples, int count)
{
    if (count > kMeasurementSamples)
        count = kMeasurementSamples;
    if (count < 0)
        count = 0;
    m_block.address = address;
    m_block.moduleType = moduleType;
    m_block.channel = 0;
    m_block.position = position;
    m_block.sampleCount = count;
    for (int i = 0; i < kMeasurementSamples; ++i)
        m_block.samples[i] = i < count ? samples[i] : 0;
}

LONG CMeasurementRecorder::Sample(LONG index, LONG* value) const
{
    if (index < 0 || index >= m_block.sampleCount)
        return kSampleBadIndex;
    if (value == nullptr)
        return kSampleNoValue;
    *value = m_block.samples[index];
    return 0;
}

LONG CMeasurementRecorder::CopySamples(VARIANT* samples) const
{
    if (samples == nullptr)
        return kSamplesNoArgument;
    SAFEARRAY* array = nullptr;
    if (!MeasurementFindSampleArray(samples, array))
        return kSamplesNoArray;
    if (SafeArrayGetDim(array) != 1 || SafeArrayGetElemsize(array) != sizeof(VARIANT))
        return kSamplesWrongShape;
    LONG lower = 0;
    LONG upper = 0;
    SafeArrayGetLBound(array, 1, &lower);
    SafeArrayGetUBound(array, 1, &upper);
    const LONGLONG length = static_cast<LONGLONG>(upper) - lower + 1;
    if (length > m_block.sampleCount)
        return kSamplesTooLong;

    void* data = nullptr;
    HRESULT hr = SafeArrayAccessData(array, &data);
    if (FAILED(hr))
        AfxThrowOleException(hr);
    auto* elements = static_cast<VARIANT*>(data);
    for (LONGLONG i = 0; i < length; ++i) {
        // What an element owned before (a string, an array) is the array's to free; most
        // elements own nothing (a new array, or one filled before), and clearing each of them
        // would cost more than the rest of the call.
        if (MeasurementOwnsStorage(elements[i].vt))
            VariantClear(&elements[i]);
        elements[i].vt = VT_I4;
        elements[i].lVal = m_block.samples[i];
    }
    hr = SafeArrayUnaccessData(array);
    if (FAILED(hr))
        AfxThrowOleException(hr);
    return 0;
}

int CMeasurementRecorder::ChannelMask(int address) const
{
    return address >= 0 && address < kMeasurementModules ? m_channelMasks[address] : 0;
}

bool CMeasurementRecorder::SetChannelMask(int address, int mask)
{
    if (address < 0 || address >= kMeasurementModules)
        return false;
    m_channelMasks[address] = mask;
    return true;
}
