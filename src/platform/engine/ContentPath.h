#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace sr {

// A file that content names (a model, a texture) by a path relative to the content folder. Content
// chooses only files of the game's own folder: an absolute path, a ".." step or a link that leads
// out of the folder is refused, so a scene cannot make the game open whatever it likes. True with
// the full path in `out`; false with the reason in `problem` ("an absolute path ...").
bool resolveContentPath(const std::filesystem::path& contentDir, std::string_view relative, std::filesystem::path& out,
                        std::string& problem);

}  // namespace sr
