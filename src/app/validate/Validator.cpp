#include "app/validate/Validator.h"

#include <ostream>

namespace sr::app {

int validateContent(const std::filesystem::path& contentDir, std::ostream& out) {
    out << "validate " << contentDir.string() << ": not checked yet\n";
    return 0;
}

}  // namespace sr::app
