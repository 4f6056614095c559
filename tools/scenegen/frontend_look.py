"""The front end's look and building blocks: the colours of the menus and dialogs, and the
rectangles, images, texts, buttons and panels they are made of, in the scene format.

Both scenes that show the front end's dialogs build with these (the main menu, and the mission
HUD for its health-pack store), so one dialog reads the same wherever it opens. Layout is on the
1280 x 720 reference screen, a rectangle pinned to a point of its parent, y up.
"""

# ---------------------------------------------------------------------------------------------
# Look: dark steel of a bank's back office, vault gold for what the player should press.

BG = [0.05, 0.07, 0.1, 1]
BG_BAND = [0.08, 0.11, 0.15, 1]
FACADE = [0.16, 0.2, 0.27, 0.45]
PANEL = [0.11, 0.14, 0.19, 1]
PANEL_EDGE = [0.78, 0.62, 0.25, 1]
BACKDROP = [0, 0, 0, 0.6]
GOLD = [0.86, 0.67, 0.22, 1]
GOLD_TEXT = [1, 0.84, 0.32, 1]
SLATE = [0.24, 0.29, 0.37, 1]
GREEN = [0.2, 0.56, 0.31, 1]
RED = [0.62, 0.2, 0.17, 1]
WHITE = [1, 1, 1, 1]
DIM_TEXT = [0.72, 0.76, 0.82, 1]
INK = [0.07, 0.07, 0.09, 1]
PRESSED = [0, 0, 0, 0.35]
LOCK_SHADE = [0, 0, 0, 0.62]
LOCK_METAL = [0.8, 0.68, 0.38, 1]
SMOKE = [0.62, 0.64, 0.68, 0.1]


# ---------------------------------------------------------------------------------------------
# Building blocks


def rect(pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5), pivot=None):
    """A rectangle pinned to one point of its parent (by default the centre)."""
    r = {"type": "RectTransform"}
    if tuple(anchor) != (0.5, 0.5):
        r["anchorMin"] = list(anchor)
        r["anchorMax"] = list(anchor)
    if pivot is not None:
        r["pivot"] = list(pivot)
    if tuple(pos) != (0, 0):
        r["anchoredPosition"] = list(pos)
    r["sizeDelta"] = list(size)
    return r


def stretch():
    """A rectangle covering its parent."""
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}


def image(color, raycast=True):
    c = {"type": "Image", "color": color}
    if not raycast:
        c["raycastTarget"] = False
    return c


def text(s, size, color=WHITE, align="middleCenter"):
    return {"type": "Text", "text": s, "fontSize": size, "color": color, "alignment": align}


def ref(path, component=None):
    r = {"ref": path}
    if component:
        r["component"] = component
    return r


def bind(target, component, op, arg=None):
    b = {"target": ref(target), "component": component, "op": op}
    if arg is not None:
        b["arg"] = arg
    return b


def obj(name, components=(), children=(), active=True):
    o = {"name": name}
    if not active:
        o["active"] = False
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def label(s, size=26, color=INK):
    return obj("Label", [stretch(), text(s, size, color)])


def pressed():
    """The darker look of a held button: its down handler shows it, its release hides it."""
    return obj("Pressed", [stretch(), image(PRESSED, raycast=False)], active=False)


def button(name, pos, size, caption, color=SLATE, caption_color=WHITE, font=26, click=None,
           down=None, with_pressed=False, active=True, desktop=None):
    """A button acts on release over it (click); its finger-down handler shows the pressed look.
    `desktop` is what a desktop player's keys do to it: "submit" (Enter, the Use key, the pad's A
    press it where nothing else has the focus) or "cancel" (Escape and the pad's B)."""
    b = {"type": "Button"}
    if desktop:
        b["desktopAction"] = desktop
    if click:
        b["onClick"] = click
    if down:
        b["onPointerDown"] = down
    children = [pressed()] if with_pressed else []
    children.append(label(caption, font, caption_color))
    return obj(name, [rect(pos, size), image(color), b], children, active)


def framed_panel(size, children, color=PANEL, name="Panel"):
    """A dialog panel with a thin gold edge drawn behind it."""
    w, h = size
    edge = obj("Edge", [rect((0, 0), (w + 6, h + 6)), image(PANEL_EDGE, raycast=False)])
    body = obj("Body", [stretch(), image(color)])
    return obj(name, [rect((0, 0), size)], [edge, body] + list(children))


def dialog_anims(closing):
    """Dialogs pop in whenever they are shown and shrink away with their closing clip."""
    return {"type": "Animation", "clip": {"clip": "MenuDialogOpen"},
            "clips": [{"clip": "MenuDialogOpen"}] + [{"clip": c} for c in closing],
            "playAutomatically": True}


def backdrop():
    """A full-screen shade that keeps taps off whatever lies under a dialog."""
    return obj("Backdrop", [stretch(), image(BACKDROP)])


def coin_icon(pos, size=34):
    return obj("CoinIcon", [rect(pos, (size, size)), image(GOLD, raycast=False)],
               [obj("Rim", [rect((0, 0), (size * 0.55, size * 0.55)), image([0.7, 0.52, 0.14, 1], False)])])


def cross_icon(pos, size=34):
    bar = size * 0.3
    return obj("PackIcon", [rect(pos, (size, size)), image(WHITE, raycast=False)],
               [obj("Upright", [rect((0, 0), (bar, size * 0.8)), image([0.8, 0.15, 0.15, 1], False)]),
                obj("Across", [rect((0, 0), (size * 0.8, bar)), image([0.8, 0.15, 0.15, 1], False)])])
