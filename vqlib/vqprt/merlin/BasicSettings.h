// Merlin::CBasicSettings: the basic settings of the Merlin gauging module, 23 bytes after the
// sub-code of command 0x10 / 5 (read only here): bus, Profibus and CAN address, operating mode,
// time base, display unit and the bit masks of the channels, limits and sequences. Bytes 12 to 22
// are not read.
// A plain value: any thread, owned by whoever holds it.
#pragma once

#include "platform/core/Types.h"

namespace Merlin {

class CBasicSettings {
public:
    enum EBetriebsart : int { eStandby = 0, eHandbetrieb = 1, eAutomatikbetrieb = 2 };
    enum EZeitbasis : int { ms_100 = 0, ms_10 = 1 };
    // Display units by their code; the digit is the number of decimals shown.
    enum EAnzeigeeinheit : int {
        mm_4 = 0x4D,
        um_1 = 0xAB,
        um_2 = 0xAC,
        Inch_5 = 0x49,
        Inch_6 = 0x48,
        mInch_3 = 0x54,
    };
    static constexpr UINT kRecordSize = 23;

    CBasicSettings() = default;

    // Exactly 23 bytes; any other size is reported and gives FALSE with the record unchanged.
    // A time-base byte above 1 is reported and taken as 1 (the decode succeeds).
    BOOL Decode(const BYTE* pData, UINT nSize);
    void Log() const;
    // The enumerators' texts; any other value is reported and gives "invalid".
    static const char* GetBetriebsartAsString(int value);
    static const char* GetZeitbasisAsString(int value);
    static const char* GetAnzeigeeinheitAsString(int value);

    BYTE GetGeraeteadresse() const { return m_Geraeteadresse; }
    BYTE GetProfibusadresse() const { return m_Profibusadresse; }
    BYTE GetCAN_Adresse() const { return m_CAN_Adresse; }
    int GetBetriebsart() const { return m_Betriebsart; }
    int GetZeitbasis() const { return m_Zeitbasis; }
    int GetAnzeigeeinheit() const { return m_Anzeigeeinheit; }
    WORD GetBitMaskeMesskanaele() const { return m_BitMaskeMesskanaele; }
    WORD GetBitMaskeGrenzwerte() const { return m_BitMaskeGrenzwerte; }
    WORD GetBitMaskeSequenzen() const { return m_BitMaskeSequenzen; }

private:
    BYTE m_Geraeteadresse = 70;  // the module's bus address
    BYTE m_Profibusadresse = 0;
    BYTE m_CAN_Adresse = 0;
    int m_Betriebsart = eHandbetrieb;
    int m_Zeitbasis = ms_100;
    int m_Anzeigeeinheit = mm_4;  // the code as received, also one not in the enumeration
    WORD m_BitMaskeMesskanaele = 0;
    WORD m_BitMaskeGrenzwerte = 0;
    WORD m_BitMaskeSequenzen = 0;
};

}  // namespace Merlin
