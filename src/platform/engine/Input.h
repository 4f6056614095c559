#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace sr {

// Named buttons and axes as the game reads them. Devices (the client, scripts, the bot) write
// states between frames; a press or release written before a frame shows as "down" / "up"
// during that frame only.
class Input {
public:
    // Device side.
    void setButton(std::string_view name, bool held);
    void setAxis(std::string_view name, float value);
    void beginFrame(std::uint64_t frame);
    void clear();

    // Game side.
    bool getButton(std::string_view name) const;
    bool getButtonDown(std::string_view name) const;
    bool getButtonUp(std::string_view name) const;
    bool getKeyDown(std::string_view name) const { return getButtonDown(name); }
    float getAxis(std::string_view name) const;
    float getAxisRaw(std::string_view name) const { return getAxis(name); }

private:
    struct Button {
        bool held = false;
        std::uint64_t downFrame = 0;
        std::uint64_t upFrame = 0;
        bool pressPending = false;
        bool releasePending = false;
    };
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, Button, Hash, std::equal_to<>> buttons_;
    std::unordered_map<std::string, float, Hash, std::equal_to<>> axes_;
    std::uint64_t frame_ = 0;
};

}  // namespace sr
