// The typed parameter descriptors: value changes and display texts.
#include "vqlib/vqgui/gridctrl/Parameter.h"

#include <cinttypes>

// Implements the edit cycle and display texts of a parameter for four integer types. Edits change
// the current value and reports change the stored one, both checked against the limits in force,
// which must be set first. The first change since Commit saves the value that Undo brings back.
// The text functions choose between "--", a choice text, a bracketed index and a number with
// offset and scale.
template <class T>
POSITION CParameter<T>::AddText(const CString& text)
{
    if (!m_texts)
        m_texts = std::make_unique<CStringList>();
    return m_texts->AddTail(text);
}

template <class T>
bool CParameter<T>::GetChoiceText(INT_PTR position, CString& text) const
{
    if (!m_texts || position < 0 || position >= m_texts->GetCount())
        return false;
    text = m_texts->GetAt(m_texts->FindIndex(position));
    return true;
}

template <class T>
bool CParameter<T>::ClearTexts()
{
    if (m_texts)
        m_texts->RemoveAll();
    return true;
}

template <class T>
T CParameter<T>::SetValue(T v)
{
    // An equal value returns before the limit check and leaves the undo state alone.
    if (v == m_value)
        return v;
    // A refused value is not clamped; the caller sees the old value come back.
    if (Outside(v))
        return m_value;
    // Only the first change is remembered, so Undo after several edits goes back to the start of
    // the series.
    if (m_previous == kUnknown)
        m_previous = m_value;
    m_value = v;
    return v;
}

template <class T>
T CParameter<T>::SetReceived(T v)
{
    // The displayed value stays as it is until Revert copies the stored one. A refused report
    // still sets m_received.
    if (v != m_stored && !Outside(v)) {
        // The undo value becomes the reported one, so a differing current value counts as changed
        // until Revert.
        if (m_previous == kUnknown)
            m_previous = v;
        m_stored = v;
    }
    m_received = 1;
    return m_stored;
}

template <class T>
T CParameter<T>::Increment(T step)
{
    if (m_previous == kUnknown)
        m_previous = m_value;
    // For a byte, 250 + 10 wraps to 4: kept with limits 0..255, but replaced by the minimum with
    // limits 10..255.
    m_value = Wrapped(m_value, step, true);  // modulo 2^W
    if (Outside(m_value))
        m_value = m_min;
    return m_value;
}

template <class T>
T CParameter<T>::Decrement(T step)
{
    if (m_previous == kUnknown)
        m_previous = m_value;
    // For a byte, 4 - 10 wraps to 250; with limits 0..200 that is outside, so the maximum 200
    // results.
    m_value = Wrapped(m_value, step, false);
    if (Outside(m_value))
        m_value = m_max;
    return m_value;
}

template <class T>
T CParameter<T>::Undo()
{
    if (m_previous == kUnknown)
        return m_value;
    m_value = m_previous;
    // Forgetting the saved value makes a second Undo do nothing.
    m_previous = kUnknown;
    return m_value;
}

template <class T>
int32_t CParameter<T>::Difference(T q) const
{
    if constexpr (sizeof(T) < sizeof(uint32_t))
        return static_cast<int32_t>(q) - static_cast<int32_t>(m_offset);
    else
        return static_cast<int32_t>(static_cast<uint32_t>(q) - static_cast<uint32_t>(m_offset));
}

template <class T>
double CParameter<T>::Scaled(T q) const
{
    // The 32-bit difference is scaled as an unsigned number, the narrower ones signed.
    double difference;
    if constexpr (sizeof(T) < sizeof(uint32_t))
        difference = Difference(q);
    else
        difference = static_cast<uint32_t>(static_cast<uint32_t>(q) - static_cast<uint32_t>(m_offset));
    return difference * static_cast<double>(m_scale);
}

template <class T>
CString CParameter<T>::OffsetForm(T q) const
{
    CString text;
    if (!UnitScale()) {
        text.Format("%1.2f", Scaled(q));
    } else {
        text.Format("%d", Difference(q));
    }
    return text;
}

template <class T>
CString CParameter<T>::RawForm(T q) const
{
    CString text;
    if (!UnitScale())
        text.Format("%1.2f", static_cast<double>(q) * static_cast<double>(m_scale));
    else
        text.Format("%" PRId32, static_cast<int32_t>(q));
    return text;
}

template <class T>
CString CParameter<T>::FormatValue(bool numeric) const
{
    // Only the limits count here, so 255 within 0..255 prints as a number although it is the
    // byte's unknown marker.
    if (Outside(m_value))
        return CString("--");
    if (Holds(m_value))
        return TextOf(m_value);
    if (m_texts && !numeric) {
        CString text;
        text.Format("[%" PRIu32 "]", static_cast<uint32_t>(m_value));
        return text;
    }
    return OffsetForm(m_value);
}

template <class T>
CString CParameter<T>::FormatLimit(T q, bool numeric, bool signedDigits) const
{
    // Here the marker itself decides, so a byte maximum of 255 shows as "--".
    if (q == kUnknown)
        return CString("--");
    // A list emptied by ClearTexts still exists and leads to the bracketed form.
    if (!m_texts)
        return OffsetForm(q);
    if (Holds(q))
        return TextOf(q);
    if (numeric)
        return RawForm(q);
    CString text;
    if (signedDigits)
        text.Format("[%" PRId32 "]", static_cast<int32_t>(q));
    else
        text.Format("[%" PRIu32 "]", static_cast<uint32_t>(q));
    return text;
}

template <class T>
CString CParameter<T>::FormatRange(bool numeric) const
{
    const T lo = m_min;
    const T hi = m_max;
    if (lo == kUnknown || hi == kUnknown)
        return CString(" (--)");
    CString text;
    if (!m_texts) {
        if (!UnitScale())
            text.Format(" (%1.2f ... %1.2f)", Scaled(lo), Scaled(hi));
        else
            text.Format(" (%d ... %d)", Difference(lo), Difference(hi));
        return text;
    }
    // Texts appear only when both ends have one. With three texts, 0..2 uses them and 0..4 does
    // not.
    if (Holds(lo) && Holds(hi)) {
        text = " (";
        text += TextOf(lo);
        text += " ... ";
        text += TextOf(hi);
        text += ")";
        return text;
    }
    // With a choice list, the numeric form applies the scale but not the offset.
    if (numeric) {
        if (!UnitScale())
            text.Format(" (%1.2f ... %1.2f)", static_cast<double>(lo) * static_cast<double>(m_scale),
                        static_cast<double>(hi) * static_cast<double>(m_scale));
        else
            text.Format(" (%" PRId32 " ... %" PRId32 ")", static_cast<int32_t>(lo), static_cast<int32_t>(hi));
        return text;
    }
    text.Format("[%" PRIu32 " ... %" PRIu32 "]", static_cast<uint32_t>(lo), static_cast<uint32_t>(hi));
    return text;
}

template <class T>
CString CParameter<T>::FormatHex(int digits) const
{
    if (Outside(m_value))
        return CString("--");
    if (Holds(m_value))
        return TextOf(m_value);
    // One decimal digit sets the width (0x%02X for 2); others are taken as 0..9 by their last digit.
    const int width = ((digits % 10) + 10) % 10;
    CString text;
    text.Format("0x%0*" PRIX32, width, static_cast<uint32_t>(m_value));
    return text;
}

// The member bodies are visible only in this file, so a further value type needs its own line here
// and an extern declaration in the header.
template class CParameter<uint8_t>;
template class CParameter<uint16_t>;
template class CParameter<uint32_t>;
template class CParameter<int32_t>;
