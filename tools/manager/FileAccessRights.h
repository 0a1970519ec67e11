// Access rights of the files the environment import copies into the installation (cnf, log) and
// of the old installation's entries before they are deleted: the owner may write, owner and
// group are those of the installation root, the group may read and write, others get nothing.
// Free functions; UI thread of the manager (they touch only the named file).
#pragma once

#include "platform/core/Types.h"

// Applies, each on its own (a failed part does not stop the others): the owner's write bit when
// it is missing; mode 0660 (a folder 0770); the root's owner; the root's group (each only where
// it differs). True when all parts were applied. A symbolic link is never followed: it gets
// nothing and the answer is false. Nothing throws.
bool GrantFullAccess(const char* path);

// A tree walk's per-entry callback (ZRDirectoryEntryCallback): with a user value (the import
// object) it grants the entry full access and lets the walk go on (1), also when that failed;
// without one it stops the walk (0).
int GrantFullAccessCallback(const char* path, const char* second, DWORD_PTR user, int isFile);
