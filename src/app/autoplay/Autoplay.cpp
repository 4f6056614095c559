#include "app/autoplay/Autoplay.h"

#include <ostream>

namespace sr::app {

int runAutoplay(Engine&, const std::string& mode, double, std::ostream& out) {
    out << "autoplay " << mode << ": not available yet\n";
    return 1;
}

}  // namespace sr::app
