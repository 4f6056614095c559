/*
 * Gives each new object a table slot, taking freed ones last in, first out, and moves the slot's
 * generation on at destruction so handles to the previous owner stop matching.
 */
#include "platform/engine/Object.h"

namespace sr {

namespace detail {
namespace {
std::vector<std::uint32_t>& freeSlots() {
    // Function-local, so it exists by the time the first object asks.
    static std::vector<std::uint32_t> free;
    return free;
}
}  // namespace
}  // namespace detail

Object::Object() {
    auto& slots = detail::gObjectSlots;
    if (slots.empty()) slots.emplace_back();
    auto& free = detail::freeSlots();
    if (!free.empty()) {
        slot_ = free.back();
        free.pop_back();
    } else {
        slot_ = static_cast<std::uint32_t>(slots.size());
        slots.emplace_back();
    }
    slots[slot_].object = this;
    generation_ = slots[slot_].generation;
}

Object::~Object() {
    auto& s = detail::gObjectSlots[slot_];
    s.object = nullptr;
    ++s.generation;
    detail::freeSlots().push_back(slot_);
}

}  // namespace sr
