#!/usr/bin/env python3
"""Writes the projectile templates (one per pool) and the battle's pools and effect sets.

Every projectile is authored inactive so the stock a pool makes on creation is free. Its trigger
collider lies along its flight (+z); its look is a child "Body" of primitive parts.
Run: tools/content/projectiles.py
"""
import importlib.util
import os

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("units", os.path.join(HERE, "melee_units.py"))
units = importlib.util.module_from_spec(spec)
spec.loader.exec_module(units)

write = units.write


def look(mesh, color, scale, position=(0, 0, 0), rotation=(0, 0, 0), name="Look"):
    # Shots in flight cast no shadow: a dark patch on the ground far from the shot reads as a hole.
    return {"name": name, "position": list(position), "rotation": list(rotation), "scale": list(scale),
            "components": [{"type": "MeshRenderer", "fields": {"mesh": mesh, "material": color, "castShadows": False}}]}


def body(*parts):
    return {"name": "Body", "children": list(parts)}


def arrow_body(length, shaft="#8B5A2B", tip="#BFC4C8"):
    # White fletching at the tail: an arrow in flight reads as a bright dash against any ground.
    return body(look("Cylinder", shaft, (0.06, length / 2, 0.06), rotation=(90, 0, 0), name="Shaft"),
                look("Cone", tip, (0.1, 0.18, 0.1), position=(0, 0, length / 2), rotation=(90, 0, 0), name="Tip"),
                look("Box", "#FAFAFA", (0.16, 0.16, length * 0.3), position=(0, 0, -length * 0.38), rotation=(0, 0, 45),
                     name="Fletching"))


def impact(color, count, size, speed):
    return {"name": "Impact", "components": [{"type": "ParticleSystem", "fields": {
        "duration": 0.3, "startLifetime": 0.6, "startSpeed": speed, "startSize": size, "startSizeRandom": 0.3,
        "startColor": color, "sizeAtEnd": 1.8, "alphaAtEnd": 0.0, "maxParticles": count, "burstCount": count,
        "shape": "Sphere", "shapeRadius": 0.2}}]}


def arrow(name, size, rotate_speed, on_shield, blockable, look_):
    return {"name": name, "active": False,
            "components": [
                {"type": "BoxCollider", "fields": {"isTrigger": True, "size": size}},
                {"type": "Arrow", "fields": {"rotateSpeed": rotate_speed, "canPutOnShield": on_shield,
                                               "canBeBlocked": blockable, "canAlwaysBeBlocked": False}}],
            "children": [look_]}


def bullet(name, size, blockable, color):
    return {"name": name, "active": False,
            "components": [
                {"type": "BoxCollider", "fields": {"isTrigger": True, "size": size}},
                {"type": "Bullet", "fields": {"canBeBlocked": blockable}}],
            # A bright streak about as long as a frame's flight: a bullet shows as a tracer.
            "children": [body(look("Capsule", color, (0.07, 0.55, 0.07), rotation=(90, 0, 0)))]}


def cannon(name, radius, rotate_speed, single, delay_stop, blockable, look_, effect=None, audio="NONE"):
    fields = {"canBeBlocked": blockable, "isSingleTarget": single, "rotateSpeed": rotate_speed,
              "delayStop": delay_stop, "explosionAudioType": audio}
    t = {"name": name, "active": False,
         "components": [{"type": "SphereCollider", "fields": {"isTrigger": True, "radius": radius}},
                        {"type": "Bullet_Cannon", "fields": fields}],
         "children": [look_]}
    if effect:
        fields["explosionParticle"] = "Impact"
        t["children"].append(effect)
    return t


def explosion(name, radius, blast, rotate_speed, delay_stop, look_, effect, audio="NONE"):
    return {"name": name, "active": False,
            "components": [
                {"type": "SphereCollider", "fields": {"isTrigger": True, "radius": radius}},
                {"type": "Bullet_Explosion", "fields": {
                    "radius": blast, "botLayer": -1, "rotateSpeed": rotate_speed, "delayStop": delay_stop,
                    "disableMeshRenderer": True, "meshRenderer": "Body", "explosionParticle": "Impact",
                    "explosionAudioType": audio}}],
            "children": [look_, effect]}


# rotateSpeed is the nose-down turn in degrees per second: with the weapons' launch bands
# (ranged_units.py) a shot comes down at about chest height over its band.
PROJECTILES = {
    "ArrowBow": arrow("ArrowBow", [0.1, 0.1, 1.0], 30, True, True, arrow_body(0.9)),
    "ArrowCrossbow": arrow("ArrowCrossbow", [0.1, 0.1, 0.8], 8, True, True, arrow_body(0.6, "#5A4632")),
    "BulletAxe": arrow("BulletAxe", [0.5, 0.5, 0.6], 40, False, True,
                       body(look("Box", "#6B4A2B", (0.06, 0.06, 0.5)),
                            look("Wedge", "#9EA4AA", (0.05, 0.25, 0.3), position=(0, 0.1, 0.2), name="Blade"))),
    "BulletPistol": bullet("BulletPistol", [0.15, 0.15, 1.2], False, "#FFE27A"),
    "BulletM16": bullet("BulletM16", [0.12, 0.12, 1.2], False, "#FFF0A0"),
    "BulletCannon": cannon("BulletCannon", 0.45, 6, False, 0.0, False, body(look("Sphere", "#2B2B2B", (0.5, 0.5, 0.5)))),
    "BulletCatapult": cannon("BulletCatapult", 0.7, 45, True, 0.8, False,
                             body(look("Sphere", "#7D746A", (0.9, 0.8, 0.9))), impact("#8A7F70", 12, 0.8, 2.5)),
    "SpearBallista": cannon("SpearBallista", 0.35, 8, False, 0.0, True, arrow_body(2.0, "#6B4A2B")),
    "SpearHorseMan": cannon("SpearHorseMan", 0.3, 30, True, 0.0, True, arrow_body(1.6, "#7A5A3A")),
    "BulletMage1": cannon("BulletMage1", 0.5, 0, True, 0.6, False, body(look("Sphere", "#7FB2FFCC", (0.5, 0.5, 0.5))),
                          impact("#7FB2FFCC", 16, 0.6, 3.0), "MAGE"),
    "BulletNinja": cannon("BulletNinja", 0.3, 4, True, 0.0, True,
                          body(look("Box", "#9EA4AA", (0.3, 0.02, 0.3), rotation=(0, 45, 0)))),
    "BulletIceDragon": explosion("BulletIceDragon", 0.6, 1.5, 0, 0.8,
                                 body(look("Cone", "#BFE8FFDD", (0.35, 0.9, 0.35), rotation=(90, 0, 0))),
                                 impact("#CFEFFFDD", 20, 0.9, 4.0)),
    "BulletGrenade": explosion("BulletGrenade", 0.3, 4.0, 60, 0.8, body(look("Sphere", "#3F4A2E", (0.25, 0.3, 0.25))),
                               impact("#FF9A3CDD", 24, 1.0, 5.0)),
}

# Stock made on creation; a pool grows one copy at a time when it runs dry.
STOCK = {"ArrowBow": 40, "ArrowCrossbow": 20, "BulletPistol": 20, "BulletCannon": 4, "BulletCatapult": 4,
         "SpearBallista": 4, "SpearHorseMan": 10, "BulletMage1": 4, "BulletNinja": 10, "BulletIceDragon": 4,
         "BulletM16": 30, "BulletAxe": 10, "BulletGrenade": 10}


def effect(name, fields):
    base = {"duration": 0.15, "startLifetime": 0.35, "startSpeed": 1.5, "startSize": 0.4, "startSizeRandom": 0.3,
            "sizeAtEnd": 2.0, "alphaAtEnd": 0.0, "maxParticles": 12, "burstCount": 8, "shape": "Cone",
            "shapeAngle": 20, "shapeRadius": 0.05}
    base.update(fields)
    return {"name": name, "active": False, "components": [{"type": "ParticleSystem", "fields": base}]}


EFFECT_SETS = {
    "PistolParticles": ("PistolFlash", 6, {"startColor": "#FFD27AE6", "startLifetime": 0.12, "startSize": 0.35,
                                           "startSpeed": 3.0}),
    "CannonParticles": ("CannonSmoke", 4, {"startColor": "#BDB8B0CC", "duration": 0.3, "startLifetime": 1.4,
                                           "startSize": 1.2, "startSpeed": 2.0, "burstCount": 16, "maxParticles": 24,
                                           "shapeAngle": 30, "sizeAtEnd": 3.0}),
    "GiantParticles": ("GroundDust", 4, {"startColor": "#9C8B72CC", "duration": 0.2, "startLifetime": 0.9,
                                         "startSize": 1.0, "startSpeed": 3.0, "burstCount": 20, "maxParticles": 24,
                                         "shape": "Sphere", "shapeRadius": 0.8, "gravityModifier": 0.5}),
    "MuzzleParticles": ("MuzzleFlash", 8, {"startColor": "#FFE9A0E6", "startLifetime": 0.08, "startSize": 0.3,
                                           "startSpeed": 4.0, "burstCount": 5}),
    # Where a blow or a shot lands: a quick pale puff, big enough to see across the field; a
    # busy battle drops the requests past the set's size.
    "HitParticles": ("HitDust", 32, {"startColor": "#E8DCC4D0", "duration": 0.1, "startLifetime": 0.45,
                                     "startSize": 0.45, "startSpeed": 2.2, "burstCount": 7, "maxParticles": 8,
                                     "shape": "Sphere", "shapeRadius": 0.25, "sizeAtEnd": 2.4}),
    # Where a body falls: dust off the ground, low and wide.
    "FallParticles": ("FallDust", 16, {"startColor": "#B4A488C0", "duration": 0.2, "startLifetime": 1.0,
                                       "startSize": 0.7, "startSpeed": 1.6, "burstCount": 10, "maxParticles": 12,
                                       "shape": "Sphere", "shapeRadius": 0.5, "gravityModifier": 0.3,
                                       "sizeAtEnd": 2.6}),
}


def battle_parts():
    children = [{"name": "PoolManager_" + n, "tag": "PoolManager_" + n,
                 "components": [{"type": "BasicPoolManager", "fields": {"item": "Projectiles/" + n, "startNumber": k}}]}
                for n, k in STOCK.items()]
    fields, fx = {}, []
    for field, (name, count, f) in EFFECT_SETS.items():
        fields[field] = []
        for i in range(count):
            fx.append(effect("%s%d" % (name, i), f))
            fields[field].append("Particles_Manager/%s%d" % (name, i))
    children.append({"name": "Particles_Manager", "tag": "Particles_Manager",
                     "components": [{"type": "Particles_Manager", "fields": fields}], "children": fx})
    return {"name": "RangedBattleParts", "children": children}


def main():
    for name, t in PROJECTILES.items():
        write("Projectiles/" + name, t)
    write("Battle/RangedBattleParts", battle_parts())


if __name__ == "__main__":
    main()
