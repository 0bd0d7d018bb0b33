#include "engine/store/SettingsStore.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>

namespace engine {

namespace {

namespace fs = std::filesystem;

// "IFLS": tells our store apart from any other SQLite file put in its place.
constexpr int kApplicationId = 0x49464C53;
constexpr int kSchemaVersion = 1;
// Keys and strings are blobs so that any bytes, NULs included, come back as written; floats are
// kept as their bit pattern because SQLite turns a NaN REAL into NULL.
constexpr const char* kCreateTable =
    "CREATE TABLE settings(key BLOB PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value NOT NULL) "
    "WITHOUT ROWID";
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

// Every line of the store goes to the engine log with the store named.
void LogLine(const char* level, const std::string& text) {
    std::string line = "settings store: " + text;
    if (std::string_view(level) == "Error")
        Log::Error("{}", line);
    else if (std::string_view(level) == "Warning")
        Log::Warning("{}", line);
    else
        Log::Info("{}", line);
}

std::string ErrorText(sqlite3* db, int rc) {
    std::string text = sqlite3_errstr(rc);
    if (db != nullptr && sqlite3_errcode(db) == rc) {
        std::string detail = sqlite3_errmsg(db);
        if (detail != text) text += ": " + detail;
    }
    return text;
}

// Only a file SQLite finds malformed, or one that is not a database, is damaged. Everything else (a
// full disk, no permission, a read-only folder, a dangling link, a busy lock, an I/O error) says
// nothing against the file: it is left alone and tried again at the next start.
bool IsDamage(int rc) {
    return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB;
}

// Codes of our own verdicts on a file SQLite reads well: not our store, or not in a layout we know.
constexpr int kDamaged = SQLITE_CORRUPT;

// "file:" names take the query string apart: escape what would be read as part of it.
std::string ImmutableUri(const std::string& file) {
    std::string uri = "file:";
    for (char c : file) {
        if (c == '%' || c == '?' || c == '#') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            uri += hex;
        } else {
            uri += c;
        }
    }
    return uri + "?immutable=1";
}

// A log without a single frame in it holds nothing to lose by reading the file alone.
bool LogHoldsNothing(const std::string& file) {
    constexpr std::uintmax_t kWalHeaderBytes = 32;
    std::error_code ec;
    std::uintmax_t size = fs::file_size(file + "-wal", ec);
    return ec ? !fs::exists(file + "-wal", ec) : size <= kWalHeaderBytes;
}

void KeepLogOnClose(sqlite3* db, bool keep) {
    int flag = keep ? 1 : 0;
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, flag, nullptr);
    sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &flag);
}

int Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// Runs a statement whose first row's first column is the answer.
int QueryFirst(sqlite3* db, const char* sql, std::int64_t* number, std::string* text) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            if (number != nullptr) *number = sqlite3_column_int64(stmt, 0);
            if (text != nullptr) {
                const unsigned char* t = sqlite3_column_text(stmt, 0);
                *text = t != nullptr ? reinterpret_cast<const char*>(t) : "";
            }
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    return rc;
}

void BindBytes(sqlite3_stmt* stmt, int index, std::string_view bytes) {
    // A null pointer would bind NULL instead of an empty blob.
    if (bytes.empty()) {
        sqlite3_bind_zeroblob(stmt, index, 0);
    } else {
        sqlite3_bind_blob(stmt, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
    }
}

std::string ColumnBytes(sqlite3_stmt* stmt, int column) {
    const void* data = sqlite3_column_blob(stmt, column);
    int size = sqlite3_column_bytes(stmt, column);
    return data != nullptr ? std::string(static_cast<const char*>(data), size) : std::string();
}

bool Exists(const std::string& file) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(file, ec));
}

// Moves a damaged file and its companions to "<file>.damaged-<time>[-n]", never over an earlier one.
bool SetAside(const std::string& file, std::string& asidePath) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &local);
    std::string base = file + ".damaged-" + stamp;

    for (int n = 1; n < 1000; ++n) {
        std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
        bool taken = Exists(candidate);
        for (const char* suffix : kCompanionSuffixes) taken = taken || Exists(candidate + suffix);
        if (taken) continue;

        std::error_code ec;
        fs::rename(file, candidate, ec);
        if (ec) return false;
        asidePath = candidate;
        for (const char* suffix : kCompanionSuffixes) {
            if (!Exists(file + suffix)) continue;
            fs::rename(file + suffix, candidate + suffix, ec);
            if (ec) LogLine("Warning", "could not keep aside " + file + suffix + ": " + ec.message());
        }
        return true;
    }
    return false;
}

}  // namespace

SettingsStore::~SettingsStore() {
    Close();
}

bool SettingsStore::Open(const std::string& filePath) {
    Close();
    values.clear();
    dirty.clear();
    clearAll = false;
    commitFailing = false;
    readOnly = false;
    path = filePath;

    fs::path folder = fs::path(filePath).parent_path();
    std::error_code ec;
    if (!folder.empty()) fs::create_directories(folder, ec);
    if (ec) {
        LogLine("Warning", "cannot create the folder of " + filePath + " (" + ec.message() +
                               "); settings are kept in memory only for this session");
        return false;
    }

    std::string reason;
    OpenResult result = TryOpen(Access::ReadWrite, reason);
    if (result == OpenResult::Damaged && Exists(filePath)) {
        std::string asidePath;
        if (!SetAside(filePath, asidePath)) {
            LogLine("Error", "settings file " + filePath + " is damaged (" + reason +
                                 ") and could not be kept aside; settings are kept in memory only");
            return false;
        }
        LogLine("Error", "settings file " + filePath + " is damaged (" + reason + "); kept aside as " +
                             asidePath + ", starting a fresh store");
        result = TryOpen(Access::ReadWrite, reason);
    }
    if (result == OpenResult::Ok && !readOnly) return true;
    if (result == OpenResult::Ok) {
        LogLine("Warning",
                "settings file " + filePath +
                    " is read-only: its settings are read, changes are kept for this session only");
        return false;
    }

    // The file cannot be written now. Read what it holds if it can be read at all: the player keeps
    // their settings for the session, and the file stays exactly as it is for the next start.
    if (result == OpenResult::Unavailable && fs::exists(filePath, ec)) {
        std::string why;
        OpenResult read = TryRead(why);
        if (read == OpenResult::Ok) {
            LogLine("Warning", "cannot write settings file " + filePath + " (" + reason +
                                   "): its settings are read, changes are kept for this session only");
            return false;
        }
        if (read == OpenResult::Damaged) {
            LogLine("Error", "settings file " + filePath + " is damaged (" + why +
                                 ") and cannot be set aside now (" + reason +
                                 "); settings are kept in memory only");
            return false;
        }
    }
    LogLine("Warning", "cannot use settings file " + filePath + " (" + reason +
                           "); settings are kept in memory only for this session, the file is left as it is");
    return false;
}

SettingsStore::OpenResult SettingsStore::TryRead(std::string& reason) {
    OpenResult read = TryOpen(Access::ReadOnly, reason);
    // Without the files SQLite keeps beside a store (a read-only folder, a full disk) only an immutable
    // reading works; safe while no log holds changes the file itself lacks.
    if (read == OpenResult::Unavailable && LogHoldsNothing(path)) read = TryOpen(Access::Immutable, reason);
    return read;
}

SettingsStore::OpenResult SettingsStore::TryOpen(Access access, std::string& reason) {
    values.clear();
    readOnly = access != Access::ReadWrite;
    auto fail = [&](int rc, std::string why) {
        reason = std::move(why);
        Release();
        values.clear();
        readOnly = false;
        return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Unavailable;
    };

    int flags =
        access == Access::ReadWrite ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    if (access == Access::Immutable) flags |= SQLITE_OPEN_URI;
    std::string name = access == Access::Immutable ? ImmutableUri(path) : path;
    int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) return fail(rc, ErrorText(db, rc));
    // A file we may read but not write opens read-only even when asked for both.
    if (sqlite3_db_readonly(db, "main") == 1) readOnly = true;
    // A frame end must never wait for another process: a busy store fails this commit, the next retries.
    sqlite3_busy_timeout(db, 0);
    // Until the file is known to be ours and whole, closing must neither fold its log into it nor
    // delete that log: a damaged store is kept aside exactly as it was found.
    KeepLogOnClose(db, true);

    // Read before anything is written, for the same reason.
    std::int64_t tables = 0, appId = 0, version = 0;
    std::string integrity;
    if ((rc = QueryFirst(db, "SELECT count(*) FROM sqlite_schema", &tables, nullptr)) != SQLITE_OK ||
        (rc = QueryFirst(db, "PRAGMA application_id", &appId, nullptr)) != SQLITE_OK ||
        (rc = QueryFirst(db, "PRAGMA user_version", &version, nullptr)) != SQLITE_OK ||
        (rc = QueryFirst(db, "PRAGMA integrity_check", nullptr, &integrity)) != SQLITE_OK) {
        return fail(rc, ErrorText(db, rc));
    }
    if (integrity != "ok") return fail(kDamaged, "integrity check: " + integrity);

    const bool empty = tables == 0 && appId == 0 && version == 0;
    if (empty && readOnly) {
        // Nothing to read, and nothing can be made here.
        Release();
        return OpenResult::Ok;
    }
    if (empty) {
        std::string create = std::string("BEGIN IMMEDIATE; ") + kCreateTable +
                             "; PRAGMA application_id = " + std::to_string(kApplicationId) +
                             "; PRAGMA user_version = " + std::to_string(kSchemaVersion) + "; COMMIT";
        if ((rc = Exec(db, create.c_str())) != SQLITE_OK) return fail(rc, ErrorText(db, rc));
    } else if (appId != kApplicationId) {
        return fail(kDamaged, "not a settings store (application id " + std::to_string(appId) + ")");
    } else if (version != kSchemaVersion) {
        return fail(kDamaged, "schema version " + std::to_string(version) + ", expected " +
                                  std::to_string(kSchemaVersion));
    }

    // WAL: a commit appends to the log and a crash mid-commit leaves the previous frame intact.
    // synchronous=FULL syncs the log at every commit, so a frame's changes also survive a power cut;
    // NORMAL would be ten times cheaper but may lose the last frames on power loss. FULL costs about
    // 0.3 ms, and only in frames that changed a setting, which the frame budget affords.
    if (!readOnly) {
        std::string mode;
        if ((rc = QueryFirst(db, "PRAGMA journal_mode = WAL", nullptr, &mode)) != SQLITE_OK)
            return fail(rc, ErrorText(db, rc));
        if (mode != "wal")
            LogLine("Warning", "write-ahead log unavailable for " + path + ", journal mode " + mode);
        if ((rc = Exec(db, "PRAGMA synchronous = FULL")) != SQLITE_OK) return fail(rc, ErrorText(db, rc));

        if (!Prepare()) {
            rc = sqlite3_errcode(db);
            return fail(IsDamage(rc) ? rc : kDamaged, "unexpected table layout: " + ErrorText(db, rc));
        }
    }

    sqlite3_stmt* select = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM settings", -1, &select, nullptr);
    // A store without our table, or with other columns, is not one we wrote.
    if (rc == SQLITE_ERROR) rc = kDamaged;
    bool rowsValid = true;
    while (rc == SQLITE_OK && (rc = sqlite3_step(select)) == SQLITE_ROW) {
        rc = SQLITE_OK;
        Entry entry;
        entry.type = static_cast<Type>(sqlite3_column_int64(select, 1));
        int keyType = sqlite3_column_type(select, 0);
        int valueType = sqlite3_column_type(select, 2);
        std::int64_t number = sqlite3_column_int64(select, 2);
        switch (entry.type) {
            case Type::Int:
                rowsValid = valueType == SQLITE_INTEGER &&
                            number >= std::numeric_limits<std::int32_t>::min() &&
                            number <= std::numeric_limits<std::int32_t>::max();
                entry.number = number;
                break;
            case Type::Float:
                rowsValid = valueType == SQLITE_INTEGER && number >= 0 &&
                            number <= std::numeric_limits<std::uint32_t>::max();
                entry.number = number;
                break;
            case Type::String:
                rowsValid = valueType == SQLITE_BLOB;
                entry.text = ColumnBytes(select, 2);
                break;
            default:
                rowsValid = false;
        }
        if (!rowsValid || keyType != SQLITE_BLOB) {
            rowsValid = false;
            break;
        }
        values.insert_or_assign(ColumnBytes(select, 0), std::move(entry));
    }
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    std::string selectError = rc != SQLITE_OK ? ErrorText(db, rc) : "";
    sqlite3_finalize(select);
    if (rc != SQLITE_OK) return fail(rc, selectError);
    if (!rowsValid) return fail(kDamaged, "a stored value has an unexpected type");
    KeepLogOnClose(db, false);
    // Read-only: everything is in memory now, and nothing will be written.
    if (readOnly) Release();
    return OpenResult::Ok;
}

bool SettingsStore::Prepare() {
    auto prepare = [&](const char* sql, sqlite3_stmt** stmt) {
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) == SQLITE_OK;
    };
    return prepare("BEGIN IMMEDIATE", &beginStmt) && prepare("COMMIT", &commitStmt) &&
           prepare("ROLLBACK", &rollbackStmt) &&
           prepare("INSERT OR REPLACE INTO settings(key, type, value) VALUES(?1, ?2, ?3)", &upsertStmt) &&
           prepare("DELETE FROM settings WHERE key = ?1", &deleteStmt) &&
           prepare("DELETE FROM settings", &deleteAllStmt);
}

void SettingsStore::Release() {
    for (sqlite3_stmt** stmt :
         {&beginStmt, &commitStmt, &rollbackStmt, &upsertStmt, &deleteStmt, &deleteAllStmt}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (db != nullptr) {
        int rc = sqlite3_close(db);
        if (rc != SQLITE_OK) LogLine("Warning", "closing " + path + ": " + sqlite3_errstr(rc));
        db = nullptr;
    }
}

void SettingsStore::Close() {
    if (db == nullptr) return;
    Commit();
    Release();
}

const SettingsStore::Entry* SettingsStore::Find(std::string_view key) const {
    auto it = values.find(key);
    return it != values.end() ? &it->second : nullptr;
}

bool SettingsStore::HasKey(std::string_view key) const {
    return Find(key) != nullptr;
}

int SettingsStore::GetInt(std::string_view key, int def) const {
    const Entry* entry = Find(key);
    return entry != nullptr && entry->type == Type::Int ? static_cast<int>(entry->number) : def;
}

float SettingsStore::GetFloat(std::string_view key, float def) const {
    const Entry* entry = Find(key);
    if (entry == nullptr || entry->type != Type::Float) return def;
    return std::bit_cast<float>(static_cast<std::uint32_t>(entry->number));
}

std::string SettingsStore::GetString(std::string_view key, std::string_view def) const {
    const Entry* entry = Find(key);
    return entry != nullptr && entry->type == Type::String ? entry->text : std::string(def);
}

void SettingsStore::MarkDirty(std::string_view key) {
    if (db == nullptr) return;
    if (dirty.find(key) == dirty.end()) dirty.emplace(key);
}

void SettingsStore::SetInt(std::string_view key, int value) {
    auto it = values.find(key);
    if (it == values.end()) it = values.emplace(std::string(key), Entry{}).first;
    it->second = Entry{Type::Int, value, {}};
    MarkDirty(key);
}

void SettingsStore::SetFloat(std::string_view key, float value) {
    auto it = values.find(key);
    if (it == values.end()) it = values.emplace(std::string(key), Entry{}).first;
    it->second = Entry{Type::Float, std::bit_cast<std::uint32_t>(value), {}};
    MarkDirty(key);
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
    auto it = values.find(key);
    if (it == values.end()) it = values.emplace(std::string(key), Entry{}).first;
    it->second = Entry{Type::String, 0, std::string(value)};
    MarkDirty(key);
}

void SettingsStore::DeleteKey(std::string_view key) {
    auto it = values.find(key);
    if (it == values.end()) return;
    values.erase(it);
    MarkDirty(key);
}

void SettingsStore::DeleteAll() {
    values.clear();
    dirty.clear();
    clearAll = db != nullptr;
}

bool SettingsStore::Commit() {
    if (db == nullptr) return false;
    if (dirty.empty() && !clearAll) return true;
    std::string error;
    if (!WriteDirty(error)) {
        // Once per failing spell, not once per frame; the changes stay pending for the next commit.
        if (!commitFailing) LogLine("Error", "cannot write settings to " + path + ": " + error);
        commitFailing = true;
        return false;
    }
    if (commitFailing) LogLine("Info", "settings written to " + path + " again");
    commitFailing = false;
    dirty.clear();
    clearAll = false;
    return true;
}

bool SettingsStore::WriteDirty(std::string& error) {
    // The first failure's own reason: the rollback that follows would replace it with "not an error".
    auto run = [&](sqlite3_stmt* stmt) {
        int rc = sqlite3_step(stmt);
        if (rc != SQLITE_DONE && error.empty()) error = ErrorText(db, rc);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return rc == SQLITE_DONE;
    };
    if (!run(beginStmt)) return false;

    bool ok = !clearAll || run(deleteAllStmt);
    for (auto key = dirty.begin(); ok && key != dirty.end(); ++key) {
        const Entry* entry = Find(*key);
        if (entry == nullptr) {
            BindBytes(deleteStmt, 1, *key);
            ok = run(deleteStmt);
            continue;
        }
        BindBytes(upsertStmt, 1, *key);
        sqlite3_bind_int64(upsertStmt, 2, static_cast<std::int64_t>(entry->type));
        if (entry->type == Type::String) {
            BindBytes(upsertStmt, 3, entry->text);
        } else {
            sqlite3_bind_int64(upsertStmt, 3, entry->number);
        }
        ok = run(upsertStmt);
    }
    if (ok && run(commitStmt)) return true;
    if (!sqlite3_get_autocommit(db)) run(rollbackStmt);
    return false;
}

std::string SettingsStore::DefaultPath(std::string_view gameName) {
    auto variable = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value != nullptr ? value : "");
    };
    fs::path folder;
    if (std::string dataDir = variable("ISLANDFLIGHT_DATA_DIR"); !dataDir.empty()) {
        folder = dataDir;
    } else if (std::string xdg = variable("XDG_DATA_HOME"); !xdg.empty() && fs::path(xdg).is_absolute()) {
        // A relative XDG_DATA_HOME is invalid and ignored, as its convention asks.
        folder = fs::path(xdg) / gameName;
    } else if (std::string home = variable("HOME"); !home.empty()) {
        folder = fs::path(home) / ".local" / "share" / gameName;
    } else {
        folder = fs::path(gameName);
    }
    return (folder / "settings.db").string();
}

}  // namespace engine
