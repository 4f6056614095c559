/*
 * Installs the desktop link opener on the engine and sets the network reachability that
 * Application reports, the one thing here that the reproducible flag changes.
 */
#include "client/OutsideWorld.h"

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/services/DesktopOpener.h"

namespace sr::client {

void connectOutsideWorld(Engine& engine, bool reproducible) {
    services::installDesktopOpener(engine);
    engine.service<Application>().setInternetReachability(
        reproducible ? Application::NetworkReachability::NotReachable
                     : Application::NetworkReachability::ReachableViaLocalAreaNetwork);
}

}  // namespace sr::client
