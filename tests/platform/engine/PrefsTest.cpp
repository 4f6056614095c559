/*
 * Exercises the Prefs key-value store against real SQLite files: round trips, changes of type,
 * deletes, damaged or unwritable databases, and several processes using one folder. The fixture
 * hands out a private folder and a quiet log, and the durability checks write through one store,
 * then open another on the same folder to see what reached the disk. Steps that would harm or hang
 * the test process, such as file size limits, changed user ids, pipes in place of files and kills,
 * run in forked children. A child has its own copy of memory, so its log and its failures stay
 * invisible to the parent unless they are sent back through a pipe.
 */
#include "platform/engine/Prefs.h"

#include <cmath>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sr {
namespace {

namespace fs = std::filesystem;

// Replaces the file with exactly these bytes, NULs included, since the length comes from the
// string. The stream closes on return, so a store opened next sees the full content. A missing
// parent folder makes the open fail without an exception, so callers create the folder first.
void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Gives an empty string for a file that does not exist, so comparing the result with non-empty
// bytes also proves that the file is there.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads a key back through the getter that matches the type of `sample`.
PrefValue readAs(const Prefs& prefs, const std::string& key, const PrefValue& sample) {
    // The defaults are values that no stored case uses, so a key that is missing or held under
    // another type shows up as a mismatch instead of passing by luck.
    if (std::holds_alternative<int>(sample)) return prefs.getInt(key, -12345);
    if (std::holds_alternative<float>(sample)) return prefs.getFloat(key, -12345.0f);
    return prefs.getString(key, "<missing>");
}

// Appending instead of "k" + std::to_string(i): GCC 12 warns falsely about the latter at -O3.
std::string indexedKey(int index) {
    std::string key = "k";
    key += std::to_string(index);
    return key;
}

// NaN never equals itself, so a plain comparison would reject a NaN that was stored correctly.
// When `a` is NaN, `b` must be NaN too; the rest goes through the variant's own comparison, which
// also demands the same type. It treats -0.0f and 0.0f as equal, so the sign of zero needs a check
// of its own.
bool sameValue(const PrefValue& a, const PrefValue& b) {
    const float* fa = std::get_if<float>(&a);
    const float* fb = std::get_if<float>(&b);
    if (fa && fb && std::isnan(*fa)) return std::isnan(*fb);
    return a == b;
}

// Owns the folder and the log of one test. SetUp leaves the folder absent: opening a store is
// expected to create it, and tests that plant files beforehand create it themselves.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        // The process id separates test binaries running at the same time, and the counter
        // separates tests within one process.
        dir_ = fs::temp_directory_path() / ("sr-prefs-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // A process id can come round again, so a folder left by an earlier run that ended
        // abruptly may still be here.
        fs::remove_all(dir_);
        log_.toStderr = false;
    }

    void TearDown() override {
        std::error_code ignored;
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        fs::remove_all(dir_, ignored);
    }

    // In `prefs = open()` the new store is built before the old one is destroyed, so for a moment
    // two stores have the same folder open. Tests that need the first one closed beforehand use a
    // scope instead.
    std::unique_ptr<Prefs> open() { return std::make_unique<Prefs>(dir_, log_); }
    fs::path file() const { return dir_ / "prefs.sqlite"; }

    fs::path dir_;
    Log log_;
};

struct StoredCase {
    const char* name;
    std::string key;
    // The alternative held here selects both the setter in store() and the getter in readAs().
    PrefValue value;
};

std::vector<StoredCase> storedCases() {
    // Strings with a NUL inside are given an explicit length, because building them from the bare
    // literal would stop at the NUL: "a\0b" would become "a". The last three rows move the awkward
    // part from the value to the key.
    return {
        {"zero", "int.zero", 0},
        {"negative", "int.negative", -1},
        {"lowest int", "int.min", std::numeric_limits<int>::min()},
        {"highest int", "int.max", std::numeric_limits<int>::max()},
        {"fraction", "float.fraction", 0.1f},
        {"negative zero", "float.negzero", -0.0f},
        {"smallest denormal", "float.denorm", std::numeric_limits<float>::denorm_min()},
        {"largest float", "float.max", std::numeric_limits<float>::max()},
        {"infinity", "float.inf", std::numeric_limits<float>::infinity()},
        {"not a number", "float.nan", std::numeric_limits<float>::quiet_NaN()},
        {"empty string", "string.empty", std::string()},
        {"unicode", "string.unicode", std::string("Zürich \xe2\x9c\x93")},
        {"embedded NUL", "string.nul", std::string("a\0b", 3)},
        {"SQL in the value", "string.sql", std::string("x'); DROP TABLE prefs; --")},
        {"empty key", "", 5},
        {"SQL in the key", "'); DROP TABLE prefs; --", 6},
        {"key with a NUL", std::string("k\0ey", 4), 7},
    };
}

// get_if returns null for the alternatives not held, so one setter runs for an int, float or
// string, and none for std::monostate.
void store(Prefs& prefs, const StoredCase& c) {
    if (const int* i = std::get_if<int>(&c.value)) prefs.setInt(c.key, *i);
    if (const float* f = std::get_if<float>(&c.value)) prefs.setFloat(c.key, *f);
    if (const std::string* s = std::get_if<std::string>(&c.value)) prefs.setString(c.key, *s);
}

TEST_F(PrefsTest, EveryTypeRoundTripsNowAndAfterReopening) {
    const auto cases = storedCases();
    {
        // The scope closes the first store, so the checks after it read what was saved and not
        // what that store had in memory.
        auto prefs = open();
        ASSERT_TRUE(prefs->isPersistent());
        // All cases are written before the first is read back, so a key or value that disturbed
        // its neighbours, such as the SQL fragments, would be noticed.
        for (const auto& c : cases) store(*prefs, c);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_TRUE(sameValue(readAs(*prefs, c.key, c.value), c.value));
        }
    }
    auto reopened = open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(reopened->hasKey(c.key));
        EXPECT_TRUE(sameValue(readAs(*reopened, c.key, c.value), c.value));
    }
    // sameValue() accepts 0.0f for -0.0f, so the sign bit is checked separately.
    const float negativeZero = reopened->getFloat("float.negzero");
    EXPECT_TRUE(std::signbit(negativeZero));
    EXPECT_EQ(reopened->getString("string.nul").size(), 3u);
    // Ordinary use, awkward keys and values included, must not log anything.
    EXPECT_TRUE(log_.history().empty());
}

TEST_F(PrefsTest, InMemoryStoreBehavesTheSameButKeepsNothing) {
    auto prefs = Prefs::inMemory(log_);
    EXPECT_FALSE(prefs->isPersistent());
    EXPECT_TRUE(prefs->file().empty());
    for (const auto& c : storedCases()) {
        SCOPED_TRACE(c.name);
        store(*prefs, c);
        EXPECT_TRUE(sameValue(readAs(*prefs, c.key, c.value), c.value));
    }
    // SetUp only removes the folder, so it would exist here only if something had created it
    // during the test.
    EXPECT_FALSE(fs::exists(dir_));
}

TEST_F(PrefsTest, ReadingAsAnotherTypeGivesTheDefault) {
    // One key with the reply expected from each getter. For "i", which holds the int 3, getInt
    // gives 3 while getFloat and getString give their defaults, 7.5 and "default".
    struct Case {
        const char* name;
        const char* key;
        int asInt;
        float asFloat;
        std::string asString;
        // What peek() returns: the value with its real type, or std::monostate when there is no
        // such key.
        PrefValue stored;
    };
    const Case cases[] = {
        {"string", "s", 7, 7.5f, "x", std::string("x")},
        {"int is not silently a float", "i", 3, 7.5f, "default", 3},
        {"float is not silently an int", "f", 7, 2.5f, "default", 2.5f},
        {"missing", "nothing", 7, 7.5f, "default", std::monostate{}},
    };
    auto prefs = open();
    prefs->setString("s", "x");
    prefs->setInt("i", 3);
    prefs->setFloat("f", 2.5f);
    // The first pass asks the store that did the writing, the second a store opened afterwards, so
    // the type has to survive on disk as well as in memory.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "as written" : "after reopening");
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(prefs->getInt(c.key, 7), c.asInt);
            EXPECT_EQ(prefs->getFloat(c.key, 7.5f), c.asFloat);
            EXPECT_EQ(prefs->getString(c.key, "default"), c.asString);
            EXPECT_EQ(prefs->peek(c.key), c.stored);
        }
        prefs = open();
    }
}

TEST_F(PrefsTest, WritingAnotherTypeReplacesTheType) {
    {
        auto prefs = open();
        // The same key is written with two types. After reopening, the string getter must fall
        // back to its default, which shows that "loud" did not survive beside the float.
        prefs->setString("volume", "loud");
        prefs->setFloat("volume", 0.8f);
    }
    auto prefs = open();
    EXPECT_EQ(prefs->getString("volume", "none"), "none");
    EXPECT_EQ(prefs->getFloat("volume"), 0.8f);
}

TEST_F(PrefsTest, DeletesAreImmediateAndDurable) {
    {
        auto prefs = open();
        prefs->setInt("a", 1);
        prefs->setInt("b", 2);
        prefs->setInt("c", 3);
        // Overwrites the 3, so that the reopened store shows whether the latest value won.
        prefs->setInt("c", 4);
        prefs->deleteKey("a");
        // Deleting a key that was never set must be harmless.
        prefs->deleteKey("never-set");
        EXPECT_FALSE(prefs->hasKey("a"));
        EXPECT_EQ(prefs->getInt("a", 9), 9);
        EXPECT_TRUE(prefs->hasKey("b"));
    }
    {
        auto prefs = open();
        EXPECT_FALSE(prefs->hasKey("a"));
        EXPECT_EQ(prefs->getInt("b"), 2);
        EXPECT_EQ(prefs->getInt("c"), 4);
        prefs->deleteAll();
        EXPECT_FALSE(prefs->hasKey("b"));
        EXPECT_FALSE(prefs->hasKey("c"));
        // Written after deleteAll() in the same session: the reopened store must have this key but
        // none of the older ones, so the order of the two operations has to hold on disk.
        prefs->setInt("after", 1);
    }
    auto prefs = open();
    EXPECT_FALSE(prefs->hasKey("b"));
    EXPECT_FALSE(prefs->hasKey("c"));
    EXPECT_EQ(prefs->getInt("after"), 1);
}

TEST_F(PrefsTest, ObserverSeesEveryWriteAndEveryRemovedKey) {
    auto prefs = open();
    std::vector<std::pair<std::string, PrefValue>> seen;
    // The pair builds its own string from the view, so the record does not depend on how long the
    // key passed to the observer stays valid.
    prefs->onWrite = [&](std::string_view key, const PrefValue& value) { seen.emplace_back(key, value); };
    prefs->setInt("a", 1);
    prefs->setFloat("b", 0.5f);
    prefs->setString("c", "x");
    // Writing the value a key already has is still reported, so the expected list holds {"a", 1}
    // twice.
    prefs->setInt("a", 1);
    prefs->deleteKey("b");
    // The key is already gone, so this second delete must report nothing.
    prefs->deleteKey("b");
    // Reports one removal for each key still present, here "a" and then "c". The vectors are
    // compared in order, so the sequence matters too.
    prefs->deleteAll();

    const std::vector<std::pair<std::string, PrefValue>> expected = {
        {"a", 1},
        {"b", 0.5f},
        {"c", std::string("x")},
        {"a", 1},
        {"b", std::monostate{}},
        {"a", std::monostate{}},
        {"c", std::monostate{}},
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(PrefsTest, DamagedFileIsSetAsideAndAFreshOneStarted) {
    // A real database with enough rows to span several pages, for the truncated case.
    std::string healthy;
    {
        auto prefs = open();
        // 200 values of 100 bytes make at least 20000 bytes of content, enough to pass the size
        // check below.
        for (int i = 0; i < 200; ++i) prefs->setString("key" + std::to_string(i), std::string(100, 'v'));
    }
    // Read after the store has closed, because SQLite moves the content of the WAL into the main
    // file when the last connection closes.
    healthy = readFile(file());
    fs::remove_all(dir_);
    // The last case cuts at 4096 + 8192 = 12288 bytes, so the file must be longer than that for
    // healthy content to remain after the damaged part.
    ASSERT_GT(healthy.size(), 4u * 4096u);

    std::string garbage(8192, '\0');
    // A fixed formula gives the same bytes on every run. They begin 13, 151, so they do not match
    // the text that opens an SQLite file.
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 7919 + 13) % 251);

    struct Case {
        const char* name;
        std::string bytes;
        bool withSiblings;
    };
    // The truncated row keeps the first half of the real database. The last row keeps its first
    // 4096 bytes, replaces the next 8192 with garbage and leaves the rest in place, so the length
    // is unchanged and the header still looks right.
    const Case cases[] = {
        {"garbage bytes", garbage, false},
        {"garbage with a WAL and shared-memory file beside it", garbage, true},
        {"a text file", "these are not the prefs you are looking for\n", false},
        {"truncated database", healthy.substr(0, healthy.size() / 2), false},
        {"damaged page behind a good header", healthy.substr(0, 4096) + garbage + healthy.substr(4096 + 8192), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        writeFile(file(), c.bytes);
        // The WAL and shared-memory files belong to the damaged database. Left in place, they
        // would sit beside the fresh one under the names SQLite looks for.
        if (c.withSiblings) {
            writeFile(dir_ / "prefs.sqlite-wal", "stale wal");
            writeFile(dir_ / "prefs.sqlite-shm", "stale shm");
        }
        // The log is shared by all cases, and messages of an earlier one would satisfy the checks
        // below.
        log_.clearHistory();

        auto prefs = open();
        EXPECT_TRUE(prefs->isPersistent());
        // The folder is emptied for each case, so the first free number is 1 every time.
        const fs::path aside = dir_ / "prefs.sqlite.damaged-1";
        // Compared as a bool: printing kilobytes of binary on failure helps nobody.
        EXPECT_TRUE(readFile(aside) == c.bytes);
        EXPECT_TRUE(log_.contains(file().string()));
        EXPECT_TRUE(log_.contains(aside.string()));
        if (c.withSiblings) {
            EXPECT_EQ(readFile(dir_ / "prefs.sqlite.damaged-1-wal"), "stale wal");
            EXPECT_EQ(readFile(dir_ / "prefs.sqlite.damaged-1-shm"), "stale shm");
        }

        // Even where part of the healthy database remained, the replacement must start empty.
        EXPECT_FALSE(prefs->hasKey("key0"));
        prefs->setInt("fresh", 1);
        prefs = open();
        EXPECT_EQ(prefs->getInt("fresh"), 1);
        // The second open must accept the fresh file; setting that aside too would have produced
        // number 2.
        EXPECT_FALSE(fs::exists(dir_ / "prefs.sqlite.damaged-2"));
    }
}

TEST_F(PrefsTest, DatabaseOfSomethingElseIsSetAside) {
    fs::create_directories(dir_);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
    // A valid SQLite file with a table named prefs but other columns: opening it succeeds, so the
    // mismatch has to be noticed from the table's layout.
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE prefs(name TEXT, score INTEGER)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    const std::string original = readFile(file());

    auto prefs = open();
    EXPECT_TRUE(prefs->isPersistent());
    EXPECT_TRUE(readFile(dir_ / "prefs.sqlite.damaged-1") == original);
    prefs->setInt("fresh", 1);
    // Opened while `prefs` is still alive, so the value must have been saved by setInt() itself
    // and not by closing the store.
    EXPECT_EQ(open()->getInt("fresh"), 1);
}

TEST_F(PrefsTest, EachNewDamageGetsTheNextFreeNumber) {
    fs::create_directories(dir_);
    writeFile(file(), std::string(4096, 'A'));
    // The temporary store is destroyed at the end of this statement, so its database is closed
    // before the next line overwrites the file. The 'A' bytes have by then moved to number 1.
    open()->setInt("between", 1);
    writeFile(file(), std::string(4096, 'B'));
    // Numbers held by a sibling alone are taken too, so no set of files is ever mixed with another.
    writeFile(dir_ / "prefs.sqlite.damaged-2-wal", "someone else's");

    auto prefs = open();
    EXPECT_TRUE(prefs->isPersistent());
    EXPECT_TRUE(readFile(dir_ / "prefs.sqlite.damaged-1") == std::string(4096, 'A'));
    // Number 2 has just a WAL file, yet it counts as taken: no main file may appear under it, and
    // the 'B' bytes go to number 3.
    EXPECT_FALSE(fs::exists(dir_ / "prefs.sqlite.damaged-2"));
    EXPECT_TRUE(readFile(dir_ / "prefs.sqlite.damaged-3") == std::string(4096, 'B'));
    EXPECT_TRUE(log_.contains((dir_ / "prefs.sqlite.damaged-3").string()));
}

TEST_F(PrefsTest, UnusableLocationFallsBackToMemory) {
    struct Case {
        const char* name;
        // Where the store is told to keep its file; `prepare` says which kind of obstruction is
        // planted there first.
        fs::path dataDir;
        std::string prepare;
    };
    const Case cases[] = {
        {"data dir below a plain file", dir_ / "blocker" / "data", "file"},
        {"database name taken by a directory", dir_ / "data", "directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // A plain file where a parent folder is needed makes it impossible to create the data
        // folder below it.
        if (c.prepare == "file") writeFile(dir_ / "blocker", "in the way");
        if (c.prepare == "directory") fs::create_directories(c.dataDir / "prefs.sqlite");
        log_.clearHistory();

        Prefs prefs(c.dataDir, log_);
        EXPECT_FALSE(prefs.isPersistent());
        ASSERT_FALSE(log_.history().empty());
        // The last message must name the folder, so that a reader of the log can tell which
        // location failed.
        EXPECT_NE(log_.history().back().find(c.dataDir.string()), std::string::npos);
        prefs.setInt("still", 3);
        EXPECT_EQ(prefs.getInt("still"), 3);
        // Whatever sat in the way is not ours to move.
        if (c.prepare == "directory") {
            EXPECT_TRUE(fs::is_directory(c.dataDir / "prefs.sqlite"));
        }
    }
}

// Runs `body` in a forked child and returns what it reports; an empty report means every check held.
// The child cannot use gtest assertions (they would only fail the child), so it describes failures.
std::string reportFromChild(const std::function<std::string()>& body) {
    // The child writes its report to one end and the parent reads from the other. Both close the
    // end they do not use; if the parent kept its write end open, its read loop would never see
    // the end of the data.
    int channel[2];
    if (::pipe(channel) != 0) return "pipe failed";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        // The body has returned before _exit() runs, so stores local to it are already closed.
        // _exit() then leaves without running the exit handlers or static destructors copied from
        // the test process.
        const std::string report = body();
        const ssize_t written = ::write(channel[1], report.data(), report.size());
        ::_exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
    }
    ::close(channel[1]);
    std::string report;
    char buffer[256];
    ssize_t got = 0;
    // Reads to the end before waiting for the child. In the opposite order, a report larger than
    // the pipe's buffer would leave the child stuck in write() and the parent stuck in waitpid().
    while ((got = ::read(channel[0], buffer, sizeof buffer)) > 0) {
        report.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A crash, a signal or an incomplete write adds text here, so a child that died before
    // reporting anything cannot pass as an empty, successful report.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report += " (child did not exit cleanly)";
    return report;
}

TEST_F(PrefsTest, FailedWriteIsLoggedAndTheValueHoldsForTheRun) {
    // 1 MiB, far above the 64 KiB file size limit set below, while the small keys still fit under
    // it.
    const std::string big(1 << 20, 'x');
    const std::string report = reportFromChild([&]() -> std::string {
        Log log;
        log.toStderr = false;
        Prefs prefs(dir_, log);
        prefs.setInt("before", 1);
        // A file size limit makes the disk look full to this process only.
        std::signal(SIGXFSZ, SIG_IGN);
        // Going over the limit raises SIGXFSZ, which would end the process by default. With the
        // signal ignored, the write fails with an error that the store can handle.
        const rlimit limit{64 * 1024, 64 * 1024};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return "setrlimit failed";
        prefs.setString("big", big);
        if (!log.contains("could not save 'big'")) return "no error logged";
        if (prefs.getString("big") != big) return "value lost from the cache";
        log.clearHistory();
        // One failed write must not spoil the following ones: this small value fits and has to be
        // saved without a new message.
        prefs.setInt("after", 2);
        if (!log.history().empty()) return "a later small write failed too: " + log.history().front();
        return "";
    });
    EXPECT_EQ(report, "");

    // The limit ended with the child, so the parent opens the file normally. The large value lived
    // in the child's memory alone and must be absent, while the writes before and after it are
    // present.
    auto prefs = open();
    EXPECT_EQ(prefs->getInt("before"), 1);
    EXPECT_FALSE(prefs->hasKey("big"));
    EXPECT_EQ(prefs->getInt("after"), 2);
}

TEST_F(PrefsTest, AcknowledgedWritesSurviveSigkill) {
    constexpr int kAcknowledged = 300;
    // Far more writes than the parent waits for, so that the child is still busy when the signal
    // arrives.
    constexpr int kMaxWrites = 100000;
    // Index 2 gives 15, for example. No result equals the -1 used as default when reading back, so
    // a lost key cannot look right.
    auto valueFor = [](int index) { return index * 7 + 1; };

    int channel[2];
    ASSERT_EQ(::pipe(channel), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(channel[0]);
        Log log;
        log.toStderr = false;
        Prefs prefs(dir_, log);
        for (int i = 0; i < kMaxWrites; ++i) {
            // The index goes into the pipe after setInt() has returned, so receiving it means the
            // store has accepted that write. The promise tested is that such a write outlives the
            // process.
            prefs.setInt(indexedKey(i), valueFor(i));
            if (::write(channel[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) break;
        }
        ::_exit(0);
    }
    ::close(channel[1]);

    int acknowledged = 0;
    int index = -1;
    while (acknowledged < kAcknowledged && ::read(channel[0], &index, sizeof index) == sizeof index) {
        // The writer sends 0, 1, 2 and so on, so the number received must equal the count so far.
        EXPECT_EQ(index, acknowledged);
        ++acknowledged;
    }
    // Killed while it is still writing, so the kill lands in the middle of some write.
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(channel[0]);
    // SIGKILL cannot be caught, so the store gets no chance to close. If the child had ended by
    // itself, the test would prove nothing about a kill.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer finished before it could be killed";
    ASSERT_EQ(acknowledged, kAcknowledged);

    auto prefs = open();
    EXPECT_TRUE(prefs->isPersistent());
    // The child may have saved more keys than this; just the acknowledged ones are guaranteed.
    for (int i = 0; i < kAcknowledged; ++i) {
        EXPECT_EQ(prefs->getInt(indexedKey(i), -1), valueFor(i)) << indexedKey(i);
    }
    // Files left by a killed writer must open as the same save, not be set aside as damaged.
    EXPECT_FALSE(log_.contains("damaged"));
}

// Something that keeps a readable save from being written while it lasts. It is raised and cleared
// inside the child that plays the session, so a lost privilege or a file size limit ends with it.
struct Obstacle {
    const char* name;
    bool walSave;   // the save uses the WAL journal it gets from this game; else an older rollback one
    bool readable;  // its keys can still be read while it lasts
    bool writable;  // the file can be opened for writing, but every write must wait
    std::function<std::string(const fs::path& dir)> raise;  // returns what went wrong, or ""
    std::function<void(const fs::path& dir)> clear;
};

std::vector<Obstacle> obstacles() {
    // A connection of "another program"; SQLite's locks hold between connections of one process.
    static sqlite3* holder = nullptr;
    // Builds a raise step that opens a second connection and starts a transaction on it, which
    // stays open and holds its lock until release runs. The connection is static because the
    // returned functions outlive this call and both need it.
    auto hold = [](const char* sql) {
        return [sql](const fs::path& dir) -> std::string {
            if (sqlite3_open((dir / "prefs.sqlite").c_str(), &holder) != SQLITE_OK) return "holder cannot open";
            if (sqlite3_exec(holder, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
                return std::string("holder: ") + sqlite3_errmsg(holder);
            }
            return "";
        };
    };
    // Rolling back ends the transaction and so drops the lock that was blocking the store.
    auto release = [](const fs::path&) {
        sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(holder);
        holder = nullptr;
    };
    // Filled in by raise and read by clear, so the exact earlier limit can be put back.
    static rlimit sizeLimit{};
    // The lock rows differ in how much they block. With a rollback journal, BEGIN IMMEDIATE keeps
    // other writers out but lets readers in, while BEGIN EXCLUSIVE stops both. With WAL, BEGIN
    // IMMEDIATE blocks writers alone.
    return {
        {"read-only data folder",
         true,
         true,
         false,
         [](const fs::path& dir) -> std::string {
             // Root may write anywhere, so as root the session runs as another user; either way the
             // folder and the file in it are someone else's to write.
             if (::geteuid() == 0) {
                 // The group changes first, because after giving up the root user id the process
                 // may no longer change its group.
                 if (::setegid(65534) != 0 || ::seteuid(65534) != 0) return "cannot become another user";
             } else if (::chmod(dir.c_str(), 0555) != 0) {
                 return "cannot make the folder read-only";
             }
             // As the effective user, which is the one that opens files.
             if (::faccessat(AT_FDCWD, dir.c_str(), W_OK, AT_EACCESS) == 0) return "the folder is still writable";
             // This row promises that the keys can be read, so a folder or file closed to the
             // other user would test something else.
             if (::faccessat(AT_FDCWD, (dir / "prefs.sqlite").c_str(), R_OK, AT_EACCESS) != 0) {
                 return "the save is not readable";
             }
             return "";
         },
         [](const fs::path& dir) {
             if (::getuid() == 0) {
                 // The reverse order of raise: the user id comes back first, as that restores the
                 // right to change the group. This works because only the effective ids were
                 // changed, so getuid() still reports root. Aborting makes the child exit
                 // uncleanly, which the parent reports.
                 if (::seteuid(0) != 0 || ::setegid(0) != 0) std::abort();
             } else {
                 ::chmod(dir.c_str(), 0755);
             }
         }},
        {"full disk at start",
         true,
         true,
         false,
         [](const fs::path&) -> std::string {
             // A file size limit makes every file look full to this process alone.
             std::signal(SIGXFSZ, SIG_IGN);
             if (::getrlimit(RLIMIT_FSIZE, &sizeLimit) != 0) return "getrlimit failed";
             // Only the soft limit drops to 0. The hard limit stays, since an unprivileged process
             // could not raise it again when the obstacle is cleared.
             const rlimit full{0, sizeLimit.rlim_max};
             return ::setrlimit(RLIMIT_FSIZE, &full) == 0 ? "" : "setrlimit failed";
         },
         [](const fs::path&) { ::setrlimit(RLIMIT_FSIZE, &sizeLimit); }},
        {"another program writing to a rollback-journal save", false, true, false, hold("BEGIN IMMEDIATE"), release},
        {"another program locking a rollback-journal save", false, false, false, hold("BEGIN EXCLUSIVE"), release},
        {"another program writing to the save", true, true, true, hold("BEGIN IMMEDIATE"), release},
    };
}

TEST_F(PrefsTest, ReadableSaveThatCannotBeWrittenKeepsItsKeysAndSavesThemLater) {
    for (const Obstacle& obstacle : obstacles()) {
        SCOPED_TRACE(obstacle.name);
        fs::remove_all(dir_);
        {
            auto prefs = open();
            // The three keys meet different fates during the blocked session: one is left alone,
            // one is overwritten and one is deleted.
            prefs->setInt("LevelsUnlocked", 7);
            prefs->setInt("Coins", 900);
            prefs->setInt("Gun", 2);
        }
        if (!obstacle.walSave) {
            sqlite3* db = nullptr;
            // Leaving WAL mode is recorded in the database file, so the store opened later finds a
            // save with a rollback journal.
            ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }
        // The folder of a read-only session must be open to another user.
        ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);

        const std::string report = reportFromChild([&]() -> std::string {
            const std::string raised = obstacle.raise(dir_);
            if (!raised.empty()) return "cannot set up: " + raised;
            Log log;
            log.toStderr = false;
            std::string failures;
            // Collects failures instead of stopping at the first, so one run shows everything that
            // went wrong in the session.
            auto expect = [&](bool holds, const std::string& what) {
                if (!holds) failures += what + "; ";
            };
            {
                Prefs prefs(dir_, log, 100);
                // While another connection holds the exclusive lock, the saved 7 cannot be read
                // and the getter gives 0. The same key must read 7 once the lock is gone.
                expect(prefs.getInt("LevelsUnlocked") == (obstacle.readable ? 7 : 0), "progress read at start");
                expect(prefs.isPersistent() == obstacle.writable, "isPersistent while blocked");
                prefs.setInt("Coins", 1300);
                prefs.setInt("HealthPacks", 3);
                prefs.deleteKey("Gun");
                // Three changes were held back by now, but the trouble must be logged once and not
                // once per change.
                expect(log.count(LogLevel::Error) == 1,
                       "one error line, got " + std::to_string(log.count(LogLevel::Error)));
                expect(log.contains(file().string()), "the log names the file");
                expect(prefs.getInt("Coins") == 1300 && !prefs.hasKey("Gun"), "the session's changes hold");
                expect(prefs.hasUnsavedChanges(), "changes wait in memory");

                obstacle.clear(dir_);
                // A further write after the obstacle has gone is what must carry the earlier
                // changes to disk with it.
                prefs.setInt("RateIt", 2);
                expect(!prefs.hasUnsavedChanges(), "everything saved once the obstacle is gone");
                expect(prefs.isPersistent(), "persistent again");
                expect(prefs.getInt("LevelsUnlocked") == 7, "progress after the obstacle");
                expect(log.count(LogLevel::Error) == 1, "no further error lines");
            }
            if (failures.empty()) return "";
            // The child's log is lost when it exits, so its lines travel with the failures.
            for (const auto& line : log.history()) failures += "\n  log: " + line;
            return failures;
        });
        EXPECT_EQ(report, "");

        // The held-back changes must have been merged into the old save: the untouched 7 is still
        // there, 900 has become 1300, and the deleted key has not come back.
        auto prefs = open();
        EXPECT_EQ(prefs->getInt("LevelsUnlocked"), 7);
        EXPECT_EQ(prefs->getInt("Coins"), 1300);
        EXPECT_EQ(prefs->getInt("HealthPacks"), 3);
        EXPECT_EQ(prefs->getInt("RateIt"), 2);
        EXPECT_FALSE(prefs->hasKey("Gun"));
    }
}

TEST_F(PrefsTest, FullDiskThatFreesUpLaterTakesEveryChangeHeldBack) {
    const std::string report = reportFromChild([&]() -> std::string {
        Log log;
        log.toStderr = false;
        Prefs prefs(dir_, log, 100);
        // Unlike the session that starts on a full disk, this store is open and has saved a key
        // before the limit drops.
        prefs.setInt("before", 1);
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        const rlimit full{0, limit.rlim_max};
        if (::setrlimit(RLIMIT_FSIZE, &full) != 0) return "setrlimit failed";
        // Fifty new keys and one delete are held back together, yet one error line is expected for
        // the lot.
        for (int i = 0; i < 50; ++i) prefs.setInt(indexedKey(i), i);
        prefs.deleteKey("before");
        if (log.count(LogLevel::Error) != 1)
            return "expected one error line, got " + std::to_string(log.count(LogLevel::Error));
        ::setrlimit(RLIMIT_FSIZE, &limit);
        prefs.setInt("after", 2);
        if (prefs.hasUnsavedChanges()) return "changes still held back after the disk freed up";
        return "";
    });
    EXPECT_EQ(report, "");

    auto prefs = open();
    EXPECT_FALSE(prefs->hasKey("before"));
    int missing = 0;
    // Adds 1 for each key that is absent or wrong, so a failure prints a single count instead of
    // up to fifty lines.
    for (int i = 0; i < 50; ++i) missing += prefs->getInt(indexedKey(i), -1) == i ? 0 : 1;
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(prefs->getInt("after"), 2);
}

TEST_F(PrefsTest, PipeOrDeviceInPlaceOfTheSaveIsSetAsideWithoutOpeningIt) {
    struct Case {
        const char* name;
        const char* path;  // within the data folder
        bool pipe;         // else a link to /dev/null, which would swallow every save
        const char* logged;
    };
    const Case cases[] = {
        {"named pipe as the save", "prefs.sqlite", true, "named pipe"},
        {"named pipe as its WAL", "prefs.sqlite-wal", true, "named pipe"},
        {"the save linked to /dev/null", "prefs.sqlite", false, "a device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        // For the WAL case, a real save must exist beside the pipe. The temporary store closes at
        // once, and SQLite then removes its own WAL file, which leaves the name free for mkfifo().
        if (std::string(c.path) != "prefs.sqlite") open()->setInt("old", 1);
        fs::create_directories(dir_);
        const fs::path odd = dir_ / c.path;
        if (c.pipe) {
            ASSERT_EQ(::mkfifo(odd.c_str(), 0644), 0);
        } else {
            fs::create_symlink("/dev/null", odd);
        }
        // If the store did open the pipe, the alarm would end the child, and the parent would get
        // a report of an unclean exit instead of hanging.
        const std::string report = reportFromChild([&]() -> std::string {
            // Opening a pipe for reading waits for a writer that never comes; this ends the wait.
            ::alarm(10);
            Log log;
            log.toStderr = false;
            Prefs prefs(dir_, log);
            if (!prefs.isPersistent()) return "fell back to memory";
            if (!log.contains(c.logged)) return "the log does not say what was found";
            prefs.setInt("fresh", 4);
            return "";
        });
        EXPECT_EQ(report, "");
        // Whatever is still in the way would hang this process as well.
        if (!report.empty()) continue;
        // Skipping the 12 characters of "prefs.sqlite" leaves the suffix: "-wal" for the WAL case,
        // nothing for the others. The expected name is thus prefs.sqlite.damaged-1-wal or
        // prefs.sqlite.damaged-1.
        const fs::path aside =
            dir_ / (std::string("prefs.sqlite.damaged-1") + (c.path + std::string("prefs.sqlite").size()));
        // symlink_status() looks at the link itself. Following it would report the device behind
        // it and could not show that the link was moved.
        EXPECT_EQ(fs::symlink_status(aside).type(), c.pipe ? fs::file_type::fifo : fs::file_type::symlink);
        EXPECT_TRUE(fs::is_regular_file(file()));
        EXPECT_EQ(open()->getInt("fresh"), 4);
    }
}

// Every copy opens the folder at the same moment, the way two copies of the game started together
// do: the first write to a fresh folder switches it to WAL, which the others must wait for.
TEST_F(PrefsTest, CopiesOpeningOneFreshFolderTogetherKeepEveryKey) {
    constexpr int kRounds = 6;
    constexpr int kCopies = 8;
    constexpr int kKeysEach = 20;
    // Gives keys such as "copy3.7", so no two copies write the same key and a missing one must
    // have been lost.
    auto keyOf = [](int copy, int index) {
        std::string key = "copy";
        key += std::to_string(copy);
        key += ".";
        key += std::to_string(index);
        return key;
    };
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        fs::remove_all(dir_);
        // Closing the gate pipe starts the copies; the reports pipe, shared by all of them,
        // collects their messages.
        int gate[2];
        int reports[2];
        ASSERT_EQ(::pipe(gate), 0);
        ASSERT_EQ(::pipe(reports), 0);
        std::vector<pid_t> copies;
        for (int copy = 0; copy < kCopies; ++copy) {
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            // A copy has to close its own write end of the gate first. If one stayed open in any
            // copy, the reads waiting on the gate would never return.
            if (child == 0) {
                ::close(gate[1]);
                ::close(reports[0]);
                char ignored = 0;
                // Returns when the parent closes the gate's other end, for every copy at once.
                (void)!::read(gate[0], &ignored, 1);
                Log log;
                log.toStderr = false;
                std::string problem;
                {
                    Prefs prefs(dir_, log);
                    for (int i = 0; i < kKeysEach; ++i) prefs.setInt(keyOf(copy, i), i);
                    if (!prefs.isPersistent() || prefs.hasUnsavedChanges())
                        problem = "copy " + std::to_string(copy) + " kept keys in memory";
                }
                // Read after the store has closed, so messages from closing count as well. Any log
                // line at all is treated as a problem.
                for (const auto& line : log.history()) problem += "\n  copy " + std::to_string(copy) + ": " + line;
                if (!problem.empty()) problem += "\n";
                (void)!::write(reports[1], problem.data(), problem.size());
                ::_exit(0);
            }
            copies.push_back(child);
        }
        ::close(gate[0]);
        ::close(reports[1]);
        ::close(gate[1]);
        std::string problems;
        char buffer[512];
        ssize_t got = 0;
        // The reads end once every copy has exited, as the parent has closed its own write end.
        // The exit codes are collected afterwards, so a full pipe cannot block a copy the parent
        // is waiting for.
        while ((got = ::read(reports[0], buffer, sizeof buffer)) > 0)
            problems.append(buffer, static_cast<std::size_t>(got));
        ::close(reports[0]);
        for (const pid_t child : copies) {
            int status = 0;
            ::waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        EXPECT_EQ(problems, "");

        auto prefs = open();
        // Counts over 8 * 20 = 160 keys, read through a fresh store once all copies are done.
        int missing = 0;
        for (int copy = 0; copy < kCopies; ++copy) {
            for (int i = 0; i < kKeysEach; ++i) missing += prefs->getInt(keyOf(copy, i), -1) == i ? 0 : 1;
        }
        EXPECT_EQ(missing, 0);
    }
}

}  // namespace
}  // namespace sr
