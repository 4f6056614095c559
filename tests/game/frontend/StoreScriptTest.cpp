/*
 * Checks the health pack store, from the rule that maps an overlay's name to a bundle up to
 * purchases made in a scene built from JSON. build() saves the coins and packs and loads the store
 * hidden, open() shows it and opens the bundle dialog, and press() acts as a finger going down and
 * up on one bundle. Results are read both from the saved keys and from the texts, because a
 * purchase has to start from what is saved at that moment. The sub-dialogs are stepped past their
 * 1.5-second closing delay by hand.
 */
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "game/GameFixture.h"
#include "game/frontend/StoreScript.h"
#include "game/mission/MyPlayerPrefs.h"

namespace sr::test {
namespace {

using game::MyPlayerPrefs;
using game::StoreScript;
using nlohmann::json;

TEST(StoreBundleTest, TheLastCharacterOfTheOverlayNameSelectsTheBundle) {
    // An empty price means that the name stands for no bundle, and `packs` is then not looked at.
    struct Case {
        const char* name;
        std::optional<int> price;
        int packs;
    };
    // Just the final character counts: "Pack21" ends in 1 and gives the 500-coin bundle, as if the
    // 2 were not there. "BundleFour" ends in a letter and gives none, and 0 and 5 lie just outside
    // the range.
    const Case cases[] = {
        {"Bundle1", 500, 1},
        {"Bundle2", 1300, 3},
        {"Bundle3", 3500, 8},
        {"Bundle4", 5000, 12},
        {"4", 5000, 12},
        {"Pack21", 500, 1},
        {"Bundle0", {}, 0},
        {"Bundle5", {}, 0},
        {"BundleFour", {}, 0},
        {"", {}, 0},
    };
    for (const Case& c : cases) {
        const auto bundle = StoreScript::bundleFor(c.name);
        // Stops the test if one side has a bundle and the other does not. After the skip on the
        // next line, both optionals are known to hold a value before they are read.
        ASSERT_EQ(bundle.has_value(), c.price.has_value()) << c.name;
        if (!bundle) continue;
        EXPECT_EQ(bundle->price, *c.price) << c.name;
        EXPECT_EQ(bundle->packs, c.packs) << c.name;
    }
}

// The store dialog in small: its Health Packs button overlay, the bundle sub-dialog with four
// bundle overlays and one misnamed one, the not-enough-coins dialog, the two texts and the audio.
class StoreScriptTest : public GameTest {
protected:
    StoreScriptTest() { engine.trace().setRecording(true); }

    // Saves both values before the scene is loaded, so the store finds them at its first showing.
    // Calling it again sets up a fresh state, which lets the tables run several purchases in one
    // test. Mind the order of the arguments: coins, then packs.
    void build(int coins, int packs) {
        prefs().setInt(MyPlayerPrefs::coins, coins);
        prefs().setInt(MyPlayerPrefs::healthPacks, packs);
        auto rect = [] { return json{{"type", "RectTransform"}}; };
        auto plain = [&](const char* name, bool active = true) {
            return json{{"name", name}, {"active", active}, {"components", {rect()}}};
        };
        auto text = [&](const char* name) {
            return json{{"name", name}, {"components", {rect(), {{"type", "Text"}}}}};
        };
        // Both clips have to be in the list, since tests ask by name whether the opening or the
        // closing one is playing.
        auto animation = [](const char* opening, const char* closing) {
            return json{{"type", "Animation"},
                        {"clip", {{"clip", opening}}},
                        {"clips", {{{"clip", opening}}, {{"clip", closing}}}}};
        };
        auto source = [](const char* name, const char* sound) {
            return json{{"name", name},
                        {"components",
                         {{{"type", "AudioSource"}, {"clip", {{"sound", sound}}}, {"playOnAwake", false}}}}};
        };
        // The overlay names matter here: the last character of each selects what is sold, and
        // BundleX is there to select nothing. The overlays start hidden, so press() can see one
        // appear and go.
        json objects = {
            {{"name", "Audio"},
             {"components",
              {{{"type", "soundManagerGamePlay"},
                {"buttonClicked", {{"ref", "Audio/Click"}}},
                {"objDialogue", {{"ref", "Audio/Dialogue"}}}}}},
             {"children", {source("Click", "AudioCue"), source("Dialogue", "MissionCue")}}},
            {{"name", "Store"},
             {"active", false},
             {"components",
              {{{"type", "Canvas"}},
               rect(),
               {{"type", "StoreScript"},
                {"soundManager", {{"ref", "Audio"}, {"component", "soundManagerGamePlay"}}},
                {"healthPacksDialog", {{"ref", "Store/Packs"}}},
                {"healthPacksButton2", {{"ref", "Store/PacksPressed"}}},
                {"okButton2NoCoins", {{"ref", "Store/NotEnough/OkPressed"}}},
                {"healthPacksDialogCloseButton", {{"ref", "Store/Packs/ClosePressed"}}},
                {"notEnoughCoinsDialog", {{"ref", "Store/NotEnough"}}},
                {"coinsText", {{"ref", "Store/Coins"}}},
                {"healthPacksText", {{"ref", "Store/PackCount"}}}}}},
             {"children",
              {plain("PacksPressed", false),
               {{"name", "Packs"},
                {"active", false},
                {"components", {rect(), animation("settingsAnim", "settingGoneAnim")}},
                {"children",
                 {plain("Bundle1", false),
                  plain("Bundle2", false),
                  plain("Bundle3", false),
                  plain("Bundle4", false),
                  plain("BundleX", false),
                  plain("ClosePressed", false)}}},
               {{"name", "NotEnough"},
                {"active", false},
                {"components", {rect(), animation("HudDialogOpen", "notEnoughCoinsGone")}},
                {"children", {plain("OkPressed", false)}}},
               text("Coins"),
               text("PackCount")}}},
        };
        load(json{{"objects", objects}}.dump(), "MainMenu");
        stepFrames(1);
    }
    // Opens the bundle dialog as well as the store, because press() expects to see the overlay and
    // it sits inside that dialog. The trace is cleared last, so the click and dialog sound of
    // opening are not counted with a purchase.
    void open() {
        object("Store").setActive(true);
        stepFrames(1);
        store().HealthPacksButtonUp();
        engine.trace().clearRecorded();
        engine.log().clearHistory();
    }
    // A finger down and up on the bundle button whose overlay is `overlay`.
    void press(const char* overlay) {
        const std::string path = std::string("Store/Packs/") + overlay;
        // The overlay is handed over with the finger down and the release takes no argument, so
        // the store has to hold on to it in between. The purchase is made on release, by that
        // overlay's name.
        store().BuyHealthPackButtonDown(Ref<GameObject>(&object(path)));
        EXPECT_TRUE(shown(path));
        store().BuyHealthPackButtonUp();
        EXPECT_FALSE(shown(path)) << "the pressed look goes with the finger";
    }

    StoreScript& store() { return component<StoreScript>("Store"); }
    Prefs& prefs() { return engine.prefs(); }
    bool shown(std::string_view path) { return object(path).activeInHierarchy(); }
    std::string text(std::string_view path) { return component<Text>(path).text; }
    std::size_t cues(const char* sound) { return engine.trace().count("cue", {{"sound", sound}}); }
    // These two read the saved keys and not the texts, so a test can tell a purchase that was
    // saved from one that was just displayed.
    int storedCoins() { return prefs().getInt(MyPlayerPrefs::coins, 0); }
    int storedPacks() { return prefs().getInt(MyPlayerPrefs::healthPacks, 0); }
};

TEST_F(StoreScriptTest, OpeningShowsTheSavedBalanceAndPacks) {
    build(1234, 7);
    open();
    EXPECT_EQ(text("Store/Coins"), "1234");
    EXPECT_EQ(text("Store/PackCount"), "7");
    EXPECT_TRUE(shown("Store/Packs"));
    EXPECT_TRUE(component<Animation>("Store/Packs").isPlaying("settingsAnim"));
}

TEST_F(StoreScriptTest, EachBundleIsBoughtWithEnoughCoinsAndRefusedOneCoinShort) {
    struct Case {
        const char* overlay;
        int price;
        int packs;
    };
    const Case cases[] = {{"Bundle1", 500, 1}, {"Bundle2", 1300, 3}, {"Bundle3", 3500, 8}, {"Bundle4", 5000, 12}};
    for (const Case& c : cases) {
        // For Bundle2 the first half starts with 1300 coins and 5 packs and ends with 0 and 8. The
        // second half starts with 1299 and must leave both numbers as they were.
        SCOPED_TRACE(c.overlay);
        // Exactly the price: bought, nothing left.
        build(c.price, 5);
        open();
        press(c.overlay);
        EXPECT_EQ(storedCoins(), 0);
        EXPECT_EQ(storedPacks(), 5 + c.packs);
        EXPECT_EQ(text("Store/Coins"), "0");
        EXPECT_EQ(text("Store/PackCount"), std::to_string(5 + c.packs));
        EXPECT_FALSE(shown("Store/NotEnough"));
        // A purchase gives a click and no dialog sound. The dialog sound belongs to the refusal
        // below, which opens the not-enough-coins dialog.
        EXPECT_EQ(cues("buttonClicked"), 1u);
        EXPECT_EQ(cues("objDialogue"), 0u);

        // One coin short: the not-enough dialog, and nothing changes.
        build(c.price - 1, 5);
        open();
        press(c.overlay);
        EXPECT_EQ(storedCoins(), c.price - 1);
        EXPECT_EQ(storedPacks(), 5);
        EXPECT_EQ(text("Store/Coins"), std::to_string(c.price - 1));
        EXPECT_EQ(text("Store/PackCount"), "5");
        EXPECT_TRUE(shown("Store/NotEnough"));
        EXPECT_EQ(cues("buttonClicked"), 1u);
        EXPECT_EQ(cues("objDialogue"), 1u);
    }
}

TEST_F(StoreScriptTest, ThePackLimitIsTestedOnTheSavedCountBeforeThePurchase) {
    struct Case {
        const char* name;
        int packsBefore;
        int coins;
        int packsAfter;
        int coinsAfter;
    };
    // The limit is compared with the count before the purchase, so a bundle may go past it: 99 is
    // under 100 and becomes 99 + 12 = 111. The row with 100 packs and no coins shows that the
    // limit is tested ahead of the price, as the not-enough-coins dialog stays hidden.
    const Case cases[] = {
        {"99 packs take a whole bundle of 12", 99, 5000, 111, 0},
        {"100 packs take nothing", 100, 5000, 100, 5000},
        {"at the limit, too few coins show no dialog either", 100, 0, 100, 0},
        {"111 packs take nothing", 111, 9999, 111, 9999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build(c.coins, c.packsBefore);
        open();
        press("Bundle4");
        EXPECT_EQ(storedPacks(), c.packsAfter);
        EXPECT_EQ(storedCoins(), c.coinsAfter);
        EXPECT_EQ(text("Store/PackCount"), std::to_string(c.packsAfter));
        EXPECT_FALSE(shown("Store/NotEnough"));
        EXPECT_EQ(cues("buttonClicked"), 1u);
        EXPECT_EQ(cues("objDialogue"), 0u);
    }
    // Bought up to 111, the next press is ignored.
    build(10000, 99);
    open();
    press("Bundle4");
    press("Bundle1");
    // The first press takes 5000 of the 10000 coins. The 5000 left would pay for Bundle1 ten times
    // over, so it is the pack limit that stops the second press.
    EXPECT_EQ(storedPacks(), 111);
    EXPECT_EQ(storedCoins(), 5000);
}

TEST_F(StoreScriptTest, AnOverlayNamedForNoBundleBuysNothingAndIsReported) {
    // With plenty of coins and few packs, neither the price nor the limit can be the reason that
    // nothing is bought.
    build(10000, 3);
    open();
    press("BundleX");
    EXPECT_EQ(storedCoins(), 10000);
    EXPECT_EQ(storedPacks(), 3);
    EXPECT_EQ(text("Store/Coins"), "10000");
    EXPECT_FALSE(shown("Store/NotEnough"));
    EXPECT_EQ(cues("buttonClicked"), 1u) << "it clicks as any press does";
    EXPECT_TRUE(
        engine.log().contains("Store: StoreScript: the held bundle overlay \"Store/Packs/BundleX\" names no "
                              "bundle (its name must end in 1 to 4); nothing bought"));
    // A good press after it still works.
    press("Bundle2");
    // Bundle2 adds its three packs to the three saved, so the misnamed overlay has not left the
    // store stuck.
    EXPECT_EQ(storedPacks(), 6);
}

// Coins and packs change behind a store that is up: a mission pays or a pack is used on the HUD,
// another store sells. A purchase starts from the saved keys of that moment, never from what the
// store read when it was shown.
TEST_F(StoreScriptTest, APurchaseStartsFromTheSavedKeysOfThatMoment) {
    struct Case {
        const char* name;
        const char* overlay;
        int shownCoins, shownPacks;  // saved when the store was shown
        int coins, packs;            // saved just before the press
        bool bought;
        int coinsAfter, packsAfter;
    };
    // The numbers tell the two sources apart. In the first row the saved 3000 coins and 1 pack
    // give 2500 and 2, where the shown 1000 and 2 would have given 500 and 3. For bundle 3 the
    // saved values give 3507 - 3500 = 7 coins and 6 + 8 = 14 packs.
    const Case cases[] = {
        {"both keys changed after the store showed", "Bundle1", 1000, 2, 3000, 1, true, 2500, 2},
        {"too few coins by the saved balance though the shown one was enough",
         "Bundle1",
         1000,
         2,
         499,
         2,
         false,
         499,
         2},
        {"enough coins by the saved balance though the shown one was short", "Bundle2", 0, 0, 1300, 4, true, 0, 7},
        {"bundle 3 on the saved keys", "Bundle3", 9000, 50, 3507, 6, true, 7, 14},
        {"bundle 4 on the saved keys", "Bundle4", 0, 0, 5000, 99, true, 0, 111},
        {"the limit by the saved packs though the shown count was under it",
         "Bundle4",
         9000,
         10,
         9000,
         100,
         false,
         9000,
         100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build(c.shownCoins, c.shownPacks);
        open();
        ASSERT_EQ(text("Store/Coins"), std::to_string(c.shownCoins));
        // Changed after the display was checked and with no frame before the press, so the store
        // has had no update in which to pick up the new values.
        prefs().setInt(MyPlayerPrefs::coins, c.coins);
        prefs().setInt(MyPlayerPrefs::healthPacks, c.packs);
        press(c.overlay);
        EXPECT_EQ(storedCoins(), c.coinsAfter);
        EXPECT_EQ(storedPacks(), c.packsAfter);
        EXPECT_EQ(text("Store/Coins"), std::to_string(c.coinsAfter)) << "the display shows the saved balance";
        EXPECT_EQ(text("Store/PackCount"), std::to_string(c.packsAfter)) << "the display shows the saved packs";
        // The dialog is for a lack of coins alone. In the last row the 100 saved packs refuse the
        // purchase while the coins would have been enough, so it stays hidden.
        EXPECT_EQ(shown("Store/NotEnough"), !c.bought && c.packs < StoreScript::kPackLimit);
    }
}

TEST_F(StoreScriptTest, TheDisplayFollowsTheSavedKeysWhereverTheyChange) {
    build(2000, 10);
    open();
    // A pack used and a mission's pay while the store is up.
    prefs().setInt(MyPlayerPrefs::coins, 2400);
    prefs().setInt(MyPlayerPrefs::healthPacks, 9);
    stepFrames(1);
    EXPECT_EQ(text("Store/Coins"), "2400");
    EXPECT_EQ(text("Store/PackCount"), "9");

    // Changed while the store was hidden: shown at once when it opens again.
    object("Store").setActive(false);
    prefs().setInt(MyPlayerPrefs::coins, 3000);
    prefs().setInt(MyPlayerPrefs::healthPacks, 2);
    // No frame is stepped after this: the texts have to be right from the showing itself and not
    // from the next update.
    object("Store").setActive(true);
    EXPECT_EQ(text("Store/Coins"), "3000");
    EXPECT_EQ(text("Store/PackCount"), "2");
    // The bundle dialog was left open when the store was hidden, so it is back with the store and
    // can be pressed at once. Bundle2 then takes 3000 - 1300 = 1700 and 2 + 3 = 5 from the newly
    // saved values.
    press("Bundle2");
    EXPECT_EQ(storedCoins(), 1700);
    EXPECT_EQ(storedPacks(), 5);
}

TEST_F(StoreScriptTest, TheDialogButtonsShowTheirPressedLookAndCloseAfterTheirClip) {
    build(0, 0);
    // Shown by hand and not through open(), which would press the Health Packs button itself and
    // clear the sounds counted below.
    object("Store").setActive(true);
    stepFrames(1);

    store().HealthPacksButtonDown();
    EXPECT_TRUE(shown("Store/PacksPressed"));
    store().HealthPacksButtonUp();
    EXPECT_FALSE(shown("Store/PacksPressed"));
    EXPECT_TRUE(shown("Store/Packs"));
    EXPECT_EQ(cues("buttonClicked"), 1u);
    EXPECT_EQ(cues("objDialogue"), 1u);

    // Too few coins, then OK.
    press("Bundle1");
    ASSERT_TRUE(shown("Store/NotEnough"));
    store().OkButtonDownNoCoinsDialogDown();
    EXPECT_TRUE(shown("Store/NotEnough/OkPressed"));
    store().OkButtonDownNoCoinsDialogUp();
    EXPECT_FALSE(shown("Store/NotEnough/OkPressed"));
    EXPECT_TRUE(component<Animation>("Store/NotEnough").isPlaying("notEnoughCoinsGone"));
    // Fourteen frames make 1.4 s, short of the 1.5 s delay, and two more make 1.6 s. This keeps
    // the check clear of the exact moment, where the rounding of summed frame times could decide
    // it.
    stepFrames(14, 0.1);
    EXPECT_TRUE(shown("Store/NotEnough"));
    stepFrames(2, 0.1);
    EXPECT_FALSE(shown("Store/NotEnough")) << "hidden 1.5 s after OK";

    // Close the bundles.
    store().CloseButtonDownHealthPacksDialog();
    EXPECT_TRUE(shown("Store/Packs/ClosePressed"));
    // Close works as OK does: the pressed look goes at once and the closing clip starts, while the
    // dialog itself stays up for the same 1.5 s.
    store().CloseButtonUpHealthPacksDialog();
    EXPECT_FALSE(shown("Store/Packs/ClosePressed"));
    EXPECT_TRUE(component<Animation>("Store/Packs").isPlaying("settingGoneAnim"));
    stepFrames(14, 0.1);
    EXPECT_TRUE(shown("Store/Packs"));
    stepFrames(2, 0.1);
    EXPECT_FALSE(shown("Store/Packs")) << "hidden 1.5 s after Close";
}

}  // namespace
}  // namespace sr::test
