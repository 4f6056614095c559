#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/engine/Log.h"

struct sqlite3;
struct sqlite3_stmt;

namespace sr {

// What a key holds; std::monostate is what observers see when a key is deleted.
using PrefValue = std::variant<std::monostate, int, float, std::string>;

// The player's saved keys (settings, progress flags, best times) in dataDir/prefs.sqlite.
//
// Reads come from an in-process copy and never touch the disk. Every write goes straight through to
// SQLite in its own small transaction (WAL, synchronous=NORMAL), so once a setter returns the value
// survives the game being killed; only a power cut can lose the last moments. A write costs a few tens
// of microseconds; about once per thousand writes SQLite also folds the WAL back into the database,
// which syncs to disk and can take milliseconds, so do not write a key every frame.
//
// Types are strict: a key read as another type than it was written with gives the caller's default
// (setInt("a", 1); getFloat("a", 5) == 5). Silently converting would hide a key shared by two pieces
// of code that disagree about it.
//
// Nothing here throws or aborts on a bad disk: a damaged file is set aside as prefs.sqlite.damaged-N
// and a fresh one started; if no file can be used at all the game runs on an in-memory store
// (isPersistent() is false) and the log says why. A write that fails at run time (disk full) is logged
// and the value still holds until the game quits. Not thread-safe: use it from the main thread.
class Prefs {
public:
    Prefs(std::filesystem::path dataDir, Log& log);
    // A store that never touches the disk, for tests and tools.
    static std::unique_ptr<Prefs> inMemory(Log& log);
    ~Prefs();

    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    int getInt(std::string_view key, int defaultValue = 0) const;
    float getFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string getString(std::string_view key, std::string defaultValue = {}) const;

    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);

    bool hasKey(std::string_view key) const;
    // The stored value with its type (std::monostate when absent), for tools that must not guess.
    PrefValue peek(std::string_view key) const {
        auto it = cache_.find(key);
        return it == cache_.end() ? PrefValue{} : it->second;
    }
    void deleteKey(std::string_view key);
    void deleteAll();

    // Kept for code written against save-when-you-are-done stores; every write is already on disk.
    void save() {}

    bool isPersistent() const { return db_ != nullptr; }
    // The database file in use; empty for an in-memory store.
    const std::filesystem::path& file() const { return file_; }

    // Called after every set, and for each key a delete removed (with std::monostate), so the trace
    // can record "pref" events. A failed disk write still fires: the value holds for this run.
    std::function<void(std::string_view key, const PrefValue& value)> onWrite;

private:
    enum class OpenResult { Ok, Damaged, Unavailable };
    struct InMemoryTag {};

    Prefs(InMemoryTag, Log& log);

    OpenResult open(const std::filesystem::path& file, std::string& problem);
    OpenResult load(const std::filesystem::path& file, std::string& problem);
    void close();
    bool setAside(const std::filesystem::path& file, const std::string& damage);
    void store(std::string_view key, PrefValue value);
    // Runs a prepared write and resets it; logs and returns false when SQLite refuses.
    bool run(sqlite3_stmt* statement, std::string_view action, std::optional<std::string_view> key);

    Log& log_;
    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    sqlite3_stmt* eraseAll_ = nullptr;
    std::map<std::string, PrefValue, std::less<>> cache_;
};

}  // namespace sr
