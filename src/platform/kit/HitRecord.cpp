#include "platform/kit/HitRecord.h"

namespace sr::kit {

namespace {

// The clip is gone from the source this much after its length, so no last sample is cut.
constexpr float kSoundTailS = 0.1f;

}  // namespace

HitRecord HitRecord::fromRaycast(const RaycastHit& hit) {
    HitRecord h;
    h.point = hit.point;
    h.normal = hit.normal;
    h.collider = hit.collider;
    h.object = hit.gameObject;
    return h;
}

GameObject* HitRecord::hitObject() const {
    if (Collider* c = collider.get()) return &c->gameObject();
    return object.get();
}

void playSoundAt(Component& owner, const SoundRef& sound, const glm::vec3& position, float volume) {
    if (!sound) return;
    const auto clip = owner.engine().service<AudioSystem>().clip(sound.name);
    if (!clip) {
        owner.engineLog().warning(owner.gameObject().path() + " (" + owner.typeName() + "): no sound named \"" +
                                  sound.name + "\"");
        return;
    }
    GameObject& go = owner.scene().createObject("One shot audio");
    go.transform().setPosition(position);
    auto* source = go.addComponent<AudioSource>();
    source->clip = sound;
    source->volume = volume;
    source->spatialBlend = 1;
    source->play();
    owner.scene().destroy(&go, clip->length() + kSoundTailS);
}

GameObject* spawnEffect(Component& owner, const TemplateRef& effect, const glm::vec3& position,
                        const glm::quat& rotation, float lifetimeSeconds, GameObject* parent) {
    if (!effect) return nullptr;
    GameObject* go = owner.engine().instantiate(effect, position, rotation, parent);
    if (go && lifetimeSeconds > 0) owner.scene().destroy(go, lifetimeSeconds);
    return go;
}

}  // namespace sr::kit
