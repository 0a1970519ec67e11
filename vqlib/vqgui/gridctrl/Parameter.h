// The typed parameter descriptors of the settings pages: CByteParameter, CWordParameter and
// CDWordParameter, one design over the value width. A descriptor keeps the value the page
// shows and edits, the value the module last reported, the limits and default in force and
// those built into the page, the value from before the first unconfirmed change, and the
// display rule (offset, float scale, unit, optional choice texts). All-ones values of the
// width mean "unknown" and show as "--".
//
// Threads: the page's GUI thread only. Ownership: a member of its parameter record; it owns
// its choice-text list.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Collections.h"

#include <cstdint>
#include <memory>
#include <type_traits>

template <class T>
class CParameter {
public:
    static constexpr T kUnknown = static_cast<T>(~T(0));

    CParameter(T builtInMin, T builtInMax, T builtInDefault)
        : m_value(builtInDefault), m_builtInMin(builtInMin), m_builtInMax(builtInMax), m_builtInDefault(builtInDefault)
    {
    }
    CParameter(const CParameter&) = delete;
    CParameter& operator=(const CParameter&) = delete;

    // --- Queries ---------------------------------------------------------------------------
    T GetValue() const { return m_value; }
    T GetStored() const { return m_stored; }
    T GetMin() const { return m_min; }
    T GetMax() const { return m_max; }
    float GetScale() const { return m_scale; }
    T GetOffset() const { return m_offset; }
    CString GetUnit() const { return m_unit; }
    bool HasValue(T v) const { return m_value == v; }
    bool IsUnchanged() const { return m_previous == kUnknown || m_previous == m_value; }

    // --- Configuration ---------------------------------------------------------------------
    void SetMin(T v) { m_min = v; }
    void SetMax(T v) { m_max = v; }
    void SetDefault(T v) { m_default = v; }
    void ResetMin() { m_min = m_builtInMin; }
    void ResetMax() { m_max = m_builtInMax; }
    void ResetLimits()
    {
        ResetMin();
        ResetMax();
    }
    void SetScale(float scale) { m_scale = scale; }
    void SetOffset(T v) { m_offset = v; }
    int SetUnit(CString unit)
    {
        m_unit = unit;
        return 1;
    }
    // Appends a choice text (choice 0 first); the new text's position.
    POSITION AddText(const CString& text);
    bool ClearTexts();
    // The choice text at the position (0 first); false past the end of the list.
    bool GetChoiceText(INT_PTR position, CString& text) const;

    // --- Value changes ---------------------------------------------------------------------
    T SetValue(T v);
    T SetReceived(T v);
    T Increment(T step);
    T Decrement(T step);
    T Undo();
    void Commit() { m_previous = kUnknown; }
    // The current value becomes the previous one: unchanged from here, and Undo returns to it.
    void MarkUnchanged() { m_previous = m_value; }
    T Revert()
    {
        m_value = m_stored;
        return m_value;
    }
    void ClearStored() { m_stored = kUnknown; }

    // --- Texts -----------------------------------------------------------------------------
    CString FormatValue(bool numeric = false) const;
    CString FormatMin(bool numeric = false) const { return FormatLimit(m_min, numeric, false); }
    CString FormatMax(bool numeric = false) const { return FormatLimit(m_max, numeric, false); }
    CString FormatDefault(bool numeric = false) const { return FormatLimit(m_default, numeric, true); }
    CString FormatRange(bool numeric = false) const;
    CString FormatHex(int digits) const;

    // Set by every SetReceived; read by no operation of the descriptor.
    int32_t m_received = 0;

private:
    bool Outside(T v) const { return v < m_min || v > m_max; }
    // v + step or v - step modulo 2^W (also for the signed width).
    static T Wrapped(T v, T step, bool up)
    {
        using U = std::make_unsigned_t<T>;
        return static_cast<T>(up ? static_cast<U>(static_cast<U>(v) + static_cast<U>(step))
                                 : static_cast<U>(static_cast<U>(v) - static_cast<U>(step)));
    }
    bool Holds(T q) const { return m_texts && static_cast<uint64_t>(q) < static_cast<uint64_t>(m_texts->GetCount()); }
    CString TextOf(T q) const { return m_texts->GetAt(m_texts->FindIndex(static_cast<INT_PTR>(q))); }
    bool UnitScale() const { return m_scale == 1.0f; }  // a NaN scale is not 1.0
    double Scaled(T q) const;                           // (q - offset) x scale
    CString OffsetForm(T q) const;
    CString RawForm(T q) const;
    CString FormatLimit(T q, bool numeric, bool signedDigits) const;
    // q - offset as the number shown: signed 32-bit for every width (modulo 2^32 for 32 bits).
    int32_t Difference(T q) const;

    T m_value;
    T m_builtInMin;
    T m_builtInMax;
    T m_builtInDefault;
    T m_stored = kUnknown;
    T m_min = kUnknown;
    T m_max = kUnknown;
    T m_default = kUnknown;
    T m_previous = kUnknown;
    T m_offset = 0;
    float m_scale = 1.0f;
    CString m_unit;
    std::unique_ptr<CStringList> m_texts;  // created by the first AddText
};

using CByteParameter = CParameter<uint8_t>;
using CWordParameter = CParameter<uint16_t>;
using CDWordParameter = CParameter<uint32_t>;
// The signed 32-bit variant: limits compared signed, -1 the "unknown" marker.
using CIntParameter = CParameter<int32_t>;

extern template class CParameter<uint8_t>;
extern template class CParameter<uint16_t>;
extern template class CParameter<uint32_t>;
extern template class CParameter<int32_t>;
