// CSimSetModule: what the simulated modules with parameter sets share (the Wren pre-balancer and
// the Harrier acoustic-emission module, each a class of its own on this base): parameter sets by
// number with the minimum, default and maximum values as the range records 125, 126 and 127, the
// active set, the family's configuration with its limits (command 0x11, sub-codes 0-3), the module
// configuration with its limits (4-7), the identification (8), the diagnosis data (9) and the
// module state (command 0x08); the answers built from them, and the switches for the next request
// (a failure code, silence). Each family fills the state with its own records, names what differs
// in its SetModuleRules and keeps a table of the (command, sub-code) rows of its own; a request
// none of them takes goes to the rows every set module answers (CommonHandler).
//
// Records travel as the module's bytes; only set numbers and sub-codes are looked at.
//
// Threads: the handlers run under m_lock on the peer's link thread; every public method from any
// thread. Owned by the module peer (CSimModule), as the family's object.
#pragma once

#include "SimDevices.h"

#include <initializer_list>
#include <map>
#include <mutex>
#include <optional>

namespace simmodule {

// The records of a set one after the other (the families build their sets of them).
Bytes Concat(std::initializer_list<Bytes> parts);

// Where the families' answers differ.
struct SetModuleRules {
    bool takesStateWrites;       // 0x08 with data: its byte 3 (1 or 2) becomes the state's first byte
    bool namesDefaultBySets;     // NameRangeBySets names the lowest set in the default record too
    bool failureAlwaysNamesSet;  // every failure answer carries a set byte (else only those of 0x10)
};

class CSimSetModule : public CSimDevice {
public:
    // --- the module's state ------------------------------------------------------------------------
    // The data of a set behind its number; empty when the set does not exist.
    Bytes SetData(BYTE setNumber) const;
    void StoreSet(BYTE setNumber, const Bytes& data);
    BYTE ActiveSet() const;
    // Switches to an existing set as the module does by itself and sends the active-set
    // indication [0x10][module][0][2][set][data]. False when the set does not exist.
    bool SwitchActiveSetItself(BYTE setNumber);
    // The 6 bytes of the module configuration (sub-code 4-7).
    Bytes ModuleConfiguration(BYTE subCode = 4) const;
    // The module-state record (from byte 3 of the answer).
    void SetModuleState(const Bytes& record);
    // Writes of the family's configuration in use (sub-code 0) are answered with the record
    // unchanged.
    void RefuseConfigurationWrites(bool refuse);

    // --- switches ----------------------------------------------------------------------------------
    // The next request gets the failure answer [command][module][PC][sub-code]([set])[code].
    void FailNext(BYTE code);
    void SilentForNext();
    // Replaces the family's configuration record of `subCode` (0 in use, 1 minimum, 2 default,
    // 3 maximum).
    void StoreFamilyConfiguration(BYTE subCode, const Bytes& record) { SetFamilyConfiguration(subCode, record); }
    // While set, every request with `command` goes unanswered (a module silent to it).
    void SilentTo(BYTE command, bool silent);
    // The minimum and maximum range records (125, 127) name the lowest and the highest stored set
    // (below 125) as their set number, as a module with those sets does; off: the record number.
    // The start: as the module's configuration says (ModuleConfig::namesSetRange).
    void NameRangeBySets(bool name);
    // Requests the module has taken so far (answered, delayed or ignored by a switch).
    size_t RequestsTaken() const;

protected:
    static constexpr BYTE kModuleStateCommand = 0x08;
    static constexpr BYTE kSetsCommand = 0x10;
    static constexpr BYTE kConfigurationCommand = 0x11;
    static constexpr BYTE kSetWrite = 1;
    static constexpr BYTE kSetActive = 2;
    static constexpr BYTE kSetMinimum = 125;
    static constexpr BYTE kSetDefault = 126;
    static constexpr BYTE kSetMaximum = 127;

    using Handler = bool (CSimSetModule::*)(const Bytes& request, Bytes& answer);

    CSimSetModule(const ModuleConfig& module, Sender send, SetModuleRules rules);

    // The handler of the rows every set module answers (module state, sets, range records,
    // configurations, identification, diagnosis) for `request`; null when none takes it.
    static Handler CommonHandler(const Bytes& request);

    // The family's configuration of sub-code 0-3 (empty for another).
    Bytes FamilyConfiguration(BYTE subCode) const;
    void SetFamilyConfiguration(BYTE subCode, const Bytes& record);

    // Under m_lock, for the family's Answer: counts the request the family's table took; false
    // when the silence switch swallows it.
    // `request` (when given) is checked against the commands the module is silent to.
    bool TakeRequest(const Bytes* request = nullptr);
    // Under m_lock: the pending failure code, which is then used up.
    std::optional<BYTE> TakeFailCode();
    // Under m_lock: the failure answer when a failure code was pending.
    std::optional<Bytes> TakeFailure(const Bytes& request);

    // Handlers of the common rows, under m_lock: build the answer (from byte 0); false when there
    // is none.
    bool ModuleStateAnswer(const Bytes& request, Bytes& answer);
    bool SetAnswer(const Bytes& request, Bytes& answer);
    bool ActiveSetAnswer(const Bytes& request, Bytes& answer);
    bool RangeAnswer(const Bytes& request, Bytes& answer);
    bool FamilyConfigurationAnswer(const Bytes& request, Bytes& answer);
    bool ModuleConfigurationAnswer(const Bytes& request, Bytes& answer);
    bool IdentificationAnswer(const Bytes& request, Bytes& answer);
    bool DiagnosisAnswer(const Bytes& request, Bytes& answer);

    // The head of an answer: the request's command, from the module back to the asker.
    Bytes Head(const Bytes& request) const;
    // [0x10][module][receiver][sub-code][set][the set's data]
    Bytes SetTelegram(BYTE receiver, BYTE subCode, BYTE setNumber) const;

    const ModuleConfig m_module;
    const Sender m_send;

    mutable std::mutex m_lock;  // guards everything below and the family's own state
    std::map<BYTE, Bytes> m_sets;
    BYTE m_activeSet = 1;
    Bytes m_familyConfiguration[4];
    Bytes m_moduleConfiguration[4];
    Bytes m_identification;
    Bytes m_diagnosis;
    Bytes m_moduleState;
    bool m_markActiveSet = false;            // active-set answers carry bit 7 in byte 3
    std::map<BYTE, BYTE> m_rangeSetNumbers;  // sub-code -> set number answered

private:
    const SetModuleRules m_rules;
    bool m_refuseConfigurationWrites = false;
    int m_failCode = -1;  // -1: none
    bool m_silentNext = false;
    std::vector<BYTE> m_silentCommands;  // SilentTo
    bool m_nameRangeBySets = false;
    size_t m_requestsTaken = 0;
};

}  // namespace simmodule
