"""Static figures for the robbers and hostages: low-poly bodies of tapered limbs, each part
riding the joint named after it (Hips, Spine, Chest, Neck, Head, Shoulder/UpperArm/LowerArm/Hand
and UpperLeg/LowerLeg/Foot, .L and .R), so the next step can skin and animate them. The rest
pose is the pose they are drawn in: the robber standing and aiming a rifle forward (+Z), the
hostages kneeling with their hands behind their heads. Left (.L) is the figure's own left, +X
when it faces +Z."""

import numpy as np

from mdl_mesh import Mesh, along, box_between, capsule, chain, cylinder, lathe, rot_x, scale, sphere, translate, tube

JOINTS = ["Hips", "Spine", "Chest", "Neck", "Head",
          "Shoulder.L", "UpperArm.L", "LowerArm.L", "Hand.L",
          "Shoulder.R", "UpperArm.R", "LowerArm.R", "Hand.R",
          "UpperLeg.L", "LowerLeg.L", "Foot.L",
          "UpperLeg.R", "LowerLeg.R", "Foot.R"]
PARENT = {"Hips": None, "Spine": "Hips", "Chest": "Spine", "Neck": "Chest", "Head": "Neck",
          "Shoulder.L": "Chest", "UpperArm.L": "Shoulder.L", "LowerArm.L": "UpperArm.L", "Hand.L": "LowerArm.L",
          "Shoulder.R": "Chest", "UpperArm.R": "Shoulder.R", "LowerArm.R": "UpperArm.R", "Hand.R": "LowerArm.R",
          "UpperLeg.L": "Hips", "LowerLeg.L": "UpperLeg.L", "Foot.L": "LowerLeg.L",
          "UpperLeg.R": "Hips", "LowerLeg.R": "UpperLeg.R", "Foot.R": "LowerLeg.R"}

SEG, RINGS = 10, 3


def _limb(m, mat, p0, p1, r0, r1, flatten=1.0):
    p0, p1 = np.asarray(p0, float), np.asarray(p1, float)
    length = float(np.linalg.norm(p1 - p0))
    m.add(mat, capsule(length, r0, r1, SEG, RINGS), chain(along(p0, p1), scale(1.0, 1.0, flatten)))


def _band(m, mat, p0, p1, t0, t1, r0, r1, flatten=1.0):
    """A ring of cloth round a limb between fractions t0 and t1 of its length."""
    p0, p1 = np.asarray(p0, float), np.asarray(p1, float)
    length = float(np.linalg.norm(p1 - p0))
    ra = r0 + (r1 - r0) * t0 + 0.006
    rb = r0 + (r1 - r0) * t1 + 0.006
    g = lathe([(ra - 0.004, t0 * length), (ra, t0 * length + 0.004), (rb, t1 * length - 0.004),
               (rb - 0.004, t1 * length)], SEG + 2)
    m.add(mat, g, chain(along(p0, p1), scale(1.0, 1.0, flatten)))


def _skeleton(pose):
    return [(name, None if PARENT[name] is None else JOINTS.index(PARENT[name]), pose[name]) for name in JOINTS]


def _body(m, pose, look):
    """The parts every figure shares, placed by `pose` (joint -> head position, plus the ends
    "Wrist.L/R", "Ankle.L/R", "Toe.L/R", "Fingers.L/R", "HeadTop"); `look` names the materials."""
    def at(joint):
        m.joint = JOINTS.index(joint)

    p = {k: np.asarray(v, float) for k, v in pose.items()}
    at("Hips")
    m.add(look["legs"], sphere(0.15, SEG + 2, 6), chain(translate(*p["Hips"]), scale(1.0, 0.75, 0.7)))
    at("Spine")
    _limb(m, look["torso"], p["Hips"] + (0, 0.02, 0), p["Chest"], 0.145, 0.16, 0.68)
    at("Chest")
    _limb(m, look["torso"], p["Chest"], p["Neck"] - (0, 0.04, 0), 0.16, look.get("shoulders", 0.18), 0.62)
    at("Neck")
    _limb(m, look["neck"], p["Neck"] - (0, 0.03, 0), p["Head"] + (0, 0.02, 0), 0.05, 0.048)
    at("Head")
    head = chain(translate(*p["HeadCentre"]), look.get("head_tilt", np.eye(4)), scale(0.092, 0.112, 0.104))
    m.add(look["head"], sphere(1.0, 14, 9), head)
    for side in ("L", "R"):
        at("Shoulder." + side)
        m.add(look["torso"], sphere(0.065, SEG, 5), translate(*p["UpperArm." + side]))
        at("UpperArm." + side)
        _limb(m, look["arms"], p["UpperArm." + side], p["LowerArm." + side], 0.052, 0.044)
        at("LowerArm." + side)
        _limb(m, look["arms"], p["LowerArm." + side], p["Hand." + side], 0.044, 0.034)
        at("Hand." + side)
        _limb(m, look["hands"], p["Hand." + side], p["Fingers." + side], 0.034, 0.03, 0.6)
        at("UpperLeg." + side)
        _limb(m, look["legs"], p["UpperLeg." + side], p["LowerLeg." + side], 0.085, 0.062)
        at("LowerLeg." + side)
        _limb(m, look["legs"], p["LowerLeg." + side], p["Foot." + side], 0.06, 0.044)
        at("Foot." + side)
        ankle, toe = p["Foot." + side], p["Toe." + side]
        m.add(look["feet"], capsule(float(np.linalg.norm(toe - ankle)), 0.045, 0.04, SEG, RINGS),
              chain(along(ankle, toe), scale(0.9, 1.0, 0.55)))


def robber():
    """A robber in a black balaclava and a charcoal jacket with an orange-red band on both upper
    arms and across the chest, aiming a rifle forward from his right shoulder."""
    m = Mesh("robber")
    pose = {
        "Hips": (0.0, 0.97, 0.0), "Spine": (0.0, 1.1, 0.0), "Chest": (0.0, 1.28, 0.01),
        "Neck": (0.0, 1.53, 0.02), "Head": (0.0, 1.6, 0.03), "HeadCentre": (-0.01, 1.675, 0.05),
        "Shoulder.L": (0.07, 1.46, 0.0), "UpperArm.L": (0.185, 1.44, 0.0), "LowerArm.L": (0.12, 1.25, 0.25),
        "Hand.L": (-0.045, 1.41, 0.44), "Fingers.L": (-0.09, 1.44, 0.5),
        "Shoulder.R": (-0.07, 1.46, 0.0), "UpperArm.R": (-0.185, 1.44, 0.0), "LowerArm.R": (-0.245, 1.2, 0.09),
        "Hand.R": (-0.12, 1.38, 0.23), "Fingers.R": (-0.1, 1.41, 0.3),
        "UpperLeg.L": (0.1, 0.94, 0.0), "LowerLeg.L": (0.13, 0.52, 0.08), "Foot.L": (0.15, 0.09, 0.04),
        "Toe.L": (0.17, 0.045, 0.2),
        "UpperLeg.R": (-0.1, 0.94, 0.0), "LowerLeg.R": (-0.14, 0.52, -0.04), "Foot.R": (-0.17, 0.09, -0.11),
        "Toe.R": (-0.21, 0.045, 0.04),
    }
    look = {"torso": "Jacket", "arms": "Jacket", "neck": "Mask", "head": "Mask", "hands": "Gloves",
            "legs": "Trousers", "feet": "Gloves", "head_tilt": rot_x(8), "shoulders": 0.19}
    _body(m, pose, look)
    p = {k: np.asarray(v, float) for k, v in pose.items()}
    # the bands that make him read against any room
    for side in ("L", "R"):
        m.joint = JOINTS.index("UpperArm." + side)
        _band(m, "HiVis", p["UpperArm." + side], p["LowerArm." + side], 0.22, 0.68, 0.052, 0.044)
    m.joint = JOINTS.index("Chest")
    _band(m, "HiVis", p["Chest"], p["Neck"] - (0, 0.04, 0), 0.3, 0.66, 0.16, 0.19, 0.62)
    # a knit roll at the neck of the balaclava and the jacket's collar and belt
    m.joint = JOINTS.index("Neck")
    m.add("Mask", lathe([(0.05, 0.0), (0.062, 0.01), (0.062, 0.03), (0.05, 0.04)], 12, smooth=True),
          translate(0.0, 1.5, 0.02))
    m.joint = JOINTS.index("Hips")
    m.add("Jacket", lathe([(0.148, 0.0), (0.162, 0.02), (0.168, 0.1), (0.162, 0.16), (0.15, 0.2)], 14, smooth=True),
          chain(translate(0.0, 0.86, 0.0), scale(1.0, 1.0, 0.72)))
    # the rifle, held in the right hand, its butt in the right shoulder
    m.joint = JOINTS.index("Hand.R")
    g = "Gun"
    x, y = -0.1, 1.49
    m.add(g, box_between((x - 0.022, y - 0.045, 0.12), (x + 0.022, y + 0.03, 0.44), bevel=0.006))  # receiver
    m.add(g, box_between((x - 0.026, y - 0.035, 0.44), (x + 0.026, y + 0.02, 0.64), bevel=0.01))  # handguard
    m.add(g, cylinder(0.011, 0.16, 10), chain(translate(x, y - 0.008, 0.64), rot_x(90)))  # barrel
    m.add(g, cylinder(0.016, 0.05, 10), chain(translate(x, y - 0.008, 0.75), rot_x(90)))  # muzzle brake
    m.add(g, box_between((x - 0.006, y + 0.02, 0.6), (x + 0.006, y + 0.05, 0.62)))  # front sight
    m.add(g, box_between((x - 0.012, y + 0.03, 0.2), (x + 0.012, y + 0.06, 0.34), bevel=0.004))  # rear sight rail
    m.add(g, box_between((x - 0.018, y + 0.06, 0.22), (x + 0.018, y + 0.085, 0.3), bevel=0.008))  # scope
    m.add(g, box_between((x - 0.016, -0.13, -0.02), (x + 0.016, 0.0, 0.035), bevel=0.006),
          chain(translate(0.0, y - 0.04, 0.37), rot_x(-14)))  # magazine
    m.add(g, box_between((x - 0.014, -0.09, -0.018), (x + 0.014, 0.0, 0.018), bevel=0.006),
          chain(translate(0.0, y - 0.04, 0.25), rot_x(18)))  # pistol grip
    m.add(g, tube([(x, y - 0.01, 0.12), (x, y - 0.02, 0.06)], 0.012, 8))
    m.add(g, box_between((x - 0.02, y - 0.09, 0.0), (x + 0.02, y + 0.015, 0.07), bevel=0.01))  # stock
    skeleton = _skeleton(pose)
    return m, skeleton


def _hostage(name, top):
    m = Mesh(name)
    pose = {
        "Hips": (0.0, 0.55, -0.02), "Spine": (0.0, 0.66, -0.02), "Chest": (0.0, 0.8, -0.01),
        "Neck": (0.0, 0.99, 0.0), "Head": (0.0, 1.04, 0.01), "HeadCentre": (0.0, 1.09, 0.03),
        "Shoulder.L": (0.07, 0.94, -0.01), "UpperArm.L": (0.17, 0.92, -0.02), "LowerArm.L": (0.255, 1.17, 0.0),
        "Hand.L": (0.07, 1.13, -0.09), "Fingers.L": (0.0, 1.14, -0.11),
        "Shoulder.R": (-0.07, 0.94, -0.01), "UpperArm.R": (-0.17, 0.92, -0.02), "LowerArm.R": (-0.255, 1.17, 0.0),
        "Hand.R": (-0.07, 1.13, -0.09), "Fingers.R": (0.0, 1.14, -0.11),
        "UpperLeg.L": (0.1, 0.52, -0.02), "LowerLeg.L": (0.11, 0.08, 0.2), "Foot.L": (0.11, 0.14, -0.2),
        "Toe.L": (0.11, 0.03, -0.265),
        "UpperLeg.R": (-0.1, 0.52, -0.02), "LowerLeg.R": (-0.11, 0.08, 0.2), "Foot.R": (-0.11, 0.14, -0.2),
        "Toe.R": (-0.11, 0.03, -0.265),
    }
    look = {"torso": top, "arms": top, "neck": "Skin", "head": "Skin", "hands": "Skin", "legs": "Trousers",
            "feet": "Hair", "head_tilt": rot_x(-6)}
    _body(m, pose, look)
    c = np.asarray(pose["HeadCentre"], float)
    m.joint = JOINTS.index("Head")
    # hair: a cap over the top and back of the head
    # walked up from its lower edge, so its outside faces out
    cap = ([(0.0, 1.0)] + [(np.sin(t), np.cos(t)) for t in np.linspace(0.25, 1.75, 7)])[::-1]
    m.add("Hair", lathe(cap, 14, smooth=True),
          chain(translate(*c), rot_x(-28), scale(0.1, 0.12, 0.112)))
    # a face a player can read from across the room: nose, eyes, brows, ears
    m.add("Skin", capsule(0.035, 0.013, 0.016, 8, 2), chain(translate(c[0], c[1] + 0.01, c[2] + 0.098), rot_x(160)))
    for s in (-1.0, 1.0):
        m.add("Hair", sphere(0.011, 8, 4, centre=(c[0] + s * 0.035, c[1] + 0.018, c[2] + 0.09)))
        m.add("Hair", box_between((-0.02, -0.004, -0.006), (0.02, 0.004, 0.006)),
              translate(c[0] + s * 0.036, c[1] + 0.04, c[2] + 0.092))
        m.add("Skin", sphere(1.0, 8, 5), chain(translate(c[0] + s * 0.092, c[1] + 0.0, c[2] - 0.005),
                                               scale(0.014, 0.03, 0.02)))
    # a collar
    m.joint = JOINTS.index("Chest")
    m.add(top, lathe([(0.055, 0.0), (0.075, 0.005), (0.07, 0.035), (0.06, 0.04)], 12, smooth=True),
          chain(translate(0.0, 0.95, 0.0), scale(1.0, 1.0, 0.9)))
    return m, pose, c


def hostage():
    """A kneeling man in a white shirt and navy trousers, hands behind his head."""
    m, pose, c = _hostage("hostage", "Shirt")
    return m, _skeleton(pose)


def hostage_teller():
    """The second hostage look: a kneeling teller in a teal blouse, her hair in a bun."""
    m, pose, c = _hostage("hostage_teller", "Blouse")
    m.joint = JOINTS.index("Head")
    m.add("Hair", sphere(0.05, 12, 6), translate(c[0], c[1] + 0.02, c[2] - 0.12))
    # longer hair than his, down to the nape
    hair = ([(0.0, 1.0)] + [(np.sin(t), np.cos(t)) for t in np.linspace(0.3, 2.1, 7)])[::-1]
    m.add("Hair", lathe(hair, 14, smooth=True), chain(translate(*c), rot_x(-35), scale(0.104, 0.125, 0.118)))
    return m, _skeleton(pose)
