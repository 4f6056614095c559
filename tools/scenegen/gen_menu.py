#!/usr/bin/env python3
"""Writes the front end's scenes: content/scenes/Splash.json and content/scenes/MainMenu.json.

    python3 tools/scenegen/gen_menu.py            # writes both files
    python3 tools/scenegen/gen_menu.py --check    # exits 1 when a checked-in file is stale

The menu is one canvas laid out on the 1280 x 720 reference screen, origin at its centre, y up.
Screens and dialogs follow each other in drawing order (later on top): main panel, level
selection, gun selection with the gun pictures and the shop, loading screen, settings, about,
health-pack store, rate-us prompt and, last of all, the consent dialog, which must cover
everything on a first start. Standard library only; the output is the same on every run.
"""

import json
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))

from scenegen.frontend_look import *  # noqa: E402,F401,F403  the look and the building blocks
from scenegen.store_dialog import store_dialog  # noqa: E402

SCENES = ROOT / "content" / "scenes"

TITLE = "Strongroom"
POLICY_TEXT = (
    "To make this game more fun to you we track how to play it. For example we track when you "
    "complete or Fail a specific level /tWe also want to show you some personalized "
    "Advertisements but we need yout consent for it. Please make a choice."
)
ABOUT_TEXT = (
    "You are the agent sent in when armed robbers take a bank.\n"
    "Clear it floor by floor over eighteen missions:\n"
    "stealth entries where nobody may raise the alarm,\n"
    "a timed hostage rescue, an alarm finale.\n"
    "Earn coins, buy better guns and health packs, and never shoot a hostage."
)
GUNS = [  # (code name, shown name)
    ("DefaultSniper", "DEFAULT SNIPER"),
    ("SeekRifle", "SEEK RIFLE"),
    ("Scar20", "SCAR 20"),
]
GUN_PRICES = [0, 1500, 3000]
LEVEL_COUNT = 18

# ---------------------------------------------------------------------------------------------
# Objects outside the canvas

AUDIO = "Audio"
HANDLER = "MenuHandler"
SOUND = ref(AUDIO, "soundManagerGamePlay")


def audio():
    def source(name, sound, loop=False):
        s = {"type": "AudioSource", "clip": {"sound": sound}, "playOnAwake": False}
        if loop:
            s["loop"] = True
        return obj(name, [s])

    manager = {
        "type": "soundManagerGamePlay",
        "MainMenuMusic": ref("Audio/MainMenuMusic", "AudioSource"),
        "SelectionScreenMusic": ref("Audio/SelectionScreenMusic", "AudioSource"),
        "buttonClicked": ref("Audio/Click", "AudioSource"),
        "objDialogue": ref("Audio/Dialogue", "AudioSource"),
    }
    return obj(AUDIO, [manager, desktop_link()], [
        source("Click", "ButtonClick"),
        source("Dialogue", "DialogueBox"),
        source("MainMenuMusic", "MainMenuMusic", loop=True),
        source("SelectionScreenMusic", "SelectionScreenMusic", loop=True),
    ])


def desktop_link():
    """The desktop client keeps one Settings screen of its own: it stands in for the menu's
    settings dialog, and moves the same volumes through the dialog's own sliders. Quit asks here
    for the end of the run."""
    panel = "Menu/Settings/Panel"
    return {"type": "DesktopLink", "settingsStandIn": ref("Menu/Settings"),
            "musicKey": "MusicValue", "musicDefault": 0.4,
            "onMusicVolume": [bind(panel + "/MusicSlider", "Slider", "setValue")],
            "effectsKey": "FXValue", "effectsDefault": 0.8,
            "onEffectsVolume": [bind(panel + "/SoundSlider", "Slider", "setValue")]}


def camera():
    return {"name": "Main Camera", "tag": "MainCamera",
            "components": [{"type": "Camera"}, {"type": "AudioListener"}]}


def menu_handler():
    m = {
        "type": "mainMenuHandler",
        "smoke": [ref("Menu/MainMenu/Smoke1"), ref("Menu/MainMenu/Smoke2")],
        "playButton": ref("Menu/MainMenu/Play"),
        "aboutUsbutton": ref("Menu/MainMenu/About"),
        "aboutUsbutton2": ref("Menu/MainMenu/About/Pressed"),
        "settingsButton": ref("Menu/MainMenu/Settings"),
        "levelSelection": ref("Menu/LevelSelection"),
        "mainMenu": ref("Menu/MainMenu"),
        "aboutUsDialogue": ref("Menu/AboutUs"),
        "backB": ref("Menu/AboutUs/Back/Pressed"),
        "moreAppps": ref("Menu/MainMenu/MoreApps/Pressed"),
        "musicSlider": ref("Menu/Settings/Panel/MusicSlider", "Slider"),
        "soundSlider": ref("Menu/Settings/Panel/SoundSlider", "Slider"),
        "soundManager": SOUND,
        "settingsDialogue": ref("Menu/Settings"),
        "settingsButton2": ref("Menu/MainMenu/Settings/Pressed"),
        "storeButton": ref("Menu/MainMenu/Store"),
        "storeButton2": ref("Menu/MainMenu/Store/Pressed"),
        "storeDialogue": ref("Menu/StoreDialogue"),
        "guns": ref("Menu/Guns"),
        "gunSelection": ref("Menu/GunSelection"),
        "gunSelection2": ref("Menu/GunSelection2"),
        "shopManager": ref("Menu/GunShop"),
        "consentDialogue": ref("Menu/Consent"),
        "closeButton2": ref("Menu/StoreDialogue/Panel/Close/Pressed"),
        "closeButton2Settings": ref("Menu/Settings/Panel/Close/Pressed"),
        "rateUnsButton2": ref("Menu/MainMenu/Rate/Pressed"),
    }
    return obj(HANDLER, [m])


def mm(op):
    return [bind(HANDLER, "mainMenuHandler", op)]


# ---------------------------------------------------------------------------------------------
# Main panel


def facade():
    """A bank's front in silhouette behind the title: pediment, columns and steps."""
    parts = [obj("Pediment", [rect((0, 150), (760, 40)), image(FACADE, False)]),
             obj("Frieze", [rect((0, 118), (700, 18)), image(FACADE, False)])]
    for i in range(8):
        x = -315 + i * 90
        parts.append(obj(f"Column{i + 1}", [rect((x, -40), (34, 300)), image(FACADE, False)]))
    parts.append(obj("Steps", [rect((0, -205), (820, 26)), image(FACADE, False)]))
    parts.append(obj("Ground", [rect((0, -232), (900, 22)), image(FACADE, False)]))
    return obj("Facade", [rect((0, -20), (900, 520))], parts)


def smoke(name, pos, size):
    anim = {"type": "Animation", "clip": {"clip": "MenuSmokeDrift"}, "clips": [{"clip": "MenuSmokeDrift"}],
            "playAutomatically": True}
    w, h = size
    puffs = [(-0.3, 0.3, 0.5, 0.7), (0.25, 0.4, 0.45, 0.6), (-0.05, 0.6, 0.35, 0.5), (0.4, -0.1, 0.3, 0.6)]
    return obj(name, [rect(pos, size), image(SMOKE, False), anim], [
        obj(f"Puff{i + 1}", [rect((w * x, h * y), (w * pw, h * ph)), image(SMOKE, False)])
        for i, (x, y, pw, ph) in enumerate(puffs)
    ], active=False)


def play_button():
    """Play waits, hidden and not pressable, until the entrance brings it in."""
    play = button("Play", (0, 50), (340, 104), "PLAY", GOLD, INK, 48, click=mm("playButtonClicked"),
                  active=False, desktop="submit")
    play["components"][2]["interactable"] = False
    return play


def main_panel():
    entrance = {"type": "Animation", "clip": {"clip": "MenuEntrance"}, "clips": [{"clip": "MenuEntrance"}],
                "playAutomatically": True}
    relay = {"type": "mmAnimHandler", "mmHandler": ref(HANDLER, "mainMenuHandler")}
    social = [
        ("Facebook", "f", [0.23, 0.35, 0.6, 1], "fb"),
        ("YouTube", "YT", [0.8, 0.12, 0.12, 1], "yt"),
        ("GooglePlus", "G+", [0.84, 0.28, 0.2, 1], "gplus"),
        ("Twitter", "t", [0.12, 0.62, 0.92, 1], "tw"),
    ]
    children = [
        obj("Band", [rect((0, -260), (1280, 200)), image(BG_BAND, False)]),
        facade(),
        smoke("Smoke1", (-330, -215), (560, 170)),
        smoke("Smoke2", (330, -225), (600, 160)),
        obj("Title", [rect((0, 232), (1000, 120)), text(TITLE, 96, GOLD_TEXT)]),
        obj("Tagline", [rect((0, 168), (1000, 40)),
                        text("Clear the bank of armed robbers, mission by mission.", 24, DIM_TEXT)]),
        play_button(),
        button("Settings", (-270, -95), (240, 76), "SETTINGS", click=mm("showSettingDialogue"),
               down=mm("settingsbuttonDown"), with_pressed=True, active=False),
        button("Store", (0, -95), (240, 76), "STORE", click=mm("storeButtonUp"),
               down=mm("storeButtonDown"), with_pressed=True, active=False),
        button("About", (270, -95), (240, 76), "ABOUT", click=mm("showAboutUsDialogue"),
               down=mm("aboutUsbuttonDown"), with_pressed=True, active=False),
        button("Rate", (-270, -195), (240, 62), "RATE US", [0.18, 0.22, 0.29, 1], GOLD_TEXT, 22,
               click=mm("RateUsClicked"), down=mm("rateUsButtonDown"), with_pressed=True),
        button("MoreApps", (0, -195), (240, 62), "MORE APPS", [0.18, 0.22, 0.29, 1], GOLD_TEXT, 22,
               click=mm("moreAppsButton"), down=mm("MoreAppsDown"), with_pressed=True),
        # Ends the game at once, as the exit dialog's Yes does.
        button("Quit", (270, -195), (240, 62), "QUIT", [0.18, 0.22, 0.29, 1], GOLD_TEXT, 22,
               click=[bind(AUDIO, "DesktopLink", "quit")]),
    ]
    for i, (name, caption, color, op) in enumerate(social):
        children.append(button(name, (-590 + i * 72, -315), (60, 60), caption, color, WHITE, 24, click=mm(op)))
    children.append(button("Privacy", (550, -315), (160, 52), "PRIVACY", [0.18, 0.22, 0.29, 1], DIM_TEXT, 20,
                           click=mm("privacyPolicy")))
    return obj("MainMenu", [stretch(), image(BG, raycast=False), entrance, relay], children)


# ---------------------------------------------------------------------------------------------
# Level selection


def lock_overlay():
    """The level button's first child: a shade and a padlock under the number. The selection
    screen sets every mark when it first starts; until then a level looks locked."""
    metal = LOCK_METAL
    return obj("Lock", [stretch(), image(LOCK_SHADE, raycast=False)], [
        obj("ShackleLeft", [rect((-9, -22), (5, 12)), image(metal, False)]),
        obj("ShackleRight", [rect((9, -22), (5, 12)), image(metal, False)]),
        obj("ShackleTop", [rect((0, -16), (23, 5)), image(metal, False)]),
        obj("Body", [rect((0, -37), (32, 22)), image(metal, False)]),
        obj("Keyhole", [rect((0, -37), (5, 10)), image(INK, False)]),
    ])


def level_selection():
    levels = []
    for i in range(LEVEL_COUNT):
        col, row = i % 6, i // 6
        pos = (-437.5 + col * 175, 95 - row * 145)
        start = {
            "type": "startLevel", "levelNo": i,
            "loading": ref("Menu/Loading"),
            "weaponSelection": ref("Menu/GunSelection"),
            "guns": ref("Menu/Guns"),
            "controls": ref("Menu/GunSelection2"),
            "levelSelectionScreen": ref("Menu/LevelSelection"),
            "shopManagerHandler": ref("Menu/GunShop"),
            "soundManager": SOUND,
        }
        path = f"Menu/LevelSelection/Levels/Level{i}"
        press = {"type": "Button", "onClick": [bind(path, "startLevel", "startIt")]}
        if i == 0:
            # Where the keys start: the first mission, open on every save (the locks are only
            # pictures, so which missions are open is not for the content to say).
            press["desktopAction"] = "submit"
        levels.append(obj(f"Level{i}", [rect(pos, (150, 120)), image(SLATE), press, start], [
            lock_overlay(),
            obj("Number", [rect((0, 22), (150, 60)), text(str(i + 1), 44, WHITE)]),
        ]))
    handler = {"type": "levelSelectionHandler", "levels": ref("Menu/LevelSelection/Levels"),
               "backButton": ref("Menu/LevelSelection/Back/Pressed"), "soundManager": SOUND}
    ls = "Menu/LevelSelection"
    return obj("LevelSelection", [stretch(), image(BG, raycast=False), handler], [
        obj("Band", [rect((0, 300), (1280, 120)), image(BG_BAND, False)]),
        obj("Title", [rect((0, 300), (800, 70)), text("SELECT MISSION", 46, GOLD_TEXT)]),
        obj("Levels", [stretch()], levels),
        obj("Hint", [rect((0, -318), (900, 36)),
                     text("Complete a mission to open the next one.", 22, DIM_TEXT)]),
        button("Back", (-555, 300), (150, 58), "BACK", click=[bind(ls, "levelSelectionHandler", "backButtonPressed")],
               down=[bind(ls, "levelSelectionHandler", "backButtonDown")], with_pressed=True, desktop="cancel"),
    ], active=False)


# ---------------------------------------------------------------------------------------------
# Gun selection, the gun pictures and the shop


def gun_picture(code, parts):
    return obj(code, [rect((0, 100), (700, 240))],
               [obj(n, [rect(p, s), image(c, False)]) for n, p, s, c in parts], active=False)


def gun_pictures():
    wood, steel, black = [0.38, 0.25, 0.15, 1], [0.13, 0.13, 0.14, 1], [0.08, 0.08, 0.09, 1]
    olive, tan, tan2 = [0.24, 0.27, 0.21, 1], [0.56, 0.47, 0.32, 1], [0.47, 0.39, 0.26, 1]
    carbon, carbon2 = [0.17, 0.17, 0.18, 1], [0.22, 0.22, 0.24, 1]
    sniper = [
        ("Stock", (-235, -8), (150, 48), wood),
        ("Body", (-55, 0), (220, 44), olive),
        ("Barrel", (205, 6), (300, 14), steel),
        ("Muzzle", (360, 6), (22, 20), black),
        ("ScopeRail", (-45, 28), (120, 8), black),
        ("Scope", (-45, 46), (180, 28), black),
        ("ScopeLens", (48, 46), (10, 34), [0.25, 0.45, 0.6, 1]),
        ("Grip", (-120, -44), (34, 58), wood),
        ("Magazine", (-20, -34), (48, 36), steel),
        ("Bolt", (20, 20), (34, 8), steel),
    ]
    rifle = [
        ("Stock", (-215, 0), (120, 42), tan),
        ("Body", (-55, 4), (220, 52), tan2),
        ("Handguard", (105, 6), (130, 34), tan),
        ("Barrel", (220, 8), (130, 14), steel),
        ("Muzzle", (292, 8), (20, 20), black),
        ("Sight", (-45, 40), (70, 16), black),
        ("Magazine", (5, -54), (46, 74), steel),
        ("Grip", (-95, -44), (32, 52), black),
    ]
    scar = [
        ("Stock", (-230, 6), (130, 54), carbon),
        ("Cheek", (-235, 38), (90, 12), carbon2),
        ("Body", (-45, 6), (250, 56), carbon2),
        ("Handguard", (130, 8), (120, 40), carbon),
        ("Barrel", (255, 10), (140, 16), steel),
        ("Muzzle", (335, 10), (26, 24), black),
        ("Rail", (-30, 40), (250, 10), black),
        ("Scope", (-30, 58), (160, 30), black),
        ("ScopeLens", (55, 58), (10, 36), [0.6, 0.3, 0.15, 1]),
        ("Magazine", (20, -46), (52, 52), steel),
        ("Grip", (-105, -46), (34, 58), carbon),
    ]
    return [gun_picture("DefaultSniper", sniper), gun_picture("SeekRifle", rifle), gun_picture("Scar20", scar)]


def gun_plates():
    plates = []
    for i, (code, shown) in enumerate(GUNS):
        plates.append(obj("Gun" + code, [rect((0, -40), (560, 76)), image([0.09, 0.11, 0.15, 0.9], False)], [
            obj("Name", [rect((0, 10), (540, 40)), text(shown, 34, WHITE)]),
            obj("Page", [rect((0, -22), (540, 20)), text(f"GUN {i + 1} OF {len(GUNS)}", 16, DIM_TEXT)]),
        ], active=False))
    return plates


def gun_selection():
    return obj("GunSelection", [stretch()], [
        obj("Background", [stretch(), image(BG, raycast=False)]),
        obj("Band", [rect((0, 300), (1280, 120)), image(BG_BAND, False)]),
        obj("Title", [rect((0, 300), (700, 70)), text("SELECT YOUR GUN", 42, GOLD_TEXT)]),
        obj("Stage", [rect((0, 55), (820, 310)), image([0.1, 0.13, 0.18, 1], False)]),
        obj("StageLight", [rect((0, 195), (820, 30)), image([0.16, 0.2, 0.27, 1], False)]),
    ], active=False)


def guns():
    return obj("Guns", [stretch()], gun_pictures() + gun_plates(), active=False)


def gun_selection2():
    return obj("GunSelection2", [stretch()], [
        obj("Footer", [rect((0, -318), (1280, 84)), image(BG_BAND, False)]),
        obj("Hint", [rect((0, -318), (560, 40)),
                     text("Earn coins in missions to buy better guns.", 20, DIM_TEXT)]),
        obj("CostCaption", [rect((0, -118), (300, 24)), text("PRICE", 18, DIM_TEXT)]),
    ], active=False)


def shop_dialog(name, title, message, buttons, closing):
    panel = framed_panel((620, 320), [
        obj("Title", [rect((0, 100), (580, 50)), text(title, 34, GOLD_TEXT)]),
        obj("Message", [rect((0, 35), (580, 60)), text(message, 22, DIM_TEXT)]),
    ] + buttons)
    return obj(name, [stretch(), dialog_anims(closing)], [backdrop(), panel], active=False)


def gun_shop():
    gs = "Menu/GunShop"

    def sm(op):
        return [bind(gs, "ShopManager", op)]

    manager = {
        "type": "ShopManager",
        "gunSelection": ref("Menu/GunSelection"),
        "overlayCanvas": ref("Menu/Overlay"),
        "levelSelection": ref("Menu/LevelSelection"),
        "DefaultSniper": ref("Menu/Guns/DefaultSniper"),
        "SeekRifle": ref("Menu/Guns/SeekRifle"),
        "Scar20": ref("Menu/Guns/Scar20"),
        "GunDefaultSniper": ref("Menu/Guns/GunDefaultSniper"),
        "GunSeekRifle": ref("Menu/Guns/GunSeekRifle"),
        "GunScar20": ref("Menu/Guns/GunScar20"),
        "Buy": ref(gs + "/Buy", "Button"),
        "BuyDialogue": ref(gs + "/BuyDialogue"),
        "notEnoughCoinsDialogue": ref(gs + "/NotEnoughCoins"),
        "GunPurchasedDialogue": ref(gs + "/Purchased"),
        "RateUsDialogue": ref(gs + "/RateUsNote"),
        "NextButton": ref(gs + "/Next"),
        "PreviousButton": ref(gs + "/Previous"),
        "SelectButton": ref(gs + "/Select"),
        "Coins": ref(gs + "/Coins", "Text"),
        "Cost": ref(gs + "/Cost", "Text"),
        "loading": ref("Menu/Loading"),
        "gunCostCoins": GUN_PRICES,
        "backButton2": ref(gs + "/Back/Pressed"),
        "watchVideoButton22": ref(gs + "/WatchVideo/Pressed"),
        "selectButton2": ref(gs + "/Select/Pressed"),
        "yesButton2": ref(gs + "/BuyDialogue/Panel/Yes/Pressed"),
        "noButton2": ref(gs + "/BuyDialogue/Panel/No/Pressed"),
        "okButton2": ref(gs + "/Purchased/Panel/Ok/Pressed"),
        "okButton3": ref(gs + "/NotEnoughCoins/Panel/Ok/Pressed"),
        "buyButton2": ref(gs + "/Buy/Pressed"),
        "soundManager": SOUND,
    }
    buy = shop_dialog("BuyDialogue", "BUY THIS GUN?", "The price is taken from your coins.", [
        button("Yes", (-130, -95), (200, 66), "YES", GREEN, WHITE, click=sm("BuyYesClicked"),
               down=sm("yesButtonDown"), with_pressed=True),
        button("No", (130, -95), (200, 66), "NO", RED, WHITE, click=sm("BuyNoClicked"),
               down=sm("noButtonDown"), with_pressed=True, desktop="cancel"),
    ], ["buyGoneDialogue"])
    poor = shop_dialog("NotEnoughCoins", "NOT ENOUGH COINS", "Complete missions or watch a video to earn more.", [
        button("Ok", (0, -95), (200, 66), "OK", GOLD, INK, click=sm("BuyNoClicked"),
               down=sm("okButtonDown"), with_pressed=True, desktop="cancel"),
    ], ["notEnoughCoinsGone"])
    bought = shop_dialog("Purchased", "GUN PURCHASED", "It is yours for every mission from now on.", [
        button("Ok", (0, -95), (200, 66), "OK", GOLD, INK, click=sm("OkPurchasedClicked"),
               down=sm("okButtonDown"), with_pressed=True, desktop="cancel"),
    ], ["purchasedDialogueGone"])
    note = shop_dialog("RateUsNote", "ENJOYING STRONGROOM?", "Rate the game and tell us what you think.", [
        button("Ok", (0, -95), (200, 66), "OK", GOLD, INK, click=sm("OkRateUsClicked"), desktop="cancel"),
    ], [])
    return obj("GunShop", [stretch(), manager], [
        coin_icon((440, 300)),
        obj("Coins", [rect((545, 300), (150, 50)), text("0", 32, GOLD_TEXT, "middleLeft")]),
        obj("Cost", [rect((0, -150), (300, 44)), text("0", 36, GOLD_TEXT)]),
        button("Previous", (-470, 55), (90, 130), "<", click=sm("PreviousClicked"), font=48),
        button("Next", (470, 55), (90, 130), ">", click=sm("NextClicked"), font=48),
        button("Buy", (0, -225), (260, 70), "BUY", GOLD, INK, 32, click=sm("BuyClicked"),
               down=sm("buyButtonDown"), with_pressed=True, desktop="submit"),
        button("Select", (0, -225), (260, 70), "SELECT", GREEN, WHITE, 32, click=sm("SelectClicked"),
               down=sm("selectButtonDown"), with_pressed=True, desktop="submit"),
        button("Back", (-555, 300), (150, 58), "BACK", click=sm("backButtonClicked"),
               down=sm("backButtonDown"), with_pressed=True, desktop="cancel"),
        button("WatchVideo", (490, -225), (230, 70), "WATCH VIDEO\n+100 COINS", [0.18, 0.22, 0.29, 1],
               GOLD_TEXT, 20, click=sm("watchVideoButtonClicked"), down=sm("watchVideoButtonDown"),
               with_pressed=True),
        button("RateUs", (-490, -225), (230, 70), "RATE US", [0.18, 0.22, 0.29, 1], GOLD_TEXT, 20,
               click=sm("RateUsClicked")),
        note, buy, poor, bought,
    ], active=False)


def overlay():
    """The shop's Back hides it together with the gun selection; nothing in the menu shows it, so
    it starts hidden."""
    return obj("Overlay", [stretch()], [
        obj("Top", [rect((0, 355), (1280, 10)), image([0, 0, 0, 0.35], False)]),
        obj("Bottom", [rect((0, -355), (1280, 10)), image([0, 0, 0, 0.35], False)]),
    ], active=False)


def loading():
    bar = {"type": "Animation", "clip": {"clip": "MenuLoadingBar"}, "clips": [{"clip": "MenuLoadingBar"}],
           "playAutomatically": True}
    return obj("Loading", [stretch(), image([0.02, 0.03, 0.05, 1])], [
        obj("Title", [rect((0, 120), (1000, 110)), text(TITLE, 80, GOLD_TEXT)]),
        obj("Label", [rect((0, -40), (600, 50)), text("LOADING...", 34, WHITE)]),
        obj("Track", [rect((0, -110), (600, 14)), image([0.16, 0.2, 0.27, 1], False)], [
            obj("Fill", [rect((-300, 0), (600, 14), pivot=(0, 0.5)), image(GOLD, False), bar]),
        ]),
    ], active=False)


# ---------------------------------------------------------------------------------------------
# Dialogs of the main panel


def volume_row(name, caption, y, op):
    path = f"Menu/Settings/Panel/{name}"
    slider = {"type": "Slider", "minValue": 0, "maxValue": 1, "value": 0,
              "onValueChanged": [bind(HANDLER, "mainMenuHandler", op),
                                 bind(path + "/Fill", "Image", "setFillAmount")]}
    return [
        obj(name + "Caption", [rect((-230, y), (180, 40)), text(caption, 26, WHITE, "middleLeft")]),
        obj(name, [rect((90, y), (400, 28)), image([0.06, 0.08, 0.11, 1]), slider], [
            obj("Fill", [stretch(), {"type": "Image", "color": GOLD, "fillAmount": 0, "raycastTarget": False}]),
        ]),
    ]


def settings():
    panel = framed_panel((760, 400), [
        obj("Title", [rect((0, 145), (500, 60)), text("SETTINGS", 40, GOLD_TEXT)]),
        *volume_row("MusicSlider", "MUSIC", 40, "MusicSliderValueChanged"),
        *volume_row("SoundSlider", "EFFECTS", -60, "SoundSliderValueChanged"),
        button("Close", (335, 155), (64, 64), "X", RED, WHITE, 30, click=mm("closeButtonSettingsClickedUp"),
               down=mm("closeButtonSettingsClickedDown"), with_pressed=True, desktop="cancel"),
    ])
    return obj("Settings", [stretch(), dialog_anims(["settingGoneAnim"])], [backdrop(), panel], active=False)


def about():
    rh = "Menu/RateUs"
    return obj("AboutUs", [stretch(), image(BG)], [
        obj("Band", [rect((0, 300), (1280, 120)), image(BG_BAND, False)]),
        obj("Title", [rect((0, 300), (800, 70)), text("ABOUT", 46, GOLD_TEXT)]),
        obj("Name", [rect((0, 170), (1000, 90)), text(TITLE, 64, WHITE)]),
        obj("Story", [rect((0, 30), (1000, 170)), text(ABOUT_TEXT, 24, DIM_TEXT)]),
        button("RateGame", (0, -130), (300, 66), "RATE THIS GAME", [0.18, 0.22, 0.29, 1], GOLD_TEXT, 22,
               click=[bind(rh, "RateUsHandler", "showRateUsDialogue")],
               down=[bind(rh, "RateUsHandler", "rateUsButton2Down")], with_pressed=True),
        button("Back", (0, -260), (240, 70), "BACK", GOLD, INK, 30, click=mm("backToMmClicked"),
               down=mm("backToMmDown"), with_pressed=True, desktop="cancel"),
    ], active=False)


def store():
    return store_dialog("Menu/StoreDialogue", SOUND, close=mm("closeButtonUp"), close_down=mm("closeButtonDown"))


def rate_us():
    rh = "Menu/RateUs"

    def rr(op):
        return [bind(rh, "RateUsHandler", op)]

    handler = {
        "type": "RateUsHandler",
        "RateUsDialogue": ref(rh + "/Dialog"),
        "rateNowButton": ref(rh + "/Dialog/Panel/RateNow/Pressed"),
        "laterButton": ref(rh + "/Dialog/Panel/NotNow/Pressed"),
        "neverButton": ref(rh + "/Dialog/Panel/Never/Pressed"),
        "rateNowButton2": ref("Menu/AboutUs/RateGame/Pressed"),
        "soundManager": SOUND,
    }
    panel = framed_panel((760, 360), [
        obj("Title", [rect((0, 120), (700, 56)), text("ENJOYING STRONGROOM?", 36, GOLD_TEXT)]),
        obj("Message", [rect((0, 40), (700, 70)),
                        text("If you like the game, please take a moment to rate it.", 24, DIM_TEXT)]),
        button("RateNow", (-240, -100), (220, 70), "RATE NOW", GOLD, INK, 26, click=rr("RateUsClicked"),
               down=rr("rateUsButtonDown"), with_pressed=True),
        button("NotNow", (0, -100), (220, 70), "NOT NOW", click=rr("NotNowClicked"),
               down=rr("laterButtonDown"), with_pressed=True, desktop="cancel"),
        button("Never", (240, -100), (220, 70), "NEVER", RED, WHITE, click=rr("NeverClicked"),
               down=rr("neverButtonDown"), with_pressed=True),
    ])
    dialog = obj("Dialog", [stretch(), dialog_anims(["rateUsDownAnim"])], [backdrop(), panel], active=False)
    return obj("RateUs", [stretch(), handler], [dialog])


def consent():
    cs = "Menu/Consent"

    def cc(op):
        return [bind(cs, "Consent", op)]

    gate = {
        "type": "Consent",
        "privacyLink": "https://strongroom.example.org/privacy",
        "privacyTextLink": "https://strongroom.example.org/privacy.txt",
        "AcceptButton": ref(cs + "/Panel/Accept"),
        "DeclineButton": ref(cs + "/Panel/Decline"),
        "PrivacyPolicyButton": ref(cs + "/Panel/Privacy"),
        "mText": ref(cs + "/Panel/PolicyText", "Text"),
        "Heading": ref(cs + "/Panel/Heading", "Text"),
    }
    panel = framed_panel((1040, 600), [
        obj("Heading", [rect((0, 235), (960, 70)), text("Consent Required!", 44, GOLD_TEXT)]),
        obj("PolicyText", [rect((0, 40), (940, 290)), text(POLICY_TEXT, 26, WHITE, "upperLeft")]),
        button("Accept", (-310, -225), (260, 76), "ACCEPT", GREEN, WHITE, 30, click=cc("ConsentAccepted"),
               active=False),
        button("Decline", (0, -225), (260, 76), "DECLINE", RED, WHITE, 30, click=cc("ConsentDeclined"),
               active=False),
        button("Privacy", (310, -225), (260, 76), "PRIVACY POLICY", SLATE, WHITE, 24, click=cc("PrivacyPolicy"),
               active=False),
    ], color=[0.09, 0.11, 0.15, 1])
    return obj("Consent", [stretch(), gate], [obj("Backdrop", [stretch(), image([0, 0, 0, 0.8])]), panel])


def main_menu_scene():
    canvas = obj("Menu", [{"type": "Canvas"}, {"type": "RectTransform"}], [
        main_panel(),
        level_selection(),
        gun_selection(),
        guns(),
        gun_selection2(),
        gun_shop(),
        overlay(),
        loading(),
        settings(),
        about(),
        store(),
        rate_us(),
        consent(),
    ])
    return {"objects": [camera(), audio(), menu_handler(), canvas]}


def splash_scene():
    card = obj("Card", [{"type": "Canvas"}, {"type": "RectTransform"}], [
        obj("Background", [stretch(), image([0, 0, 0, 1], raycast=False)]),
        obj("Title", [rect((0, 20), (1000, 120)), text(TITLE, 96, GOLD_TEXT)]),
    ])
    return {"objects": [camera(), obj("Splash", [{"type": "SplashVideo", "sceneToLoad": "MainMenu"}]), card]}


# ---------------------------------------------------------------------------------------------
# Output: one object per block, one component per line (split by field when long), so a diff
# shows which element changed.

WIDTH = 110


def tidy(v):
    """Layout arithmetic leaves float noise (14.399999999999999); content wants 14.4 and 168."""
    if isinstance(v, float):
        r = round(v, 4)
        return int(r) if r == int(r) else r
    if isinstance(v, list):
        return [tidy(x) for x in v]
    if isinstance(v, dict):
        return {k: tidy(x) for k, x in v.items()}
    return v


def compact(v):
    return json.dumps(v, separators=(", ", ": "), ensure_ascii=False)


def emit_component(c, ind):
    line = compact(c)
    if len(line) + len(ind) <= WIDTH:
        return ind + line
    inner = ind + "  "
    fields = [f"{inner}{json.dumps(k)}: {compact(v)}" for k, v in c.items()]
    return ind + "{\n" + ",\n".join(fields) + "}"


def emit_object(o, ind):
    """{"name": ..., "components": [ one per line ], "children": [ one block each ]}"""
    one_line = ind + compact(o)
    if "children" not in o and len(one_line) <= WIDTH:
        return one_line
    head = ind + "{" + ", ".join(f"{json.dumps(k)}: {compact(o[k])}" for k in ("name", "tag", "active") if k in o)
    out = head
    inner = ind + "  "
    if "components" in o:
        comps = ",\n".join(emit_component(c, inner) for c in o["components"])
        out += ', "components": [\n' + comps + "]"
    if "children" in o:
        kids = ",\n".join(emit_object(c, inner) for c in o["children"])
        out += (",\n" + ind + ' "children": [\n' if "components" in o else ', "children": [\n') + kids + "]"
    return out + "}"


def emit_scene(scene):
    objs = ",\n".join(emit_object(tidy(o), "  ") for o in scene["objects"])
    return '{"objects": [\n' + objs + "\n]}\n"


def main(argv):
    check = "--check" in argv
    outputs = {SCENES / "Splash.json": emit_scene(splash_scene()),
               SCENES / "MainMenu.json": emit_scene(main_menu_scene())}
    stale = []
    for path, body in outputs.items():
        json.loads(body)  # the emitter must write JSON the loader can read
        if check:
            if not path.exists() or path.read_text(encoding="utf-8") != body:
                stale.append(path)
        else:
            path.write_text(body, encoding="utf-8")
    for path in stale:
        print(f"{path.relative_to(ROOT)}: out of date; run tools/scenegen/gen_menu.py", file=sys.stderr)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
