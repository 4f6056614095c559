"""The health-pack store dialog, one builder for both scenes that sell packs: the main menu's
Store button and the mission HUD's open the same dialog, run by a `StoreScript` on its root.

    store_dialog(path, sound, close, close_down)

`path` is where the dialog's root sits in its scene ("Menu/StoreDialogue", "HUD/Store"); every
reference inside is built from it. `sound` refers to the scene's `soundManagerGamePlay`; `close`
and `close_down` are the bindings of its Close button, which belong to the screen that opened it
(the menu handler, the HUD). The closing clip "storeDialogueGone" plays on the root.
"""

from scenegen.frontend_look import (DIM_TEXT, GOLD, GOLD_TEXT, INK, PRESSED, RED, SLATE, WHITE, backdrop,
                                    bind, button, coin_icon, cross_icon, dialog_anims, framed_panel, image,
                                    obj, rect, ref, stretch, text)

BUNDLES = [(1, 500), (3, 1300), (8, 3500), (12, 5000)]  # packs, coins; overlay names end in 1..4

# What the root's own animation holds beside the opening clip: the code closes it with this one.
CLOSING_CLIP = "storeDialogueGone"


def store_dialog(path, sound, close, close_down, name=None):
    sd = path
    name = name or path.rsplit("/", 1)[-1]

    def ss(op, arg=None):
        return [bind(sd, "StoreScript", op, arg)]

    script = {
        "type": "StoreScript",
        "soundManager": sound,
        "healthPacksDialog": ref(sd + "/HealthPacksDialog"),
        "healthPacksButton2": ref(sd + "/Panel/HealthPacksButton/Pressed"),
        "okButton2NoCoins": ref(sd + "/NotEnoughCoins/Panel/Ok/Pressed"),
        "healthPacksDialogCloseButton": ref(sd + "/HealthPacksDialog/Panel/Close/Pressed"),
        "notEnoughCoinsDialog": ref(sd + "/NotEnoughCoins"),
        "coinsText": ref(sd + "/Panel/Coins", "Text"),
        "healthPacksText": ref(sd + "/Panel/HealthPacks", "Text"),
    }
    main = framed_panel((760, 380), [
        obj("Title", [rect((0, 145), (500, 60)), text("STORE", 42, GOLD_TEXT)]),
        coin_icon((-260, 65)),
        obj("CoinsCaption", [rect((-110, 90), (200, 24)), text("COINS", 18, DIM_TEXT, "middleLeft")]),
        obj("Coins", [rect((-110, 60), (200, 44)), text("0", 34, GOLD_TEXT, "middleLeft")]),
        cross_icon((90, 65)),
        obj("HealthPacksCaption", [rect((240, 90), (200, 24)), text("HEALTH PACKS", 18, DIM_TEXT, "middleLeft")]),
        obj("HealthPacks", [rect((240, 60), (200, 44)), text("0", 34, WHITE, "middleLeft")]),
        obj("Hint", [rect((0, -5), (640, 30)), text("A health pack heals 50 during a mission.", 20, DIM_TEXT)]),
        button("HealthPacksButton", (0, -100), (360, 80), "BUY HEALTH PACKS", GOLD, INK, 28,
               click=ss("HealthPacksButtonUp"), down=ss("HealthPacksButtonDown"), with_pressed=True),
        button("Close", (335, 145), (64, 64), "X", RED, WHITE, 30, click=close, down=close_down,
               with_pressed=True, desktop="cancel"),
    ])
    cards = []
    for i, (packs, price) in enumerate(BUNDLES, start=1):
        overlay_path = f"{sd}/HealthPacksDialog/Panel/Bundle{i}Button/Bundle{i}"
        card = {"type": "Button",
                "onPointerDown": ss("BuyHealthPackButtonDown", ref(overlay_path)),
                "onPointerUp": ss("BuyHealthPackButtonUp")}
        cards.append(obj(f"Bundle{i}Button", [rect((-345 + (i - 1) * 230, -10), (200, 230)), image(SLATE), card], [
            obj(f"Bundle{i}", [stretch(), image(PRESSED, raycast=False)], active=False),
            cross_icon((0, 60), 48),
            obj("Packs", [rect((0, 0), (190, 50)), text(str(packs), 44, WHITE)]),
            obj("Unit", [rect((0, -36), (190, 24)), text("PACK" if packs == 1 else "PACKS", 18, DIM_TEXT)]),
            obj("Price", [rect((0, -82), (190, 40)), text(f"{price} COINS", 24, GOLD_TEXT)]),
        ]))
    packs_panel = framed_panel((1000, 420), [
        obj("Title", [rect((0, 160), (600, 60)), text("HEALTH PACKS", 38, GOLD_TEXT)]),
        *cards,
        button("Close", (455, 165), (64, 64), "X", RED, WHITE, 30, click=ss("CloseButtonUpHealthPacksDialog"),
               down=ss("CloseButtonDownHealthPacksDialog"), with_pressed=True, desktop="cancel"),
    ])
    packs = obj("HealthPacksDialog", [stretch(), {"type": "Animation", "clip": {"clip": "settingsAnim"},
                                                  "clips": [{"clip": "settingsAnim"}, {"clip": "settingGoneAnim"}],
                                                  "playAutomatically": True}],
                [backdrop(), packs_panel], active=False)
    poor_panel = framed_panel((620, 300), [
        obj("Title", [rect((0, 90), (580, 50)), text("NOT ENOUGH COINS", 34, GOLD_TEXT)]),
        obj("Message", [rect((0, 25), (580, 60)), text("Complete missions to earn more coins.", 22, DIM_TEXT)]),
        button("Ok", (0, -85), (200, 66), "OK", GOLD, INK, click=ss("OkButtonDownNoCoinsDialogUp"),
               down=ss("OkButtonDownNoCoinsDialogDown"), with_pressed=True, desktop="cancel"),
    ])
    poor = obj("NotEnoughCoins", [stretch(), dialog_anims(["notEnoughCoinsGone"])], [backdrop(), poor_panel],
               active=False)
    anim = dialog_anims([CLOSING_CLIP])
    return obj(name, [stretch(), script, anim], [backdrop(), main, packs, poor], active=False)
