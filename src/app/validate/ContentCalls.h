#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"

namespace sr::app::validate {

struct ContentFiles;
class Report;
struct SceneFile;

// An operation that content (not code) calls by name: an event of a clip some Animation or
// Animator holds, a UI control's binding, a path mover's end message. Set pieces are wired
// through these, so "who calls callLevelComplete" is a question about them.
struct ContentCall {
    enum class Kind { ClipEvent, Binding, PathEnd };
    Kind kind = Kind::ClipEvent;
    GameObject* source = nullptr;  // the object of the component that makes the call
    std::string place;             // where the report points: "Cut/Animation" ...
    std::string detail;            // "clip \"Intro\" event at 1.1 s", "onClick[0]", ...
    GameObject* target = nullptr;  // whose components receive it
    std::string component;         // the receiving component's type; "" for any of the target's
    std::string op;
    std::size_t args = 0;
    Value arg;  // a binding's own argument (none for the others)
};

std::vector<ContentCall> collectContentCalls(const SceneFile& scene, const ContentFiles& files);

// Every clip event and end message needs a component on its object with that operation, taking
// no more arguments than the call brings; every Animation's clips and every Animator's
// controller must exist.
void checkCallReceivers(const SceneFile& scene, const ContentFiles& files, const std::vector<ContentCall>& calls,
                        Report& report);

// The calls of that operation (on a component of that type when given).
std::vector<const ContentCall*> callsOf(const std::vector<ContentCall>& calls, std::string_view op,
                                        std::string_view component = {});

}  // namespace sr::app::validate
