/*
 * Checks that an address reaches the desktop's opener as one untouched argument, and that text of
 * the wrong form starts no process. The fixture writes a small script into a temporary folder, and
 * the tests that launch it put its path in program, so a launch leaves files to compare instead of
 * opening a browser. Launches run as child processes beside the test, which therefore calls
 * waitForAll() before it reads those files. Log and trace entries confirm each outcome from the
 * engine's side.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/EngineFixture.h"
#include "platform/services/DesktopOpener.h"

namespace sr::test {
namespace {

namespace fs = std::filesystem;
using services::DesktopOpener;

// A stand-in for xdg-open: it writes how many arguments it got, and each argument to a file of
// its own, byte for byte, into the folder it lives in.
constexpr const char* kFakeOpener = R"(#!/bin/sh
dir=$(dirname "$0")
printf '%s' "$#" > "$dir/count"
i=0
for arg in "$@"; do
    i=$((i + 1))
    printf '%s' "$arg" > "$dir/arg$i"
done
)";

class DesktopOpenerTest : public EngineTest {
protected:
    DesktopOpenerTest() {
        engine.trace().setRecording(true);
        std::string pattern = (fs::temp_directory_path() / "strongroom-opener-XXXXXX").string();
        // mkdtemp() replaces the X's in place, so it needs the writable buffer of a non-const
        // string. Each test gets a new folder, so runs side by side do not mix their output.
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        dir = pattern;
        fakeOpener = dir / "fake-opener";
        // The unnamed stream is closed at the end of this statement. That matters because Linux
        // refuses to execute a file that is still open for writing.
        std::ofstream(fakeOpener) << kFakeOpener;
        // A stream creates the file without execute permission, and the script is started
        // directly.
        fs::permissions(fakeOpener, fs::perms::owner_all);
    }
    ~DesktopOpenerTest() override {
        // A child may still be writing into the folder, so it is collected before the folder goes.
        opener().waitForAll();
        // This overload of remove_all() reports through the error code; an exception leaving a
        // destructor would end the whole test program.
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    DesktopOpener& opener() { return engine.service<DesktopOpener>(); }

    // A file that does not exist reads as an empty string, so a launch that did not happen shows
    // up as a mismatch and not as an exception.
    static std::string read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Without this, files left by the previous address could satisfy the checks of the next one.
    // Removing a file that is not there is no error, so the first pass works too.
    void clearOutput() {
        for (const char* name : {"count", "arg1", "arg2", "arg3"}) fs::remove(dir / name);
    }

    fs::path dir;
    fs::path fakeOpener;
};

TEST_F(DesktopOpenerTest, TheCommandIsTheOpenerAndTheAddressAsOneArgument) {
    // The space and the semicolon would split this text in a shell. The function builds the
    // command without judging the address; it is open() that refuses one with a space.
    const std::string url = "https://example.com/a b;c";
    EXPECT_EQ(services::desktopOpenerCommand(url), (std::vector<std::string>{"xdg-open", url}));
    EXPECT_EQ(services::desktopOpenerCommand(url, "/opt/opener"), (std::vector<std::string>{"/opt/opener", url}));
    EXPECT_EQ(DesktopOpener(engine).program, "xdg-open");
}

TEST_F(DesktopOpenerTest, TheOpenerGetsExactlyTheAddressWhateverItHolds) {
    opener().program = fakeOpener.string();
    // The addresses spell a gap as ${IFS}, which a shell expands to whitespace, because a real
    // space would have them refused before the script ran.
    const std::string d = dir.string();
    // If any of these went through a shell, a file named "ran" would appear.
    const std::vector<std::string> urls = {
        "https://example.com/policy",
        "http://example.com/a;touch${IFS}" + d + "/ran",
        "https://example.com/$(touch${IFS}" + d + "/ran)",
        "https://example.com/`touch${IFS}" + d + "/ran`",
        "https://example.com/it's%20\"quoted\"%20here?x='1'&y=\"2\"",
        "https://example.com/search?q=a|b>c<d&&e",
        "HTTPS://example.com/*?[a]~",
        "mailto:someone@example.com?subject=Hello%20there",
    };
    for (const auto& url : urls) {
        SCOPED_TRACE(url);
        clearOutput();
        ASSERT_TRUE(opener().open(url));
        opener().waitForAll();
        EXPECT_EQ(opener().running(), 0u);
        EXPECT_EQ(read(dir / "count"), "1");
        EXPECT_EQ(read(dir / "arg1"), url);
        EXPECT_FALSE(fs::exists(dir / "ran"));
        EXPECT_TRUE(engine.log().contains("DesktopOpener: opened " + url));
        EXPECT_EQ(engine.trace().count("link", {{"url", url}, {"opened", "true"}}), 1u);
    }
}

TEST_F(DesktopOpenerTest, TheApplicationOpensThroughItOnceInstalled) {
    const std::string url = "https://example.com/more-games";
    engine.service<Application>().openURL(url);
    EXPECT_EQ(engine.trace().count("link", {{"url", url}, {"opened", "false"}}), 1u) << "nothing opens before";

    services::installDesktopOpener(engine);
    // program still names the desktop's own opener here, so it is replaced before the next
    // openURL() call.
    opener().program = fakeOpener.string();
    engine.service<Application>().openURL(url);
    // Had either of these been launched, it would write to the same arg1. The two refused entries
    // in the trace account for both.
    engine.service<Application>().openURL("file:///etc/passwd");
    engine.service<Application>().openURL("javascript:alert(1)");
    opener().waitForAll();
    EXPECT_EQ(read(dir / "count"), "1");
    EXPECT_EQ(read(dir / "arg1"), url);
    EXPECT_EQ(engine.trace().count("link", {{"url", url}, {"opened", "true"}}), 1u);
    EXPECT_EQ(engine.trace().count("link", {{"refused", "true"}}), 2u);
}

TEST_F(DesktopOpenerTest, AnAddressThatIsNotALinkStartsNothing) {
    opener().program = fakeOpener.string();
    // A command would read "-v" as an option, so the address has to be checked for its whole form
    // and not just against a list of unwanted schemes.
    for (const std::string url : {"file:///etc/passwd",
                                  "javascript:alert(1)",
                                  "ftp://example.com/x",
                                  "https://example.com/a b",
                                  "https://example.com/\n",
                                  "-v",
                                  ""}) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(opener().open(url));
        EXPECT_EQ(opener().running(), 0u);
        EXPECT_EQ(engine.trace().count("link", {{"url", url}, {"refused", "true"}}), 1u);
    }
    EXPECT_TRUE(engine.log().contains("DesktopOpener: refused to open \"javascript:alert(1)\""));
    // The line break is logged as the four characters \x0a, which keeps the entry on one line.
    EXPECT_TRUE(engine.log().contains("DesktopOpener: refused to open \"https://example.com/\\x0a\""));
    // The folder is not cleared between passes, so this one missing file answers for all seven
    // addresses.
    EXPECT_FALSE(fs::exists(dir / "count"));
}

TEST_F(DesktopOpenerTest, AMissingOpenerIsAWarningNotACrash) {
    opener().program = (dir / "no-such-opener").string();
    EXPECT_FALSE(opener().open("https://example.com/"));
    EXPECT_EQ(opener().running(), 0u);
    EXPECT_TRUE(engine.log().contains("DesktopOpener: could not start " + opener().program));
    EXPECT_EQ(engine.trace().count("link", {{"url", "https://example.com/"}, {"opened", "false"}}), 1u);
}

TEST_F(DesktopOpenerTest, AFinishedOpenerIsReapedAtTheNextFrameAndLeavesNoZombie) {
    opener().program = fakeOpener.string();
    ASSERT_TRUE(opener().open("https://example.com/"));
    // running() counts children not yet collected, so it is still 1 if the script has already
    // exited by now.
    EXPECT_EQ(opener().running(), 1u) << "the game does not wait for the opener";
    // Wait until it has exited without collecting it: that is left to the frame.
    siginfo_t info{};
    // WNOWAIT leaves the exited child to be waited for again; without it this call would collect
    // the child and the frame would have nothing to reap.
    ASSERT_EQ(::waitid(P_ALL, 0, &info, WEXITED | WNOWAIT), 0);
    EXPECT_EQ(opener().running(), 1u);
    engine.step(kFrame);
    EXPECT_EQ(opener().running(), 0u);
    // waitpid() gives 0 for a child still running and its process id for one that exited
    // uncollected, so -1 with ECHILD rules out both. errno is cleared so that no older value can
    // pass for this one.
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "no child of the test is left, living or dead";
    EXPECT_EQ(errno, ECHILD);
}

}  // namespace
}  // namespace sr::test
