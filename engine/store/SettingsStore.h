// The key-value settings store: ints, floats and strings by key, kept in one SQLite file.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Sets are visible at once; the changes of a frame reach the file together in one transaction at
// Commit(), so a crash loses at most the frame in progress and never leaves a half-written store.
// Without a file (never opened, or the file could not be used) the store still works, in memory.
class SettingsStore {
public:
    SettingsStore() = default;
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Closes any open file first, then loads the file (created with its folders if missing).
    // A damaged file (not a database, or malformed) is kept aside under a new name and a fresh one used.
    // A file that cannot be written now (a full disk, a read-only folder, no permission) is left as it
    // is: read if it can be, and the session's changes stay in memory. False: memory only.
    bool Open(const std::string& filePath);
    // Commits the pending changes, then releases the file; the values stay readable in memory.
    void Close();
    bool IsPersistent() const { return db != nullptr; }
    // The file's settings were read, but changes cannot reach it this session.
    bool IsReadOnly() const { return readOnly; }
    const std::string& FilePath() const { return path; }

    bool HasKey(std::string_view key) const;
    // A key holding another type reads as the default.
    int GetInt(std::string_view key, int def = 0) const;
    float GetFloat(std::string_view key, float def = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view def = "") const;

    // A set replaces the value and the type of the key.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the pending changes in one transaction; nearly free when nothing changed.
    // False when they could not be written (they stay pending) or the store is memory only.
    bool Commit();
    bool Save() { return Commit(); }

    // Where the game keeps its settings: $ISLANDFLIGHT_DATA_DIR, else $XDG_DATA_HOME/<game>/,
    // else $HOME/.local/share/<game>/, file "settings.db".
    static std::string DefaultPath(std::string_view gameName);

private:
    enum class Type : std::int64_t { Int = 1, Float = 2, String = 3 };
    struct Entry {
        Type type = Type::Int;
        std::int64_t number = 0;  // the int, or the float's bit pattern
        std::string text;
    };
    enum class OpenResult { Ok, Damaged, Unavailable };
    // Immutable reads the file alone, without the log and shared-memory files beside it.
    enum class Access { ReadWrite, ReadOnly, Immutable };

    OpenResult TryOpen(Access access, std::string& reason);
    // Reads the file without writing to it or beside it.
    OpenResult TryRead(std::string& reason);
    bool Prepare();
    void Release();
    bool WriteDirty(std::string& error);
    void MarkDirty(std::string_view key);
    const Entry* Find(std::string_view key) const;

    std::map<std::string, Entry, std::less<>> values;
    std::set<std::string, std::less<>> dirty;
    bool clearAll = false;
    bool commitFailing = false;
    bool readOnly = false;

    std::string path;
    sqlite3* db = nullptr;
    sqlite3_stmt* beginStmt = nullptr;
    sqlite3_stmt* commitStmt = nullptr;
    sqlite3_stmt* rollbackStmt = nullptr;
    sqlite3_stmt* upsertStmt = nullptr;
    sqlite3_stmt* deleteStmt = nullptr;
    sqlite3_stmt* deleteAllStmt = nullptr;
};

}  // namespace engine
