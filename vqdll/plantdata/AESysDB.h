// CAESysDB: the display masks of the acoustic-emission modules in table ModuleParameters of the
// system configuration database, one row per module (ModuleType 'AE'). A mask has 62 bits, one
// per item the module's pages may show; it is stored in two 31-bit halves (nParam1: bits 31 to
// 61, nParam2: bits 0 to 30). For the quick menu the lower 22 bits can be handed back re-sorted.
//
// Results of the 16-bit operations: 0 success, -1 no open database, -2 a failed statement or a
// missing row. Threads: one object per user, on its thread. Ownership: the object owns its
// connection; each object has its own.
#pragma once

#include "vqdll/plantdata/PlantdataExport.h"

#include <memory>

class CDirectSQL;

class PLANTDATA_API CAESysDB {
public:
    // Both halves of a new row: all 62 bits set.
    static constexpr int kAllBitsHalf = 2147483647;

    CAESysDB();
    virtual ~CAESysDB();
    CAESysDB(const CAESysDB&) = delete;
    CAESysDB& operator=(const CAESysDB&) = delete;

    // Opens "Cockpit_SysConfig" and creates the table (with the module's row) when it is
    // missing; false only when the database cannot be opened.
    bool InitDatabase(int moduleAddress);
    void CloseDatabase();
    bool ModuleExists(int moduleAddress);
    // resort 1: the quick-menu order (ResortMaskForAEQuickMenu).
    short GetMaskValue(int moduleAddress, unsigned long long& mask, short resort);
    short SetMaskValue(int moduleAddress, unsigned long long mask);
    short SetSingleMaskBit(int moduleAddress, int bit, bool set);
    short AddModule(int moduleAddress);
    short RemoveModule(int moduleAddress);

    // The quick-menu order of a mask (public for its table test).
    static void ResortMaskForAEQuickMenu(unsigned long long& mask);

private:
    short SysDBOpen(const char* dataSource);
    short SysDBClose();

    std::unique_ptr<CDirectSQL> m_pSysDB;  // none while closed
};
