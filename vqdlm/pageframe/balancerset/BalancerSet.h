// The parameter set of the balancers as their settings pages hold it. CBalancerSet is one set of
// 20 typed parameters in record order (set number, speed input and limits, unbalance limits,
// balancing strategy and times, the hydro balancer's nozzle timings, sample-and-hold and the
// two-plane flag); each keeps its shown, stored, limit and previous values (CByteParameter,
// CWordParameter of the settings-grid library). Beside it: where parameter n lies in the set
// record (offset, width, low or high nibble), its row-label key and unit, the decoder of a
// received record (the values or a limit record) and the encoder of a record. The hydro balancer's
// set record has 24 bytes; the mechanical balancer's holds the first 22 of the same layout
// (RecordHolds tells which parameters a record of a length carries).
// A decoder reads only the bytes it is given: a field whose bytes did not arrive keeps its value.
// Thread: the page's GUI thread. Owner: the page's data.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"
#include "vqlib/vqgui/gridctrl/Parameter.h"

#include <cstddef>

namespace BalancerSet {

class CBalancerSet {
public:
    static constexpr int kParams = 20;

    CBalancerSet();
    virtual ~CBalancerSet() = default;
    CBalancerSet(const CBalancerSet&) = delete;
    CBalancerSet& operator=(const CBalancerSet&) = delete;

    // Calls f(parameter, n) for parameter n = 1..20 in record order, each as its own type.
    template <class F>
    void ForEach(F&& f)
    {
        f(m_setNumber, 1);
        f(m_rpmInput, 2);
        f(m_internalRpm, 3);
        f(m_sensorAdaptation, 4);
        f(m_unbalanceLimit1, 5);
        f(m_unbalanceLimit2, 6);
        f(m_rpmLimit1, 7);
        f(m_rpmLimit2, 8);
        f(m_rpmOutputScaling, 9);
        f(m_unbalanceOffset, 10);
        f(m_turnOffThreshold, 11);
        f(m_balancingStrategy, 12);
        f(m_maximumBalancingTime, 13);
        f(m_reactionIntensity, 14);
        f(m_impulseDuration, 15);
        f(m_numberOfMeasurements, 16);
        f(m_settleTime, 17);
        f(m_sampleAndHold, 18);
        f(m_twoPlane, 19);
        f(m_parameter20, 20);
    }
    // Calls f on parameter n (1..20) only; nothing for another n.
    template <class F>
    void Visit(int n, F&& f)
    {
        ForEach([n, &f](auto& p, int k) {
            if (k == n)
                f(p);
        });
    }
    // The text key of parameter n's row label ("" for parameter 20 and any other n).
    static const char* Key(int n);

    CByteParameter m_setNumber{1, 4, 1};
    CByteParameter m_rpmInput{0, 3, 0};
    CWordParameter m_internalRpm{100, 30000, 30000};
    CByteParameter m_sensorAdaptation{0, 7, 0};
    CWordParameter m_unbalanceLimit1{0, 200, 10};
    CWordParameter m_unbalanceLimit2{50, 2000, 200};
    CWordParameter m_rpmLimit1{400, 40000, 3000};
    CWordParameter m_rpmLimit2{400, 40000, 40000};
    CByteParameter m_rpmOutputScaling{0, 2, 0};
    CByteParameter m_unbalanceOffset{0, 100, 0};
    CByteParameter m_turnOffThreshold{0, 200, 0};
    CByteParameter m_balancingStrategy{0, 2, 0};
    CWordParameter m_maximumBalancingTime{0, 360, 90};
    CByteParameter m_reactionIntensity{1, 10, 2};
    CByteParameter m_impulseDuration{1, 20, 50};  // the default lies above the range, as the module's
    CByteParameter m_numberOfMeasurements{0, 28, 0};
    CByteParameter m_settleTime{1, 50, 50};
    CByteParameter m_sampleAndHold{1, 3, 0};  // the default lies below the range, as the module's
    CByteParameter m_twoPlane{0, 1, 0};
    CByteParameter m_parameter20{0, 10, 0};  // travels in the record, never shown
};

// Which value of the parameters a received record gives.
enum class Limit { kValue, kMinimum, kMaximum, kDefault };

// Received record bytes into `set`: the values (SetReceived) or one of the limit records.
void Decode(CBalancerSet& set, Limit which, const BYTE* data, size_t length);
// The first `length` record bytes from the set's shown values (bytes no parameter fills are 0).
void Encode(CBalancerSet& set, BYTE* out, size_t length);
// Puts `value` into the bits of parameter n in `record` (of `length` bytes), leaving the other
// nibble of a shared byte as it is; false when the parameter does not lie within the record.
bool PutField(int n, unsigned value, BYTE* record, size_t length);
// Whether a record of `length` bytes carries parameter n (1..20).
bool RecordHolds(int n, size_t length);
// The record bytes parameter n occupies: its first offset and its byte count (0 for another n).
size_t FieldOffset(int n);
size_t FieldWidth(int n);

// Every parameter's unit: a text of the language library or a sign ("s", "%", "-").
void TakeUnits(CBalancerSet& set);
// The choice texts of the parameters shown by name ("INTERNAL", "1:1", ...); with `languageOnly`
// only those that are language texts. `no` and `yes` are the two-plane flag's.
void FillChoiceTexts(CBalancerSet& set, bool languageOnly, const CString& no, const CString& yes);

}  // namespace BalancerSet
