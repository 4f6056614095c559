#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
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
// Two copies of the game may share one data folder: each write waits (up to busyWaitMs) for the
// other copy's write to finish, and the last write of a key wins. A copy does not see the other's
// writes until it starts again.
//
// Nothing here throws or aborts on a bad disk. A damaged file (or a pipe or device in its place) is
// set aside as prefs.sqlite.damaged-N and a fresh one started. A file that can be read but not
// written (a read-only folder, a full disk, another program holding it) still gives its keys; the
// session's changes are then kept in memory, the log says so once, and every later write tries
// again, so they all land once the disk takes them. isPersistent() is false while nothing can be
// written. Not thread-safe: use it from the main thread.
class Prefs {
public:
    static constexpr int kDefaultBusyWaitMs = 2000;

    Prefs(std::filesystem::path dataDir, Log& log, int busyWaitMs = kDefaultBusyWaitMs);
    // A store that never touches the disk, for tests and tools.
    static std::unique_ptr<Prefs> inMemory(Log& log);
    // Makes one last attempt to save changes that are still only in memory.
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
    // The database file in use; empty for an in-memory store and while no file can be written.
    const std::filesystem::path& file() const { return file_; }
    // Whether changes are waiting in memory for the disk to take them.
    bool hasUnsavedChanges() const { return !unsaved_.empty() || clearPending_; }

    // Called after every set, and for each key a delete removed (with std::monostate), so the trace
    // can record "pref" events. A failed disk write still fires: the value holds for this run.
    std::function<void(std::string_view key, const PrefValue& value)> onWrite;

private:
    using KeyMap = std::map<std::string, PrefValue, std::less<>>;
    enum class OpenResult { Ok, Damaged, Unavailable };
    struct Attempt {
        OpenResult result = OpenResult::Ok;
        int code = 0;  // SQLite's result code when SQLite refused, so a busy file can be waited for
        std::string problem;
    };
    struct InMemoryTag {};

    Prefs(InMemoryTag, Log& log);

    // Opens target_ for writing, setting a damaged file aside; `keys` gets what was read, even when
    // writing then turns out to be impossible.
    bool connect(int waitMs, std::string& problem, std::optional<KeyMap>& keys);
    Attempt openWritable(std::optional<KeyMap>& keys);
    bool readWithoutWriting(KeyMap& keys);
    bool reconnect(std::string& problem);
    void close();
    bool setAside(const std::string& damage, std::string& problem);
    void store(std::string_view key, PrefValue value);
    // Writes every unsaved change; false when some are still only in memory.
    bool writeUnsaved(int waitMs, std::string& problem);
    int writeBatch(const std::set<std::string, std::less<>>& keys, bool clear);
    void persist(std::string_view action, std::optional<std::string_view> key);

    // The one bounded wait of an open or a write, shared by SQLite's busy handler and our own retries
    // of the lock conflicts SQLite reports at once rather than wait for.
    void beginWait(int budgetMs);
    bool pause();
    static int onBusy(void* self, int attempts);

    Log& log_;
    std::filesystem::path target_;  // where the keys belong; empty for an in-memory store
    std::filesystem::path file_;
    int busyWaitMs_ = kDefaultBusyWaitMs;
    int waitBudgetMs_ = 0;
    int waitedMs_ = 0;
    int pauses_ = 0;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    sqlite3_stmt* eraseAll_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    KeyMap cache_;
    // Keys whose value on disk may differ from the cache, and whether a delete-all has not reached it.
    std::set<std::string, std::less<>> unsaved_;
    bool clearPending_ = false;
    // Set when saving first fails and cleared once everything is on disk, so a failing disk costs
    // one log line, not one per write.
    bool failing_ = false;
    bool unreadableReported_ = false;
    std::string lastError_;  // why the last batch of writes failed
};

}  // namespace sr
