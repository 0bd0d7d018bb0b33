// A file layer under SQLite that fails on demand the way a full disk, an unreadable file or a read-only
// folder does. File modes do not stop root (CI runs as root), so the store's tests inject the failures
// here instead. While one exists it is SQLite's default layer; everything else passes straight through
// to the system's own.
#pragma once
#include <sqlite3.h>

#include <string>

class FaultVfs {
public:
    enum class Fault {
        None,
        CannotOpen,      // the store's file cannot be opened at all (no permission to read it)
        ReadFails,       // it opens, but reading it fails (an I/O error)
        ReadOnlyFolder,  // no file can be created or deleted next to it; existing files work as usual
        ReadOnlyFile,    // the store's file opens for reading only, as one without write permission does
        DiskFull,        // nothing can grow: writes, and the shared-memory file SQLite extends
        WriteFails,      // every write is an I/O error
        NoSharedMemory,  // files opened now offer no shared memory (some network file systems): no WAL
    };

    FaultVfs();
    ~FaultVfs();
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

    void Set(Fault fault) { fault_ = fault; }
    Fault fault() const { return fault_; }
    // Calls that failed because of the fault, since construction.
    int failures() const { return failures_; }

    // For the file methods: one open file, and the count of failures they inject.
    struct File;
    bool Fail() {
        ++failures_;
        return true;
    }

private:
    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags);
    static int Delete(sqlite3_vfs* vfs, const char* name, int syncDir);
    static int Access(sqlite3_vfs* vfs, const char* name, int flags, int* out);
    static int FullPathname(sqlite3_vfs* vfs, const char* name, int n, char* out);
    static FaultVfs& Of(sqlite3_vfs* vfs) { return *static_cast<FaultVfs*>(vfs->pAppData); }

    sqlite3_vfs vfs_{};
    sqlite3_vfs* real_ = nullptr;
    Fault fault_ = Fault::None;
    int failures_ = 0;
};
