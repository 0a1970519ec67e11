// The screen-layout block of a gauging measurement screen (170 bytes: sequence number, one byte
// carried unchanged, eight line entries of 21 bytes) with its codec, the table of view kinds
// (character, language key, which fields a kind uses and their ranges) and the unit in which the
// layout editor shows a line's scale (counts of 0.025 µm times the display unit's factor).
// A plain value: any thread, owned by whoever holds it (the measurement screen, the editor).
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

#include <cstdint>

namespace ScreenLayout {

constexpr UINT kBlockSize = 170;
constexpr UINT kEntrySize = 21;
constexpr int kEntries = 8;
constexpr int kLabelLength = 12;
// The write payload: the sub-code 0, then the block.
constexpr UINT kWritePayloadSize = kBlockSize + 1;

struct CViewKind {
    const char* key;  // language text key of the kind
    char character;   // the kind in the block
    bool hasType;     // variable type 'M', 'C' or 'S'
    bool hasNumber;
    bool hasDigits;
    bool hasAlignment;
    bool hasScale;
    int numberMax;  // variable numbers 0 .. numberMax (-1: none)
    int digitsMax;  // digits 0 .. digitsMax (-1: none)
};

constexpr int kKindCount = 17;
// The kinds in the order of the editor's kind list.
const CViewKind& KindAt(int index);
// The list index of a kind character; -1 for a character of no kind.
int KindIndexOf(char character);

struct CLayoutEntry {
    char kind = '0';
    char varType = 'M';
    BYTE varNumber = 0;
    char label[kLabelLength] = {};  // as received; never changed by the editor
    BYTE digits = 0;
    BYTE alignment = 'L';  // 'L', 'M', 'R'; a zero view's 0 .. 31
    int32_t scale = 0;     // counts
};

class CScreenLayoutBlock {
public:
    // Takes the block from at least kBlockSize bytes; fewer: false, nothing changed.
    bool Decode(const BYTE* data, UINT length);
    // Writes kBlockSize bytes.
    void Encode(BYTE* out) const;

    BYTE m_SequenceNumber = 0;
    BYTE m_Carried = 0;  // byte 1, written back unchanged
    CLayoutEntry m_Entries[kEntries];
};

// The unit of the editor's scale fields: factor 1.0 with 1 decimal until a display unit is known.
class CScaleUnit {
public:
    // 'H', 'I', 'M', 'T', 0xAB, 0xAC; false (unchanged) for any other character.
    bool SetDisplayUnit(BYTE character);
    // counts x factor with the unit's decimals.
    CString Format(int32_t counts) const;
    // shown / factor + 0.5, truncated toward zero.
    int32_t ToCounts(double shown) const;

    double Factor() const { return m_dFactor; }
    int Decimals() const { return m_nDecimals; }

private:
    double m_dFactor = 1.0;
    int m_nDecimals = 1;
};

}  // namespace ScreenLayout
