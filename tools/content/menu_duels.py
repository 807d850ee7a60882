#!/usr/bin/env python3
"""Writes content/Scenes/MenuFight.json: the two duels behind the main menu (a knight against
a viking, a samurai against a spearman), one shown each time the menu opens. Run from the
repository root; the JSON is the authored content."""
import json

def fighter(duel, name, kind, x, yaw, opponent, reach):
    me, other = duel + "/" + name, duel + "/" + opponent
    return {"name": name, "template": "Units/" + kind, "position": [x, 0, 0], "rotation": [0, yaw, 0],
            "components": [{"type": "PlayerMovement_MainMenu", "fields": {
                "hitDistance": reach, "walkDistance": 8, "walkBackDistance": 1.2,
                "weaponMelee": me + "/Blade", "targetEnemy": other}}],
            "children": [{"name": "Blade", "position": [0.4, 1.2, 0.6], "layer": 9, "components": [
                {"type": "WeaponMelee_MainMenu", "fields": {"parent": me, "enemyPlayerMovement": other}},
                {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [0.3, 0.3, 1.2]}}]}]}

def duel(name, a, b, reach):
    return {"name": name, "children": [fighter(name, "FighterA", a, -1.2, 90, "FighterB", reach),
                                       fighter(name, "FighterB", b, 1.2, 270, "FighterA", reach)],
            "components": [{"type": "MenuFightReset", "fields": {"tr1": name + "/FighterA", "tr2": name + "/FighterB"}}]}

scene = {"name": "MenuFight",
         "children": [duel("Fight1", "Knight", "Viking", 2.0), duel("Fight2", "Samurai", "Spear", 2.4)],
         "components": [{"type": "MenuFightManager", "fields": {"fight1": "Fight1", "fight2": "Fight2"}}]}
with open("content/Scenes/MenuFight.json", "w") as f:
    json.dump(scene, f, indent=1)
    f.write("\n")
