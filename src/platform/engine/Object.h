#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace sr {

// Base of everything a Ref<T> can point at (game objects and components). Each live object owns one
// slot of a process-wide table; the slot's generation moves on when the object goes away, so every
// handle that still names it reads as null instead of dangling.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::uint32_t slot() const { return slot_; }
    std::uint32_t generation() const { return generation_; }

    // True once destroy() has been asked for this object (it still exists until the frame ends).
    bool isDestroyPending() const { return destroyPending_; }

protected:
    friend class Scene;
    bool destroyPending_ = false;

private:
    std::uint32_t slot_;
    std::uint32_t generation_;
};

namespace detail {
struct ObjectSlot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};
// The table never shrinks, so a handle's slot index is always in range. Slot 0 is never handed
// out, so a default handle is null without touching the table. (Constant-initialised: no order
// of static initialisation to worry about.)
inline std::vector<ObjectSlot> gObjectSlots;
}  // namespace detail

// A weak, generation-checked handle. Copyable, trivially cheap; `if (ref)` is false once the
// object is destroyed. Ref<Derived> converts to Ref<Base>.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {
        if (object) {
            slot_ = static_cast<const Object*>(object)->slot();
            generation_ = static_cast<const Object*>(object)->generation();
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const {
        if (slot_ == 0) return nullptr;
        const auto& s = detail::gObjectSlots[slot_];
        return s.generation == generation_ ? static_cast<T*>(s.object) : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    // Handles compare by identity of what they were made from, alive or not.
    friend bool operator==(const Ref& a, const Ref& b) { return a.slot_ == b.slot_ && a.generation_ == b.generation_; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return !a; }
    bool sameAs(const T* object) const { return get() == object; }

    std::uint32_t slot() const { return slot_; }

private:
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

// Casts a handle down (nullptr when the object is not a U).
template <class U, class T>
Ref<U> refCast(const Ref<T>& ref) {
    return Ref<U>(dynamic_cast<U*>(ref.get()));
}

}  // namespace sr
