#pragma once

#include <filesystem>
#include <string>

namespace sr::client {

// The small JSON files of the player's config folder (the bindings, the settings) are read, set
// aside and written the same careful way.

// $XDG_CONFIG_HOME/strongroom, else ~/.config/strongroom.
std::filesystem::path configFolder();

enum class ConfigRead {
    Missing,     // nothing at the place: the defaults stand
    Read,        // a plain file, its bytes in `text`
    Unreadable,  // something else at the place, or a file that cannot be read: `error` says which
};
// Never opens what is no plain file: opening a named pipe waits for a writer that never comes, and
// a device may never end. `what` names the contents in the message ("a file of bindings").
ConfigRead readConfigFile(const std::filesystem::path& file, const std::string& what, std::string& text,
                          std::string& error);

// Moves a file that could not be used to FILE.damaged-N, the first N free, so the player may mend
// it by hand; never overwrites an earlier one. Returns where it went, or empty with `error` set.
std::filesystem::path setConfigFileAside(const std::filesystem::path& file, std::string& error);

// Written beside and moved over, so a crash mid-write never leaves half a file; makes the folder.
// On failure `error` is "FILE: could not write WHAT" with the reason when the system gives one.
bool writeConfigFile(const std::filesystem::path& file, const std::string& text, const std::string& what,
                     std::string& error);

}  // namespace sr::client
