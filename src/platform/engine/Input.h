#pragma once

#include <cstdint>
#include <filesystem>
#include <glm/vec2.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sr {

class Log;
class Time;

enum class TouchPhase { Began, Moved, Stationary, Ended };

// One finger on the screen as the game sees it during a frame. A finger that went down and up
// between two frames shows as Began in one frame and Ended in the next.
struct Touch {
    int fingerId = 0;
    glm::vec2 position{0, 0};       // screen pixels from the bottom-left corner
    glm::vec2 deltaPosition{0, 0};  // since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

// Named buttons and axes as the game reads them, mapped to device keys, mouse, and controller
// sticks, triggers and buttons by content/input.json (built-in defaults when there is none).
//
// Devices (the client, scripts, the bot) write states between frames; a press or release written
// before a frame shows as "down" / "up" during that frame only. Device names are lower case
// ("escape", "r", "left shift", "mouse 0", "joystick button 3"; axes "mouse x", "left stick y",
// "left trigger", "dpad x", ...) and are matched without regard to case. A name of the map's own
// buttons and axes (matched exactly), or any name that is no device key or axis, sets that named
// button or axis itself: that is how the touch layer's virtual axes, a script's `key Reload down`
// and `axis "Mouse X" 0.5` reach the game. A named axis set so reads the value as given.
class Input {
public:
    Input();

    // Set-up: where errors go and which clock the axis smoothing runs on (unscaled time, so the
    // keys still respond while a dialog freezes the game).
    void attach(Log& log, const Time& time);
    // Reads the mapping. A missing file leaves the built-in defaults and is fine; a file with
    // errors is refused as a whole (each error logged, naming the file and the place) and the
    // mapping stays as it was. A section ("axes", "buttons") the file leaves out keeps the
    // built-in one. The "actions" section belongs to the desktop client and is passed over.
    bool loadConfig(const std::filesystem::path& file, const std::string& label = "input.json");
    // The same from text already read (tools, tests); `label` names it in errors.
    bool loadConfigText(const std::string& text, const std::string& label);

    // Device side.
    void setButton(std::string_view name, bool held);
    void setAxis(std::string_view name, float value);  // holds until changed (mouse motion: per frame)
    void setPointerPosition(const glm::vec2& screenPx) { pointer_ = screenPx; }
    void touchDown(int fingerId, const glm::vec2& screenPx);
    void touchMove(int fingerId, const glm::vec2& screenPx);
    void touchUp(int fingerId, const glm::vec2& screenPx);
    void beginFrame(std::uint64_t frame);
    void clear();

    // Game side.
    bool getButton(std::string_view name) const;
    bool getButtonDown(std::string_view name) const;
    bool getButtonUp(std::string_view name) const;
    bool getKey(std::string_view key) const;
    bool getKeyDown(std::string_view key) const;
    bool getKeyUp(std::string_view key) const;
    // Smoothed by the axis's sensitivity and gravity (keys), or the device value after its dead
    // zone and sensitivity (sticks, mouse). When several sources feed one axis, the one farthest
    // from 0 wins.
    float getAxis(std::string_view name) const;
    // The same without smoothing: -1, 0 or 1 from keys.
    float getAxisRaw(std::string_view name) const;
    glm::vec2 pointerPosition() const { return pointer_; }
    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }

    // Whether the player's last input was a finger on the screen. A phone has nothing else, so
    // it is true until a desktop client says the player took up keys, a mouse or a pad; UI
    // marked touch-only (RectTransform::touchOnly) shows and takes the pointer only while it is
    // true. Kept across scenes and by clear(): it is about the player, not the game.
    bool touchIsInput() const { return touchIsInput_; }
    void setTouchIsInput(bool touch) { touchIsInput_ = touch; }

    static bool isDeviceKey(std::string_view name);
    static bool isDeviceAxis(std::string_view name);

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    template <class V>
    using Map = std::unordered_map<std::string, V, Hash, std::equal_to<>>;

    struct Control {
        bool held = false;
        std::uint64_t downFrame = 0;
        std::uint64_t upFrame = 0;
        bool pressPending = false;
        bool releasePending = false;
    };
    // One source of a named axis: a pair of key lists, or one device axis.
    struct AxisSource {
        std::vector<std::string> positive, negative;
        std::string device;
        float gravity = 3;
        float sensitivity = 3;
        float deadZone = 0;
        bool snap = false;
        bool invert = false;
        float smoothed = 0;  // keys only
    };
    struct Config {
        Map<std::vector<AxisSource>> axes;
        Map<std::vector<std::string>> buttons;
    };
    struct FingerState {
        Touch touch;
        glm::vec2 lastFramePosition{0, 0};
        bool fresh = true;
        bool upPending = false;
    };

    static std::string controlKey(std::string_view name);
    bool parseConfig(const std::string& text, const std::string& label, Config& out, std::vector<std::string>& errors);
    const Control* control(std::string_view key) const;
    bool held(std::string_view key) const;
    bool wentDown(std::string_view key) const;
    bool wentUp(std::string_view key) const;
    float keyTarget(const AxisSource& s) const;
    float sourceValue(const AxisSource& s, bool raw) const;
    float axisValue(std::string_view name, bool raw) const;

    Log* log_ = nullptr;
    const Time* time_ = nullptr;
    Config config_;
    Map<Control> controls_;
    Map<float> deviceAxes_;
    Map<float> directAxes_;
    std::vector<FingerState> fingers_;
    std::vector<Touch> touches_;
    glm::vec2 pointer_{0, 0};
    std::uint64_t frame_ = 0;
    bool touchIsInput_ = true;
};

}  // namespace sr
