// The desktop client's bindings file, read at start without opening a window: a damaged file is
// set aside and the defaults used; a taken one writes back and reads again to the same table.

#include "client/Bindings.h"
#include "FuzzSupport.h"

#include <algorithm>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sr;
    const std::filesystem::path dir = fuzz::scratchDir("bindings");
    const std::filesystem::path file = dir / "bindings.json";
    {
        // The inner block closes the stream, so the bytes are on disk before load opens the same
        // path.
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Log log;
    log.toStderr = false;
    client::Bindings bindings;
    const bool taken = bindings.load(file, log);
    if (!taken) {
        if (log.count(LogLevel::Error) == 0) fuzz::broken("a refused bindings file without a word in the log");
        // Both halves matter: a file left in place fails, and so does one that was deleted with no
        // copy kept.
        if (std::filesystem::exists(file) || !std::filesystem::exists(dir / "bindings.json.damaged-1")) {
            fuzz::broken("a refused bindings file was not set aside");
        }
        // Comparing with a fresh object shows that nothing from the refused file was half applied.
        if (bindings.toJson() != client::Bindings().toJson())
            fuzz::broken("a refused bindings file left other than the defaults");
        return 0;
    }
    const float s = bindings.mouseSensitivity();
    // Written as a negated range because NaN fails both comparisons and is then caught; testing
    // for below or above would let it through.
    if (!(s >= client::Bindings::kMinSensitivity && s <= client::Bindings::kMaxSensitivity)) {
        fuzz::broken("mouse sensitivity out of range: " + std::to_string(s));
    }
    std::vector<std::string> seen;
    for (const client::ActionDef& action : client::Bindings::actions()) {
        // The list of seen keys spans all actions, so a key listed twice under one action is
        // reported too.
        for (const std::string& key : bindings.keys(action.name)) {
            if (std::find(seen.begin(), seen.end(), key) != seen.end())
                fuzz::broken("key " + key + " bound to two actions");
            seen.push_back(key);
        }
    }
    const std::string written = bindings.toJson();
    // This overwrites the input file, so the second load reads what save produced and not the
    // fuzzed bytes.
    if (!bindings.save(file, log)) fuzz::broken("the bindings could not be written back");
    client::Bindings again;
    if (!again.load(file, log)) fuzz::broken("written bindings did not read back: " + log.history().back());
    if (again.toJson() != written) fuzz::broken("written bindings read back differently");
    return 0;
}
