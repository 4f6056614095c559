#include "app/App.h"

namespace sr::app {
int run(int, char**) { return 0; }
}  // namespace sr::app
