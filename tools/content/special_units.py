#!/usr/bin/env python3
"""Writes content/Units/<kind>.json for the special kinds: siege crews with their engine, the
shield bearer, the giant, the two riders with their horse, and the five bosses. Run from the
repository root; the JSON is the authored content."""
import importlib.util
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("unit_looks", os.path.join(HERE, "unit_looks.py"))
looks = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(looks)

def box(name, pos, scale, colour, **extra):
    o = {"name": name, "position": pos, "scale": scale,
         "components": [{"type": "MeshRenderer", "fields": {"mesh": "Box", "material": colour}}]}
    o.update(extra)
    return o

def melee_weapon(name, size, center, penetration=1, blocked=True):
    return {"name": name, "layer": 9, "components": [
        {"type": "WeaponMelee", "fields": {"penetration": penetration, "canBeBlocked": blocked}},
        {"type": "BoxCollider", "fields": {"isTrigger": True, "size": size, "center": center}}]}

def ranged_weapon(kind, start, min_dist, max_dist, speed=(14, 26), rot=(3.0, -11.0), change=True, arc=False):
    # arc: aimed shots leave at the pitch whose arc (speed and the projectile's nose-down turn)
    # passes through the target; the heavy shots of engines and riders fall short otherwise.
    fields = {"projectileStartTransform": start, "rangedWeaponType": kind, "minDist": min_dist,
              "maxDist": max_dist, "shouldChangeSpeed": change, "minSpeed": speed[0], "maxSpeed": speed[1],
              "shouldRotate": change, "minRot": rot[0], "maxRot": rot[1]}
    if arc:
        fields["shouldAimArc"] = True
    return {"name": "Weapon", "components": [{"type": "WeaponRanged", "fields": fields}]}

def unit(name, pm, controller, overrides, components=()):
    # Dressed in the side's colour (the shared figure); what the kind wears and carries comes
    # after its own parts, so gear can hang on them (a pennant on the engine).
    return {"template": "Units/Parts/Humanoid", "name": name,
            "components": [{"type": "PlayerMovement", "fields": pm},
                           {"type": "Animator", "fields": {"controller": controller}}] + list(components),
            "overrides": overrides + looks.gear(name)}

def shape(name, mesh, pos, scale, colour, rot=None):
    o = box(name, pos, scale, colour)
    o["components"][0]["fields"]["mesh"] = mesh
    if rot:
        o["rotation"] = rot
    return o

# What sits on each engine's frame, under its "Barrel" joint (the joint recoils when it fires and
# tips when the crew dies): a cannon's tube, a catapult's throwing arm, a ballista's bow and bolt.
ENGINE_TOPS = {
    "CANNON": [shape("Tube", "Cylinder", [0, 0.05, 0.25], [0.42, 0.75, 0.42], "#2E3034", [80, 0, 0]),
               shape("Muzzle", "Cylinder", [0, 0.18, 0.95], [0.52, 0.08, 0.52], "#2E3034", [80, 0, 0])],
    "CATAPULT": [shape("Arm", "Box", [0, 0.45, -0.1], [0.14, 0.14, 1.7], "#7A5230", [-40, 0, 0]),
                 shape("Bucket", "HalfSphere", [0, 1.05, -0.75], [0.55, 0.3, 0.55], "#5A3A1A"),
                 shape("Stone", "Sphere", [0, 1.1, -0.75], [0.4, 0.4, 0.4], "#8A8A8A"),
                 shape("Upright", "Box", [0, 0.05, 0.2], [0.8, 0.5, 0.14], "#5A3A1A")],
    "BALLISTA": [shape("Bow", "Box", [0, 0.05, 0.55], [2.0, 0.12, 0.12], "#5A3A1A", [0, 0, 0]),
                 shape("Stock", "Box", [0, 0.0, 0.0], [0.2, 0.16, 1.6], "#8B6B3A"),
                 shape("Bolt", "Cylinder", [0, 0.12, 0.3], [0.07, 0.8, 0.07], "#D8D8D8", [90, 0, 0]),
                 shape("String", "Box", [0, 0.05, 0.0], [1.9, 0.02, 0.02], "#EEEEEE")],
}

def siege(name, kind, audio, record, price_stats, engine_colour, hit, walk, weapon_kind, speed):
    # The crew pushes its engine in front of it; the launch point sits on the engine so that
    # shots follow the engine's aim.
    health, damage = price_stats
    engine = {"name": "Engine", "position": [0, 0, 1.2], "children": [
        box("Frame", [0, 0.4, 0], [0.9, 0.4, 1.4], engine_colour),
        {"name": "Barrel", "position": [0, 0.8, 0.3], "children": ENGINE_TOPS[kind]},
        shape("WheelL", "Cylinder", [-0.55, 0.35, 0], [0.7, 0.06, 0.7], "#5A3A1A", [0, 0, 90]),
        shape("WheelR", "Cylinder", [0.55, 0.35, 0], [0.7, 0.06, 0.7], "#5A3A1A", [0, 0, 90]),
        {"name": "ShootPoint", "position": [0, 0.9, 1.1]}],
        "components": [{"type": "BoxCollider", "fields": {"size": [1.0, 1.0, 1.6], "center": [0, 0.5, 0]}},
                       {"type": "Animator", "fields": {"controller": "Anim/SiegePart"}},
                       {"type": "AnimationEvents", "fields": {"playerMovement": "."}}]}
    weapon = ranged_weapon(weapon_kind, "Engine/ShootPoint", 5, hit, speed=speed, rot=(0, 0), change=False, arc=True)
    pm = {"health": health, "damage": damage, "runSpeed": 0.05, "walkSpeed": 0.02, "hitDistance": hit,
          "walkDistance": walk, "walkBackDistance": 1.0, "playAudioType": audio, "specialBotType": kind,
          record: {"animator": "Engine", "transform": "Engine", "collider": "Engine"}, "weaponRanged": "Model/Weapon"}
    return unit(name, pm, "Anim/Humanoid_Bow",
                [{"path": ".", "children": [engine]}, {"path": "Model", "children": [weapon]}])

# The horse's own controller: it stands, gallops while its rider moves or charges, and goes
# down when the rider dies.
HORSE_LEGS = [("LegFL", -0.22, 0.7), ("LegFR", 0.22, 0.7), ("LegBL", -0.22, -0.7), ("LegBR", 0.22, -0.7)]
def swing(path, sign):
    return {"path": path, "property": "localRotation",
            "keys": [{"t": 0, "v": [30 * sign, 0, 0]}, {"t": 0.2, "v": [-30 * sign, 0, 0]}, {"t": 0.4, "v": [30 * sign, 0, 0]}]}
horse_controller = {
    "parameters": [{"name": "Move", "type": "bool"}, {"name": "Die", "type": "trigger"}],
    "defaultState": "Idle",
    "states": [
        {"name": "Idle", "clip": {"length": 1.0, "loop": True, "tracks": []}, "loop": True},
        {"name": "Gallop", "clip": {"length": 0.4, "loop": True, "tracks": [
            swing("LegFL", 1), swing("LegBR", 1), swing("LegFR", -1), swing("LegBL", -1)]}, "loop": True},
        {"name": "Die", "clip": {"length": 1.0, "tracks": [
            {"path": "HorseBody", "property": "localRotation", "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 0.7, "v": [0, 0, 80]}]},
            {"path": "HorseBody", "property": "localPosition", "keys": [{"t": 0, "v": [0, 0.9, 0]}, {"t": 0.7, "v": [0, 0.4, 0]}]}]}},
    ],
    "transitions": [
        {"from": "Idle", "to": "Gallop", "conditions": [{"param": "Move", "mode": "if"}]},
        {"from": "Gallop", "to": "Idle", "conditions": [{"param": "Move", "mode": "ifNot"}]},
    ],
    "anyStateTransitions": [{"to": "Die", "conditions": [{"param": "Die", "mode": "if"}], "canTransitionToSelf": False}],
}
with open("content/Anim/Horse.json", "w") as f:
    json.dump(horse_controller, f, indent=1)
    f.write("\n")

def rider(name, kind, coat, pm_extra, weapon_override, controller="Anim/Humanoid_Spear"):
    legs = [box(leg, [x, 0.3, z], [0.15, 0.6, 0.15], "#3A2414") for leg, x, z in HORSE_LEGS]
    # The blanket and the saddle cloth hang from the body (they fall with it); the neck, mane
    # and tail make a horse of the boxes.
    # A caparison in the side's colour over most of the horse's body: a rider's side reads from
    # its mount, the biggest thing it shows.
    blanket = box("Blanket", [0, 0.08, -0.04], [1.1, 0.9, 0.8], "#FFFFFF")
    blanket["components"].append({"type": "TeamColor"})
    tail = box("Tail", [0, 0.05, -0.56], [0.25, 0.6, 0.12], "#2A1A10", rotation=[-30, 0, 0])
    horse = {"name": "Horse", "position": [0, 0, 0], "children": [
        dict(box("HorseBody", [0, 0.9, 0], [0.6, 0.7, 1.8], coat), children=[blanket, tail]),
        box("HorseNeck", [0, 1.25, 0.85], [0.3, 0.7, 0.35], coat, rotation=[35, 0, 0]),
        box("HorseHead", [0, 1.55, 1.15], [0.3, 0.3, 0.6], coat),
        box("HorseMane", [0, 1.45, 0.78], [0.08, 0.55, 0.3], "#2A1A10", rotation=[35, 0, 0])] + legs,
        "components": [{"type": "Animator", "fields": {"controller": "Anim/Horse"}}]}
    pm = {"health": 260, "damage": 26, "runSpeed": 0.2, "walkSpeed": 0.05, "hitDistance": 2.0,
          "walkDistance": 6.0, "walkBackDistance": 0.5, "playAudioType": "BATTLE", "specialBotType": kind,
          "specialBot_Horse": {"animator": "Horse"}}
    pm.update(pm_extra)
    return unit(name, pm, controller,
                [{"path": ".", "children": [horse]}, {"path": "Model", "position": [0, 0.8, 0]}] + weapon_override)

# The siege engine's own controller: it rolls while the crew pushes, fires when the crew's attack
# clip pulls the trigger (its firing clip hands the shot back to the crew through the engine's
# AnimationEvents), and falls apart when the crew dies.
def spin(path, turns):
    return {"path": path, "property": "localRotation",
            "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 0.5, "v": [180 * turns, 0, 0]}, {"t": 1.0, "v": [360 * turns, 0, 0]}]}
siege_controller = {
    "parameters": [{"name": "Move", "type": "bool"}, {"name": "MoveBack", "type": "bool"},
                   {"name": "Attack", "type": "trigger"}, {"name": "Die", "type": "trigger"}],
    "defaultState": "Idle",
    "states": [
        {"name": "Idle", "clip": {"length": 1.0, "loop": True, "tracks": []}, "loop": True},
        {"name": "Move", "clip": {"length": 1.0, "loop": True, "tracks": [spin("WheelL", 1), spin("WheelR", 1)]},
         "loop": True},
        {"name": "MoveBack", "clip": {"length": 1.0, "loop": True, "tracks": [spin("WheelL", -1), spin("WheelR", -1)]},
         "loop": True},
        {"name": "Fire", "clip": {"length": 0.8, "tracks": [
            {"path": "Barrel", "property": "localPosition",
             "keys": [{"t": 0, "v": [0, 0.8, 0.3]}, {"t": 0.1, "v": [0, 0.8, -0.1]}, {"t": 0.8, "v": [0, 0.8, 0.3]}]}],
            "events": [{"time": 0.05, "function": "AnimationEvent_AttackRanged"}]}},
        {"name": "Die", "clip": {"length": 1.0, "tracks": [
            {"path": "Barrel", "property": "localRotation", "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 0.6, "v": [25, 0, 0]}]}]}},
    ],
    "transitions": [
        {"from": "Idle", "to": "Fire", "conditions": [{"param": "Attack", "mode": "if"}]},
        {"from": "Move", "to": "Fire", "conditions": [{"param": "Attack", "mode": "if"}]},
        {"from": "Idle", "to": "Move", "conditions": [{"param": "Move", "mode": "if"}]},
        {"from": "Idle", "to": "MoveBack", "conditions": [{"param": "MoveBack", "mode": "if"}]},
        {"from": "Move", "to": "Idle", "conditions": [{"param": "Move", "mode": "ifNot"}]},
        {"from": "MoveBack", "to": "Idle", "conditions": [{"param": "MoveBack", "mode": "ifNot"}]},
        {"from": "Fire", "to": "Idle", "exitTime": 1.0},
    ],
    "anyStateTransitions": [{"to": "Die", "conditions": [{"param": "Die", "mode": "if"}], "canTransitionToSelf": False}],
}
with open("content/Anim/SiegePart.json", "w") as f:
    json.dump(siege_controller, f, indent=1)
    f.write("\n")

# The mage's controller: the bow's stance, with a longer cast. The staff gathers its charge as
# the arm comes up, the first bolt leaves at the top of the swing and the second, slower one
# follows as the arm comes back down.
import copy
with open("content/Anim/Humanoid_Bow.json") as f:
    mage_controller = copy.deepcopy(json.load(f))
for machine in mage_controller["stateMachines"]:
    for state in machine["states"]:
        state["clip"]["events"] = [{"time": 0.3, "function": "AnimationEvent_Charge"},
                                   {"time": 0.9, "function": "AnimationEvent_AttackRanged"},
                                   {"time": 1.2, "function": "AnimationEvent_AttackRanged2"}]
with open("content/Anim/Mage.json", "w") as f:
    json.dump(mage_controller, f, indent=1)
    f.write("\n")

units = {}
units["CannonMan"] = siege("CannonMan", "CANNON", "CANNON", "specialBot_Cannon", (160, 60), "#4A4A4A", 26, 30,
                           "CANNON", (24, 24))
units["CatapultMan"] = siege("CatapultMan", "CATAPULT", "CATAPULT", "specialBot_Catapult", (170, 80), "#7A5230",
                             30, 34, "CATAPULT", (20, 20))
units["BallistaMan"] = siege("BallistaMan", "BALLISTA", "BALLISTA", "specialBot_Ballista", (150, 55), "#8B6B3A",
                             28, 32, "BALLISTA", (30, 30))

units["Shield"] = unit("Shield", {
    "health": 240, "damage": 16, "runSpeed": 0.08, "walkSpeed": 0.025, "hitDistance": 1.7, "walkDistance": 5.0,
    "walkBackDistance": 0.9, "canBlock": True, "playAudioType": "BATTLE", "specialBotType": "SHIELD",
    "specialBot_Shield": {"shield": "Model/ArmL/HandL/ShieldPlate", "maxArrows": 6},
    "weaponMelee": "Model/ArmR/HandR/Sword"}, "Anim/Humanoid_Melee", [
    {"path": "Model/ArmL/HandL", "children": [box("ShieldPlate", [0, -0.3, 0.35], [0.9, 1.2, 0.1], "#FFFFFF",
        tag="Shield", layer=8)]},
    {"path": "Model/ArmL/HandL/ShieldPlate", "components": [{"type": "TeamColor"}]},
    {"path": "Model/ArmR/HandR", "children": [melee_weapon("Sword", [0.3, 0.9, 0.3], [0, -0.45, 0])]}])

units["Giant"] = unit("Giant", {
    "health": 1400, "damage": 70, "runSpeed": 0.06, "walkSpeed": 0.025, "hitDistance": 2.8, "walkDistance": 6.0,
    "walkBackDistance": 1.0, "playAudioType": "GIANT", "specialBotType": "GIANT",
    "weaponMelee": "Model/ArmR/HandR/FistR", "weaponMelee2": "Model/ArmL/HandL/FistL"},
    "Anim/Humanoid_Heavy", [
    {"path": "Model", "scale": [2.2, 2.2, 2.2]},
    {"path": "Model/ArmR/HandR", "children": [melee_weapon("FistR", [0.6, 0.6, 0.6], [0, -0.2, 0], 3, False)]},
    {"path": "Model/ArmL/HandL", "children": [melee_weapon("FistL", [0.6, 0.6, 0.6], [0, -0.2, 0], 3, False)]}])

units["HorseMan"] = rider("HorseMan", "HORSE", "#8B5A2B", {"runSpeed": 0.26, "walkDistance": 3.0,
    "weaponMelee": "Model/ArmR/HandR/Lance"},
    [{"path": "Model/ArmR/HandR", "children": [melee_weapon("Lance", [0.25, 0.25, 2.2], [0, -0.2, 1.0], 2, False)]}])
units["RangedHorseMan"] = rider("RangedHorseMan", "RANGED_HORSEMAN", "#C8B898", {
    "hitDistance": 16, "walkDistance": 20, "damage": 22, "weaponRanged": "Model/Weapon",
    "playAudioType": "ARROW"},
    [{"path": "Model", "children": [{"name": "ShootPoint", "position": [0.3, 1.45, 0.55]},
                                    ranged_weapon("RANGED_HORSEMAN", "Model/ShootPoint", 5, 16, arc=True)]}],
    # its throwing clip (tools/content/ranged_units.py) lets the spear go mid-charge
    "Anim/Humanoid_RangedHorseMan")

# The dragons share one body and controller (dragon_rig.py), painted per kind; the mouth holds
# what each breathes: the fire dragon's flame volume, fire and sound, the ice dragon's launch
# point.
spec_ = importlib.util.spec_from_file_location("dragon_rig", os.path.join(HERE, "dragon_rig.py"))
rig = importlib.util.module_from_spec(spec_)
spec_.loader.exec_module(rig)
dragon_body = rig.rig()
with open("content/Units/Parts/Dragon.json", "w") as f:
    json.dump(dragon_body, f, indent=1)
    f.write("\n")
with open("content/Anim/Dragon.json", "w") as f:
    json.dump(rig.controller(), f, indent=1)
    f.write("\n")

def dragon(name, kind, palette, pm_extra, mouth, extra_children=()):
    pm = {"health": 3000, "damage": 40, "runSpeed": 0.08, "walkSpeed": 0.03, "hitDistance": 4.0,
          "walkDistance": 8.0, "walkBackDistance": 1.0, "isBoss": True, "specialBotType": kind,
          "flyAnimation": "."}
    pm.update(pm_extra)
    return {"template": "Units/Parts/Dragon", "name": name,
            "components": [{"type": "PlayerMovement", "fields": pm},
                           {"type": "FlyAnimation", "fields": {"playerMovement": ".", "maxX": 40, "maxY": 5, "maxZ": 15}}],
            "overrides": rig.paint(palette, team=("main", "wing")) + [{"path": rig.MOUTH, "children": mouth}] +
                         (ICE_CRYSTALS if palette is ICE else []) +
                         ([{"path": "Model", "children": list(extra_children)}] if extra_children else [])}

# Body and wings take the side's colour (shades for the tint); the kind shows in the belly,
# horns and eyes: the fire dragon's glowing orange and black horns, the ice dragon's frost white
# with a row of ice crystals along its back.
FIRE = {"main": "#E6E6E6", "belly": "#FF9A2A", "wing": "#8A8A8A", "horn": "#1A1410", "eye": "#FFD23A"}
ICE = {"main": "#E6E6E6", "belly": "#E8F8FF", "wing": "#9A9A9A", "horn": "#F4FBFF", "eye": "#7FF8FF"}
ICE_CRYSTALS = [{"path": rig.BODY, "children": [
    box("Crystal %d" % i, [0, 0.75 - 0.05 * abs(i - 2), 1.2 - 0.6 * i], [0.28, 0.7, 0.28], "#BDEBFF", rotation=[-20, 45, 0])
    for i in range(5)]}]

# The flame's volume; its z scale (0 at rest) is its length. It starts 2.6 back along the head's
# axis, which in the breath pose is inside the chest (2.4 ahead of the dragon's centre, the body
# ends at 3.0), so the fire covers the ground from the chest on: a man standing against the chest
# or under the mouth is in it. Starting at the mouth left a gap of over a unit's width between
# the chest and the fire where a close enemy stood unburnt. The start, at rest no bigger than a
# flat square, then also comes down with the head inside the body or high above the men: it
# touches nobody before the breath arms it (a touch while unarmed is spent, and one already
# standing in the fire would never be hit).
FLAME = rig.MOUTH + "/Flame"
units["FireDragon"] = dragon("FireDragon", "DRAGON", FIRE, {
    "damage": 60, "playAudioType": "DRAGON", "weaponMelee": FLAME,
    "specialBot_Dragon": {"weapon": FLAME, "particle": rig.MOUTH + "/FlameFx", "fireAudio": rig.MOUTH + "/FireSound"}},
    [dict(melee_weapon("Flame", [1.2, 1.2, 1.0], [0, 0, 0.5], 99, False), position=[0, 0, -2.6], scale=[1, 1, 0]),
     rig.flame_effect(), rig.fire_sound()])
units["IceDragon"] = dragon("IceDragon", "DRAGON_PROJECTILE", ICE, {
    "health": 2000, "damage": 70, "playAudioType": "ARROW", "hitDistance": 18, "walkDistance": 22, "weaponRanged": "Model/Weapon"},
    [{"name": "ShootPoint", "position": [0, 0, 0.2]}],
    [ranged_weapon("ICE_DRAGON", rig.MOUTH + "/ShootPoint", 4, 18, speed=(22, 22), rot=(0, 0), change=False)])

units["Mage"] = unit("Mage", {
    "health": 1200, "damage": 60, "runSpeed": 0.08, "walkSpeed": 0.03, "hitDistance": 18, "walkDistance": 22,
    "walkBackDistance": 1.0, "isBoss": True, "playAudioType": "MAGE", "specialBotType": "MAGE",
    "weaponRanged": "Model/Weapon", "weaponRanged2": "Model/Weapon2"}, "Anim/Mage", [
    {"path": "Model", "scale": [1.3, 1.3, 1.3], "children": [
        {"name": "ShootPoint", "position": [0.3, 1.6, 0.6]},
        ranged_weapon("MAGE1", "Model/ShootPoint", 4, 18, speed=(20, 20), rot=(0, 0), change=False),
        dict(ranged_weapon("MAGE1", "Model/ShootPoint", 4, 18, speed=(16, 16), rot=(0, 0), change=False),
             name="Weapon2")]}])

# The mage holds a staff; while the spell charges (from the cast clip's charge event to the
# first bolt) light gathers into the orb at its head, raised overhead by the cast.
STAFF_TIP = [0, 0.55, 0.95]
units["Mage"]["components"][0]["fields"]["specialBot_Mage"] = {"chargeParticle": "Model/ArmR/HandR/Staff/ChargeFx"}
units["Mage"]["overrides"].append({"path": "Model/ArmR/HandR", "children": [
    {"name": "Staff", "children": [
        {"name": "Shaft", "position": [0, 0.175, 0.3], "rotation": [60, 0, 0], "scale": [0.07, 0.75, 0.07],
         "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cylinder", "material": "#5A3A22"}}]},
        {"name": "Orb", "position": STAFF_TIP, "scale": [0.24, 0.24, 0.24],
         "components": [{"type": "MeshRenderer", "fields": {"mesh": "Sphere", "material": "#A8D8FF"}}]},
        {"name": "ChargeFx", "position": STAFF_TIP, "components": [{"type": "ParticleSystem", "fields": {
            "looping": True, "duration": 1.0, "rateOverTime": 70, "maxParticles": 40, "startLifetime": 0.4,
            "startSpeed": -1.1, "startSize": 0.24, "startSizeRandom": 0.4, "startColor": "#C4E2FFF0",
            "sizeAtEnd": 0.5, "alphaAtEnd": 0.3, "shape": "Sphere", "shapeRadius": 0.45}}]}]}]})

units["Guard"] = unit("Guard", {
    "health": 2600, "damage": 70, "runSpeed": 0.08, "walkSpeed": 0.03, "hitDistance": 2.4, "walkDistance": 6.0,
    "walkBackDistance": 1.0, "canBlock": True, "isBoss": True, "playAudioType": "BATTLE",
    "weaponMelee": "Model/ArmR/HandR/Halberd"}, "Anim/Humanoid_Heavy", [
    {"path": "Model", "scale": [1.5, 1.5, 1.5]},
    {"path": "Model/ArmR/HandR", "children": [melee_weapon("Halberd", [0.4, 2.0, 0.4], [0, -0.8, 0], 3)]}])

units["Rider"] = rider("Rider", "HORSE", "#1E1E22", {
    "health": 2400, "damage": 80, "walkDistance": 3.0, "isBoss": True, "weaponMelee": "Model/ArmR/HandR/Lance"},
    [{"path": "Model/ArmR/HandR", "children": [melee_weapon("Lance", [0.3, 0.3, 2.6], [0, -0.2, 1.2], 4, False)]}])

for k, v in units.items():
    with open("content/Units/%s.json" % k, "w") as f:
        json.dump(v, f, indent=1)
        f.write("\n")
