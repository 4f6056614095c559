#pragma once

// The outside services as game code sees them: ads simulated, web requests and links real.
#include "platform/services/AdMediation.h"
#include "platform/services/BannerAds.h"
#include "platform/services/DesktopOpener.h"
#include "platform/services/DevicePlugin.h"
#include "platform/services/WebRequests.h"
