/*
 * Drives the gun shop in a scene built from JSON by calling its button handlers, then checks saved
 * keys, visible objects, texts, sounds and the log. A test sets the saved values, calls build() to
 * load the scene with the shop hidden, then open() to show it, which is when the shop starts
 * listening for finished videos. Saved values outlive a build(), so table tests that load once per
 * row write their keys again. Time is stepped by hand, with checks on both sides of the one-second
 * dialog delay and the five-second video.
 */
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/GameFixture.h"
#include "game/frontend/ShopManager.h"
#include "game/mission/AdsUtility.h"
#include "game/mission/MyPlayerPrefs.h"
#include "platform/services.h"

namespace sr::test {
namespace {

using game::MyPlayerPrefs;
using game::ShopManager;
using nlohmann::json;

// The gun-selection screen in small: the shop with its buttons, dialogs and texts, the six gun
// display objects, the screens Back goes between, and the front end's audio with the selection
// music playing. Gun 1 has a price of its own here so that the price display shows which price
// it holds.
class ShopManagerTest : public GameTest {
protected:
    // The purchase tables work out their limits from these, but the paging table spells the same
    // prices as strings ("100", "1500", "3000"), so a changed price has to be changed there too.
    static constexpr int kPrice1 = 100, kPrice2 = 1500, kPrice3 = 3000;

    // cues() counts recorded trace events, so recording has to be on before a handler plays its
    // sound.
    ShopManagerTest() { engine.trace().setRecording(true); }

    // Loads the screen with the shop hidden; `open()` shows it as the level button does.
    void build(const json& shopFields = json::object()) {
        auto rect = [] { return json{{"type", "RectTransform"}}; };
        auto plain = [&](const char* name, bool active = true) {
            return json{{"name", name}, {"active", active}, {"components", {rect()}}};
        };
        // A vector, so one child stays a list of one whatever the compiler makes of a braced json.
        auto dialog = [&](const char* name, const char* closing, std::vector<json> children) {
            // Starts hidden with the opening clip as its default. The closing clip differs by
            // dialog, and it must be in the clip list for a test to ask whether that one is
            // playing.
            return json{{"name", name},
                        {"active", false},
                        {"components",
                         {rect(),
                          {{"type", "Animation"},
                           {"clip", {{"clip", "HudDialogOpen"}}},
                           {"clips", {{{"clip", "HudDialogOpen"}}, {{"clip", closing}}}}}}},
                        {"children", children}};
        };
        auto text = [&](const char* name) {
            return json{{"name", name}, {"components", {rect(), {{"type", "Text"}}}}};
        };
        // With playOnAwake off, a source sounds when code plays it and not because the scene was
        // loaded, which keeps the cue counts down to what the handlers do.
        auto source = [](const char* name, const char* sound) {
            return json{{"name", name},
                        {"components",
                         {{{"type", "AudioSource"}, {"clip", {{"sound", sound}}}, {"playOnAwake", false}}}}};
        };
        // Each "ref" is the path of an object in the tree below, so renaming or moving an object
        // there means changing its path here. The fields ending in 2, 22 or 3 point at the pressed
        // looks, which start hidden.
        json shop = {{"type", "ShopManager"},
                     {"gunSelection", {{"ref", "Menu/GunSelection"}}},
                     {"overlayCanvas", {{"ref", "Menu/Overlay"}}},
                     {"levelSelection", {{"ref", "Menu/LevelSelection"}}},
                     {"DefaultSniper", {{"ref", "Guns/DefaultSniper"}}},
                     {"SeekRifle", {{"ref", "Guns/SeekRifle"}}},
                     {"Scar20", {{"ref", "Guns/Scar20"}}},
                     {"GunDefaultSniper", {{"ref", "Guns/GunDefaultSniper"}}},
                     {"GunSeekRifle", {{"ref", "Guns/GunSeekRifle"}}},
                     {"GunScar20", {{"ref", "Guns/GunScar20"}}},
                     {"Buy", {{"ref", "Menu/Shop/Buy"}}},
                     {"BuyDialogue", {{"ref", "Menu/Shop/BuyDialogue"}}},
                     {"notEnoughCoinsDialogue", {{"ref", "Menu/Shop/NotEnough"}}},
                     {"GunPurchasedDialogue", {{"ref", "Menu/Shop/Purchased"}}},
                     {"RateUsDialogue", {{"ref", "Menu/Shop/RateUs"}}},
                     {"NextButton", {{"ref", "Menu/Shop/Next"}}},
                     {"PreviousButton", {{"ref", "Menu/Shop/Previous"}}},
                     {"SelectButton", {{"ref", "Menu/Shop/Select"}}},
                     {"Coins", {{"ref", "Menu/Shop/Coins"}}},
                     {"Cost", {{"ref", "Menu/Shop/Cost"}}},
                     {"loading", {{"ref", "Menu/Loading"}}},
                     {"gunCostCoins", {kPrice1, kPrice2, kPrice3}},
                     {"backButton2", {{"ref", "Menu/Shop/BackPressed"}}},
                     {"watchVideoButton22", {{"ref", "Menu/Shop/WatchPressed"}}},
                     {"selectButton2", {{"ref", "Menu/Shop/Select/Pressed"}}},
                     {"yesButton2", {{"ref", "Menu/Shop/BuyDialogue/YesPressed"}}},
                     {"noButton2", {{"ref", "Menu/Shop/BuyDialogue/NoPressed"}}},
                     {"okButton2", {{"ref", "Menu/Shop/Purchased/OkPressed"}}},
                     {"okButton3", {{"ref", "Menu/Shop/NotEnough/OkPressed"}}},
                     {"buyButton2", {{"ref", "Menu/Shop/Buy/Pressed"}}},
                     {"soundManager", {{"ref", "Audio"}, {"component", "soundManagerGamePlay"}}}};
        // update() replaces whole top-level fields: a test that passes two prices gets a list of
        // two, not the three above with two changed. The paging table's `{}` gives a null json,
        // which update() would reject with an exception, hence the check.
        if (shopFields.is_object()) shop.update(shopFields);
        // The guns stand outside Menu, so hiding a menu screen does not hide them and gunsOnShow()
        // sees what the shop itself switched. Shop starts inactive so that open() is its first
        // showing.
        json objects = {
            {{"name", "Audio"},
             {"components",
              {{{"type", "soundManagerGamePlay"},
                {"buttonClicked", {{"ref", "Audio/Click"}}},
                {"objDialogue", {{"ref", "Audio/Dialogue"}}},
                {"SelectionScreenMusic", {{"ref", "Audio/Selection"}}}}}},
             {"children",
              {source("Click", "AudioCue"), source("Dialogue", "MissionCue"), source("Selection", "AudioMusic")}}},
            {{"name", "Guns"},
             {"children",
              {plain("DefaultSniper", false),
               plain("SeekRifle", false),
               plain("Scar20", false),
               plain("GunDefaultSniper", false),
               plain("GunSeekRifle", false),
               plain("GunScar20", false)}}},
            {{"name", "Menu"},
             {"components", {{{"type", "Canvas"}}, rect()}},
             {"children",
              {plain("LevelSelection", false),
               plain("GunSelection"),
               {{"name", "Shop"},
                {"active", false},
                {"components", {rect(), shop}},
                {"children",
                 {{{"name", "Buy"},
                   {"components", {rect(), {{"type", "Button"}}}},
                   {"children", {plain("Pressed", false)}}},
                  dialog("BuyDialogue", "buyGoneDialogue", {plain("YesPressed", false), plain("NoPressed", false)}),
                  dialog("NotEnough", "notEnoughCoinsGone", {plain("OkPressed", false)}),
                  dialog("Purchased", "purchasedDialogueGone", {plain("OkPressed", false)}),
                  plain("RateUs", false),
                  plain("Next"),
                  plain("Previous"),
                  {{"name", "Select"}, {"components", {rect()}}, {"children", {plain("Pressed", false)}}},
                  plain("BackPressed", false),
                  plain("WatchPressed", false),
                  text("Coins"),
                  text("Cost")}}},
               plain("Loading", false),
               plain("Overlay")}}},
        };
        // The music is started by hand after the load because its source does not play on awake.
        // Without that, the check that Select stops the music would pass with nothing having
        // played.
        load(json{{"objects", objects}}.dump(), "MainMenu");
        stepFrames(1);
        component<AudioSource>("Audio/Selection").play();
    }
    // Shows the shop and lets one frame pass, then empties the trace and the log. Counts and
    // messages checked afterwards therefore belong to the presses a test makes, not to the load or
    // the opening.
    void open() {
        object("Menu/Shop").setActive(true);
        stepFrames(1);
        engine.trace().clearRecorded();
        engine.log().clearHistory();
    }

    // Looked up at each call and not kept, because the table tests load the scene again for each
    // row and a stored reference would belong to the earlier load.
    ShopManager& shop() { return component<ShopManager>("Menu/Shop"); }
    Prefs& prefs() { return engine.prefs(); }
    services::AdMediation& mediation() { return engine.service<services::AdMediation>(); }
    // True when the object and all its parents are active. A pressed look inside a hidden dialog
    // is not shown even if its own flag is set, so tests that care about that flag ask
    // activeSelf() instead.
    bool shown(std::string_view path) { return object(path).activeInHierarchy(); }
    std::string text(std::string_view path) { return component<Text>(path).text; }
    std::size_t cues(const char* sound) { return engine.trace().count("cue", {{"sound", sound}}); }
    // Real seconds in 0.1 s frames (the video plays on real time).
    void runReal(double seconds) { stepFrames(static_cast<int>(std::lround(seconds * 10)), 0.1); }
    // The guns whose two display objects are both shown.
    std::vector<int> gunsOnShow() {
        // Each row is one gun's pair, in gun order, so index i stands for gun i + 1.
        const char* pairs[3][2] = {{"Guns/DefaultSniper", "Guns/GunDefaultSniper"},
                                   {"Guns/SeekRifle", "Guns/GunSeekRifle"},
                                   {"Guns/Scar20", "Guns/GunScar20"}};
        std::vector<int> out;
        for (int i = 0; i < 3; ++i) {
            // A pair that disagrees fails the test here, and the first object then decides whether
            // the gun is listed. With no gun on show the result is an empty list, as after Back.
            EXPECT_EQ(shown(pairs[i][0]), shown(pairs[i][1])) << "gun " << i + 1 << " shows one of its two objects";
            if (shown(pairs[i][0])) out.push_back(i + 1);
        }
        return out;
    }
    // Pages to gun n from gun 1.
    void pageTo(int n) {
        // Makes n - 1 presses, so pageTo(1) does nothing. It counts from gun 1 and is meant for a
        // freshly opened shop. Each press also adds a click, which the cue counts have to include.
        for (int i = 1; i < n; ++i) shop().NextClicked();
    }
    // Plays a whole purchase, the press and release of Buy and then of Yes, without stepping a
    // frame. The saved coins can thus be changed just before it while the shop still shows the
    // balance of the frame before.
    void buy() {
        shop().buyButtonDown();
        shop().BuyClicked();
        shop().yesButtonDown();
        shop().BuyYesClicked();
    }
};

TEST_F(ShopManagerTest, AFreshInstallOpensOnGunOneOwnedWithSelectShownAndListensForVideos) {
    prefs().setInt(MyPlayerPrefs::coins, 250);
    build();
    // Listening starts with the showing and not with the load: the shop is in the scene at this
    // point but still inactive.
    EXPECT_FALSE(shop().listening());
    open();
    EXPECT_TRUE(shop().listening());
    EXPECT_EQ(shop().Gun, 1);
    EXPECT_EQ(shop().Select, 1);
    EXPECT_TRUE(shop().Gun1);
    EXPECT_FALSE(shop().Gun2);
    EXPECT_FALSE(shop().Gun3);
    EXPECT_EQ(gunsOnShow(), std::vector<int>{1});
    EXPECT_FALSE(shown("Menu/Shop/Buy"));
    EXPECT_TRUE(shown("Menu/Shop/Select"));
    EXPECT_TRUE(shown("Menu/Shop/Next"));
    EXPECT_FALSE(shown("Menu/Shop/Previous"));
    EXPECT_EQ(text("Menu/Shop/Coins"), "250");
    // Gun 1 is owned, so its opening shows the price held, not gun 1's.
    EXPECT_EQ(text("Menu/Shop/Cost"), "0");
}

TEST_F(ShopManagerTest, OwnershipIsReadFromTheSavedKeysAtEveryShowing) {
    build();
    open();
    EXPECT_FALSE(shop().Gun3);
    // Hides and shows the same component instead of building again, so its flags live on from the
    // first opening. That is what lets the test tell a newly read key (Gun3 becomes owned) from a
    // flag that stays set (Gun1 with a saved 0).
    object("Menu/Shop").setActive(false);
    prefs().setInt("Gun3", 1);
    prefs().setInt("Gun1", 0);  // nothing writes it; a flag once set is never cleared
    open();
    EXPECT_TRUE(shop().Gun1);
    EXPECT_TRUE(shop().Gun3);
    EXPECT_FALSE(shop().Gun2);
}

TEST_F(ShopManagerTest, PagingShowsEachGunWithBuyOrSelectAndItsPrice) {
    struct Case {
        const char* name;
        const char* presses;  // N = Next, P = Previous, from the opening
        json fields;
        bool gun2Owned;
        int gun;
        bool next, previous, buy, select;
        const char* cost;
    };
    // The opening does not fill in gun 1's price, so "P" still reads "0" while "NP", which pages
    // back to gun 1, reads "100". In the last row gun 2 is unowned but marked as upgraded: paging
    // leaves the buttons as gun 1 had them, Buy hidden and Select shown, while the price does
    // change to 1500.
    const Case cases[] = {
        {"next to an unowned gun 2", "N", {}, false, 2, true, true, true, false, "1500"},
        {"next twice to gun 3", "NN", {}, false, 3, false, true, true, false, "3000"},
        {"next on the last page changes nothing", "NNN", {}, false, 3, false, true, true, false, "3000"},
        {"previous from gun 3", "NNP", {}, false, 2, true, true, true, false, "1500"},
        {"previous back to gun 1 shows its price though it is owned",
         "NP",
         {},
         false,
         1,
         true,
         false,
         false,
         true,
         "100"},
        {"previous on the first page changes nothing", "P", {}, false, 1, true, false, false, true, "0"},
        {"an owned gun shows Select and still its price", "N", {}, true, 2, true, true, false, true, "1500"},
        {"an upgraded gun keeps the Buy and Select of the gun before",
         "N",
         {{"Gun2Upgrade2", true}},
         false,
         2,
         true,
         true,
         false,
         true,
         "1500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written in both directions because the key survives from row to row. Left at 1 by the
        // owned row, it would make gun 2 owned in the upgraded row and hide what that row is for.
        prefs().setInt("Gun2", c.gun2Owned ? 1 : 0);
        build(c.fields);
        open();
        for (const char* p = c.presses; *p; ++p) {
            if (*p == 'N') shop().NextClicked();
            if (*p == 'P') shop().PreviousClicked();
        }
        EXPECT_EQ(shop().Gun, c.gun);
        EXPECT_EQ(shop().Select, c.gun);
        EXPECT_EQ(gunsOnShow(), std::vector<int>{c.gun});
        EXPECT_EQ(shown("Menu/Shop/Next"), c.next);
        EXPECT_EQ(shown("Menu/Shop/Previous"), c.previous);
        EXPECT_EQ(shown("Menu/Shop/Buy"), c.buy);
        EXPECT_EQ(shown("Menu/Shop/Select"), c.select);
        EXPECT_EQ(text("Menu/Shop/Cost"), c.cost);
        // Presses that change nothing click as well: "NNN" moves two pages but gives three clicks,
        // and "P" on gun 1 gives one.
        EXPECT_EQ(cues("buttonClicked"), std::string(c.presses).size()) << "every press clicks";
    }
}

TEST_F(ShopManagerTest, BuyingNeedsAtLeastThePriceAndSavesTheGunAndTheBalance) {
    struct Case {
        const char* name;
        int gun;
        int coins;
        bool bought;
        int coinsAfter;
    };
    // Having exactly the price is enough: 1500 coins buy gun 2 and leave 0, while 1499 are refused
    // and stay. With 5000 coins gun 3 leaves 5000 - 3000 = 2000.
    const Case cases[] = {
        {"gun 2 for exactly its price", 2, kPrice2, true, 0},
        {"gun 2 one coin short", 2, kPrice2 - 1, false, kPrice2 - 1},
        {"gun 3 with coins to spare", 3, 5000, true, 5000 - kPrice3},
        {"gun 3 one coin short", 3, kPrice3 - 1, false, kPrice3 - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row before may have bought a gun and spent the coins, and loading the scene does not
        // undo that, so the balance and both ownership keys are set again.
        prefs().setInt(MyPlayerPrefs::coins, c.coins);
        prefs().setInt("Gun2", 0);
        prefs().setInt("Gun3", 0);
        build();
        open();
        pageTo(c.gun);
        buy();
        const std::string key = "Gun" + std::to_string(c.gun);
        EXPECT_EQ(prefs().getInt(key, 0), c.bought ? 1 : 0);
        // The shop's own flag has to change along with the saved key, since the key is read again
        // at the next showing.
        EXPECT_EQ(c.gun == 2 ? shop().Gun2 : shop().Gun3, c.bought);
        EXPECT_EQ(prefs().getInt(MyPlayerPrefs::coins, 0), c.coinsAfter);
        EXPECT_EQ(text("Menu/Shop/Coins"), std::to_string(c.coinsAfter));
        EXPECT_EQ(shown("Menu/Shop/Purchased"), c.bought);
        EXPECT_EQ(shown("Menu/Shop/NotEnough"), !c.bought);
        // A purchase swaps Buy for Select at once, with no paging and no frame in between. A
        // refusal leaves Buy in place for another try.
        EXPECT_EQ(shown("Menu/Shop/Buy"), !c.bought);
        EXPECT_EQ(shown("Menu/Shop/Select"), c.bought);
        EXPECT_TRUE(component<Animation>("Menu/Shop/BuyDialogue").isPlaying("buyGoneDialogue"));
        // Buy and Yes each click and sound the dialog.
        EXPECT_EQ(cues("buttonClicked"), static_cast<std::size_t>(c.gun - 1 + 2));
        EXPECT_EQ(cues("objDialogue"), 2u);
        // Nine frames make 0.9 s, just short of the one-second delay, and two more make 1.1 s. The
        // exact second is stepped over, so the summing of 0.1 s frames cannot decide the result.
        stepFrames(9, 0.1);
        EXPECT_TRUE(shown("Menu/Shop/BuyDialogue"));
        stepFrames(2, 0.1);
        EXPECT_FALSE(shown("Menu/Shop/BuyDialogue")) << "hidden 1 s after the answer";
        EXPECT_EQ(shown("Menu/Shop/NotEnough"), !c.bought) << "the answer stays until its OK";
    }
}

TEST_F(ShopManagerTest, TheBuyDialogOpensWithItsButtonsUnpressed) {
    build();
    open();
    pageTo(2);
    // Sets the pressed looks as if a finger had left them on, to prove that opening the buy dialog
    // clears them in all three dialogs and not just in the one it shows.
    for (const char* pressed : {"Menu/Shop/BuyDialogue/YesPressed",
                                "Menu/Shop/BuyDialogue/NoPressed",
                                "Menu/Shop/Purchased/OkPressed",
                                "Menu/Shop/NotEnough/OkPressed"}) {
        object(pressed).setActive(true);
    }
    shop().buyButtonDown();
    EXPECT_TRUE(shown("Menu/Shop/Buy/Pressed"));
    shop().BuyClicked();
    EXPECT_FALSE(shown("Menu/Shop/Buy/Pressed"));
    EXPECT_TRUE(shown("Menu/Shop/BuyDialogue"));
    for (const char* pressed : {"Menu/Shop/BuyDialogue/YesPressed", "Menu/Shop/BuyDialogue/NoPressed"}) {
        EXPECT_FALSE(object(pressed).activeSelf()) << pressed;
    }
    // These two dialogs are still hidden, so shown() would be false whatever the flag says. The
    // object's own flag is the one that tells.
    EXPECT_FALSE(object("Menu/Shop/Purchased/OkPressed").activeSelf());
    EXPECT_FALSE(object("Menu/Shop/NotEnough/OkPressed").activeSelf());
}

TEST_F(ShopManagerTest, NoAndTheTwoOkButtonsCloseTheirDialogOneSecondAfterItsClosingClip) {
    // One coin short of gun 2, so that the purchase below ends in the not-enough-coins dialog.
    prefs().setInt(MyPlayerPrefs::coins, kPrice2 - 1);
    build();
    open();
    pageTo(2);

    // No while the buy dialog is up answers the buy dialog.
    shop().BuyClicked();
    shop().noButtonDown();
    EXPECT_TRUE(shown("Menu/Shop/BuyDialogue/NoPressed"));
    shop().BuyNoClicked();
    EXPECT_TRUE(component<Animation>("Menu/Shop/BuyDialogue").isPlaying("buyGoneDialogue"));
    stepFrames(11, 0.1);
    EXPECT_FALSE(shown("Menu/Shop/BuyDialogue"));
    EXPECT_EQ(prefs().getInt("Gun2", 0), 0);

    // The not-enough-coins OK shares No's handler once the buy dialog is gone.
    buy();
    // The buy dialog stays up for a second after Yes, and while it is up BuyNoClicked() answers
    // that dialog. These 1.1 s have to pass before the same call can reach the not-enough-coins
    // dialog.
    stepFrames(11, 0.1);
    ASSERT_TRUE(shown("Menu/Shop/NotEnough"));
    // Both OK buttons share this handler. It lights the button of the dialog that is up, here
    // not-enough-coins, and leaves the other one's look off.
    shop().okButtonDown();
    EXPECT_TRUE(shown("Menu/Shop/NotEnough/OkPressed"));
    EXPECT_FALSE(object("Menu/Shop/Purchased/OkPressed").activeSelf());
    shop().BuyNoClicked();
    EXPECT_TRUE(component<Animation>("Menu/Shop/NotEnough").isPlaying("notEnoughCoinsGone"));
    stepFrames(9, 0.1);
    EXPECT_TRUE(shown("Menu/Shop/NotEnough"));
    stepFrames(2, 0.1);
    EXPECT_FALSE(shown("Menu/Shop/NotEnough"));

    // The purchase-done OK.
    prefs().setInt(MyPlayerPrefs::coins, kPrice2);
    // Gives the balance on show a frame to follow the new coins. The purchase itself goes by the
    // saved value.
    stepFrames(1);
    buy();
    ASSERT_TRUE(shown("Menu/Shop/Purchased"));
    shop().okButtonDown();
    EXPECT_TRUE(shown("Menu/Shop/Purchased/OkPressed"));
    shop().OkPurchasedClicked();
    EXPECT_TRUE(component<Animation>("Menu/Shop/Purchased").isPlaying("purchasedDialogueGone"));
    stepFrames(9, 0.1);
    EXPECT_TRUE(shown("Menu/Shop/Purchased"));
    stepFrames(2, 0.1);
    EXPECT_FALSE(shown("Menu/Shop/Purchased"));
}

TEST_F(ShopManagerTest, TheBalanceShownFollowsTheSavedCoinsEveryFrame) {
    build();
    open();
    // Written straight to the saved coins with no call to the shop. One frame is enough for both
    // the member and the text to follow.
    prefs().setInt(MyPlayerPrefs::coins, 777);
    stepFrames(1);
    EXPECT_EQ(shop().TotalCoins, 777);
    EXPECT_EQ(text("Menu/Shop/Coins"), "777");
}

// The balance the shop shows is last frame's; a purchase answered in this frame stands on the
// saved coins of the moment, and never writes back a balance it read earlier.
TEST_F(ShopManagerTest, APurchaseStandsOnTheSavedCoinsOfThatMoment) {
    struct Case {
        const char* name;
        int gun;
        int shownCoins;  // saved when the shop last looked
        int coins;       // saved at the press
        bool bought;
        int coinsAfter;
    };
    // Shown and saved balances lie on opposite sides of the price, so a purchase judged by the
    // wrong one fails. In the first row 1000 shown would not pay 1500, but 3000 saved does and
    // leaves 1500. In the second 5000 shown would pay for gun 3, but 2999 saved does not.
    const Case cases[] = {
        {"enough by the saved balance though the shown one was short", 2, 1000, 3000, true, 3000 - kPrice2},
        {"too few by the saved balance though the shown one was enough", 3, 5000, kPrice3 - 1, false, kPrice3 - 1},
        {"gun 1 on show buys nothing and keeps the saved balance", 1, 1000, 3000, false, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs().setInt(MyPlayerPrefs::coins, c.shownCoins);
        prefs().setInt("Gun2", 0);
        prefs().setInt("Gun3", 0);
        build();
        open();
        pageTo(c.gun);
        ASSERT_EQ(text("Menu/Shop/Coins"), std::to_string(c.shownCoins));
        // No frame may be stepped between this write and buy(): the shop would pick up the new
        // coins and the two balances would no longer differ.
        prefs().setInt(MyPlayerPrefs::coins, c.coins);
        buy();
        EXPECT_EQ(prefs().getInt(MyPlayerPrefs::coins, 0), c.coinsAfter);
        EXPECT_EQ(text("Menu/Shop/Coins"), std::to_string(c.coinsAfter));
        // Gun 1 is left out because it is owned and nothing is sold. For it the test asks just
        // that the saved balance is kept and shown.
        if (c.gun > 1) {
            EXPECT_EQ(prefs().getInt("Gun" + std::to_string(c.gun), 0), c.bought ? 1 : 0);
            EXPECT_EQ(shown("Menu/Shop/Purchased"), c.bought);
            EXPECT_EQ(shown("Menu/Shop/NotEnough"), !c.bought);
        }
    }
}

TEST_F(ShopManagerTest, AVideoShownWhileTheShopIsUpPaysAHundredCoinsEachTime) {
    prefs().setInt(MyPlayerPrefs::coins, 40);
    build();
    open();
    shop().watchVideoButtonDown();
    EXPECT_TRUE(shown("Menu/Shop/WatchPressed"));
    shop().watchVideoButtonClicked();
    EXPECT_FALSE(shown("Menu/Shop/WatchPressed"));
    EXPECT_EQ(mediation().interstitialHistory(), std::vector<int>{4}) << "an interstitial request";
    EXPECT_EQ(cues("buttonClicked"), 1u);
    // The video takes five seconds: after 49 frames of 0.1 s nothing has been paid, and the
    // fiftieth brings the 100 coins, 40 + 100 = 140.
    runReal(4.9);
    EXPECT_EQ(prefs().getInt(MyPlayerPrefs::coins, 0), 40) << "nothing before the video has been shown";
    runReal(0.1);
    EXPECT_EQ(prefs().getInt(MyPlayerPrefs::coins, 0), 140);
    EXPECT_EQ(text("Menu/Shop/Coins"), "140");

    // The pay is added to the saved balance of that moment.
    prefs().setInt(MyPlayerPrefs::coins, 1000);
    shop().watchVideoButtonClicked();
    runReal(5);
    EXPECT_EQ(prefs().getInt(MyPlayerPrefs::coins, 0), 1100);

    // Every third request is the cross-promotion slot: no video, no pay.
    shop().watchVideoButtonClicked();
    // Six seconds is longer than a video lasts, so the unchanged 1100 is not merely a payment
    // still to come.
    runReal(6);
    EXPECT_EQ(mediation().interstitialHistory(), (std::vector<int>{4, 4, 0}));
    EXPECT_EQ(prefs().getInt(MyPlayerPrefs::coins, 0), 1100);
}

TEST_F(ShopManagerTest, AVideoFinishedAfterTheShopWasLeftPaysNothing) {
    prefs().setInt(MyPlayerPrefs::coins, 40);
    build();
    open();
    shop().watchVideoButtonClicked();
    // Leaves the shop two seconds into the video. The four seconds after that carry it past its
    // five-second end with the shop no longer listening.
    runReal(2);
    shop().backButtonClicked();
    EXPECT_FALSE(shop().listening());
    runReal(4);
    EXPECT_FALSE(mediation().rewardedPlaying()) << "the video did finish";
    EXPECT_EQ(prefs().getInt(MyPlayerPrefs::coins, 0), 40);

    // Shown again, it listens once: one video, one pay.
    open();
    // A second subscription left over from the first visit would pay twice and give 240 instead of
    // 140.
    shop().watchVideoButtonClicked();
    runReal(5);
    EXPECT_EQ(prefs().getInt(MyPlayerPrefs::coins, 0), 140);
}

TEST_F(ShopManagerTest, AVideoFinishedAfterTheMenuWasLeftReachesNoShopAndNoHud) {
    prefs().setInt(MyPlayerPrefs::coins, 40);
    build();
    open();
    // A rewarded continue earlier in the run left the facade's completion handler subscribed.
    mediation().rewardedLoadSeconds = 0;
    mediation().loadRewarded(4);
    // With the load time set to 0, one frame is enough for the rewarded video to be ready to show.
    stepFrames(1);
    game::AdsUtility::showRewardedVideo(engine, nullptr);
    runReal(5);
    // The shop is up and listening, so this rewarded video pays it too: 40 + 100. The handler
    // counted next is still subscribed afterwards, which is the state the second half needs.
    EXPECT_EQ(prefs().getInt(MyPlayerPrefs::coins, 0), 140);
    EXPECT_EQ(mediation().rewardedCompletedSubscriptions("AdsUtility.internalRewardedComplete"), 1u);

    // The first video was shown without a callback object, so its messages are cleared here. The
    // one looked for at the end then has to come from the second video.
    engine.log().clearHistory();
    shop().watchVideoButtonClicked();
    runReal(1);
    // Replaces the scene one second into the video, so the shop is gone before the video ends. The
    // five seconds that follow take it past its end.
    load(R"({"objects": [{"name": "Elsewhere"}]})", "Elsewhere");
    runReal(5);
    EXPECT_FALSE(mediation().rewardedPlaying());
    EXPECT_EQ(prefs().getInt(MyPlayerPrefs::coins, 0), 140);
    EXPECT_TRUE(engine.log().contains("Call Back Object is Null, Cant Reward Users."))
        << "the completion hand-off finds no listener and rewards nobody";
}

TEST_F(ShopManagerTest, SelectSavesTheGunOnShowStopsTheMusicAndLoadsTheMission) {
    struct Case {
        const char* name;
        int gun;
    };
    for (const Case c : {Case{"gun 1 on a fresh install", 1}, Case{"an owned gun 2", 2}}) {
        SCOPED_TRACE(c.name);
        prefs().setInt("Gun2", 1);
        // A gun other than the two tested is saved first. With nothing saved, the gun 1 row would
        // pass on the default of 1 even if Select wrote nothing.
        prefs().setInt(MyPlayerPrefs::gun, 3);
        build();
        open();
        pageTo(c.gun);
        shop().selectButtonDown();
        EXPECT_TRUE(shown("Menu/Shop/Select/Pressed"));
        shop().SelectClicked();
        EXPECT_EQ(prefs().getInt(MyPlayerPrefs::gun, 1), c.gun);
        EXPECT_TRUE(shown("Menu/Loading"));
        EXPECT_FALSE(component<AudioSource>("Audio/Selection").isPlaying());
        // The loading screen is checked before this frame and the scene name after it, since the
        // change to the mission has taken place by the next frame.
        stepFrames(1);
        EXPECT_EQ(engine.scene().name(), "gamePlay");
    }
}

TEST_F(ShopManagerTest, BackReturnsToTheLevelSelectionAndTheNextVisitOpensOnGunOne) {
    build();
    open();
    pageTo(3);
    shop().backButtonDown();
    EXPECT_TRUE(shown("Menu/Shop/BackPressed"));
    shop().backButtonClicked();
    // Two clicks come from paging to gun 3 and one from Back. Pressing the button down adds none.
    EXPECT_EQ(cues("buttonClicked"), 3u);
    EXPECT_EQ(gunsOnShow(), std::vector<int>{});
    EXPECT_FALSE(shown("Menu/GunSelection"));
    EXPECT_FALSE(shown("Menu/Overlay"));
    EXPECT_TRUE(shown("Menu/LevelSelection"));
    EXPECT_FALSE(object("Menu/Shop").activeSelf());
    // Back itself resets the gun and the selection, before the shop is shown again.
    EXPECT_EQ(shop().Select, 1);
    EXPECT_EQ(shop().Gun, 1);

    open();
    EXPECT_EQ(gunsOnShow(), std::vector<int>{1});
    // The pressed look was lit when the finger went down on Back, and it must not still be there
    // on the next visit.
    EXPECT_FALSE(shown("Menu/Shop/BackPressed"));
    EXPECT_TRUE(shown("Menu/Shop/Next"));
    EXPECT_FALSE(shown("Menu/Shop/Previous"));
}

TEST_F(ShopManagerTest, TheRateUsNoteOpensAndCloses) {
    build();
    open();
    // This dialog has no Animation in the scene and is checked without stepping a frame: it
    // appears and disappears at once, unlike the others with their one-second delay.
    shop().RateUsClicked();
    EXPECT_TRUE(shown("Menu/Shop/RateUs"));
    shop().OkRateUsClicked();
    EXPECT_FALSE(shown("Menu/Shop/RateUs"));
}

TEST_F(ShopManagerTest, APriceListShorterThanTheGunsIsReportedAndReadsAsFree) {
    // Replaces all three prices with two. Gun 2 costs 1500, so the "0" read at gun 3 cannot be gun
    // 2's price left on show.
    build({{"gunCostCoins", {0, 1500}}});
    open();
    pageTo(3);
    EXPECT_EQ(text("Menu/Shop/Cost"), "0");
    EXPECT_TRUE(engine.log().contains("Menu/Shop: ShopManager.gunCostCoins has 2 entries, needs one per gun (3)"));
}

}  // namespace
}  // namespace sr::test
