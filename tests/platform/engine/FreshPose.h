#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine.h"

namespace sr::test {

// World poses worked out afresh from the local poses up the chain, as a transform did before it
// kept any: what a kept pose must equal to the last bit, so that a pose kept too long shows.
inline glm::vec3 freshPoint(const Transform& t, const glm::vec3& p) {
    const glm::vec3 local = t.localPosition() + t.localRotation() * (t.localScale() * p);
    return t.parent() ? freshPoint(*t.parent(), local) : local;
}
inline glm::vec3 freshPosition(const Transform& t) {
    return t.parent() ? freshPoint(*t.parent(), t.localPosition()) : t.localPosition();
}
inline glm::quat freshRotation(const Transform& t) {
    return t.parent() ? glm::normalize(freshRotation(*t.parent()) * t.localRotation()) : t.localRotation();
}
inline glm::vec3 freshScale(const Transform& t) {
    return t.parent() ? freshScale(*t.parent()) * t.localScale() : t.localScale();
}
inline glm::mat4 freshMatrix(const Transform& t) {
    const glm::mat4 local = glm::translate(glm::mat4(1), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
                            glm::scale(glm::mat4(1), t.localScale());
    return t.parent() ? freshMatrix(*t.parent()) * local : local;
}

}  // namespace sr::test
