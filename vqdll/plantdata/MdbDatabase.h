// MdbDatabase: the machine database library's connection to an Access file. It chooses the
// ODBC driver from an ordered list of preferred drivers that feature flags can extend or switch
// off, and logs every step of the choice on the "DirectSQL" component. Each open CDirectSQL owns
// one. Threads: used by the thread of its CDirectSQL. Never logs a connect string or password.
#pragma once

#include "vqlib/vqbas/util/odbc/ZRDatabase.h"

class MdbDatabase : public CZRMDBDatabase {
public:
    // The drivers preferred for Access files, best first.
    static constexpr const char* kPreferredDrivers[] = {"Microsoft Access Driver (*.mdb, *.accdb)",
                                                        "Microsoft Access Driver (*.mdb)",
                                                        "Microsoft Access-Treiber (*.mdb)"};

    void hlpOpenExOnFail(const char* message) override;
    CString SelectDriver(const CStringList& installed) override;
    void OnDriverNamesFetched(const CStringList& drivers) override;
    void OnDriverSelected(const char* driver) override;

private:
    // The preferred names in order, the feature flag's driver in front when it names one.
    static CStringList BuildPreferredList();
};
