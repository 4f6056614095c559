#include "platform/engine/Prefs.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#include <sqlite3.h>

namespace sr {

namespace {

// The type column: the stored value alone cannot tell an int 1 from a float 1.0 written by code that
// later reads it strictly.
enum class StoredType : int { Int = 1, Float = 2, String = 3 };

constexpr int kBusyTimeoutMs = 1000;
// Far more than anyone will accumulate; only there so a directory full of strange names cannot loop.
constexpr int kMaxDamagedCopies = 10000;
// The files SQLite keeps beside the database. A stale journal or WAL left next to a fresh database
// would be replayed into it, so they move with the damaged file.
constexpr const char* kSiblingSuffixes[] = {"-wal", "-shm", "-journal"};

bool isDamage(int resultCode) {
    const int primary = resultCode & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// SQLite reads a null pointer as SQL NULL, and an empty string_view may carry one.
int bindText(sqlite3_stmt* statement, int index, std::string_view text) {
    return sqlite3_bind_text(
        statement, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

std::filesystem::path withSuffix(const std::filesystem::path& file, std::string_view suffix) {
    std::filesystem::path result = file;
    result += std::string(suffix);
    return result;
}

// Every SQLite database starts with these 16 bytes; an empty file is a database not yet written.
bool hasDatabaseHeader(const std::filesystem::path& file) {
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
bool writableFormat(const std::filesystem::path& file) {
    constexpr std::streamoff kWriteVersionOffset = 18;
    constexpr int kNewestWriteVersion = 2;  // 1: rollback journal, 2: WAL
    std::ifstream in(file, std::ios::binary);
    if (!in.seekg(kWriteVersionOffset)) return true;
    const int version = in.get();
    return version == std::char_traits<char>::eof() || version <= kNewestWriteVersion;
}

bool pathExists(const std::filesystem::path& path) {
    std::error_code ignored;
    return std::filesystem::symlink_status(path, ignored).type() != std::filesystem::file_type::not_found;
}

}  // namespace

Prefs::Prefs(std::filesystem::path dataDir, Log& log) : log_(log) {
    std::error_code error;
    std::filesystem::create_directories(dataDir, error);
    if (error) {
        log_.error("prefs: cannot create " + dataDir.string() + " (" + error.message() +
                   "); keys will only last until the game quits");
        return;
    }

    const std::filesystem::path file = dataDir / "prefs.sqlite";
    std::string problem;
    OpenResult result = open(file, problem);
    if (result == OpenResult::Damaged) {
        const std::string damage = problem;
        close();
        result = setAside(file, damage) ? open(file, problem) : OpenResult::Unavailable;
    }
    if (result != OpenResult::Ok) {
        close();
        cache_.clear();
        log_.error("prefs: cannot use " + file.string() + " (" + problem +
                   "); keys will only last until the game quits");
        return;
    }
    file_ = file;
}

Prefs::Prefs(InMemoryTag, Log& log) : log_(log) {}

std::unique_ptr<Prefs> Prefs::inMemory(Log& log) { return std::unique_ptr<Prefs>(new Prefs(InMemoryTag{}, log)); }

Prefs::~Prefs() { close(); }

Prefs::OpenResult Prefs::open(const std::filesystem::path& file, std::string& problem) {
    // Garbage is caught before SQLite sees the file: on opening, SQLite takes over (and on closing
    // deletes) any -wal and -shm beside it, which would destroy them before they can be set aside.
    if (!hasDatabaseHeader(file)) {
        problem = "not a database file";
        return OpenResult::Damaged;
    }
    if (!writableFormat(file)) {
        problem = "a file format this game cannot write";
        return OpenResult::Damaged;
    }

    const int openCode = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Records why a step failed and whether the file itself is to blame.
    auto fail = [&](int code) {
        problem = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        return isDamage(code) ? OpenResult::Damaged : OpenResult::Unavailable;
    };
    if (openCode != SQLITE_OK) return fail(openCode);
    sqlite3_extended_result_codes(db_, 1);
    // A second copy of the game writing at the same moment waits briefly instead of failing.
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    // Everything up to loading the keys only reads, so a file that turns out not to be ours is set
    // aside exactly as it was found. A readable header says nothing about the pages behind it;
    // integrity_check walks them all, which on a file this small costs next to nothing. (quick_check
    // would not hold the key index against the rows, and a write through a broken index lands
    // beside the old row instead of replacing it, to be read back wrongly next time.)
    sqlite3_stmt* check = nullptr;
    int code = sqlite3_prepare_v2(db_, "PRAGMA integrity_check(1)", -1, &check, nullptr);
    if (code == SQLITE_OK) code = sqlite3_step(check);
    if (code != SQLITE_ROW) {
        sqlite3_finalize(check);
        return fail(code);
    }
    const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    std::string verdictText = verdict ? verdict : "";
    sqlite3_finalize(check);
    if (verdictText != "ok") {
        // The verdict spans lines; the log wants one.
        for (char& c : verdictText) c = c == '\n' ? ' ' : c;
        problem = "integrity check: " + verdictText;
        return OpenResult::Damaged;
    }

    const OpenResult loaded = load(file, problem);
    if (loaded != OpenResult::Ok) return loaded;

    for (const char* sql :
         {"PRAGMA journal_mode=WAL",
          "PRAGMA synchronous=NORMAL",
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
    };
    for (const auto& entry : statements) {
        code = sqlite3_prepare_v3(db_, entry.sql, -1, SQLITE_PREPARE_PERSISTENT, entry.statement, nullptr);
        if (code != SQLITE_OK) return fail(code);
    }
    return OpenResult::Ok;
}

Prefs::OpenResult Prefs::load(const std::filesystem::path& file, std::string& problem) {
    sqlite3_stmt* exists = nullptr;
    // Table names are matched without regard to case, as SQLite itself resolves them: a table the
    // next statements would write to must also be the one read here.
    int code = sqlite3_prepare_v2(db_,
                                  "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs' COLLATE NOCASE",
                                  -1,
                                  &exists,
                                  nullptr);
    if (code == SQLITE_OK) code = sqlite3_step(exists);
    sqlite3_finalize(exists);
    if (code == SQLITE_DONE) return OpenResult::Ok;  // A new database: nothing to load yet.
    if (code != SQLITE_ROW) {
        problem = sqlite3_errmsg(db_);
        return isDamage(code) ? OpenResult::Damaged : OpenResult::Unavailable;
    }

    sqlite3_stmt* select = nullptr;
    code = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &select, nullptr);
    if (code != SQLITE_OK) {
        // A healthy database whose prefs table has other columns was written by something else; it gets
        // the same treatment as garbage rather than leaving the game without saved keys.
        problem = std::string("not a prefs database: ") + sqlite3_errmsg(db_);
        return (code & 0xff) == SQLITE_ERROR || isDamage(code) ? OpenResult::Damaged : OpenResult::Unavailable;
    }
    int unreadable = 0;
    while ((code = sqlite3_step(select)) == SQLITE_ROW) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        std::string key(keyText ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
        const int type = sqlite3_column_int(select, 1);
        if (type == static_cast<int>(StoredType::Int)) {
            const sqlite3_int64 value = sqlite3_column_int64(select, 2);
            if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
                ++unreadable;
                continue;
            }
            cache_.emplace(std::move(key), static_cast<int>(value));
        } else if (type == static_cast<int>(StoredType::Float)) {
            // SQLite stores a NaN as NULL, so NULL is how a NaN comes back.
            const bool isNan = sqlite3_column_type(select, 2) == SQLITE_NULL;
            const float value =
                isNan ? std::numeric_limits<float>::quiet_NaN() : static_cast<float>(sqlite3_column_double(select, 2));
            cache_.emplace(std::move(key), value);
        } else if (type == static_cast<int>(StoredType::String)) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
            cache_.emplace(std::move(key),
                           std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(select, 2))));
        } else {
            ++unreadable;
        }
    }
    sqlite3_finalize(select);
    if (code != SQLITE_DONE) {
        problem = sqlite3_errmsg(db_);
        return isDamage(code) ? OpenResult::Damaged : OpenResult::Unavailable;
    }
    if (unreadable > 0) {
        log_.warning("prefs: ignored " + std::to_string(unreadable) + " unreadable key(s) in " + file.string());
    }
    return OpenResult::Ok;
}

void Prefs::close() {
    for (sqlite3_stmt** statement : {&upsert_, &erase_, &eraseAll_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    // Closing the last connection checkpoints the WAL back into the database and removes it.
    sqlite3_close(db_);
    db_ = nullptr;
}

bool Prefs::setAside(const std::filesystem::path& file, const std::string& damage) {
    // The damaged file is kept, not deleted: it may still be rescued by hand. Its companions keep their
    // suffix after the new name so SQLite finds them if someone opens the copy.
    std::filesystem::path target;
    for (int n = 1; n <= kMaxDamagedCopies && target.empty(); ++n) {
        const std::filesystem::path candidate = withSuffix(file, ".damaged-" + std::to_string(n));
        bool taken = pathExists(candidate);
        for (const char* suffix : kSiblingSuffixes) {
            taken = taken || pathExists(withSuffix(candidate, suffix));
        }
        if (!taken) target = candidate;
    }
    if (target.empty()) {
        log_.error("prefs: " + file.string() + " is damaged (" + damage + ") and no free name is left to move it to");
        return false;
    }

    std::error_code error;
    // Only a plain file is ours to move; anything else in its place is left alone for a person to see.
    if (!std::filesystem::is_regular_file(file, error)) {
        log_.error("prefs: " + file.string() + " is damaged (" + damage + ") and is not a plain file to move");
        return false;
    }
    std::filesystem::rename(file, target, error);
    if (error) {
        log_.error("prefs: " + file.string() + " is damaged (" + damage + ") but could not be moved to " +
                   target.string() + ": " + error.message());
        return false;
    }
    for (const char* suffix : kSiblingSuffixes) {
        const std::filesystem::path sibling = withSuffix(file, suffix);
        if (!pathExists(sibling)) continue;
        std::filesystem::rename(sibling, withSuffix(target, suffix), error);
        // A sibling that stayed behind would be replayed into the fresh database, so as a last
        // resort it goes; if even that fails the fresh start is not safe.
        if (error && !std::filesystem::remove(sibling, error)) {
            log_.error("prefs: could not move or remove " + sibling.string() + ": " + error.message());
            return false;
        }
    }
    log_.warning("prefs: " + file.string() + " is damaged (" + damage + "); moved it to " + target.string() +
                 " and started a fresh one");
    return true;
}

bool Prefs::run(sqlite3_stmt* statement, std::string_view action, std::optional<std::string_view> key) {
    const int code = sqlite3_step(statement);
    const bool ok = code == SQLITE_DONE;
    if (!ok) {
        std::string subject(action);
        if (key) subject += " '" + std::string(*key) + "'";
        log_.error("prefs: could not " + subject + " in " + file_.string() + ": " + sqlite3_errmsg(db_) +
                   "; the change holds only until the game quits");
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return ok;
}

void Prefs::store(std::string_view key, PrefValue value) {
    auto it = cache_.find(key);
    if (it == cache_.end()) {
        cache_.emplace(std::string(key), value);
    } else {
        it->second = value;
    }

    if (db_) {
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
        run(upsert_, "save", key);
    }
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
    // Run even for a key the cache lacks: an earlier delete may have failed on disk only.
    if (db_) {
        bindText(erase_, 1, key);
        run(erase_, "delete", key);
    }
    if (existed && onWrite) onWrite(key, PrefValue{});
}

void Prefs::deleteAll() {
    std::vector<std::string> removed;
    removed.reserve(cache_.size());
    for (auto& entry : cache_) removed.push_back(entry.first);
    cache_.clear();
    if (db_) run(eraseAll_, "delete every key", std::nullopt);
    if (onWrite) {
        for (const auto& key : removed) onWrite(key, PrefValue{});
    }
}

}  // namespace sr
