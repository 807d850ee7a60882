#!/usr/bin/env python3
"""Writes content/Scenes/MenuFight.json: the two duels behind the main menu (a knight against
a viking, a samurai against a spearman), one shown each time the menu opens. Run from the
repository root; the JSON is the authored content.

The fighters wear their kinds' battle looks: each unit template is read and written out whole
(its model, clips and weapon volumes), without the battle parts (unit and weapon behaviour,
side marker), and with the menu fighter's own behaviour on the unit and on the weapon the
unit strikes with. The two stand within reach of each other, so they trade blows where they
stand; their bodies are kinematic, so nothing pushes them off their marks."""
import copy, json

BATTLE_TYPES = {"PlayerMovement", "WeaponMelee", "WeaponRanged", "WeaponBomb"}


def load(path):
    with open("content/%s.json" % path) as f:
        return json.load(f)


def find(node, path):
    for name in path.split("/") if path else []:
        node = next(c for c in node.get("children", []) if c.get("name") == name)
    return node


def merge(node, own):
    """Applies an embedding object's keys to the embedded root (as templates do)."""
    for comp in own.get("components", []):
        have = next((c for c in node.setdefault("components", []) if c["type"] == comp["type"]), None)
        if have:
            have.setdefault("fields", {}).update(comp.get("fields", {}))
        else:
            node["components"].append(copy.deepcopy(comp))
    node.setdefault("children", []).extend(copy.deepcopy(own.get("children", [])))
    for key in ("name", "tag", "layer", "active", "position", "rotation", "scale"):
        if key in own:
            node[key] = own[key]


def flatten(path):
    """A template's whole tree, with the templates it embeds copied in."""
    own = load(path)
    if "template" not in own:
        return own
    node = flatten(own["template"])
    merge(node, own)
    for o in own.get("overrides", []):
        merge(find(node, o["path"]), o)
    return node


# The sides' colours (as the battle's TeamColor gives them): the duel is the player's blue
# against the enemy's red, baked into the parts' tint since no battle assigns a side here.
SIDE_TINT = {True: [0.15, 0.38, 0.98, 1], False: [0.92, 0.13, 0.1, 1]}


def strip(node, blue):
    comps = node.get("components", [])
    if any(c["type"] == "TeamColor" for c in comps):
        for c in comps:
            if c["type"] == "MeshRenderer":
                c.setdefault("fields", {})["tint"] = SIDE_TINT[blue]
    node["components"] = [c for c in comps if c["type"] not in BATTLE_TYPES and c["type"] != "TeamColor"]
    node["children"] = [strip(c, blue) for c in node.get("children", []) if c.get("name") != "TeamSprite"]
    return node


def fighter(duel, name, kind, x, yaw, opponent, reach, blue):
    unit = flatten("Units/" + kind)
    battle = next(c for c in unit["components"] if c["type"] == "PlayerMovement")["fields"]
    weapons = [battle[k] for k in ("weaponMelee", "weaponMelee2") if k in battle]
    me, other = duel + "/" + name, duel + "/" + opponent
    unit = strip(unit, blue)
    for w in weapons:
        find(unit, w)["components"].append(
            {"type": "WeaponMelee_MainMenu", "fields": {"parent": me, "enemyPlayerMovement": other}})
    for c in unit["components"]:
        if c["type"] == "Rigidbody":
            c["fields"]["isKinematic"] = True
    fields = {"hitDistance": reach, "walkDistance": 8, "walkBackDistance": 1.0, "targetEnemy": other}
    for key, w in zip(("weaponMelee", "weaponMelee2"), weapons):
        fields[key] = me + "/" + w
    unit["components"].append({"type": "PlayerMovement_MainMenu", "fields": fields})
    unit.update({"name": name, "position": [x, 0, 0], "rotation": [0, yaw, 0]})
    return unit


def duel(name, a, b, gap, reach):
    names = (a[1], b[1])
    return {"name": name,
            "children": [fighter(name, a[1], a[0], -gap / 2, 90, b[1], reach, True),
                         fighter(name, b[1], b[0], gap / 2, 270, a[1], reach, False)],
            "components": [{"type": "MenuFightReset", "fields": {"tr1": name + "/" + names[0],
                                                                  "tr2": name + "/" + names[1]}}]}


scene = {"name": "MenuFight",
         "children": [duel("Fight1", ("Knight", "Knight"), ("Viking", "Viking"), 1.7, 2.0),
                      duel("Fight2", ("Samurai", "Samurai"), ("Spear", "Spearman"), 2.0, 2.6)],
         "components": [{"type": "MenuFightManager", "fields": {"fight1": "Fight1", "fight2": "Fight2"}}]}
with open("content/Scenes/MenuFight.json", "w") as f:
    json.dump(scene, f, indent=1)
    f.write("\n")
