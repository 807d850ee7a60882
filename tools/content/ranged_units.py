#!/usr/bin/env python3
"""Writes the ranged unit templates and their animator controllers under content/.

They share the humanoid of melee_units.py (its parts, locomotion, stagger and death). The
attack machine holds one shooting clip per kind: the arm comes up to aim, the clip raises
AnimationEvent_AttackRanged at the frame the shot leaves and, for kinds that throw what they
hold, AnimationEvent_Reload once a new one is in hand. A finished clip re-enters the machine, so
the clip's length is the kind's time between shots.

Launch bands are tuned so that a shot arrives at about chest height over the whole band: a shot
flies forward while turning its nose down at its projectile's rotateSpeed (see Projectiles/).
Run: tools/content/ranged_units.py
"""
import importlib.util
import os

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("units", os.path.join(HERE, "melee_units.py"))
units = importlib.util.module_from_spec(spec)
spec.loader.exec_module(units)

ev, rot, track, REST = units.ev, units.rot, units.track, units.REST

SHOOT_POINT = [0.3, 1.45, 0.55]


def shoot_clip(length, fire_at, reload_at=None, throw=False, burst=1):
    """Aims with the right arm (a throw swings it over the shoulder) and fires at `fire_at`, or
    `burst` times 0.1 s apart from then."""
    if throw:
        arm = rot("Model/ArmR", [(0, REST), (fire_at - 0.25, [-160, 0, 0]), (fire_at, [-80, 0, 0]),
                                 (fire_at + 0.2, [-40, 0, 0]), (length * 0.95, REST)])
    else:
        arm = rot("Model/ArmR", [(0, REST), (fire_at * 0.6, [-90, 0, 0]), (fire_at + 0.15, [-95, 0, 0]),
                                 (length * 0.95, REST)])
    events = [ev(round(fire_at + 0.1 * i, 3), "AnimationEvent_AttackRanged") for i in range(burst)]
    if reload_at is not None:
        events.append(ev(reload_at, "AnimationEvent_Reload"))
    return {"length": length, "tracks": [arm], "events": events}


# name: (health, damage, run, walk, hit, back, audio, weapon kind, clip (length, fire, reload, throw),
#        band (minDist, maxDist, minSpeed, maxSpeed, shouldChangeSpeed, shouldRotate, minRot, maxRot))
KINDS = {
    "Bow":            (80, 34, 0.110, 0.030, 22, 1.0, "ARROW", "BOW", (1.6, 0.9, None, False),
                       (4, 22, 14, 26, True, True, 3.0, -11.0)),
    "Crossbow":       (90, 40, 0.100, 0.028, 24, 1.0, "ARROW", "CROSSBOW", (1.7, 0.9, None, False),
                       (4, 24, 30, 40, True, False, 0.0, 0.0)),
    "Pistol":         (80, 24, 0.120, 0.032, 18, 1.0, "PISTOL", "PISTOL", (1.1, 0.5, None, False),
                       (5, 18, 50, 50, False, False, 0.0, 0.0)),
    "Musketeer":      (90, 55, 0.100, 0.028, 22, 1.0, "MUSKET", "PISTOL", (2.2, 1.2, None, False),
                       (5, 22, 55, 55, False, False, 0.0, 0.0)),
    "M16":            (85, 6, 0.115, 0.030, 20, 1.0, "M16", "M16", (0.3, 0.15, None, False),
                       (5, 20, 60, 60, False, False, 0.0, 0.0)),
    "AxeThrower":     (100, 30, 0.120, 0.032, 12, 1.0, "NONE", "AXE", (1.3, 0.6, 1.0, True),
                       (3, 12, 14, 18, True, True, 7.0, -10.0)),
    "GrenadeThrower": (75, 30, 0.110, 0.030, 14, 1.0, "NONE", "GRENADE", (2.4, 0.8, 1.6, True),
                       (3, 14, 10, 16, True, True, 3.0, -24.0)),
    "Commando":       (120, 9, 0.140, 0.036, 16, 1.0, "M16", "M16", (1.4, 0.5, None, False, 3),
                       (5, 16, 60, 60, False, False, 0.0, 0.0)),
    "Ninja":          (80, 10, 0.150, 0.040, 14, 1.0, "NONE", "NINJA", (0.7, 0.35, None, True),
                       (3, 14, 22, 22, False, False, 0.0, 0.0)),
}


# Shooting clips of kinds written by special_units.py: the ranged horseman throws a spear from
# the saddle early in its charge, so the spear leaves from about its firing distance.
RIDER_CLIPS = {"RangedHorseMan": (0.9, 0.2, 0.6, True)}


# What each kind holds: a weapon in the right hand, or (for throwers) the thing thrown, shown at
# the launch point, so hiding the launch point on a throw hides it until the reload event.
LOOKS = {
    "Bow": ("hand", "Cylinder", "#7A5230", [0.05, 0.6, 0.05]),
    "Crossbow": ("hand", "Box", "#5A4632", [0.5, 0.08, 0.3]),
    "Pistol": ("hand", "Box", "#2E2E2E", [0.08, 0.12, 0.25]),
    "Musketeer": ("hand", "Cylinder", "#4A3626", [0.05, 0.6, 0.05]),
    "M16": ("hand", "Box", "#1F1F1F", [0.08, 0.12, 0.7]),
    "Commando": ("hand", "Box", "#2B3320", [0.08, 0.12, 0.6]),
    "AxeThrower": ("held", "Box", "#9EA4AA", [0.06, 0.3, 0.25]),
    "GrenadeThrower": ("held", "Sphere", "#3F4A2E", [0.22, 0.26, 0.22]),
    "Ninja": ("held", "Box", "#9EA4AA", [0.25, 0.02, 0.25]),
}


def look(name):
    _where, mesh, color, scale = LOOKS[name]
    return {"name": "Look", "scale": scale,
            "components": [{"type": "MeshRenderer", "fields": {"mesh": mesh, "material": color}}]}


def ranged_attacks(style):
    if style in KINDS:
        return [shoot_clip(*KINDS[style][8])]
    if style in RIDER_CLIPS:
        return [shoot_clip(*RIDER_CLIPS[style])]
    return melee_attacks(style)


melee_attacks = units.attacks
units.attacks = ranged_attacks  # the controller builder takes its attack clips from here


def kind_template(name):
    health, dmg, run, walk, hit, back, audio, kind, _clip, band = KINDS[name]
    min_d, max_d, min_s, max_s, change, rotate, min_r, max_r = band
    weapon = {"type": "WeaponRanged", "fields": {
        "projectileStartTransform": "Model/ShootPoint", "rangedWeaponType": kind,
        "minDist": min_d, "maxDist": max_d, "shouldChangeSpeed": change, "minSpeed": min_s, "maxSpeed": max_s,
        "shouldRotate": rotate, "minRot": min_r, "maxRot": max_r}}
    pm = {"health": health, "damage": dmg, "runSpeed": run, "walkSpeed": walk, "hitDistance": hit,
          "walkDistance": hit + 4, "walkBackDistance": back, "playAudioType": audio, "weaponRanged": "Model/Weapon"}
    shoot_point = {"name": "ShootPoint", "position": SHOOT_POINT}
    overrides = [{"path": "Model", "children": [shoot_point, {"name": "Weapon", "components": [weapon]}]}]
    if LOOKS[name][0] == "held":
        shoot_point["children"] = [look(name)]
    else:
        overrides.append({"path": "Model/ArmR/HandR", "children": [look(name)]})
    return {"template": "Units/Parts/Humanoid", "name": name,
            "components": [{"type": "PlayerMovement", "fields": pm},
                           {"type": "Animator", "fields": {"controller": "Anim/Humanoid_" + name}}],
            "overrides": overrides + units.looks.gear(name)}


def main():
    for name in KINDS:
        units.write("Anim/Humanoid_" + name, units.controller(name))
        units.write("Units/" + name, kind_template(name))
    for name in RIDER_CLIPS:
        units.write("Anim/Humanoid_" + name, units.controller(name))


if __name__ == "__main__":
    main()
