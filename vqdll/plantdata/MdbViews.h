// The page-view and function tables of the system configuration database, offered as the
// exported MDB_ functions. All of them work on one process-wide connection that MDB_Open opens
// (the library's application object, PlantdataApp.h). View records describe one view placed on
// a free screen (table Pages); function records one function entry (table Functions).
//
// A transaction (MDB_BeginTransaction) makes many of the changes below one change: stored
// together by MDB_CommitTransaction or taken back together by MDB_RollbackTransaction, by MDB_Close
// or when the process dies before the commit. While it runs, the changes of the OPC connection
// records (COpcDatabase) made on the same thread go over this connection and belong to it too.
// The functions that use a transaction of their own (MDB_AddViews, MDB_ReplaceViews, ...) run as
// an inner level of it: a failure there takes back their own changes only.
//
// Results: the view functions return 0, -1 (not open) or -2 (statement failed or no row); the
// function-table functions 1 or 0. Texts of the records go into SQL as bound values.
// Threads: the control's user-interface thread only; nothing is guarded.
#pragma once

#include "vqdll/plantdata/PlantdataExport.h"
#include "vqlib/vqbas/ModuleType.h"

// One view of table Pages.
struct _DLLView_ {
    int PageID;               // screen number
    int ModuleID;             // bus address of the module
    _ModuleType_ ModuleType;  // stored as its name
    char DLLName[256];        // file name of the page library, NUL-terminated
    int PosX;
    int PosY;
    int SizeX;
    int SizeY;
    int Config1;
    int Config2;
    int Config3;
    int Config4;
    int Color1;
    int Color2;
    int Color3;
    int Color4;
    int Color5;
    int Color6;
    char Label1[255];
    char Label2[255];
    char Label3[255];
    char Label4[255];
    _DLLView_* pNext;  // next record of a chain made by MDB_GetAllViews; null at the end
};

// One entry of table Functions (the position is not part of it).
struct _MacroFN_ {
    char Language1[255];
    char Language2[255];
    char Language3[255];
    char Language4[255];
    char Language5[255];
    char Language6[255];
    char Language7[255];
    char Language8[255];
    char Language9[255];
    char Language10[255];
    char Language11[255];
    char Language12[255];
    char Language13[255];
    char Language14[255];
    char Language15[255];
    char Language16[255];
    int ModuleID;
    _ModuleType_ ModuleType;
    int PageID;
    int Set;
    int Option1;
    int Option2;
    int Option3;
    char Option4[255];
    char Option5[255];
    char Option6[255];
};

// 0 opened; -1 open failed; -2 a connection is open already.
PLANTDATA_API int MDB_Open(const char* dataSource);
// Closes the connection and ends a running view walk; always 0. The name is not used.
PLANTDATA_API int MDB_Close(const char* dataSource);
// 1 while the connection exists. The name is not used.
PLANTDATA_API int MDB_IsOpen(const char* dataSource);
// Walks the views of one page, module and type over several calls: 0 and the next record, -2 when
// no further row comes (the next call starts a new walk), -1 when not open.
PLANTDATA_API int MDB_GetView(int page, int moduleAddress, _ModuleType_ moduleType, _DLLView_* view);
// Fills the head with the first view and hangs the others behind it (library records, freed by
// MDB_FreeMemory); the number of views, 0 when not open or while a view walk runs.
PLANTDATA_API int MDB_GetAllViews(_DLLView_* head);
PLANTDATA_API int MDB_AddView(_DLLView_* view);
// Inserts `count` records as MDB_AddView does, one after the other, within one transaction (one
// write to the disk instead of one per row): a record the database refuses is left out and the
// others are stored. The number of records stored; -1 when not open, -2 for bad arguments or when
// the transaction could not be committed (then none is stored).
PLANTDATA_API int MDB_AddViews(const _DLLView_* views, int count);
// Deletes the views of a page (-1: all pages) and a module (-1: all modules, whatever the type).
PLANTDATA_API int MDB_DeleteViews(int page, int moduleAddress, _ModuleType_ moduleType);
// Makes `views` (count records, in this order) the views of one page, module and type: when the
// stored rows are these already nothing is written; else the old rows are deleted and the new
// ones inserted in one transaction, so a failure (-2) leaves the stored rows as they were. The
// records' own page, module and type fields are stored as given. 0 stored or unchanged, -1 not
// open, -2 failed. Ends a running view walk.
PLANTDATA_API int MDB_ReplaceViews(int page, int moduleAddress, _ModuleType_ moduleType, const _DLLView_* views,
                                   int count);
// Frees the records behind the head; the head stays with the caller.
PLANTDATA_API void MDB_FreeMemory(_DLLView_* head);
PLANTDATA_API int MDB_GetNumberOfFunctions();
PLANTDATA_API int MDB_GetFunction(int position, _MacroFN_* function);
// Stores the entry at the position, replacing one stored there (in one transaction).
PLANTDATA_API int MDB_AddFunction(int position, _MacroFN_* function);
PLANTDATA_API int MDB_DeleteFunction(int position);
// Deletes the entry at the position and moves every entry behind it one position forward, in one
// transaction: 1 done; 0 not open, no entry there, or a statement failed (then the table is as it
// was).
PLANTDATA_API int MDB_RemoveFunction(int position);
// Exchanges the entries at two positions in one transaction: 1 done; 0 not open, the same
// position twice, a position without an entry, or a statement failed (then the table is as it
// was).
PLANTDATA_API int MDB_SwapFunctions(int first, int second);
// 1 when the transaction (see above) is begun, 0 when not open or refused. Ends a running view
// walk. Within a transaction it opens an inner level.
PLANTDATA_API int MDB_BeginTransaction();
// 1 when the changes are stored (an inner level: handed to the level around); 0 when none is
// running or the commit failed (then the changes are taken back).
PLANTDATA_API int MDB_CommitTransaction();
// Takes back the changes of the transaction (an inner level: its own changes only); 1 done, 0
// when none is running.
PLANTDATA_API int MDB_RollbackTransaction();
