#include "platform/engine/ContentPath.h"

namespace sr {

bool resolveContentPath(const std::filesystem::path& contentDir, std::string_view relative, std::filesystem::path& out,
                        std::string& problem) {
    namespace fs = std::filesystem;
    const fs::path path(relative);
    if (relative.empty()) {
        problem = "no path";
        return false;
    }
    if (path.is_absolute() || path.has_root_name() || path.has_root_directory()) {
        problem = "an absolute path (content names files relative to the content folder)";
        return false;
    }
    for (const fs::path& step : path) {
        if (step == "..") {
            problem = "a \"..\" step (content names only files inside the content folder)";
            return false;
        }
    }
    const fs::path full = contentDir / path;
    // A link inside the folder may still point out of it: the resolved file must stay under the
    // resolved folder. A missing file resolves as far as it exists, which is enough to tell.
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(contentDir, ec);
    const fs::path target = ec ? fs::path() : fs::weakly_canonical(full, ec);
    if (!ec) {
        auto r = root.begin();
        auto t = target.begin();
        for (; r != root.end() && !r->empty(); ++r, ++t) {
            if (t == target.end() || *r != *t) {
                problem = "leads out of the content folder through a link";
                return false;
            }
        }
    }
    out = full;
    return true;
}

}  // namespace sr
