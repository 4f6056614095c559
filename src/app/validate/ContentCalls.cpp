/*
 * Gathers the operations that scene content calls by name into one flat list, then answers
 * questions about it. collectContentCalls walks the scene's components and turns clip events,
 * control bindings and path end messages into ContentCall records. checkCallReceivers goes over
 * those records and reports the ones their target cannot take, while callsOf filters them by
 * operation and component. The records hold plain pointers to scene objects, so the scene must
 * outlive the list.
 */
#include "app/validate/ContentCalls.h"

#include <cstdio>

#include "app/validate/ComponentFields.h"
#include "app/validate/ContentFiles.h"
#include "app/validate/Report.h"
#include "app/validate/SceneFiles.h"

namespace sr::app::validate {

namespace {

std::string seconds(double t) {
    char buf[32];
    // %g drops trailing zeros: 1.5 gives "1.5 s" and 2.0 gives "2 s". Its six significant digits
    // fit the buffer with room to spare.
    std::snprintf(buf, sizeof buf, "%g s", t);
    return buf;
}

void addClipEvents(std::vector<ContentCall>& out, Component& player, const std::string& clipName,
                   const AnimationClip& clip) {
    for (const AnimationEvent& e : clip.events) {
        ContentCall call;
        call.kind = ContentCall::Kind::ClipEvent;
        call.source = &player.gameObject();
        call.place = componentPlace(player);
        call.detail = "clip \"" + clipName + "\" event \"" + e.op + "\" at " + seconds(e.time);
        // A clip event is aimed at the object that plays the clip, so source and target are the
        // same and the target is never null.
        call.target = &player.gameObject();
        call.op = e.op;
        call.args = e.args.size();
        out.push_back(std::move(call));
    }
}

void addBindings(std::vector<ContentCall>& out, Component& control, const char* field,
                 const std::vector<UiBinding>& bindings) {
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        const UiBinding& b = bindings[i];
        ContentCall call;
        call.kind = ContentCall::Kind::Binding;
        call.source = &control.gameObject();
        // The index tells apart several bindings of one control, as in
        // "Menu/Play/Button.onClick[1]".
        call.place = componentPlace(control) + "." + field + "[" + std::to_string(i) + "]";
        call.detail = b.describe();
        // This may be null when the binding names no object, so users of the list must test the
        // target of a binding before following it.
        call.target = b.target.get();
        call.component = b.component;
        call.op = b.op;
        // A binding carries at most one argument, and an empty value means that it passes none.
        call.args = b.arg.isNone() ? 0 : 1;
        call.arg = b.arg;
        out.push_back(std::move(call));
    }
}

}  // namespace

std::vector<ContentCall> collectContentCalls(const SceneFile& scene, const ContentFiles& files) {
    std::vector<ContentCall> out;
    // A scene file that did not load has no scene and gives an empty list.
    if (!scene.scene) return out;
    scene.scene->forEachObject([&](GameObject& go) {
        for (const auto& c : go.components()) {
            if (c->typeName() == "Animation") {
                // heldClips names a clip once even if it is both the default and in the list, so
                // its events are not collected twice for one component.
                for (const std::string& name : heldClips(*c)) {
                    // A name without a readable clip is passed over here; its absence is not a
                    // call problem.
                    if (const AnimationClip* clip = files.clip(name)) addClipEvents(out, *c, name, *clip);
                }
            } else if (c->typeName() == "Animator") {
                // A controller that is unset or did not parse gives null, and the Animator then
                // adds no calls.
                if (const AnimatorController* graph = files.animator(stringField(*c, "controller"))) {
                    for (const auto& s : graph->states) {
                        if (s.clip) addClipEvents(out, *c, s.clip->name, *s.clip);
                    }
                }
            } else if (auto* button = dynamic_cast<Button*>(c.get())) {
                addBindings(out, *button, "onClick", button->onClick);
                addBindings(out, *button, "onPointerDown", button->onPointerDown);
                addBindings(out, *button, "onPointerUp", button->onPointerUp);
            } else if (auto* slider = dynamic_cast<Slider*>(c.get())) {
                addBindings(out, *slider, "onValueChanged", slider->onValueChanged);
            } else if (c->typeName() == "PathMover") {
                const std::string message = stringField(*c, "endMessage");
                // Moves on to the object's next component; a path mover without a message calls
                // nothing.
                if (message.empty()) continue;
                ContentCall call;
                call.kind = ContentCall::Kind::PathEnd;
                call.source = &go;
                call.place = fieldPlace(*c, "endMessage");
                call.detail = "end message \"" + message + "\"";
                // The message goes to the mover's own object and brings no arguments, so args
                // keeps its default of 0.
                call.target = &go;
                call.op = message;
                out.push_back(std::move(call));
            }
        }
    });
    return out;
}

void checkCallReceivers(const SceneFile& scene, const ContentFiles& files, const std::vector<ContentCall>& calls,
                        Report& report) {
    if (!scene.scene) return;
    // An Animator's controller is a plain name, so the loader cannot know it names a file. (Clip
    // fields are checked by the loader; a clip that does not parse is reported at its own file.)
    scene.scene->forEachObject([&](GameObject& go) {
        for (const auto& c : go.components()) {
            if (c->typeName() == "Animator") {
                const std::string controller = stringField(*c, "controller");
                if (controller.empty()) {
                    report.add(scene.label, fieldPlace(*c, "controller"), "not set: the Animator has no states");
                } else if (!files.animatorNames.count(controller)) {
                    report.add(scene.label,
                               fieldPlace(*c, "controller"),
                               "no animators/" + controller + ".json in the content");
                }
            }
        }
    });
    for (const ContentCall& call : calls) {
        // This skip also guards the loop below: of the three kinds, a binding is the one whose
        // target can be null.
        if (call.kind == ContentCall::Kind::Binding) continue;  // the loader checks bindings
        // Every component of the object with the operation receives the call.
        bool received = false;
        for (const auto& c : call.target->components()) {
            const OpInfo* op = c->typeInfo().findOp(call.op);
            if (!op) continue;
            // Set before the argument check, so a receiver that wants more arguments gives one
            // message about the count and not a second one about a missing operation.
            received = true;
            // The clip players' own operations take their argument optionally ("play" plays the
            // default clip); every other operation takes exactly what it declares.
            const bool optional = c->typeName() == "Animation" || c->typeName() == "Animator";
            // Too few arguments are a problem, extra ones are not: an operation taking 1 is
            // reported when an end message passes 0, while one taking 0 accepts an event that
            // passes 1.
            if (!optional && static_cast<std::size_t>(op->arity) > call.args) {
                report.add(scene.label,
                           call.place,
                           call.detail + ": " + c->typeName() + "." + call.op + " takes " + std::to_string(op->arity) +
                               " argument" + (op->arity == 1 ? "" : "s") + ", the call passes " +
                               std::to_string(call.args));
            }
        }
        if (!received) {
            report.add(scene.label, call.place, call.detail + ": no component of this object has the operation");
        }
    }
}

std::vector<const ContentCall*> callsOf(const std::vector<ContentCall>& calls, std::string_view op,
                                        std::string_view component) {
    // The result points into the caller's list, so it is valid as long as that list is neither
    // changed nor destroyed.
    std::vector<const ContentCall*> out;
    for (const ContentCall& c : calls) {
        if (c.op != op || !c.target) continue;
        if (!component.empty()) {
            // A call that names its component must match the wanted type exactly. A call without
            // one reaches the whole object, so it counts when the target has such a component.
            // Asked for "AI", a binding to "Door" is left out, and a clip event stays in if its
            // object has an AI.
            if (!c.component.empty() ? c.component != component : !hasComponent(*c.target, component)) continue;
        }
        out.push_back(&c);
    }
    return out;
}

}  // namespace sr::app::validate
