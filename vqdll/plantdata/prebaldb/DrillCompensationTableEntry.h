// PreBalDB::CDrillCompensationTableEntry: compensation by drilling, declared but not
// implemented: constructing one, logging it, reading and writing it raise the check
// "not implemented"; Read and Write return 0. No operation of the library creates one.
#pragma once

#include "vqdll/plantdata/prebaldb/CompensationTableEntry.h"

namespace PreBalDB {

class PLANTDATA_API CDrillCompensationTableEntry : public CCompensationTableEntry {
public:
    ~CDrillCompensationTableEntry() override;

    void Log() const override;

protected:
    int Read() override;
    int Write() override;

private:
    CDrillCompensationTableEntry(CDirectSQL& db, const std::string& machineName, const std::string& processName);
};

}  // namespace PreBalDB
