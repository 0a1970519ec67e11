/*
 * Adapts the Osprey envelope container to the device-neutral envelope interface. Parameter and
 * coding methods hand their arguments straight to the container base class, while the curve
 * methods translate between the two sample types, copying lower and upper one by one. Reading a
 * whole curve copies it into one of two mutable buffers and hands out a pointer to that buffer, so
 * these const getters still write to the object. An incoming curve is converted into a temporary
 * array before the container gets it.
 */
#include "vqlib/vqprt/commonae/AEEnvelopeWrapper.h"

#include "vqlib/vqprt/commonae/CommonAELog.h"

namespace CommonAE {

namespace {

using Container = Osprey::CEnvelopeContainer;

SEnvelopeSample Neutral(const Osprey::SEnvelopeSample& sample)
{
    return SEnvelopeSample{sample.lower, sample.upper};
}

// Refills the buffer and points the caller at it. The resize may move the storage, so a pointer
// from an earlier call with the same buffer must not be used afterwards. With a count of 0 the
// source is not read and the caller gets null.
void View(const Osprey::SEnvelopeSample* samples, WORD count, std::vector<SEnvelopeSample>& view,
          const SEnvelopeSample** out)
{
    view.resize(count);
    for (WORD i = 0; i < count; ++i)
        view[i] = Neutral(samples[i]);
    *out = count != 0 ? view.data() : nullptr;
}

// Both arrays must hold at least count samples, so callers compare the two counts first. With a
// count of 0 neither pointer is read and the result is true: two empty curves are equal.
bool SameCurve(const Osprey::SEnvelopeSample* a, const Osprey::SEnvelopeSample* b, WORD count)
{
    for (WORD i = 0; i < count; ++i) {
        if (a[i].lower != b[i].lower || a[i].upper != b[i].upper)
            return false;
    }
    return true;
}

}  // namespace

// The view buffers are left out because they are only copies that the next getter call refills. A
// pointer handed out before the assignment shows the old curve until then.
CAEEnvelopeWrapper& CAEEnvelopeWrapper::operator=(const CAEEnvelopeWrapper& other)
{
    Container::operator=(other);
    return *this;
}

// The changed flags take no part, so an edited envelope equals an unedited one that holds the same
// values.
bool CAEEnvelopeWrapper::operator==(const CAEEnvelopeWrapper& other) const
{
    for (int index = Container::eMinimum; index < Container::eIndexCount; ++index) {
        // Offsets and limits are compared without a tolerance, so the smallest rounding difference
        // makes the envelopes unequal.
        if (Container::GetHorizontalOffset(index) != other.Container::GetHorizontalOffset(index) ||
            Container::GetUpperLimit(index) != other.Container::GetUpperLimit(index) ||
            Container::GetLowerLimit(index) != other.Container::GetLowerLimit(index) ||
            Container::GetMeasurementTime(index) != other.Container::GetMeasurementTime(index) ||
            Container::GetEnvelopeDuration(index) != other.Container::GetEnvelopeDuration(index) ||
            IsIndexValid(index) != other.IsIndexValid(index))
            return false;
    }
    if (Container::GetSetNumber() != other.Container::GetSetNumber() ||
        GetByte0SetNumber() != other.GetByte0SetNumber() || Container::IsDisabled() != other.Container::IsDisabled() ||
        Container::GetNumberSamples() != other.Container::GetNumberSamples())
        return false;
    const Osprey::SEnvelopeSample* a = nullptr;
    const Osprey::SEnvelopeSample* b = nullptr;
    WORD countA = 0, countB = 0;
    // The qualified call yields the container's own samples. The wrapper's GetEnvelope would
    // refill the view buffers of both objects and so disturb pointers that callers still hold.
    Container::GetEnvelope(&a, &countA);
    other.Container::GetEnvelope(&b, &countB);
    if (countA != countB || !SameCurve(a, b, countA))
        return false;
    Container::GetExpandedEnvelope(&a, &countA);
    other.Container::GetExpandedEnvelope(&b, &countB);
    return countA == countB && SameCurve(a, b, countA);
}

// The qualified name is what reaches the base class: a plain Decode here would call this override
// again without end. The same holds for the forwarding methods below that share their name with a
// container method.
BYTE CAEEnvelopeWrapper::Decode(BYTE set, int index, const BYTE* data, DWORD length)
{
    return Container::Decode(set, index, data, length);
}

int CAEEnvelopeWrapper::DecodeXML(BYTE set, const BYTE* record, DWORD length)
{
    return Container::DecodeXML(set, record, length);
}

DWORD CAEEnvelopeWrapper::Encode(int* lastBlock, BYTE* destination, DWORD capacity, int first)
{
    return Container::Encode(lastBlock, destination, capacity, first);
}

int CAEEnvelopeWrapper::SetEnvelope(BYTE set, const SEnvelopeSample* samples, DWORD count)
{
    // A null pointer with a count of 0 passes and gives the container an empty curve. With any
    // other count the loop below would read through null, so 0 is returned before the container is
    // touched.
    if (samples == nullptr && count != 0)
        return 0;
    std::vector<Osprey::SEnvelopeSample> converted(count);
    for (DWORD i = 0; i < count; ++i)
        converted[i] = Osprey::SEnvelopeSample{samples[i].lower, samples[i].upper};
    return Container::SetData(set, converted.data(), count);
}

int CAEEnvelopeWrapper::ChangeHorizontalOffset(double& value, int index)
{
    return Container::ChangeHorizontalOffset(value, index);
}

int CAEEnvelopeWrapper::ChangeUpperLimit(double& value, int index)
{
    return Container::ChangeUpperLimit(value, index);
}

int CAEEnvelopeWrapper::ChangeLowerLimit(double& value, int index)
{
    return Container::ChangeLowerLimit(value, index);
}

int CAEEnvelopeWrapper::ChangeEnvelope(int mode, DWORD first, const BYTE* values, DWORD count)
{
    return Container::ChangeEnvelope(mode, first, values, count);
}

void CAEEnvelopeWrapper::Disable(int flag)
{
    Container::Disable(flag);
}

void CAEEnvelopeWrapper::ResetChangedFlags()
{
    Container::ResetChangedFlags();
}

void CAEEnvelopeWrapper::GetEnvelope(const SEnvelopeSample** samples, WORD* count) const
{
    const Osprey::SEnvelopeSample* curve = nullptr;
    Container::GetEnvelope(&curve, count);
    View(curve, *count, m_EnvelopeView, samples);
}

// Returns a copy and leaves the view buffers alone, so pointers from GetEnvelope stay usable.
SEnvelopeSample CAEEnvelopeWrapper::GetSampleAt(DWORD sample) const
{
    return Neutral(Container::GetSampleAt(sample));
}

// Has a buffer of its own, so a caller can hold the normal and the expanded curve at the same
// time.
void CAEEnvelopeWrapper::GetExpandedEnvelope(const SEnvelopeSample** samples, WORD* count) const
{
    const Osprey::SEnvelopeSample* curve = nullptr;
    Container::GetExpandedEnvelope(&curve, count);
    View(curve, *count, m_ExpandedView, samples);
}

SEnvelopeSample CAEEnvelopeWrapper::GetExpandedSampleAt(DWORD sample) const
{
    return Neutral(Container::GetExpandedSampleAt(sample));
}

void CAEEnvelopeWrapper::GetSynchronisationPoints(const DWORD** points, DWORD* count) const
{
    // Callers are expected to ask GetNumberOfSynchronisationPoints first, which answers 0 without
    // a report. The outputs are set all the same, so the caller never reads stale values.
    COMMONAE_ASSERT("impossible");
    *points = nullptr;
    *count = 0;
}

void CAEEnvelopeWrapper::SetSynchronisationPoints(const DWORD*, DWORD)
{
    COMMONAE_ASSERT("impossible");
}

void CAEEnvelopeWrapper::SetSetNumber(BYTE set, int alsoByte0)
{
    Container::SetSetNumber(set, alsoByte0);
}

void CAEEnvelopeWrapper::SetSetNumberFromByte0()
{
    Container::SetSetNumberFromByte0();
}

int CAEEnvelopeWrapper::GetMeasurementTime(int index) const
{
    return Container::GetMeasurementTime(index);
}

DWORD CAEEnvelopeWrapper::GetEnvelopeDuration(int index) const
{
    return Container::GetEnvelopeDuration(index);
}

double CAEEnvelopeWrapper::GetHorizontalOffset(int index) const
{
    return Container::GetHorizontalOffset(index);
}

double CAEEnvelopeWrapper::GetUpperLimit(int index) const
{
    return Container::GetUpperLimit(index);
}

double CAEEnvelopeWrapper::GetLowerLimit(int index) const
{
    return Container::GetLowerLimit(index);
}

}  // namespace CommonAE
