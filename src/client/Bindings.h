#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/ActionTable.h"

namespace sr {
class Log;
}

namespace sr::client {

// The player's action -> key table and mouse sensitivity, kept in bindings.json. A key belongs to
// one action at most.
class Bindings {
public:
    static constexpr float kMinSensitivity = 0.1f;
    static constexpr float kMaxSensitivity = 10.0f;

    // The keys of the table in use now, at their defaults.
    Bindings();

    // The action table in use: the shipped one until a client that read its content's table
    // makes that the one in use. A Bindings keeps the table it was made with.
    static const std::vector<ActionDef>& actions();
    static const ActionDef* findAction(std::string_view name);
    static void useActions(std::vector<ActionDef> table);
    // $XDG_CONFIG_HOME/strongroom/bindings.json, or ~/.config/strongroom/bindings.json.
    static std::filesystem::path defaultFile();
    // Every key some action has by default: those keys only ever act through the table, so a
    // key moved to another action stops doing its old job.
    static bool isDefaultKey(std::string_view key);
    // A game controller's button ("joystick button 0") rather than a keyboard or mouse key.
    static bool isControllerKey(std::string_view key);

    // The table these keys are of, and its action of that name (or null).
    const std::vector<ActionDef>& table() const { return *table_; }
    const ActionDef* action(std::string_view name) const;

    void resetToDefaults();
    const std::vector<std::string>& keys(std::string_view action) const;
    // The action `key` is bound to, or null.
    const ActionDef* actionOf(std::string_view key) const;
    // Makes `key` the action's one key of its kind (keyboard and mouse, or controller), taking it
    // away from any other action. False for an unknown action or a name that is no device key.
    bool bind(std::string_view action, std::string_view key);
    // The action that would lose `key` if `action` took it: its holder when that is another
    // action, else null. The settings screen asks the player before that happens.
    const ActionDef* holderBesides(std::string_view action, std::string_view key) const;
    // The keys of `key`'s kind that `action` holds now: what a swap hands to the other holder.
    std::vector<std::string> keysOfKind(std::string_view action, std::string_view key) const;
    // As bind, and the action that held `key` takes the keys of that kind `action` gave up, so
    // two actions trade keys instead of one silently losing its own.
    bool swap(std::string_view action, std::string_view key);

    float mouseSensitivity() const { return sensitivity_; }
    void setMouseSensitivity(float s);

    // Looking up and down the other way round, for the mouse and the pad's right stick alike.
    // The settings file keeps it; the table is where the look axes are turned into the game's.
    bool invertY() const { return invertY_; }
    void setInvertY(bool on) { invertY_ = on; }
    // How far up the view turns for `up` of the device's own upward movement.
    float lookUp(float up) const { return invertY_ ? -up : up; }

    // A missing file leaves the defaults. A damaged one (bad JSON, unknown action or key, wrong
    // types) is set aside as FILE.damaged-N, the error logged naming the file and the place, and
    // the defaults are used.
    bool load(const std::filesystem::path& file, Log& log);
    bool save(const std::filesystem::path& file, Log& log) const;

    std::string toJson() const;
    // Errors name `label` and the place; on error the table is left as it was.
    bool fromJson(const std::string& text, const std::string& label, std::string& error);

private:
    using Table = std::shared_ptr<const std::vector<ActionDef>>;
    explicit Bindings(Table table);

    Table table_;
    std::vector<std::vector<std::string>> keys_;  // parallel to *table_
    float sensitivity_ = 1.0f;
    bool invertY_ = false;
};

}  // namespace sr::client
