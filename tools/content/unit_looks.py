"""What each kind wears and carries: the part overrides that give a kind its silhouette.

Every unit is dressed in its side's colour (parts with a TeamColor component: their material
holds the shade, white for full colour, greys for trim), so which army a unit fights for reads
from afar; the kind reads from its outline: helmets and hats, shields, the shape of its weapon,
its size. Nothing here touches a collider, a clip or a stat: the looks never change a battle.

Used by melee_units.py, ranged_units.py and special_units.py:
    gear(kind) -> list of template overrides
"""

SKIN = "#E2B991"
STEEL = "#C4C9D2"
DARK_STEEL = "#6E747E"
IRON = "#3A3C40"
WOOD = "#8B5A2B"
LEATHER = "#6B4A2A"
GOLD = "#E0B43A"
BLACK = "#1E1E22"
OLIVE = "#55603A"
BONE = "#EDE6D0"

# Shades of the side's colour: the tint multiplies these.
TEAM = "#FFFFFF"
TEAM_MID = "#C8C8C8"
TEAM_DARK = "#707070"


def mesh(name, shape, colour, pos, scale, rot=None, team=False):
    o = {"name": name, "position": pos, "scale": scale,
         "components": [{"type": "MeshRenderer", "fields": {"mesh": shape, "material": colour}}]}
    if rot:
        o["rotation"] = rot
    if team:
        o["components"].append({"type": "TeamColor"})
    return o


def on(path, *children):
    return {"path": path, "children": list(children)}


HEAD, BODY = "Model/Head", "Model/Body"
HAND_R, HAND_L = "Model/ArmR/HandR", "Model/ArmL/HandL"


def recolour(path, colour, team=False):
    """A part of the shared figure in another colour (bare arms, dark sleeves)."""
    comps = [{"type": "MeshRenderer", "fields": {"material": colour}}]
    if team:
        comps.append({"type": "TeamColor"})
    return {"path": path, "components": comps}


# ---------------------------------------------------------------- heads

def cap(colour=STEEL):
    return on(HEAD, mesh("Helmet", "HalfSphere", colour, [0, 0.02, 0], [0.37, 0.36, 0.37]))


def great_helm():
    return on(HEAD, mesh("Helmet", "Cylinder", STEEL, [0, 0.02, 0], [0.37, 0.2, 0.37]),
              mesh("Visor", "Box", BLACK, [0, 0.04, 0.17], [0.22, 0.04, 0.04]),
              mesh("Plume", "Box", TEAM, [0, 0.28, -0.02], [0.05, 0.16, 0.28], team=True))


def horned():
    return on(HEAD, mesh("Helmet", "HalfSphere", DARK_STEEL, [0, 0.02, 0], [0.37, 0.34, 0.37]),
              mesh("HornL", "Cone", BONE, [-0.2, 0.14, 0], [0.08, 0.26, 0.08], [0, 0, 45]),
              mesh("HornR", "Cone", BONE, [0.2, 0.14, 0], [0.08, 0.26, 0.08], [0, 0, -45]),
              mesh("Beard", "Box", "#B5651D", [0, -0.12, 0.12], [0.22, 0.18, 0.1]))


def kabuto():
    return on(HEAD, mesh("Helmet", "HalfSphere", BLACK, [0, 0.03, 0], [0.38, 0.32, 0.38]),
              mesh("Brim", "Cylinder", BLACK, [0, 0.04, 0], [0.56, 0.015, 0.5]),
              mesh("Crest", "Cone", GOLD, [0, 0.22, 0.1], [0.22, 0.18, 0.03], [0, 0, 180]))


def cone_helm():
    return on(HEAD, mesh("Helmet", "Cone", STEEL, [0, 0.18, 0], [0.38, 0.34, 0.38]))


def wide_hat(colour=LEATHER, plume=True):
    kids = [mesh("Brim", "Cylinder", colour, [0, 0.1, 0], [0.6, 0.015, 0.6]),
            mesh("Crown", "Cylinder", colour, [0, 0.18, 0], [0.3, 0.08, 0.3])]
    if plume:
        kids.append(mesh("Plume", "Box", TEAM, [0.1, 0.26, -0.05], [0.04, 0.2, 0.22], [0, 0, -20], team=True))
    return on(HEAD, *kids)


def tricorn():
    return on(HEAD, mesh("Hat", "Box", BLACK, [0, 0.14, 0], [0.52, 0.1, 0.34]),
              mesh("HatTop", "Box", BLACK, [0, 0.22, 0], [0.3, 0.08, 0.28]))


def army_helmet():
    return on(HEAD, mesh("Helmet", "HalfSphere", OLIVE, [0, 0.0, 0], [0.42, 0.36, 0.44]))


def beret():
    return on(HEAD, mesh("Beret", "Sphere", BLACK, [0.04, 0.13, 0], [0.36, 0.1, 0.36], [0, 0, -12]),
              mesh("Shades", "Box", BLACK, [0, 0.04, 0.15], [0.26, 0.05, 0.04]))


def hood(colour):
    return on(HEAD, mesh("Hood", "Sphere", colour, [0, 0.03, -0.03], [0.36, 0.36, 0.36]),
              mesh("Hood Tip", "Cone", colour, [0, 0.1, -0.16], [0.16, 0.24, 0.16], [-70, 0, 0]))


def mask():
    return on(HEAD, mesh("Mask", "Sphere", BLACK, [0, 0.0, -0.01], [0.345, 0.345, 0.345]),
              mesh("Eyes", "Box", SKIN, [0, 0.03, 0.16], [0.2, 0.05, 0.03]),
              mesh("Knot", "Box", BLACK, [0, 0.04, -0.19], [0.06, 0.06, 0.18], [-30, 0, 0]))


def headband(colour="#F2F2F2"):
    return on(HEAD, mesh("Headband", "Cylinder", colour, [0, 0.06, 0], [0.34, 0.03, 0.34]))


def mohawk():
    return on(HEAD, mesh("Mohawk", "Box", "#B5651D", [0, 0.17, -0.02], [0.05, 0.1, 0.3]))


def beard():
    return on(HEAD, mesh("Beard", "Box", "#6B3E1E", [0, -0.12, 0.12], [0.22, 0.16, 0.1]))


def goggles():
    return on(HEAD, mesh("Cap", "HalfSphere", LEATHER, [0, 0.02, 0], [0.36, 0.32, 0.36]),
              mesh("Goggles", "Box", "#FFB020", [0, 0.07, 0.16], [0.26, 0.07, 0.05]))


def crown():
    return on(HEAD, mesh("Helmet", "HalfSphere", GOLD, [0, 0.02, 0], [0.38, 0.36, 0.38]),
              mesh("Crest", "Box", TEAM, [0, 0.26, -0.02], [0.06, 0.2, 0.34], team=True))


def wizard_hat():
    return on(HEAD, mesh("Brim", "Cylinder", "#2A1840", [0, 0.1, 0], [0.56, 0.015, 0.56]),
              mesh("Hat", "Cone", "#2A1840", [0, 0.38, -0.03], [0.34, 0.6, 0.34], [-8, 0, 0]),
              mesh("Beard", "Cone", "#F0F0F0", [0, -0.2, 0.12], [0.22, 0.34, 0.1], [180, 0, 0]))


# ---------------------------------------------------------------- bodies and backs

def cape(colour=TEAM_MID):
    return on(BODY, mesh("Cape", "Box", colour, [0, -0.12, -0.6], [0.9, 1.05, 0.08], [6, 0, 0], team=True))


def quiver():
    return on(BODY, mesh("Quiver", "Cylinder", LEATHER, [0.18, 0.15, -0.62], [0.2, 0.4, 0.2], [0, 0, -25]),
              mesh("Fletching", "Cone", "#F2F2F2", [0.33, 0.65, -0.62], [0.16, 0.14, 0.16], [0, 0, -25]))


def backpack(colour=OLIVE):
    return on(BODY, mesh("Pack", "Box", colour, [0, 0.0, -0.7], [0.7, 0.6, 0.4]))


def robe():
    return on("Model", mesh("Robe", "Cone", TEAM_MID, [0, 0.55, 0], [0.8, 1.1, 0.7], team=True))


def belt():
    return on(BODY, mesh("Belt", "Box", LEATHER, [0, -0.42, 0], [1.04, 0.12, 1.06]))


def armour():
    return on(BODY, mesh("Breastplate", "Box", STEEL, [0, 0.12, 0.04], [1.04, 0.6, 1.0]))


# ---------------------------------------------------------------- hands

def shield_round(colour=TEAM):
    return on(HAND_L, mesh("Shield", "Cylinder", colour, [-0.08, 0.1, 0.2], [0.7, 0.04, 0.7], [0, 0, 90], team=True),
              mesh("Boss", "Sphere", STEEL, [-0.13, 0.1, 0.2], [0.18, 0.18, 0.18]))


def shield_kite():
    return on(HAND_L, mesh("Shield", "Box", TEAM, [-0.08, 0.05, 0.15], [0.06, 0.75, 0.55], team=True),
              mesh("Shield Tip", "Wedge", TEAM, [-0.08, -0.45, 0.15], [0.06, 0.3, 0.55], [90, 0, 0], team=True),
              mesh("Cross", "Box", GOLD, [-0.12, 0.05, 0.15], [0.02, 0.55, 0.1]))


def blade_tip(hand, length, colour=STEEL, width=0.1):
    """A guard where the blade meets the hand: swords read as swords, not sticks."""
    name = hand.rsplit("/", 1)[1]
    return on(hand, mesh("Guard" + name, "Box", GOLD, [0, -0.04, 0], [width * 3.2, 0.05, width * 1.2]))


def head_on(hand, weapon, length, shape, colour, scale, offset=0.0, rot=None):
    """A weapon's head (axe blade, hammer block, club end) at the far end of its shaft."""
    return on(hand + "/" + weapon, mesh(weapon + "Head", shape, colour, [0, -length + offset, 0.0], scale, rot))


def gloves():
    return [on(HAND_R + "/FistR", mesh("Glove", "Sphere", "#F4F4F4", [0, 0, 0], [0.34, 0.34, 0.34])),
            on(HAND_L + "/FistL", mesh("Glove", "Sphere", "#F4F4F4", [0, 0, 0], [0.34, 0.34, 0.34]))]


def pennant(path, pos, height=2.2):
    """A pole with a flag in the side's colour, for engines and mounts."""
    x, y, z = pos
    return on(path, mesh("Pole", "Cylinder", WOOD, [x, y + height / 2, z], [0.06, height / 2, 0.06]),
              mesh("Flag", "Box", TEAM, [x, y + height - 0.3, z - 0.35], [0.04, 0.5, 0.7], team=True))


def lance(hand, length, colour=WOOD, tip=STEEL):
    """A lance held level forward (the riders'); its volume is the unit's own, unchanged."""
    return on(hand, mesh("LanceShaft", "Cylinder", colour, [0, -0.2, length / 2 - 0.3], [0.09, length / 2, 0.09], [90, 0, 0]),
              mesh("LanceTip", "Cone", tip, [0, -0.2, length - 0.2], [0.16, 0.4, 0.16], [90, 0, 0]),
              mesh("LanceGuard", "Cone", TEAM, [0, -0.2, 0.15], [0.3, 0.3, 0.3], [-90, 0, 0], team=True))


def halberd():
    return on(HAND_R, mesh("Shaft", "Cylinder", WOOD, [0, -0.8, 0], [0.08, 1.3, 0.08]),
              mesh("Blade", "Wedge", STEEL, [0, -1.9, 0.18], [0.05, 0.45, 0.35], [0, 0, 0]),
              mesh("Spike", "Cone", STEEL, [0, -2.25, 0], [0.1, 0.35, 0.1], [180, 0, 0]))


def bow_in_hand():
    return on(HAND_R, mesh("Bow Upper", "Box", WOOD, [0, 0.05, 0.18], [0.05, 0.7, 0.05], [-18, 0, 0]),
              mesh("Bow Lower", "Box", WOOD, [0, -0.6, 0.18], [0.05, 0.7, 0.05], [18, 0, 0]),
              mesh("String", "Box", "#EEEEEE", [0, -0.27, 0.05], [0.015, 1.3, 0.015]))


# ---------------------------------------------------------------- the kinds

GEAR = {
    "Sword2H": lambda: [headband("#202020"), cape(), blade_tip(HAND_R, 1.4)],
    "Boxer": lambda: [recolour("Model/ArmR/ArmRMesh", SKIN), recolour("Model/ArmL/ArmLMesh", SKIN), headband(GOLD)]
                     + gloves(),
    "DualSwords": lambda: [headband(), blade_tip(HAND_R, 1.0), blade_tip(HAND_L, 1.0)],
    "Hammer": lambda: [cap(), beard(), head_on(HAND_R, "Hammer", 1.2, "Box", IRON, [0.34, 0.26, 0.5], 0.1)],
    "Knight": lambda: [great_helm(), armour(), shield_kite(), blade_tip(HAND_R, 1.0)],
    "Spear": lambda: [cone_helm(), shield_round(), head_on(HAND_R, "Spear", 2.0, "Cone", STEEL, [0.14, 0.35, 0.14], -0.1, [180, 0, 0])],
    "Axe": lambda: [beard(), belt(), head_on(HAND_R, "Axe", 1.0, "Wedge", STEEL, [0.05, 0.35, 0.4], 0.2, [90, 0, 0])],
    "Samurai": lambda: [kabuto(), belt()],
    "Viking": lambda: [horned(), shield_round(), head_on(HAND_R, "VikingAxe", 1.1, "Wedge", STEEL, [0.05, 0.4, 0.45], 0.2, [90, 0, 0])],
    "DualAxes": lambda: [mohawk(), head_on(HAND_R, "AxeR", 1.0, "Wedge", STEEL, [0.05, 0.3, 0.35], 0.18, [90, 0, 0]),
                         head_on(HAND_L, "AxeL", 1.0, "Wedge", STEEL, [0.05, 0.3, 0.35], 0.18, [90, 0, 0])],
    "GiantClub": lambda: [horned(), belt(), head_on(HAND_R, "Club", 1.5, "Capsule", WOOD, [0.34, 0.35, 0.34], 0.2)],
    "Bomber": lambda: [goggles(), backpack(BLACK)],
    "Bow": lambda: [hood("#4E6B34"), quiver(), bow_in_hand()],
    "Crossbow": lambda: [cap(DARK_STEEL), on(HEAD, mesh("Brim", "Cylinder", DARK_STEEL, [0, 0.03, 0], [0.5, 0.015, 0.5])),
                         on(HAND_R + "/Look", mesh("Prod", "Box", DARK_STEEL, [0, 0, 1.0], [1.6, 0.6, 0.2]))],
    "Pistol": lambda: [tricorn(), belt()],
    "Musketeer": lambda: [wide_hat(), on(HAND_R + "/Look", mesh("Barrel", "Cylinder", IRON, [0, 1.4, 0], [0.7, 1.0, 0.7]))],
    "M16": lambda: [army_helmet(), backpack()],
    "Commando": lambda: [beret(), on(BODY, mesh("Vest", "Box", OLIVE, [0, 0.1, 0.02], [1.04, 0.6, 1.04]))],
    "AxeThrower": lambda: [headband("#B22222"), beard(), belt()],
    "GrenadeThrower": lambda: [army_helmet(), on(BODY, mesh("Bandolier", "Box", OLIVE, [0, 0.05, 0.02], [1.04, 0.16, 1.04], [0, 0, 35]))],
    "Ninja": lambda: [mask(), recolour("Model/Body", TEAM_DARK, team=True)],
    # Special kinds (special_units.py)
    "Shield": lambda: [cap(), on(HAND_L + "/ShieldPlate", mesh("Rim", "Box", STEEL, [0, 0, -0.2], [1.08, 1.06, 0.5])),
                       blade_tip(HAND_R, 0.9)],
    "Giant": lambda: [beard(), belt()],
    "CannonMan": lambda: [tricorn(), pennant("Engine", [-0.5, 0.8, -0.6])],
    "CatapultMan": lambda: [cap(LEATHER), pennant("Engine", [-0.5, 0.8, -0.6])],
    "BallistaMan": lambda: [cone_helm(), pennant("Engine", [-0.5, 0.8, -0.6])],
    "HorseMan": lambda: [cone_helm(), shield_round(), lance(HAND_R, 2.4)],
    "RangedHorseMan": lambda: [hood("#4E6B34"), quiver(), bow_in_hand()],
    "Guard": lambda: [crown(), armour(), cape(), halberd()],
    "Mage": lambda: [wizard_hat(), robe()],
    "Rider": lambda: [great_helm(), armour(), cape(TEAM_DARK), lance(HAND_R, 3.0, IRON, GOLD)],
}


def gear(kind):
    return GEAR[kind]() if kind in GEAR else []
