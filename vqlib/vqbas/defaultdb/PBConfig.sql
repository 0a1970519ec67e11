-- The pre-balancing database (PBConfig.mdb) as the installation delivers it: empty. The
-- pre-balancing library creates and migrates its tables on first use.
PRAGMA user_version = 1;
