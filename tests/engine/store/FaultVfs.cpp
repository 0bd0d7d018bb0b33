/*
 * Puts a layer between SQLite and the system's file layer that can make chosen file operations
 * fail on demand. Constructing the object registers it as the default VFS, so later opens that
 * name no VFS go through Open, which pairs each system file with a header of our own and picks its
 * method table. Each later call on that file reaches a method here, which either reports an error
 * for the owner's current fault or forwards to the system file. Files point back to their owner,
 * so connections must be closed before it is destroyed.
 */
#include "tests/engine/store/FaultVfs.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The error_code overload keeps exceptions from passing through SQLite's C code; a failed lookup
// counts as absent, and so does a null name.
bool Exists(const char* name) {
    std::error_code ec;
    return name != nullptr && std::filesystem::exists(name, ec);
}

}  // namespace

// Our header, then the system layer's own file in the rest of the space SQLite gives us.
struct FaultVfs::File {
    // Must stay the first member: SQLite sees only this part, and Of casts its pointer back to the
    // whole header.
    sqlite3_file base;
    FaultVfs* owner;
    bool mainDb;
    const char* name;  // SQLite keeps it valid until the file is closed
    // The system layer's file starts right after this header, in the space that szOsFile reserves.
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    static File& Of(sqlite3_file* f) { return *reinterpret_cast<File*>(f); }
    // Read from the owner at each call, not copied at open, so files already open follow the
    // current fault.
    FaultVfs::Fault fault() const { return owner->fault_; }
};

namespace {

using File = FaultVfs::File;

// A call passed straight to the system layer's own file, for the methods no fault touches.
template <auto Method>
struct Pass;
// Takes the return and argument types from the member pointer, so each Call has exactly the
// signature its slot in the method table needs.
template <class R, class... Args, R (*sqlite3_io_methods::*Method)(sqlite3_file*, Args...)>
struct Pass<Method> {
    static R Call(sqlite3_file* f, Args... args) {
        sqlite3_file* real = File::Of(f).real();
        return (real->pMethods->*Method)(real, args...);
    }
};

int Read(sqlite3_file* f, void* buf, int n, sqlite3_int64 offset) {
    File& file = File::Of(f);
    // Fail() comes last in these conditions, so it is asked only about calls the fault applies to.
    // Journal and WAL reads go through untouched.
    if (file.mainDb && file.fault() == FaultVfs::Fault::ReadFails && file.owner->Fail())
        return SQLITE_IOERR_READ;
    return file.real()->pMethods->xRead(file.real(), buf, n, offset);
}
int Write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 offset) {
    File& file = File::Of(f);
    // Unlike reads, writes are not limited to the main database: journals and the WAL fail too.
    if (file.fault() == FaultVfs::Fault::DiskFull && file.owner->Fail()) return SQLITE_FULL;
    if (file.fault() == FaultVfs::Fault::WriteFails && file.owner->Fail()) return SQLITE_IOERR_WRITE;
    return file.real()->pMethods->xWrite(file.real(), buf, n, offset);
}
// The system layer opens (and grows) "<db>-shm" itself, inside this call.
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    File& file = File::Of(f);
    if (file.fault() == FaultVfs::Fault::DiskFull && extend && file.owner->Fail())
        return SQLITE_IOERR_SHMSIZE;
    // A shared memory file that already exists can still be mapped in a read-only folder; only
    // creating one fails. For "a.db" the file looked for is "a.db-shm".
    if (file.fault() == FaultVfs::Fault::ReadOnlyFolder &&
        !Exists((std::string(file.name) + "-shm").c_str()) && file.owner->Fail())
        return SQLITE_CANTOPEN;
    return file.real()->pMethods->xShmMap(file.real(), region, size, extend, out);
}
int Fetch(sqlite3_file* f, sqlite3_int64 offset, int n, void** out) {
    File& file = File::Of(f);
    // Reads through memory maps would slip past the read fault.
    if (file.mainDb && file.fault() == FaultVfs::Fault::ReadFails) {
        *out = nullptr;
        // Success with a null pointer tells SQLite that no mapping is available, so it falls back
        // to xRead, where the fault applies.
        return SQLITE_OK;
    }
    return file.real()->pMethods->xFetch(file.real(), offset, n, out);
}

using M = sqlite3_io_methods;
// Entries are positional and must follow the order of the SQLite struct. Version 3 is the one that
// includes xFetch and xUnfetch.
const sqlite3_io_methods kMethods = {
    3,
    Pass<&M::xClose>::Call,
    Read,
    Write,
    Pass<&M::xTruncate>::Call,
    Pass<&M::xSync>::Call,
    Pass<&M::xFileSize>::Call,
    Pass<&M::xLock>::Call,
    Pass<&M::xUnlock>::Call,
    Pass<&M::xCheckReservedLock>::Call,
    Pass<&M::xFileControl>::Call,
    Pass<&M::xSectorSize>::Call,
    Pass<&M::xDeviceCharacteristics>::Call,
    ShmMap,
    Pass<&M::xShmLock>::Call,
    Pass<&M::xShmBarrier>::Call,
    Pass<&M::xShmUnmap>::Call,
    Fetch,
    Pass<&M::xUnfetch>::Call,
};
// Version 1 has no shared memory, so SQLite keeps a rollback journal instead of a WAL.
sqlite3_io_methods WithoutSharedMemory(sqlite3_io_methods m) {
    m.iVersion = 1;
    m.xShmMap = nullptr;
    m.xShmLock = nullptr;
    m.xShmBarrier = nullptr;
    m.xShmUnmap = nullptr;
    m.xFetch = nullptr;
    m.xUnfetch = nullptr;
    return m;
}
const sqlite3_io_methods kMethodsWithoutShm = WithoutSharedMemory(kMethods);

}  // namespace

FaultVfs::FaultVfs() {
    // Must run before our own registration, since a null name returns whichever VFS is the default
    // at that moment.
    real_ = sqlite3_vfs_find(nullptr);
    vfs_ = *real_;
    vfs_.zName = "islandflight-faults";
    // SQLite allocates this many bytes per open file, so it has to cover our header plus the
    // system layer's file behind it.
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.pAppData = this;
    vfs_.xOpen = Open;
    vfs_.xDelete = Delete;
    vfs_.xAccess = Access;
    vfs_.xFullPathname = FullPathname;
    // Later members call the system layer with its own pointer.
    vfs_.xDlOpen = nullptr;
    vfs_.xDlError = nullptr;
    vfs_.xDlSym = nullptr;
    vfs_.xDlClose = nullptr;
    vfs_.xRandomness = [](sqlite3_vfs* v, int n, char* out) {
        return Of(v).real_->xRandomness(Of(v).real_, n, out);
    };
    vfs_.xSleep = [](sqlite3_vfs* v, int us) { return Of(v).real_->xSleep(Of(v).real_, us); };
    vfs_.xCurrentTime = [](sqlite3_vfs* v, double* t) { return Of(v).real_->xCurrentTime(Of(v).real_, t); };
    vfs_.xGetLastError = [](sqlite3_vfs* v, int n, char* out) {
        return Of(v).real_->xGetLastError(Of(v).real_, n, out);
    };
    vfs_.xCurrentTimeInt64 = [](sqlite3_vfs* v, sqlite3_int64* t) {
        return Of(v).real_->xCurrentTimeInt64(Of(v).real_, t);
    };
    vfs_.xSetSystemCall = nullptr;
    vfs_.xGetSystemCall = nullptr;
    vfs_.xNextSystemCall = nullptr;
    // Version 2 covers xCurrentTimeInt64 but not the system call members, so SQLite does not use
    // the three nulls above.
    vfs_.iVersion = 2;
    if (sqlite3_vfs_register(&vfs_, 1) != SQLITE_OK) std::abort();
}

FaultVfs::~FaultVfs() {
    sqlite3_vfs_unregister(&vfs_);
    // Registering the system layer again with the default flag restores it as the default for
    // later opens.
    sqlite3_vfs_register(real_, 1);
}

int FaultVfs::Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    FaultVfs& self = Of(vfs);
    File& file = File::Of(f);
    // SQLite calls xClose after a failed open only if the methods are set, so this has to come
    // before the early returns.
    file.base.pMethods = nullptr;
    const bool mainDb = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    if (mainDb && self.fault_ == Fault::CannotOpen && self.Fail()) return SQLITE_CANTOPEN;
    // Only creating a file fails; one that already exists opens normally.
    if (self.fault_ == Fault::ReadOnlyFolder && (flags & SQLITE_OPEN_CREATE) && !Exists(name) && self.Fail())
        return SQLITE_CANTOPEN;
    // The open still succeeds, but read-only: the write and create flags are swapped for the
    // read-only one and the other flags are kept.
    if (mainDb && self.fault_ == Fault::ReadOnlyFile && (flags & SQLITE_OPEN_READWRITE) && self.Fail())
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    int rc = self.real_->xOpen(self.real_, name, file.real(), flags, outFlags);
    // With no methods set by the system layer there is nothing to close, so ours stay null too. If
    // it set them despite an error, the code below runs and xClose gets forwarded.
    if (file.real()->pMethods == nullptr) return rc;
    // SQLite passes no name for some temporary files; an empty string keeps the name safe to build
    // a std::string from in ShmMap.
    file.name = name != nullptr ? name : "";
    file.owner = &self;
    file.mainDb = mainDb;
    // The table is chosen once per open, so switching to or from NoSharedMemory affects only files
    // opened afterwards.
    file.base.pMethods = self.fault_ == Fault::NoSharedMemory ? &kMethodsWithoutShm : &kMethods;
    return rc;
}

int FaultVfs::Delete(sqlite3_vfs* vfs, const char* name, int syncDir) {
    FaultVfs& self = Of(vfs);
    // Removing a file changes its folder, so this fault blocks every delete, journals included.
    if (self.fault_ == Fault::ReadOnlyFolder && self.Fail()) return SQLITE_IOERR_DELETE;
    return self.real_->xDelete(self.real_, name, syncDir);
}

int FaultVfs::Access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
    FaultVfs& self = Of(vfs);
    // No fault applies here, so SQLite's checks for existing files get the system's real answer.
    return self.real_->xAccess(self.real_, name, flags, out);
}

int FaultVfs::FullPathname(sqlite3_vfs* vfs, const char* name, int n, char* out) {
    FaultVfs& self = Of(vfs);
    return self.real_->xFullPathname(self.real_, name, n, out);
}
