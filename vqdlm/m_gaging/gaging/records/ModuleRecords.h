// The module-wide records of the gauging settings page: CBasicSettings (module number, bus
// addresses, power-on mode, time base, displayed unit), CModuleIdentification (model and
// identification texts) and CVersions (six version texts); and the display-unit codes that turn
// raw lengths (counts of 0.025 µm) into shown texts.
// Thread: the page's user-interface thread. Owned by the page's record set (CGagingRecords).
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"
#include "vqlib/vqgui/gridctrl/Parameter.h"

namespace Gaging {

namespace gagingunits {

// The display-unit codes of the basic settings.
constexpr BYTE kInch6 = 'H';
constexpr BYTE kInch5 = 'I';
constexpr BYTE kMillimetre = 'M';
constexpr BYTE kMilliInch = 'T';
constexpr BYTE kMicrometre1 = 171;
constexpr BYTE kMicrometre2 = 172;

bool IsKnownCode(BYTE code);
// The raw length in the code's unit ("%1.6f" ... "%1.1f"); "--" for an unknown code.
CString FormatLength(int32_t raw, BYTE code);
// The shown number of a raw length in the code's unit (0 for an unknown code).
double ToUnit(int32_t raw, BYTE code);
// The raw length of a number in the code's unit, rounded; false for an unknown code.
bool FromUnit(double value, BYTE code, int32_t& raw);
// "Inch", "mm", "mInch", "µm"; "--" for an unknown code.
CString UnitWord(BYTE code);
// The position of the code's choice text in the displayed-unit list; -1 for an unknown code.
int ChoicePosition(BYTE code);

}  // namespace gagingunits

class CBasicSettings {
public:
    static constexpr UINT kSize = 23;  // payload bytes after the sub-code

    CBasicSettings();
    virtual ~CBasicSettings() = default;

    // Bytes 0-5 (the masks of bytes 6-13 go to the indexed records, through the record set).
    void Decode(const BYTE* payload, UINT length);
    void DecodeMin(const BYTE* payload, UINT length);
    void DecodeMax(const BYTE* payload, UINT length);
    // Bytes 0-5; the caller adds the masks and zeros.
    void Encode(BYTE* out) const;
    void Revert();
    void Undo();
    void MarkUnchanged();
    bool IsUnchanged() const;

    CByteParameter m_ModuleNumber{1, 99, 70};
    CByteParameter m_ProfibusAddress{1, 255, 70};
    CByteParameter m_CanAddress{1, 255, 70};
    CByteParameter m_PowerOnMode{0, 2, 0};      // 0 standby, 1 manual, 2 automatic
    CByteParameter m_TimeBase{0, 1, 0};         // 0 100 ms, 1 10 ms
    CByteParameter m_DisplayedUnit{0, 255, 0};  // a display-unit code

private:
    CByteParameter* Parameter(int i);
};

class CModuleIdentification {
public:
    static constexpr UINT kSize = 16;  // payload bytes used
    enum Text { Serial1, Serial2, Version, Empty, Hex1, Hex2, Decimal, kTexts };

    virtual ~CModuleIdentification() = default;
    // Bytes 0-15; a shorter payload changes nothing.
    void Decode(const BYTE* payload, UINT length);

    char m_ModelLetter = 0;
    CString m_ModelText;
    CString m_Texts[kTexts];
};

class CVersions {
public:
    static constexpr UINT kSize = 48;
    static constexpr int kTexts = 6;
    static constexpr int kTextLength = 8;

    virtual ~CVersions() = default;
    // Six texts of 8 bytes; of a shorter payload the texts it holds whole.
    void Decode(const BYTE* payload, UINT length);

    // User program, its version, system processor, its version, communicator, its version.
    CString m_Texts[kTexts];
};

}  // namespace Gaging
