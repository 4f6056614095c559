// A clip file as the clip library reads one, then played in every wrap mode, forwards and
// backwards, on an object with a small hierarchy for its curves to reach.

#include "FuzzSupport.h"

namespace {
constexpr int kFramesEachWay = 4;
constexpr double kFrameSeconds = 0.15;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sr;
    const std::string text = fuzz::inputText(data, size);
    const std::string label = "clips/Fuzz.json";
    nlohmann::json doc;
    std::string error;
    if (!parseContentJson(text, label, doc, error)) return 0;
    std::vector<std::string> errors;
    std::optional<AnimationClip> clip = parseAnimationClip(doc, "Fuzz", label, errors);
    for (const std::string& e : errors) {
        if (e.rfind(label, 0) != 0) fuzz::broken("a clip error that does not name the file: " + e);
    }
    if (!clip) {
        if (errors.empty()) fuzz::broken("a clip refused without an error");
        return 0;
    }
    if (!(clip->length > 0) || !std::isfinite(clip->length)) {
        fuzz::broken("a clip accepted with length " + std::to_string(clip->length));
    }
    // The clip player is the engine's own: no game component is needed to play a clip.
    auto engine = std::make_unique<Engine>(EngineConfig{fuzz::gameContent(), std::nullopt, 1});
    engine->log().toStderr = false;
    engine->service<ClipLibrary>().add(std::move(*clip));
    GameObject& go = engine->scene().createObject("Anim");
    GameObject& arm = engine->scene().createObject("Arm", &go);
    engine->scene().createObject("Hand", &arm);
    auto* anim = go.addComponent<Animation>();
    anim->playAutomatically = false;
    if (!anim->addClip("Fuzz")) fuzz::broken("a parsed clip could not be added");
    for (WrapMode mode : {WrapMode::Once, WrapMode::Loop, WrapMode::PingPong, WrapMode::ClampForever}) {
        AnimationState& state = anim->state("Fuzz");
        state.setWrapMode(mode);
        anim->play("Fuzz");
        for (int i = 0; i < kFramesEachWay; ++i) engine->step(kFrameSeconds);
        state.setSpeed(-1.7f);
        for (int i = 0; i < kFramesEachWay; ++i) engine->step(kFrameSeconds);
        state.setSpeed(1);
        state.setNormalizedTime(0.5f);
        engine->step(kFrameSeconds);
        anim->stop();
    }
    return 0;
}
