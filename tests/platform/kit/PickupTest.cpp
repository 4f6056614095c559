#include <string>
#include <vector>

#include "platform/kit/AmmoPickup.h"
#include "platform/kit/AmmoText.h"
#include "platform/kit/KitFixture.h"
#include "platform/kit/MedkitPickup.h"
#include "platform/kit/PositionalSoundPlayer.h"
#include "platform/kit/WeaponPickup.h"

namespace sr::test {
namespace {

// Stand-ins for the game's player vitals, weapon inventory and weapons: only the names the
// pick-ups reach for, and a log of the operations they receive.
std::vector<std::string>& calls() {
    // One list for the whole process, returned by reference so that the components can append and
    // the tests can clear it. The engine creates the components from JSON, so they have no
    // constructor argument through which a test could hand them a log of its own.
    static std::vector<std::string> all;
    return all;
}

class StandInPlayer final : public Component {
public:
    float hitPoints = 100;
    float maximumHitPoints = 200;
    Ref<Component> PlayerWeaponsComponent;
    static void reflect(Reflection<StandInPlayer>& r) {
        // These strings are the contract with the pick-ups, which know nothing of this type.
        // Changing one makes the field or operation impossible to find by name.
        r.field("hitPoints", &StandInPlayer::hitPoints);
        r.field("maximumHitPoints", &StandInPlayer::maximumHitPoints);
        r.field("PlayerWeaponsComponent", &StandInPlayer::PlayerWeaponsComponent);
        r.op("HealPlayer", &StandInPlayer::HealPlayer);
    }
    // Records the amount without touching hitPoints, so the test sees exactly what the pick-up
    // asked for. Value::describe writes 40 as "40", where std::to_string on a float would give
    // "40.000000" and miss the expected text.
    void HealPlayer(float amount) { calls().push_back("HealPlayer(" + Value(amount).describe() + ")"); }
};

class StandInInventory final : public Component {
public:
    // A weapon's number is its index in this list, so in the loaded scene 2 is the rifle.
    std::vector<Ref<GameObject>> weaponOrder;
    int totalWeapons = 0;
    int maxWeapons = 10;
    int currentWeapon = 0;
    static void reflect(Reflection<StandInInventory>& r) {
        r.field("weaponOrder", &StandInInventory::weaponOrder);
        r.field("totalWeapons", &StandInInventory::totalWeapons);
        r.field("maxWeapons", &StandInInventory::maxWeapons);
        r.field("currentWeapon", &StandInInventory::currentWeapon);
        r.op("SelectWeapon", &StandInInventory::SelectWeapon);
        r.op("DropWeapon", &StandInInventory::DropWeapon);
        r.op("UpdateTotalWeapons", &StandInInventory::UpdateTotalWeapons);
    }
    // Logs without changing currentWeapon. A test that needs another weapon in hand has to set the
    // field itself.
    void SelectWeapon(int i) { calls().push_back("SelectWeapon(" + std::to_string(i) + ")"); }
    void DropWeapon(int i) { calls().push_back("DropWeapon(" + std::to_string(i) + ")"); }
    // Does not recount: totalWeapons keeps the value the test gave it.
    void UpdateTotalWeapons() { calls().push_back("UpdateTotalWeapons"); }
};

class StandInWeapon final : public Component {
public:
    bool haveWeapon = false;
    bool addsToTotalWeaps = true;
    // True unless the scene says otherwise, which makes the fists, rifle and shotgun droppable and
    // leaves the pistol as the one that is not.
    bool droppable = true;
    int ammo = 0;
    int maxAmmo = 999;
    static void reflect(Reflection<StandInWeapon>& r) {
        r.field("haveWeapon", &StandInWeapon::haveWeapon);
        r.field("addsToTotalWeaps", &StandInWeapon::addsToTotalWeaps);
        r.field("droppable", &StandInWeapon::droppable);
        r.field("ammo", &StandInWeapon::ammo);
        r.field("maxAmmo", &StandInWeapon::maxAmmo);
    }
};

// Weapons that count their rounds themselves.
class CountingWeapon final : public Component {
public:
    // AddAmmo is the one name exposed here. The shotgun carries this component beside a
    // StandInWeapon, so an ammo pick-up finds both a plain ammo field and a weapon that takes the
    // message.
    static void reflect(Reflection<CountingWeapon>& r) { r.op("AddAmmo", &CountingWeapon::AddAmmo); }
    void AddAmmo(int n) { calls().push_back("AddAmmo(" + std::to_string(n) + ")"); }
};

class PickupTest : public KitTest {
protected:
    PickupTest() {
        engine.registry().add<StandInPlayer>("StandInPlayer");
        engine.registry().add<StandInInventory>("StandInInventory");
        engine.registry().add<StandInWeapon>("StandInWeapon");
        engine.registry().add<CountingWeapon>("CountingWeapon");
        // The log outlives each fixture, so calls left by an earlier test would otherwise show up
        // in this one.
        calls().clear();
    }

    // The fixture's sounds are 0.1 s (ShowPickup) and 0.2 s (ShowFull) of silence.
    // The player with its inventory of four weapons (0 fists, 1 pistol, 2 rifle, 3 shotgun) and
    // one pick-up lying at (3, 0, 4).
    void loadWith(const std::string& pickup) {
        // The pickup text is pasted in as it stands between the brackets of the components array,
        // so it has to be a complete JSON object (or several, separated by commas).
        load(R"({"objects": [
          {"name": "Player", "components": [{"type": "StandInPlayer",
             "PlayerWeaponsComponent": {"ref": "Player/Holder", "component": "StandInInventory"}}],
           "children": [{"name": "Holder", "components": [{"type": "StandInInventory", "weaponOrder": [
               {"ref": "Player/Holder/Fists"}, {"ref": "Player/Holder/Pistol"}, {"ref": "Player/Holder/Rifle"},
               {"ref": "Player/Holder/Shotgun"}]}],
             "children": [
               {"name": "Fists", "components": [{"type": "StandInWeapon", "haveWeapon": true}]},
               {"name": "Pistol", "components": [{"type": "StandInWeapon", "haveWeapon": true,
                 "addsToTotalWeaps": false, "droppable": false, "ammo": 990}]},
               {"name": "Rifle", "components": [{"type": "StandInWeapon", "ammo": 10}]},
               {"name": "Shotgun", "components": [{"type": "StandInWeapon"}, {"type": "CountingWeapon"}]}]}]},
          {"name": "Pickup", "transform": {"position": [3, 0, 4]}, "components": [)" +
             pickup + R"(]}
        ]})");
    }
    // What the player's use ray does.
    void use() { object("Pickup").sendMessageUpwards("PickUpItem", Value(Ref<Object>(&object("Player"))), false); }
    // Looks the object up by name each time, so it can be asked after the pick-up has been
    // destroyed.
    bool pickupThere() { return engine.scene().find("Pickup") != nullptr; }
    StandInInventory& inventory() { return component<StandInInventory>("Player/Holder"); }
    StandInWeapon& weapon(const char* name) { return component<StandInWeapon>(std::string("Player/Holder/") + name); }
    // The clip of the one temporary sound object, or "" when there is none.
    std::string soundPlaying() {
        // Found by the fixed name of the temporary object. The checks on volume, blend and
        // position sit in this helper, so they run whenever a test asks for the sound and such an
        // object exists.
        GameObject* go = engine.scene().find("One shot audio");
        if (!go) return "";
        const auto* source = go->getComponent<AudioSource>();
        EXPECT_FLOAT_EQ(source->volume, 0.75f);
        EXPECT_FLOAT_EQ(source->spatialBlend, 1);
        EXPECT_EQ(go->transform().position(), glm::vec3(3, 0, 4)) << "where the pick-up lay";
        // An object whose clip has ended also reads as "", so a name returned here means the sound
        // can still be heard.
        return source->isPlaying() ? source->clip.name : "";
    }
};

TEST_F(PickupTest, AMedkitHealsBelowFullHealthAndStaysAtFullHealth) {
    struct Case {
        const char* name;
        float hitPoints;
        bool removeOnUse;
        std::vector<std::string> calls;
        const char* sound;
        bool stays;
    };
    // Full health is 200, the default of maximumHitPoints. At 199.99 the pick-up still passes on
    // the whole 40 and leaves any capping to the player. The 250 case shows that the test for full
    // health is not a plain equality.
    const Case cases[] = {
        {"hurt", 150, true, {"HealPlayer(40)"}, "ShowPickup", false},
        {"just below full", 199.99f, true, {"HealPlayer(40)"}, "ShowPickup", false},
        {"at full health", 200, true, {}, "ShowFull", true},
        {"above full health", 250, true, {}, "ShowFull", true},
        {"hurt, with a pick-up that stays", 10, false, {"HealPlayer(40)"}, "ShowPickup", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls().clear();
        loadWith(std::string(R"({"type": "MedkitPickup", "healthToAdd": 40, "pickupSound": {"sound": "ShowPickup"},
            "fullSound": {"sound": "ShowFull"}, "removeOnUse": )") +
                 (c.removeOnUse ? "true" : "false") + "}");
        // Set after loadWith, which builds a new player, and before use, which reads the value.
        component<StandInPlayer>("Player").hitPoints = c.hitPoints;
        use();
        // One frame lets the removal take effect, yet is far shorter than the 0.1 s clip, so the
        // sound is still playing when checked.
        stepFrames(1);
        EXPECT_EQ(calls(), c.calls);
        EXPECT_EQ(soundPlaying(), c.sound);
        EXPECT_EQ(pickupThere(), c.stays);
    }
}

TEST_F(PickupTest, ThePickupSoundOutlivesThePickupAndGoesWhenItEnds) {
    loadWith(R"({"type": "MedkitPickup", "pickupSound": {"sound": "ShowPickup"}})");
    use();
    // Steps of 0.05 s put this check halfway through the 0.1 s clip, with the pick-up already
    // gone. The sound therefore cannot belong to the pick-up's own object.
    stepFrames(1, 0.05);
    EXPECT_FALSE(pickupThere());
    EXPECT_EQ(soundPlaying(), "ShowPickup");
    stepFrames(2, 0.05);  // the 0.1 s clip has ended
    // One more step, to 0.2 s in all, leaves time for the silent object to be removed as well.
    stepFrames(1, 0.05);
    EXPECT_EQ(engine.scene().find("One shot audio"), nullptr);

    EXPECT_EQ(kit::PositionalSoundPlayer::playClipAt(engine.scene(), SoundRef{}, {0, 0, 0}), nullptr)
        << "no clip, no object";
}

TEST_F(PickupTest, AMedkitOnSomethingWithoutHitPointsDoesNothing) {
    loadWith(R"({"type": "MedkitPickup", "pickupSound": {"sound": "ShowPickup"}})");
    // Sends the Holder in place of the player. It carries the inventory but no hitPoints field, so
    // the medkit has to give up without healing and without using itself up.
    object("Pickup").sendMessageUpwards("PickUpItem", Value(Ref<Object>(&object("Player/Holder"))), false);
    stepFrames(1);
    EXPECT_TRUE(pickupThere());
    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(engine.log().contains("Pickup: MedkitPickup: Player/Holder has no hitPoints"));
}

TEST_F(PickupTest, AWeaponPickupGivesSwapsOrRefusesItsWeapon) {
    struct Case {
        const char* name;
        int weaponNumber;
        bool removeOnUse;
        int totalWeapons;  // of 2 at most
        int currentWeapon;
        std::vector<std::string> calls;
        bool stays;
    };
    // The inventory holds two at most, so a total of 2 forces a choice. Holding the shotgun (3),
    // which is droppable, DropWeapon comes before the new weapon is counted and selected. The
    // pistol (1) is not droppable and the new weapon is given anyway. The fists (0) are droppable
    // by their flag and are still kept, so something other than the flag spares them. Number 7 is
    // past the four entries: nothing is called and the pick-up stays.
    const Case cases[] = {
        {"a new weapon with room", 2, true, 0, 1, {"UpdateTotalWeapons", "SelectWeapon(2)"}, false},
        {"a new weapon, inventory full: the current one goes",
         2,
         true,
         2,
         3,
         {"DropWeapon(3)", "UpdateTotalWeapons", "SelectWeapon(2)"},
         false},
        {"full, but the current weapon cannot be dropped",
         2,
         true,
         2,
         1,
         {"UpdateTotalWeapons", "SelectWeapon(2)"},
         false},
        {"full, holding the fists", 3, true, 2, 0, {"UpdateTotalWeapons", "SelectWeapon(3)"}, false},
        {"a weapon already owned, from a pick-up that goes", 1, true, 0, 2, {"SelectWeapon(1)"}, false},
        {"a weapon already owned, from a pick-up that stays", 1, false, 0, 2, {}, true},
        {"a weapon number the inventory does not have", 7, true, 0, 1, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls().clear();
        loadWith(R"({"type": "WeaponPickup", "weaponNumber": )" + std::to_string(c.weaponNumber) +
                 R"(, "removeOnUse": )" + (c.removeOnUse ? "true" : "false") + "}");
        // Lowered from the default 10 so that the totals in the table can reach the limit.
        inventory().maxWeapons = 2;
        inventory().totalWeapons = c.totalWeapons;
        inventory().currentWeapon = c.currentWeapon;
        use();
        stepFrames(1);
        EXPECT_EQ(calls(), c.calls);
        EXPECT_EQ(pickupThere(), c.stays);
        if (c.weaponNumber == 2) {
            EXPECT_TRUE(weapon("Rifle").haveWeapon);
        }
    }
}

TEST_F(PickupTest, AnAmmoPickupFillsTheNamedOrCurrentWeapon) {
    struct Case {
        const char* name;
        int weaponNumber;
        int currentWeapon;
        std::vector<std::string> calls;
        int rifleAmmo, pistolAmmo;
    };
    // The rifle goes from 10 to 10 + 30 = 40 while the pistol in hand stays at 990, so a given
    // number wins over the current weapon. With -1 the pistol is filled: 990 + 30 = 1020, cut to
    // its maxAmmo of 999. The shotgun gets its 30 rounds through AddAmmo.
    const Case cases[] = {
        {"the rifle by number", 2, 1, {}, 40, 990},
        {"the current weapon, capped at its maximum", -1, 1, {}, 10, 999},
        {"a weapon that counts rounds itself hears the message", 3, 1, {"AddAmmo(30)"}, 10, 990},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls().clear();
        loadWith(R"({"type": "AmmoPickup", "ammoToAdd": 30, "weaponNumber": )" + std::to_string(c.weaponNumber) + "}");
        // The same pistol in every row, which matters for the -1 row alone.
        inventory().currentWeapon = c.currentWeapon;
        use();
        stepFrames(1);
        EXPECT_EQ(calls(), c.calls);
        EXPECT_EQ(weapon("Rifle").ammo, c.rifleAmmo);
        EXPECT_EQ(weapon("Pistol").ammo, c.pistolAmmo);
        EXPECT_FALSE(pickupThere());
    }
}

TEST_F(PickupTest, TheAmmoTextShowsBothNumbersInItsFormatsAndOffsets) {
    load(R"({"objects": [{"name": "HUD", "components": [{"type": "Canvas"}], "children": [
      {"name": "Ammo", "components": [{"type": "AmmoText", "ammoFormat": "/ {n}", "ammoOffset": [4, -2]}],
       "children": [
        {"name": "Magazine", "components": [{"type": "RectTransform", "anchoredPosition": [100, 50]},
          {"type": "Text"}]},
        {"name": "Reserve", "components": [{"type": "RectTransform", "anchoredPosition": [160, 50]},
          {"type": "Text"}]}]}]}]})");
    auto& ammo = component<kit::AmmoText>("HUD/Ammo");
    // Takes the magazine count first and the reserve second, and the texts are checked without
    // stepping a frame.
    ammo.SetAmmo(12, 999);
    EXPECT_EQ(component<Text>("HUD/Ammo/Magazine").text, "12");
    EXPECT_EQ(component<Text>("HUD/Ammo/Reserve").text, "/ 999");
    // The offset [4, -2] is added to the reserve's own position: 160 + 4 = 164 and 50 - 2 = 48.
    // The magazine has no offset in this scene and stays put.
    EXPECT_EQ(component<RectTransform>("HUD/Ammo/Reserve").anchoredPosition, glm::vec2(164, 48));
    EXPECT_EQ(component<RectTransform>("HUD/Ammo/Magazine").anchoredPosition, glm::vec2(100, 50));

    // Written as fields (as a weapon may do each physics step), shown after the frame.
    ammo.bullets = 0;
    // Both slots are filled with the same count, so 0 gives "00".
    ammo.bulletsFormat = "{n}{n}";
    stepFrames(1);
    EXPECT_EQ(component<Text>("HUD/Ammo/Magazine").text, "00");
    // The offset counts from the starting position. Added again at each refresh, it would have
    // reached (168, 46) by now.
    EXPECT_EQ(component<RectTransform>("HUD/Ammo/Reserve").anchoredPosition, glm::vec2(164, 48)) << "not moved twice";

    EXPECT_EQ(kit::formatCount("no slot", 3), "no slot");
    // An opening brace without its closing one is ordinary text, so "{n" survives while the
    // complete slot before it becomes -4.
    EXPECT_EQ(kit::formatCount("{n} of {n", -4), "-4 of {n");
}

}  // namespace
}  // namespace sr::test
