// A saved-keys file found in the data folder at start, whatever its bytes. The store must open
// (setting a damaged file aside) or fall back to memory, say which in the log, and a key written
// after that must be there when the folder is opened again: nothing written is lost.

#include "FuzzSupport.h"

#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sr;
    const std::filesystem::path dir = fuzz::scratchDir("prefs");
    {
        std::ofstream out(dir / "prefs.sqlite", std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Log log;
    log.toStderr = false;
    bool persistent = false;
    {
        Prefs prefs(dir, log);
        persistent = prefs.isPersistent();
        if (!persistent && log.count(LogLevel::Error) == 0)
            fuzz::broken("keys kept in memory without a word in the log");
        // Whatever came back must read as its own type and nothing else.
        for (const char* key : {"soundVolume", "level", "coins", "name", "a", ""}) {
            const PrefValue v = prefs.peek(key);
            if (std::holds_alternative<int>(v) && prefs.getFloat(key, -7.0f) != -7.0f)
                fuzz::broken("an int read as a float");
            if (std::holds_alternative<float>(v) && prefs.getInt(key, -7) != -7) fuzz::broken("a float read as an int");
            if (std::holds_alternative<std::string>(v) && prefs.getInt(key, -7) != -7)
                fuzz::broken("a string read as an int");
        }
        prefs.setInt("fuzz.int", 41);
        prefs.setString("fuzz.text", "kept");
        prefs.setFloat("fuzz.float", 0.25f);
        prefs.deleteKey("fuzz.int");
        prefs.setInt("fuzz.int", 42);
        if (prefs.getInt("fuzz.int") != 42 || prefs.getString("fuzz.text") != "kept")
            fuzz::broken("a write did not hold");
    }
    if (persistent) {
        Prefs again(dir, log);
        if (!again.isPersistent()) fuzz::broken("a store that opened cleanly could not be opened again");
        if (again.getInt("fuzz.int") != 42 || again.getString("fuzz.text") != "kept" ||
            again.getFloat("fuzz.float") != 0.25f) {
            fuzz::broken("keys written to the store were lost on reopening");
        }
    }
    return 0;
}
