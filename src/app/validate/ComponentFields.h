#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"

namespace sr::app::validate {

// Reading components and their fields by their content names, so every check speaks the
// language of the scene files it reports on ("Levels/Level5/Robber/AI.factionNum").

Component* component(const GameObject& go, std::string_view type);
bool hasComponent(const GameObject& go, std::string_view type);
// Every component of that content type in the subtree (the root included), inactive ones too,
// in scene order.
std::vector<Component*> componentsIn(const GameObject& root, std::string_view type);
std::vector<Component*> componentsIn(const Scene& scene, std::string_view type);

// The field's value; none when the component has no such field.
Value fieldValue(const Component& c, std::string_view field);
// The object a reference value names (a component reference gives the component's object).
GameObject* objectOf(const Value& v);
GameObject* objectField(const Component& c, std::string_view field);
// Entries that name nothing come back as null, so indexes stay those of the field.
std::vector<GameObject*> objectListField(const Component& c, std::string_view field);
std::optional<int> intField(const Component& c, std::string_view field);
std::vector<int> intListField(const Component& c, std::string_view field);
std::optional<float> floatField(const Component& c, std::string_view field);
bool boolField(const Component& c, std::string_view field);
std::string stringField(const Component& c, std::string_view field);
std::vector<std::string> stringListField(const Component& c, std::string_view field);
// The name a template, sound or clip field holds ("" when unset).
std::string assetField(const Component& c, std::string_view field);
std::vector<std::string> assetListField(const Component& c, std::string_view field);
// The clips an Animation holds: its default clip first, then its list, each named once.
std::vector<std::string> heldClips(const Component& animation);

// "Levels/Level5/Robber/AI" and "Levels/Level5/Robber/AI.factionNum": the places the scene
// loader uses, so both kinds of problem line up.
std::string componentPlace(const Component& c);
std::string fieldPlace(const Component& c, std::string_view field);

// True when `go` is `ancestor` or lies below it.
bool isUnder(const GameObject& go, const GameObject& ancestor);
// Active in the saved scene: the object and every parent have their own flag set.
bool savedActive(const GameObject& go);

}  // namespace sr::app::validate
