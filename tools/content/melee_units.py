#!/usr/bin/env python3
"""Writes the melee unit templates and their animator controllers under content/.

The humanoid is made of primitive parts under "Model"; the weapons hang from the hands, so the
attack clips carry the weapon volumes through the enemy in front at the frame the blow lands.
Run: tools/content/melee_units.py
"""
import importlib.util
import json
import os

_spec = importlib.util.spec_from_file_location(
    "unit_looks", os.path.join(os.path.dirname(os.path.abspath(__file__)), "unit_looks.py"))
looks = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(looks)

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")
BOT_LAYER = 8  # "Bot": unit capsules; the bomb's blast searches it
WEAPON_LAYER = 9  # "Weapon": melee and bomb volumes, which never touch each other


def write(path, data):
    full = os.path.join(ROOT, path + ".json")
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")


def track(path, prop, keys):
    keys = [k for i, k in enumerate(keys) if i == 0 or k[0] > keys[i - 1][0]]
    return {"path": path, "property": prop, "keys": [{"t": t, "v": v} for t, v in keys]}


def rot(path, keys):
    return track(path, "localRotation", keys)


REST = [0, 0, 0]


def locomotion_clip(length, arm, leg, back=False):
    s = -1 if back else 1
    h = length / 2
    return {
        "length": length, "loop": True,
        "tracks": [
            rot("Model/LegR", [(0, [-leg * s, 0, 0]), (h, [leg * s, 0, 0]), (length, [-leg * s, 0, 0])]),
            rot("Model/LegL", [(0, [leg * s, 0, 0]), (h, [-leg * s, 0, 0]), (length, [leg * s, 0, 0])]),
            rot("Model/ArmR", [(0, [arm * s, 0, 0]), (h, [-arm * s, 0, 0]), (length, [arm * s, 0, 0])]),
            rot("Model/ArmL", [(0, [-arm * s, 0, 0]), (h, [arm * s, 0, 0]), (length, [-arm * s, 0, 0])]),
        ],
    }


def idle_clip():
    return {"length": 1.0, "loop": True,
            "tracks": [track("Model/Body", "localScale", [(0, [0.55, 0.7, 0.3]), (0.5, [0.56, 0.71, 0.3]),
                                                          (1.0, [0.55, 0.7, 0.3])])]}


def get_hit_clip():
    return {"length": 0.4,
            "tracks": [rot("Model", [(0, REST), (0.1, [-12, 0, 0]), (0.4, REST)])]}


def die_clip():
    return {"length": 1.2,
            "tracks": [rot("Model", [(0, REST), (0.8, [-88, 0, 0])]),
                       track("Model", "localPosition", [(0, [0, 0, 0]), (0.8, [0, 0.25, -0.3])])],
            "events": [{"time": 1.2, "function": "AnimationsCompleted"}]}


# Attack clips. Every swing starts from a pose where the weapon is clear of the enemy in front
# and ends back at rest, so each blow is a fresh entry into the enemy's capsule.
def sweep(arm, blow_at, events, length=1.0, reverse=False, pitch=-90):
    """A level swing across the front; the right arm sweeps right to left, the left one back."""
    side = -1 if reverse else 1
    wind = blow_at - 0.05
    hit = blow_at + 0.2
    return {
        "length": length,
        "tracks": [rot(arm, [(0, REST), (wind, [pitch, 95 * side, 0]), (hit, [pitch, -70 * side, 0]),
                             (length * 0.9, REST)])],
        "events": events,
    }


def chop(arm, blow_at, events, length=1.0, low=-60):
    """An overhead blow coming down in front."""
    return {
        "length": length,
        "tracks": [rot(arm, [(0, REST), (blow_at - 0.05, [-170, 15, 0]), (blow_at + 0.2, [low, -12 if arm.endswith("R") else 12, 0]),
                             (length * 0.9, REST)])],
        "events": events,
    }


def thrust(arm, blow_at, events, length=1.0):
    """A spear raised level and driven forward."""
    return {
        "length": length,
        "tracks": [rot(arm, [(0, REST), (blow_at, [-90, -9, 0]), (length * 0.8, [-90, -9, 0]), (length * 0.95, REST)]),
                   track(arm, "localPosition", [(0, [0.36, 1.45, 0]), (blow_at, [0.36, 1.45, -0.7]),
                                                (blow_at + 0.15, [0.36, 1.45, 0.35]), (length * 0.8, [0.36, 1.45, 0]),
                                                (length, [0.36, 1.45, 0])])],
        "events": events,
    }


def punch(arm, blow_at, length):
    x = 0.36 if arm.endswith("R") else -0.36
    return [rot(arm, [(0, REST), (blow_at - 0.1, [-60, 0, 0]), (blow_at + 0.05, [-90, 0, 0]), (blow_at + 0.25, REST)]),
            track(arm, "localPosition", [(0, [x, 1.45, 0]), (blow_at - 0.1, [x, 1.45, -0.25]),
                                         (blow_at + 0.05, [x, 1.45, 0.2]), (blow_at + 0.25, [x, 1.45, 0]),
                                         (length, [x, 1.45, 0])])]


def ev(t, fn, **kw):
    e = {"time": t, "function": fn}
    e.update(kw)
    return e


def attacks(style):
    R, L = "Model/ArmR", "Model/ArmL"
    if style == "Melee":
        return [sweep(R, 0.45, [ev(0.42, "AnimationEvent_AttackMelee"), ev(0.8, "AnimationEvent_Reset")]),
                chop(R, 0.45, [ev(0.42, "AnimationEvent_AttackMelee"), ev(0.8, "AnimationEvent_Reset")])]
    if style == "Heavy":  # the giant's club: slow, and each blow shakes the ground
        # A big body's shoulder is above a man's head: its blows come down low.
        return [chop(R, 0.7, [ev(0.67, "AnimationEvent_AttackMelee"), ev(0.9, "AnimationEvent_HitGround", int=2),
                              ev(1.2, "AnimationEvent_Reset")], length=1.4, low=-25),
                sweep(R, 0.7, [ev(0.67, "AnimationEvent_AttackMelee"), ev(1.2, "AnimationEvent_Reset")], length=1.4,
                      pitch=-55)]
    if style == "Dual":
        both = {"length": 1.2,
                "tracks": sweep(R, 0.3, [])["tracks"] + [
                    rot(L, [(0, REST), (0.6, REST), (0.7, [-90, -95, 0]), (0.9, [-90, 70, 0]), (1.15, REST)])],
                "events": [ev(0.27, "AnimationEvent_AttackMelee1"), ev(0.67, "AnimationEvent_AttackMelee2"),
                           ev(1.1, "AnimationEvent_Reset")]}
        chops = {"length": 1.0,
                 "tracks": chop(R, 0.4, [])["tracks"] + chop(L, 0.4, [])["tracks"],
                 "events": [ev(0.37, "AnimationEvent_AttackMelee"), ev(0.8, "AnimationEvent_Reset")]}
        return [both, chops]
    if style == "Boxer":
        one = {"length": 0.8, "tracks": punch(R, 0.25, 0.8) + punch(L, 0.55, 0.8),
               "events": [ev(0.17, "AnimationEvent_AttackMelee1"), ev(0.45, "AnimationEvent_Reset"),
                          ev(0.47, "AnimationEvent_AttackMelee2"), ev(0.78, "AnimationEvent_Reset")]}
        two = {"length": 0.7, "tracks": punch(L, 0.25, 0.7) + punch(R, 0.3, 0.7),
               "events": [ev(0.17, "AnimationEvent_AttackMelee"), ev(0.6, "AnimationEvent_Reset")]}
        return [one, two]
    if style == "Spear":
        # Armed before the spear comes up: raised level it may already be inside a close enemy.
        return [thrust(R, 0.35, [ev(0.05, "AnimationEvent_AttackMelee"), ev(0.97, "AnimationEvent_Reset")]),
                sweep(R, 0.45, [ev(0.42, "AnimationEvent_AttackMelee"), ev(0.8, "AnimationEvent_Reset")])]
    raise ValueError(style)


def controller(style):
    variants = attacks(style)
    params = [("Move", "bool"), ("Attack", "bool"), ("GetHit", "trigger"), ("Die", "trigger"),
              ("Speed", "int"), ("MoveBack", "bool"), ("RandomAttackID", "int"), ("Fly", "bool")]
    moves = {"Run": 0, "WalkForward": 1, "WalkBack": -1}
    transitions = []
    for src in ["Idle", "Run", "WalkForward", "WalkBack", "Attack"]:
        if src != "Attack":
            transitions.append({"from": src, "to": "Attack", "conditions": [{"param": "Attack", "mode": "if"}]})
        for dst, speed in moves.items():
            if dst != src:
                transitions.append({"from": src, "to": dst, "conditions": [
                    {"param": "Move", "mode": "if"}, {"param": "Speed", "mode": "equals", "threshold": speed},
                    {"param": "Attack", "mode": "ifNot"}]})
        if src != "Idle":
            transitions.append({"from": src, "to": "Idle", "conditions": [
                {"param": "Move", "mode": "ifNot"}, {"param": "Attack", "mode": "ifNot"}]})
    names = ["Attack%d" % i for i in range(len(variants))]
    for n in names:  # a finished blow re-enters the machine, which picks the next variant
        transitions.append({"from": n, "to": "Attack", "exitTime": 1.0})
    transitions.append({"from": "GetHit", "to": "Idle", "exitTime": 1.0})
    return {
        "parameters": [{"name": n, "type": t} for n, t in params],
        "defaultState": "Idle",
        "states": [
            {"name": "Idle", "clip": idle_clip(), "loop": True},
            {"name": "Run", "clip": locomotion_clip(0.5, 35, 40), "loop": True},
            {"name": "WalkForward", "clip": locomotion_clip(0.9, 15, 20), "loop": True},
            {"name": "WalkBack", "clip": locomotion_clip(0.9, 15, 20, back=True), "loop": True},
            {"name": "GetHit", "clip": get_hit_clip()},
            {"name": "Die", "clip": die_clip()},
        ],
        "stateMachines": [{
            "name": "Attack", "defaultState": names[0],
            "behaviours": [{"type": "RandomAnim_Attack", "range": len(variants)}],
            "entryTransitions": [{"to": n, "conditions": [{"param": "RandomAttackID", "mode": "equals", "threshold": i}]}
                                 for i, n in enumerate(names) if i > 0],
            "states": [{"name": n, "clip": c} for n, c in zip(names, variants)],
        }],
        "transitions": transitions,
        "anyStateTransitions": [
            {"to": "Die", "conditions": [{"param": "Die", "mode": "if"}], "canTransitionToSelf": False},
            {"to": "GetHit", "conditions": [{"param": "GetHit", "mode": "if"}]},
        ],
    }


def part(name, pos, scale=None, children=None, mesh=None, color=None, rotation=None, team=False):
    o = {"name": name, "position": pos}
    if rotation:
        o["rotation"] = rotation
    if scale:
        o["scale"] = scale
    if mesh:
        o["components"] = [{"type": "MeshRenderer", "fields": {"mesh": mesh, "material": color}}]
        if team:  # dressed in the side's colour; the material is the shade
            o["components"].append({"type": "TeamColor"})
    if children:
        o["children"] = children
    return o


SKIN, STEEL, WOOD = looks.SKIN, looks.STEEL, looks.WOOD


def limb(name, pos, length, thickness, color, children=None, team=False):
    """A pivot at the joint with a capsule hanging below it."""
    mesh = part(name + "Mesh", [0, -length / 2, 0], [thickness, length / 2, thickness], mesh="Capsule", color=color,
                team=team)
    return part(name, pos, children=[mesh] + (children or []))


def humanoid():
    return {
        "name": "Humanoid", "tag": "Player", "layer": BOT_LAYER,
        "components": [
            {"type": "PlayerMovement", "fields": {"headCamera": "Model/Head/HeadCamera"}},
            {"type": "CapsuleCollider", "fields": {"radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]}},
            {"type": "Rigidbody", "fields": {"mass": 1.0}},
            {"type": "Animator", "fields": {"controller": "Anim/Humanoid_Melee"}},
        ],
        "children": [
            part("Model", [0, 0, 0], children=[
                part("Body", [0, 1.15, 0], [0.55, 0.7, 0.3], mesh="Box", color=looks.TEAM, team=True),
                part("Head", [0, 1.7, 0], children=[
                    part("HeadMesh", [0, 0, 0], [0.32, 0.32, 0.32], mesh="Sphere", color=SKIN),
                    part("HeadCamera", [0, 0.1, 0.2])]),
                limb("ArmR", [0.36, 1.45, 0], 0.6, 0.14, looks.TEAM_MID, [part("HandR", [0, -0.6, 0])], team=True),
                limb("ArmL", [-0.36, 1.45, 0], 0.6, 0.14, looks.TEAM_MID, [part("HandL", [0, -0.6, 0])], team=True),
                limb("LegR", [0.13, 0.8, 0], 0.8, 0.2, looks.TEAM_DARK, team=True),
                limb("LegL", [-0.13, 0.8, 0], 0.8, 0.2, looks.TEAM_DARK, team=True),
            ]),
            {"name": "TeamSprite", "position": [0, 2.2, 0], "rotation": [90, 0, 0],
             "components": [{"type": "SpriteRenderer", "fields": {"size": [0.7, 0.7]}}]},
        ],
    }


def blade(name, length, width=0.1, penetration=1, blockable=True):
    """A weapon hanging from the hand along the arm: at rest it points down, raised it points out."""
    color = WOOD if name in ("Club", "Spear") else STEEL
    return {"name": name, "layer": WEAPON_LAYER, "children": [
        part(name + "Mesh", [0, -length / 2, 0], [width, length, width * (0.5 if name in ("Club", "Hammer") else 2.5)],
             mesh="Box", color=color)], "components": [
        {"type": "WeaponMelee", "fields": {"penetration": penetration, "canBeBlocked": blockable}},
        # The volume is wider than the blade: a blow glancing off the side of a body still lands.
        {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [TRIGGER_WIDTH.get(name, 0.35), length,
                                                                        TRIGGER_WIDTH.get(name, 0.35)],
                                             "center": [0, -length / 2, 0]}}]}


def fist(name, radius):
    return {"name": name, "layer": WEAPON_LAYER,
            "children": [part(name + "Mesh", [0, 0, 0], [radius * 2] * 3, mesh="Sphere", color="#F4F4F4")],
            "components": [
        {"type": "WeaponMelee", "fields": {"penetration": 1}},
        {"type": "SphereCollider", "fields": {"isTrigger": True, "radius": radius}}]}


# Each kind's character, in the units' own scale: a physics step is 0.02 s, so a run of
# 6 units per second is 0.12 per step. Reach follows the weapon's length.
KINDS = {
    #            health dmg   run    walk   hit  walk  back block style    right weapon, left weapon
    "Sword2H":    (130, 30, 0.110, 0.030, 2.1, 5.0, 0.9, False, "Melee", ("Sword2H", 1.4, 3), None),
    "Boxer":      (90,  12, 0.140, 0.036, 1.15, 4.0, 0.6, False, "Boxer", ("FistR", 0.2, 1), ("FistL", 0.2, 1)),
    "DualSwords": (100, 15, 0.125, 0.032, 1.8, 5.0, 0.9, False, "Dual", ("SwordR", 1.0, 1), ("SwordL", 1.0, 1)),
    "Hammer":     (150, 40, 0.090, 0.025, 1.9, 5.0, 1.0, False, "Melee", ("Hammer", 1.2, 2), None),
    "Knight":     (170, 22, 0.100, 0.030, 1.8, 5.0, 0.9, True,  "Melee", ("Sword", 1.0, 1), None),
    "Spear":      (100, 20, 0.110, 0.030, 2.5, 6.0, 1.0, False, "Spear", ("Spear", 2.0, 2), None),
    "Axe":        (110, 26, 0.120, 0.030, 1.75, 5.0, 0.9, False, "Melee", ("Axe", 1.0, 1), None),
    "Samurai":    (120, 28, 0.135, 0.036, 1.8, 5.0, 0.9, True,  "Melee", ("Katana", 1.1, 2), None),
    "Viking":     (180, 26, 0.110, 0.030, 1.8, 5.0, 0.9, False, "Melee", ("VikingAxe", 1.1, 1), None),
    "DualAxes":   (120, 18, 0.120, 0.030, 1.75, 5.0, 0.9, False, "Dual", ("AxeR", 1.0, 1), ("AxeL", 1.0, 1)),
    "GiantClub":  (320, 45, 0.085, 0.022, 2.7, 6.0, 1.0, False, "Heavy", ("Club", 1.5, 3), None),
}
# Quicker or slower hands: the animator's speed (the blows come from the clips).
ANIMATION_SPEED = {"Samurai": 1.3, "Boxer": 1.15, "Hammer": 0.8}
TRIGGER_WIDTH = {"Spear": 0.5, "Club": 0.6, "Hammer": 0.45}
# Blows too heavy to parry: a blocker still staggers under them.
UNBLOCKABLE = ("Hammer", "Club")
STYLES = ["Melee", "Heavy", "Dual", "Boxer", "Spear"]


def kind_template(name, stats):
    health, dmg, run, walk, hit, walk_dist, back, block, style, right, left = stats
    pm = {"health": health, "damage": dmg, "runSpeed": run, "walkSpeed": walk, "hitDistance": hit,
          "walkDistance": walk_dist, "walkBackDistance": back, "canBlock": block, "playAudioType": "BATTLE"}
    overrides = []

    def weapon(spec, hand):
        wname, size, pene = spec
        w = fist(wname, size) if wname.startswith("Fist") else blade(
            wname, size, penetration=pene, blockable=wname not in UNBLOCKABLE)
        overrides.append({"path": "Model/" + hand.replace("Hand", "Arm") + "/" + hand, "children": [w]})
        return "Model/%s/%s/%s" % (hand.replace("Hand", "Arm"), hand, wname)

    pm["weaponMelee"] = weapon(right, "HandR")
    if left:
        pm["weaponMelee2"] = weapon(left, "HandL")
    if style == "Heavy":
        pm["specialBotType"] = "GIANT"
    animator = {"controller": "Anim/Humanoid_" + style}
    if name in ANIMATION_SPEED:
        animator["speed"] = ANIMATION_SPEED[name]
    components = [{"type": "PlayerMovement", "fields": pm}, {"type": "Animator", "fields": animator}]
    o = {"template": "Units/Parts/Humanoid", "name": name, "components": components,
         "overrides": overrides + looks.gear(name)}
    if style == "Heavy":
        o["scale"] = [1.35, 1.35, 1.35]
    return o


def bomber():
    pm = {"health": 60, "damage": 70, "runSpeed": 0.15, "walkSpeed": 0.04, "hitDistance": 0.9,
          "walkDistance": 2.0, "walkBackDistance": 0.3, "playAudioType": "NONE",
          "weaponBomb": "Model/ArmR/HandR/Bomb"}
    bomb = {"name": "Bomb", "position": [0, 0, 0.15], "layer": WEAPON_LAYER,
            "children": [part("BombMesh", [0, 0, 0], [0.4, 0.4, 0.4], mesh="Sphere", color="#202020")],
            "components": [
        {"type": "WeaponBomb", "fields": {"parent": ".", "radius": 3.0, "botLayer": 1 << BOT_LAYER}},
        {"type": "SphereCollider", "fields": {"isTrigger": True, "radius": 0.35}}]}
    return {"template": "Units/Parts/Humanoid", "name": "Bomber",
            "components": [{"type": "PlayerMovement", "fields": pm}],
            "overrides": [{"path": "Model/ArmR/HandR", "children": [bomb]}] + looks.gear("Bomber")}


def main():
    write("Units/Parts/Humanoid", humanoid())
    for style in STYLES:
        write("Anim/Humanoid_" + style, controller(style))
    for name, stats in KINDS.items():
        write("Units/" + name, kind_template(name, stats))
    write("Units/Bomber", bomber())


if __name__ == "__main__":
    main()
