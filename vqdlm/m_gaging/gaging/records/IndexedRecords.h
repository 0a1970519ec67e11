// The numbered records of the gauging settings page: CConfigurableIndexes (the mask of the record
// numbers the module holds, and stepping through them), CMsrChannel (measuring channel),
// CCalibData (calibration data of a channel), CFeedTolerance (four feed or tolerance limits),
// CSequence (sequence, with the kept module state block) and CDigitalSensor (only its mask).
// Each decodes its record from the payload after the sub-code (as far as it was received: a
// short record leaves the missing fields as they were) and encodes it in the same layout.
// Thread: the page's user-interface thread. Owned by the page's record set (CGagingRecords).
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"
#include "vqlib/vqgui/gridctrl/Parameter.h"

namespace Gaging {

class CConfigurableIndexes {
public:
    static constexpr BYTE kNoIndex = 255;

    virtual ~CConfigurableIndexes() = default;

    // The mask as received from the module (stored, then current).
    void SetIndexMask(WORD mask);
    bool IsIndexConfigured(int index) const;
    // The next or previous configured index after the current one, round the 16 numbers; the
    // current one when no other is configured.
    BYTE NextIndex(BYTE current) const;
    BYTE PreviousIndex(BYTE current) const;
    // The lowest configured index; kNoIndex when none is.
    BYTE FirstIndex() const;

    CWordParameter m_IndexMask{0, 65535, 1};  // bit i: record number i exists
};

class CMsrChannel : public CConfigurableIndexes {
public:
    static constexpr UINT kSize = 23;  // payload bytes after the sub-code
    // Raw probe factor of 1.0.
    static constexpr int32_t kProbeFactorOne = 0x10000;

    CMsrChannel();
    void Decode(const BYTE* payload, UINT length);
    void DecodeMin(const BYTE* payload, UINT length);
    void DecodeMax(const BYTE* payload, UINT length);
    // Writes kSize bytes.
    void Encode(BYTE* out) const;
    void Revert();
    void Undo();
    void Commit();
    void MarkUnchanged();
    bool IsUnchanged() const;

    CString m_Name;  // 16 characters
    CByteParameter m_Number{0, 15, 1};
    CString m_Title;                                                       // characters 5 to 16 of the name
    CIntParameter m_ProbeFactor{0x10000000, 0x7FFFFFFF, kProbeFactorOne};  // 1/65536
    CWordParameter m_SectoRate{0, 65535, 1};                               // ms

private:
    // The limits of a minimum (isMin) or maximum record.
    void DecodeLimits(const BYTE* payload, UINT length, bool isMin);
};

class CCalibData : public CConfigurableIndexes {
public:
    static constexpr UINT kSize = 37;
    static constexpr int kMasters = 4;

    CCalibData();
    void Decode(const BYTE* payload, UINT length);
    void DecodeMin(const BYTE* payload, UINT length);
    void DecodeMax(const BYTE* payload, UINT length);
    void Encode(BYTE* out) const;
    void Revert();
    void Undo();
    void Commit();
    void MarkUnchanged();
    bool IsUnchanged() const;

    CString m_Name;
    CByteParameter m_Number{0, 15, 1};
    CString m_Title;
    CIntParameter m_ZeroOffset{INT32_MIN, INT32_MAX, 0};  // counts of 0.025 µm
    CIntParameter m_Master0{INT32_MIN, INT32_MAX, 0};
    CIntParameter m_Master1{INT32_MIN, INT32_MAX, 0};
    CIntParameter m_Master2{INT32_MIN, INT32_MAX, 0};
    CIntParameter m_Master3{INT32_MIN, INT32_MAX, 0};

private:
    // The limits of a minimum (isMin) or maximum record.
    void DecodeLimits(const BYTE* payload, UINT length, bool isMin);
    CIntParameter* Lengths(int i);
};

class CFeedTolerance : public CConfigurableIndexes {
public:
    static constexpr UINT kSize = 34;

    CFeedTolerance();
    void Decode(const BYTE* payload, UINT length);
    void DecodeMin(const BYTE* payload, UINT length);
    void DecodeMax(const BYTE* payload, UINT length);
    void Encode(BYTE* out) const;
    void Revert();
    void Undo();
    void Commit();
    void MarkUnchanged();
    bool IsUnchanged() const;

    CString m_Name;
    CByteParameter m_Number{0, 255, 0};
    CString m_Title;
    CByteParameter m_Kind{0, 1, 0};                   // 0 infeed limits, 1 tolerance limits
    CIntParameter m_Limit1{INT32_MIN, INT32_MAX, 0};  // ++ or infeed 4
    CIntParameter m_Limit2{INT32_MIN, INT32_MAX, 0};  // + or infeed 3
    CIntParameter m_Limit3{INT32_MIN, INT32_MAX, 0};  // - or infeed 2
    CIntParameter m_Limit4{INT32_MIN, INT32_MAX, 0};  // -- or infeed 1

private:
    // The limits of a minimum (isMin) or maximum record.
    void DecodeLimits(const BYTE* payload, UINT length, bool isMin);
    CIntParameter* Limits(int i);
};

class CSequence : public CConfigurableIndexes {
public:
    static constexpr UINT kSize = 24;
    static constexpr UINT kStateBlockSize = 8;
    static constexpr int kNameLength = 20;

    CSequence();
    void Decode(const BYTE* payload, UINT length);
    void DecodeMin(const BYTE* payload, UINT length);
    void DecodeMax(const BYTE* payload, UINT length);
    void Encode(BYTE* out) const;
    void Revert();
    void Undo();
    void Commit();
    bool IsUnchanged() const;

    // Keeps the module state block and sets the operation to its byte 4 minus 1 (within the
    // operation's limits).
    void SetStateBlock(const BYTE* block);
    // The kept block with bytes 1 and 2 cleared and byte 4 the operation plus 1.
    void EncodeStateBlock(BYTE* out) const;

    BYTE m_StateBlock[kStateBlockSize] = {};
    CByteParameter m_Number{0, 15, 0};
    CByteParameter m_ConfigType{0, 15, 1};
    CString m_Name;  // up to 20 characters
    CByteParameter m_Matching{0, 1, 0};
    CByteParameter m_BitmapNumber{0, 255, 0};
    CByteParameter m_Operation{0, 100, 0};  // module state byte 4 minus 1

private:
    // The limits of a minimum (isMin) or maximum record.
    void DecodeLimits(const BYTE* payload, UINT length, bool isMin);
};

// The digital sensors: only the mask, which travels with the basic settings.
class CDigitalSensor : public CConfigurableIndexes {};

namespace gagingwire {

// Little-endian fields of a received payload; false (nothing read) past the received length.
bool ReadInt(const BYTE* payload, UINT length, UINT offset, int32_t& value);
bool ReadWord(const BYTE* payload, UINT length, UINT offset, WORD& value);
void WriteInt(BYTE* out, int32_t value);
void WriteWord(BYTE* out, WORD value);

}  // namespace gagingwire

}  // namespace Gaging
