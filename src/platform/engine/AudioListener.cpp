/*
 * Puts the listener on the AudioSystem's list while it is enabled; registeredWith_ is set exactly
 * while it is on that list, so repeated hooks and the destructor cannot add or remove it twice.
 */
#include "platform/engine/AudioListener.h"

#include "platform/engine/Audio.h"
#include "platform/engine/Engine.h"

namespace sr {

void AudioListener::reflect(Reflection<AudioListener>&) {}

AudioListener::~AudioListener() {
    if (registeredWith_) registeredWith_->removeListener(*this);
}

void AudioListener::onEnable() {
    if (registeredWith_) return;
    registeredWith_ = &engine().service<AudioSystem>();
    registeredWith_->addListener(*this);
}

void AudioListener::onDisable() {
    if (!registeredWith_) return;
    registeredWith_->removeListener(*this);
    registeredWith_ = nullptr;
}

}  // namespace sr
