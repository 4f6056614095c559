#include "platform/engine/Prefs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#include <sqlite3.h>

namespace sr {

namespace {

namespace fs = std::filesystem;

// The type column: the stored value alone cannot tell an int 1 from a float 1.0 written by code that
// later reads it strictly.
enum class StoredType : int { Int = 1, Float = 2, String = 3 };

// Once saving has failed, each later write tries again but waits only this long for a lock, so a
// file another program keeps locked costs a short hitch per write rather than seconds.
constexpr int kRetryWaitMs = 50;
constexpr int kLongestPauseMs = 16;
// Far more than anyone will accumulate; only there so a directory full of strange names cannot loop.
constexpr int kMaxDamagedCopies = 10000;
// The files SQLite keeps beside the database. A stale journal or WAL left next to a fresh database
// would be replayed into it, so they move with the damaged file.
constexpr const char* kSiblingSuffixes[] = {"-wal", "-shm", "-journal"};

bool isDamage(int resultCode) {
    const int primary = resultCode & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool isBusy(int resultCode) {
    const int primary = resultCode & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// SQLite's "database is locked" does not say by whom, nor its "attempt to write a readonly
// database" (given even for a read) why; the player should know what to close or to fix.
std::string explain(sqlite3* db, int code) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    if (isBusy(code)) text += "; another copy of the game, or another program, is using it";
    if ((code & 0xff) == SQLITE_READONLY) text += "; the file or its folder cannot be written";
    return text;
}

// SQLite reads a null pointer as SQL NULL, and an empty string_view may carry one.
int bindText(sqlite3_stmt* statement, int index, std::string_view text) {
    return sqlite3_bind_text(
        statement, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// Steps a statement that returns no rows and readies it for the next use.
int runStatement(sqlite3_stmt* statement) {
    int code = sqlite3_step(statement);
    if (code == SQLITE_DONE) code = SQLITE_OK;
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return code;
}

fs::path withSuffix(const fs::path& file, std::string_view suffix) {
    fs::path result = file;
    result += std::string(suffix);
    return result;
}

// What stands at `path` when SQLite must not be let near it: opening a named pipe blocks until
// someone writes to it, which hung the game at start, and a socket or device holds nobody's keys.
std::optional<std::string> specialFile(const fs::path& path) {
    std::error_code ignored;
    switch (fs::status(path, ignored).type()) {
        case fs::file_type::fifo: return "a named pipe";
        case fs::file_type::socket: return "a socket";
        case fs::file_type::block:
        case fs::file_type::character: return "a device";
        case fs::file_type::unknown: return "not a plain file";
        default: return std::nullopt;
    }
}

// Every SQLite database starts with these 16 bytes; an empty file is a database not yet written.
bool hasDatabaseHeader(const fs::path& file) {
    static constexpr char kMagic[] = "SQLite format 3";  // The terminating NUL is part of it.
    std::ifstream in(file, std::ios::binary);
    if (!in) return true;  // Missing or unreadable: SQLite creates it or explains the failure.
    char header[sizeof kMagic] = {};
    in.read(header, sizeof header);
    if (in.gcount() == 0) return true;
    return in.gcount() == sizeof header && std::memcmp(header, kMagic, sizeof header) == 0;
}

// Byte 18 of the header is the file format version a writer needs. SQLite opens a file that asks
// for a newer one than it knows read-only without a word, and every save would then fail.
bool writableFormat(const fs::path& file) {
    constexpr std::streamoff kWriteVersionOffset = 18;
    constexpr int kNewestWriteVersion = 2;  // 1: rollback journal, 2: WAL
    std::ifstream in(file, std::ios::binary);
    if (!in.seekg(kWriteVersionOffset)) return true;
    const int version = in.get();
    return version == std::char_traits<char>::eof() || version <= kNewestWriteVersion;
}

bool pathExists(const fs::path& path) {
    std::error_code ignored;
    return fs::symlink_status(path, ignored).type() != fs::file_type::not_found;
}

bool hasContent(const fs::path& path) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    return !error && size > 0;
}

// A file: URI for SQLite, which reads '?', '#' and '%' in the path as its own syntax.
std::string uriFor(const fs::path& file, std::string_view query) {
    std::error_code ignored;
    std::string uri = "file:";
    for (const char c : fs::absolute(file, ignored).string()) {
        if (c == '?' || c == '#' || c == '%') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            uri += escaped;
        } else {
            uri += c;
        }
    }
    uri += '?';
    uri += query;
    return uri;
}

// Walks every page of the file. A readable header says nothing about the pages behind it, and on a
// file this small the walk costs next to nothing. (quick_check would not hold the key index against
// the rows, and a write through a broken index lands beside the old row instead of replacing it, to
// be read back wrongly next time.)
int checkIntegrity(sqlite3* db, std::string& verdict) {
    sqlite3_stmt* check = nullptr;
    int code = sqlite3_prepare_v2(db, "PRAGMA integrity_check(1)", -1, &check, nullptr);
    if (code == SQLITE_OK) code = sqlite3_step(check);
    if (code == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        verdict = text ? text : "";
        // The verdict spans lines; the log wants one.
        for (char& c : verdict) c = c == '\n' ? ' ' : c;
        code = SQLITE_OK;
    }
    sqlite3_finalize(check);
    return code;
}

struct Loaded {
    int code = SQLITE_OK;
    bool foreign = false;  // a prefs table of someone else's making
    int unreadable = 0;
};

Loaded loadKeys(sqlite3* db, std::map<std::string, PrefValue, std::less<>>& keys) {
    Loaded result;
    sqlite3_stmt* exists = nullptr;
    // Table names are matched without regard to case, as SQLite itself resolves them: a table the
    // next statements would write to must also be the one read here.
    int code = sqlite3_prepare_v2(
        db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs' COLLATE NOCASE", -1, &exists, nullptr);
    if (code == SQLITE_OK) code = sqlite3_step(exists);
    sqlite3_finalize(exists);
    if (code == SQLITE_DONE) return result;  // A new database: nothing to load yet.
    if (code != SQLITE_ROW) {
        result.code = code;
        return result;
    }

    sqlite3_stmt* select = nullptr;
    code = sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &select, nullptr);
    if (code != SQLITE_OK) {
        result.code = code;
        result.foreign = (code & 0xff) == SQLITE_ERROR;
        return result;
    }
    while ((code = sqlite3_step(select)) == SQLITE_ROW) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        std::string key(keyText ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
        const int type = sqlite3_column_int(select, 1);
        if (type == static_cast<int>(StoredType::Int)) {
            const sqlite3_int64 value = sqlite3_column_int64(select, 2);
            if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
                ++result.unreadable;
                continue;
            }
            keys.emplace(std::move(key), static_cast<int>(value));
        } else if (type == static_cast<int>(StoredType::Float)) {
            // SQLite stores a NaN as NULL, so NULL is how a NaN comes back.
            const bool isNan = sqlite3_column_type(select, 2) == SQLITE_NULL;
            const float value =
                isNan ? std::numeric_limits<float>::quiet_NaN() : static_cast<float>(sqlite3_column_double(select, 2));
            keys.emplace(std::move(key), value);
        } else if (type == static_cast<int>(StoredType::String)) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
            keys.emplace(std::move(key),
                         std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(select, 2))));
        } else {
            ++result.unreadable;
        }
    }
    sqlite3_finalize(select);
    if (code != SQLITE_DONE) result.code = code;
    return result;
}

}  // namespace

Prefs::Prefs(std::filesystem::path dataDir, Log& log, int busyWaitMs)
    : log_(log), target_(dataDir / "prefs.sqlite"), busyWaitMs_(std::max(0, busyWaitMs)) {
    std::string problem;
    std::optional<KeyMap> keys;
    const bool connected = connect(busyWaitMs_, problem, keys);
    // Whatever could be read is the player's progress, whether or not the file takes writes.
    KeyMap readOnly;
    if (!connected && !keys && readWithoutWriting(readOnly)) keys = std::move(readOnly);
    if (keys) cache_ = std::move(*keys);
    if (connected) return;

    failing_ = true;
    const std::string kept = keys
                                 ? "playing on with the " + std::to_string(cache_.size()) + " saved key(s) read from it"
                                 : "starting without saved keys";
    log_.error("prefs: cannot save to " + target_.string() + " (" + problem + "); " + kept +
               "; changes stay in memory and each write tries the file again");
}

Prefs::Prefs(InMemoryTag, Log& log) : log_(log) {}

std::unique_ptr<Prefs> Prefs::inMemory(Log& log) { return std::unique_ptr<Prefs>(new Prefs(InMemoryTag{}, log)); }

Prefs::~Prefs() {
    if (!target_.empty() && hasUnsavedChanges()) {
        // The last chance: a lock that was in the way for a while may be gone by now.
        std::string problem;
        const bool saved = (db_ || reconnect(problem)) && writeUnsaved(busyWaitMs_, problem);
        if (!saved) {
            log_.error("prefs: " + std::to_string(unsaved_.size() + (clearPending_ ? 1 : 0)) +
                       " change(s) could not be saved to " + target_.string() + " and are lost (" + problem + ")");
        }
    }
    close();
}

void Prefs::beginWait(int budgetMs) {
    waitBudgetMs_ = budgetMs;
    waitedMs_ = 0;
    pauses_ = 0;
}

bool Prefs::pause() {
    if (waitedMs_ >= waitBudgetMs_) return false;
    // Short first pauses keep a quick conflict quick; the cap keeps several copies taking turns.
    const int step = std::min({1 << std::min(pauses_, 4), kLongestPauseMs, waitBudgetMs_ - waitedMs_});
    sqlite3_sleep(step);
    waitedMs_ += step;
    ++pauses_;
    return true;
}

int Prefs::onBusy(void* self, int /*attempts*/) { return static_cast<Prefs*>(self)->pause() ? 1 : 0; }

bool Prefs::connect(int waitMs, std::string& problem, std::optional<KeyMap>& keys) {
    std::error_code error;
    fs::create_directories(target_.parent_path(), error);
    if (error) {
        problem = "cannot create " + target_.parent_path().string() + ": " + error.message();
        return false;
    }
    beginWait(waitMs);
    bool setAsideDone = false;
    for (;;) {
        Attempt attempt = openWritable(keys);
        if (attempt.result == OpenResult::Damaged && !setAsideDone) {
            close();
            if (!setAside(attempt.problem, problem)) return false;
            // What the damaged file gave up is no longer the player's progress.
            keys.reset();
            setAsideDone = true;
            continue;
        }
        if (attempt.result == OpenResult::Ok) {
            file_ = target_;
            return true;
        }
        close();
        // Two copies opening together can collide in ways SQLite reports at once instead of waiting
        // for (switching a new file to WAL is one), so the whole open is tried again within the wait.
        if (attempt.result == OpenResult::Unavailable && isBusy(attempt.code) && pause()) continue;
        problem = attempt.problem;
        return false;
    }
}

Prefs::Attempt Prefs::openWritable(std::optional<KeyMap>& keys) {
    Attempt attempt;
    const fs::path& file = target_;
    std::error_code ignored;
    if (fs::is_directory(file, ignored)) {
        attempt.result = OpenResult::Unavailable;
        attempt.problem = "a folder stands in its place";
        return attempt;
    }
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        if (const auto what = specialFile(withSuffix(file, suffix))) {
            attempt.result = OpenResult::Damaged;
            attempt.problem = withSuffix(file, suffix).filename().string() + " is " + *what + ", not a file";
            return attempt;
        }
    }
    // Garbage is caught before SQLite sees the file: on opening, SQLite takes over (and on closing
    // deletes) any -wal and -shm beside it, which would destroy them before they can be set aside.
    if (!hasDatabaseHeader(file)) {
        attempt.result = OpenResult::Damaged;
        attempt.problem = "not a database file";
        return attempt;
    }
    if (!writableFormat(file)) {
        attempt.result = OpenResult::Damaged;
        attempt.problem = "a file format this game cannot write";
        return attempt;
    }

    // Records why a step failed and whether the file itself is to blame.
    auto fail = [&](int code) {
        attempt.code = code;
        attempt.problem = explain(db_, code);
        attempt.result = isDamage(code) ? OpenResult::Damaged : OpenResult::Unavailable;
        return attempt;
    };
    const int openCode = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (openCode != SQLITE_OK) return fail(openCode);
    sqlite3_extended_result_codes(db_, 1);
    // In force before the first read: another copy may be writing at this very moment.
    sqlite3_busy_handler(db_, &Prefs::onBusy, this);

    // Everything up to loading the keys only reads, so a file that turns out not to be ours is set
    // aside exactly as it was found.
    std::string verdict;
    int code = checkIntegrity(db_, verdict);
    if (code != SQLITE_OK) return fail(code);
    if (verdict != "ok") {
        attempt.result = OpenResult::Damaged;
        attempt.problem = "integrity check: " + verdict;
        return attempt;
    }
    KeyMap read;
    const Loaded loaded = loadKeys(db_, read);
    if (loaded.foreign) {
        // A healthy database whose prefs table has other columns was written by something else; it gets
        // the same treatment as garbage rather than leaving the game without saved keys.
        attempt.result = OpenResult::Damaged;
        attempt.problem = std::string("not a prefs database: ") + sqlite3_errmsg(db_);
        return attempt;
    }
    if (loaded.code != SQLITE_OK) return fail(loaded.code);
    if (loaded.unreadable > 0 && !unreadableReported_) {
        unreadableReported_ = true;
        log_.warning("prefs: ignored " + std::to_string(loaded.unreadable) + " unreadable key(s) in " + file.string());
    }
    keys = std::move(read);

    // A file SQLite could only open for reading (a read-only file or folder) would refuse every write.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        attempt.result = OpenResult::Unavailable;
        attempt.problem = "the file is read-only";
        return attempt;
    }
    sqlite3_stmt* journal = nullptr;
    code = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &journal, nullptr);
    if (code == SQLITE_OK) code = sqlite3_step(journal);
    std::string mode;
    if (code == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(journal, 0));
        mode = text ? text : "";
        code = SQLITE_OK;
    }
    sqlite3_finalize(journal);
    if (code != SQLITE_OK) return fail(code);
    if (mode != "wal") {
        // Without WAL a write is not the small, crash-safe transaction promised above.
        attempt.result = OpenResult::Unavailable;
        attempt.problem = "cannot switch its journal to WAL (it stays " + mode + ")";
        return attempt;
    }
    for (const char* sql :
         {"PRAGMA synchronous=NORMAL",
          "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)"}) {
        code = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
        if (code != SQLITE_OK) return fail(code);
    }

    // Prepared once for the connection's lifetime: a write then costs a bind and a step, no parsing.
    const struct {
        sqlite3_stmt** statement;
        const char* sql;
    } statements[] = {
        {&upsert_, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)"},
        {&erase_, "DELETE FROM prefs WHERE key = ?1"},
        {&eraseAll_, "DELETE FROM prefs"},
        // IMMEDIATE takes the write lock first, where the busy handler can wait for it. A write that
        // first reads and then asks for the lock fails at once when another copy wrote in between.
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
    };
    for (const auto& entry : statements) {
        code = sqlite3_prepare_v3(db_, entry.sql, -1, SQLITE_PREPARE_PERSISTENT, entry.statement, nullptr);
        if (code != SQLITE_OK) return fail(code);
    }
    return attempt;
}

bool Prefs::readWithoutWriting(KeyMap& keys) {
    std::error_code ignored;
    if (!fs::is_regular_file(target_, ignored) || specialFile(withSuffix(target_, "-wal")) ||
        specialFile(withSuffix(target_, "-shm")) || !hasDatabaseHeader(target_)) {
        return false;
    }
    // A read-only connection still needs the WAL's shared-memory file, which a read-only folder cannot
    // create. Declaring the file immutable reads it without one, which is sound only while no WAL holds
    // changes that never reached the main file.
    std::vector<std::string> uris = {uriFor(target_, "mode=ro")};
    if (!hasContent(withSuffix(target_, "-wal"))) uris.push_back(uriFor(target_, "immutable=1"));
    for (const std::string& uri : uris) {
        sqlite3* db = nullptr;
        int code = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        std::string verdict;
        if (code == SQLITE_OK) code = checkIntegrity(db, verdict);
        KeyMap read;
        Loaded loaded;
        if (code == SQLITE_OK && verdict == "ok") loaded = loadKeys(db, read);
        sqlite3_close(db);
        if (code == SQLITE_OK && verdict == "ok" && loaded.code == SQLITE_OK) {
            keys = std::move(read);
            return true;
        }
        // A damaged file is not read another way, nor one that another program holds locked: it may
        // be in the middle of changing it.
        if (code == SQLITE_OK || isBusy(code)) return false;
    }
    return false;
}

bool Prefs::reconnect(std::string& problem) {
    std::optional<KeyMap> keys;
    if (!connect(kRetryWaitMs, problem, keys)) return false;
    // After a delete-all the session's keys are all there is.
    if (!keys || clearPending_) return true;
    // A file with nothing in it (new, or the damaged one just set aside) takes all the session knows,
    // the keys read at start included.
    if (keys->empty()) {
        for (const auto& entry : cache_) unsaved_.insert(entry.first);
        return true;
    }
    // The file wins for every key this session left alone (another copy may have changed it since);
    // the session's own changes win over the file.
    KeyMap merged = std::move(*keys);
    for (const std::string& key : unsaved_) {
        const auto it = cache_.find(key);
        if (it != cache_.end()) {
            merged.insert_or_assign(key, it->second);
        } else if (const auto gone = merged.find(key); gone != merged.end()) {
            merged.erase(gone);
        }
    }
    cache_ = std::move(merged);
    return true;
}

void Prefs::close() {
    for (sqlite3_stmt** statement : {&upsert_, &erase_, &eraseAll_, &begin_, &commit_, &rollback_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    // Closing the last connection checkpoints the WAL back into the database and removes it.
    sqlite3_close(db_);
    db_ = nullptr;
}

bool Prefs::setAside(const std::string& damage, std::string& problem) {
    const fs::path& file = target_;
    // The damaged file is kept, not deleted: it may still be rescued by hand. Its companions keep their
    // suffix after the new name so SQLite finds them if someone opens the copy.
    fs::path target;
    for (int n = 1; n <= kMaxDamagedCopies && target.empty(); ++n) {
        const fs::path candidate = withSuffix(file, ".damaged-" + std::to_string(n));
        bool taken = pathExists(candidate);
        for (const char* suffix : kSiblingSuffixes) {
            taken = taken || pathExists(withSuffix(candidate, suffix));
        }
        if (!taken) target = candidate;
    }
    if (target.empty()) {
        problem = file.string() + " is damaged (" + damage + ") and no free name is left to move it to";
        return false;
    }

    std::error_code error;
    // A folder in its place is not ours to move. A pipe or a device node is moved like a file: the
    // move renames it without opening it.
    if (fs::is_directory(file, error)) {
        problem = file.string() + " is damaged (" + damage + ") and is a folder, not a file to move";
        return false;
    }
    if (pathExists(file)) {
        fs::rename(file, target, error);
        if (error) {
            problem = file.string() + " is damaged (" + damage + ") but could not be moved to " + target.string() +
                      ": " + error.message();
            return false;
        }
    }
    for (const char* suffix : kSiblingSuffixes) {
        const fs::path sibling = withSuffix(file, suffix);
        if (!pathExists(sibling)) continue;
        fs::rename(sibling, withSuffix(target, suffix), error);
        // A sibling that stayed behind would be replayed into the fresh database, so as a last
        // resort it goes; if even that fails the fresh start is not safe.
        if (error && !fs::remove(sibling, error)) {
            problem = "could not move or remove " + sibling.string() + ": " + error.message();
            return false;
        }
    }
    log_.warning("prefs: " + file.string() + " is damaged (" + damage + "); moved it to " + target.string() +
                 " and started a fresh one");
    return true;
}

int Prefs::writeBatch(const std::set<std::string, std::less<>>& keys, bool clear) {
    int code = runStatement(begin_);
    if (code == SQLITE_OK && clear) code = runStatement(eraseAll_);
    for (auto it = keys.begin(); code == SQLITE_OK && it != keys.end(); ++it) {
        const std::string& key = *it;
        const auto cached = cache_.find(key);
        if (cached == cache_.end()) {
            bindText(erase_, 1, key);
            code = runStatement(erase_);
            continue;
        }
        const PrefValue& value = cached->second;
        bindText(upsert_, 1, key);
        if (const int* number = std::get_if<int>(&value)) {
            sqlite3_bind_int(upsert_, 2, static_cast<int>(StoredType::Int));
            sqlite3_bind_int(upsert_, 3, *number);
        } else if (const float* real = std::get_if<float>(&value)) {
            sqlite3_bind_int(upsert_, 2, static_cast<int>(StoredType::Float));
            sqlite3_bind_double(upsert_, 3, static_cast<double>(*real));
        } else if (const std::string* text = std::get_if<std::string>(&value)) {
            sqlite3_bind_int(upsert_, 2, static_cast<int>(StoredType::String));
            bindText(upsert_, 3, *text);
        }
        code = runStatement(upsert_);
    }
    if (code == SQLITE_OK) code = runStatement(commit_);
    if (code != SQLITE_OK) {
        // Taken before the rollback, which has a message of its own.
        lastError_ = explain(db_, code);
        if (!sqlite3_get_autocommit(db_)) runStatement(rollback_);
    }
    return code;
}

bool Prefs::writeUnsaved(int waitMs, std::string& problem) {
    if (!hasUnsavedChanges()) return true;
    beginWait(waitMs);
    int code = SQLITE_OK;
    // All at once first, so changes held back by a failure land together or not at all.
    while ((code = writeBatch(unsaved_, clearPending_)) != SQLITE_OK && isBusy(code) && pause()) {
    }
    if (code == SQLITE_OK) {
        unsaved_.clear();
        clearPending_ = false;
        return true;
    }
    problem = lastError_;
    if (isBusy(code)) return false;
    // One change the disk cannot take (a value too big for the space left) must not hold back the
    // others, so each is tried on its own. A delete-all goes first: what follows it must not be undone.
    if (clearPending_) {
        if (writeBatch({}, true) != SQLITE_OK) return false;
        clearPending_ = false;
    }
    const std::vector<std::string> keys(unsaved_.begin(), unsaved_.end());
    for (const std::string& key : keys) {
        if (writeBatch({key}, false) == SQLITE_OK) unsaved_.erase(key);
    }
    return unsaved_.empty();
}

void Prefs::persist(std::string_view action, std::optional<std::string_view> key) {
    if (target_.empty()) return;  // an in-memory store
    std::string problem;
    const bool saved = db_ ? writeUnsaved(failing_ ? kRetryWaitMs : busyWaitMs_, problem)
                           : reconnect(problem) && writeUnsaved(kRetryWaitMs, problem);
    if (saved) {
        if (failing_) {
            log_.warning("prefs: " + target_.string() + " takes writes again; every change kept in memory is saved");
            failing_ = false;
        }
        return;
    }
    if (failing_) return;  // already said; the changes wait in memory
    failing_ = true;
    std::string subject(action);
    if (key) subject += " '" + std::string(*key) + "'";
    log_.error("prefs: could not " + subject + " in " + target_.string() + ": " + problem +
               "; the change stays in memory and each write tries the file again");
}

void Prefs::store(std::string_view key, PrefValue value) {
    auto it = cache_.find(key);
    if (it == cache_.end()) {
        cache_.emplace(std::string(key), value);
    } else {
        it->second = value;
    }
    if (!target_.empty()) unsaved_.emplace(key);
    persist("save", key);
    // The observer gets its own copy so it may change the store from inside the call.
    if (onWrite) onWrite(key, value);
}

int Prefs::getInt(std::string_view key, int defaultValue) const {
    const auto it = cache_.find(key);
    if (it == cache_.end()) return defaultValue;
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : defaultValue;
}

float Prefs::getFloat(std::string_view key, float defaultValue) const {
    const auto it = cache_.find(key);
    if (it == cache_.end()) return defaultValue;
    const float* value = std::get_if<float>(&it->second);
    return value ? *value : defaultValue;
}

std::string Prefs::getString(std::string_view key, std::string defaultValue) const {
    const auto it = cache_.find(key);
    if (it == cache_.end()) return defaultValue;
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : std::move(defaultValue);
}

void Prefs::setInt(std::string_view key, int value) { store(key, value); }

void Prefs::setFloat(std::string_view key, float value) { store(key, value); }

void Prefs::setString(std::string_view key, std::string_view value) { store(key, std::string(value)); }

bool Prefs::hasKey(std::string_view key) const { return cache_.find(key) != cache_.end(); }

void Prefs::deleteKey(std::string_view key) {
    const auto it = cache_.find(key);
    const bool existed = it != cache_.end();
    if (existed) cache_.erase(it);
    // Written even for a key the cache lacks: the file may hold one this copy never read.
    if (!target_.empty()) unsaved_.emplace(key);
    persist("delete", key);
    if (existed && onWrite) onWrite(key, PrefValue{});
}

void Prefs::deleteAll() {
    std::vector<std::string> removed;
    removed.reserve(cache_.size());
    for (auto& entry : cache_) removed.push_back(entry.first);
    cache_.clear();
    if (!target_.empty()) {
        unsaved_.clear();
        clearPending_ = true;
    }
    persist("delete every key", std::nullopt);
    if (onWrite) {
        for (const auto& key : removed) onWrite(key, PrefValue{});
    }
}

}  // namespace sr
