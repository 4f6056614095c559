#pragma once

// The simulated outside services as game code sees them.
#include "platform/services/AdMediation.h"
#include "platform/services/BannerAds.h"
#include "platform/services/DevicePlugin.h"
#include "platform/services/WebRequests.h"
