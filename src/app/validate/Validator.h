#pragma once

#include <filesystem>
#include <iosfwd>

namespace sr::app {

// `strongroom --validate`: checks the content folder and prints each problem as
// `file: object path: message`, then a one-line summary. Returns 0 when there is none, 1 when
// there are problems.
int validateContent(const std::filesystem::path& contentDir, std::ostream& out);

}  // namespace sr::app
