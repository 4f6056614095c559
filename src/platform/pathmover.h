#pragma once

// The path mover as game code sees it.
#include "platform/pathmover/PathMover.h"
#include "platform/pathmover/PathMoverRegistration.h"
