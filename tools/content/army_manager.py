#!/usr/bin/env python3
"""Writes content/Managers/Level_Manager.json: the troop catalogue (price, cap, palette page,
picture), the battlefield with its eight placement quads, the five looks and the menu and shop
decorations. Run from the repository root; the JSON is the authored content."""
import json, random
# kind, price, cap, legendary page. Prices come from gold-for-gold matchups of every kind
# against the field (tools/content/tune_prices.py, checked with tools/content/matchups.py): a
# troop's against the other troops, a boss's alone against troops worth its price, so a kind
# wins about as many of its matchups as it loses. Caps hold about 3,000 gold of a line troop and
# about 2,400 of a specialist (siege crews, giants, riders, bombers, grenadiers), so no army is
# one kind only; a boss is one per side. The viking costs what the knight does: at 85 its 35 beat
# the knight's 33 every time at 3,000 gold, at 90 the two lines of 33 come out about even.
# The mounted archer costs 200: at 155 its 19 riders shot down almost any 3,000-gold army
# before it closed (about 9 matchups in 10); at 200 it wins about half. The spear's line of 31 at
# 95 and the ice dragon at 2,400 sit near even too.
kinds = [
 ("Sword2H",100,30,False),("Bow",115,25,False),("Boxer",65,40,False),("Crossbow",135,20,False),
 ("DualSwords",70,40,False),("Hammer",90,35,False),("Knight",90,35,False),("Spear",95,35,False),
 ("Axe",65,40,False),("CannonMan",760,3,False),("Musketeer",130,25,False),("Pistol",140,20,False),
 ("Giant",630,4,True),("Samurai",120,25,True),("Shield",85,35,False),("CatapultMan",340,7,False),
 ("HorseMan",250,10,False),("Viking",90,35,True),("BallistaMan",760,3,False),("RangedHorseMan",200,12,True),
 ("Ninja",115,25,True),("Bomber",115,20,True),("Commando",155,20,True),("M16",180,15,True),
 ("AxeThrower",125,25,True),("DualAxes",75,40,True),("GiantClub",280,9,True),("GrenadeThrower",590,4,True),
 ("FireDragon",3400,1,True),("Guard",1400,1,True),("Mage",1100,1,True),("Rider",2300,1,True),("IceDragon",2400,1,True),
]
fields = {}
for k,price,cap,leg in kinds:
    fields[k] = {"GO": "Units/"+k, "SP": "Sprites/Units/"+k, "army": k, "price": price, "counterMax": cap, "legendary": leg}
# Battlefield: four 12 x 12 quads per side, 8 x 8 cells each 1.5 apart; the two front halves
# are 12 apart across the middle.
quads = []
# The quads are a faint wash of the side's colour: the units, dressed in the same colours, must
# stand out from them.
def quad(name, x, z):
    return {"name": name, "position": [x, 0.01, z], "scale": [1.2, 1, 1.2],
            "components": [{"type": "MeshRenderer", "fields": {"mesh": "Plane", "material": "#3C64B438" if name.startswith("Player") else "#B43C3C38"}}]}
layout = {"BackTop": (-24, 6), "BackBottom": (-24, -6), "FrontTop": (-12, 6), "FrontBottom": (-12, -6)}
pq, eq, children = [], [], []
for q,(x,z) in layout.items():
    children.append(quad("Player"+q, x, z)); pq.append({"Quad": "Battlefield/Player"+q, "quadID": q})
for q,(x,z) in layout.items():
    children.append(quad("Enemy"+q, -x, z)); eq.append({"Quad": "Battlefield/Enemy"+q, "quadID": q})
fields.update({
  "troopsNumber": 20, "bossesNumber": 2, "sides": 8, "offsetQuad": 0.75, "offsetButtons": 2.0,
  "customAvailableGold": 10000,  # each sandbox army's gold
  "PlayerQuadsValues": pq, "EnemyQuadsValues": eq,
  "Troops": [k for k,_,_,_ in kinds[:28]], "armyPecernt": 0.5, "xBalance": 20.0,
  "ButtonsPlayerValuesBalance": ["Knight"]*10, "EnemyArmySetUpBalance": ["Spear"]*12,
  "customDesign": "Ruins", "multiplayerDesign": "Icy", "CreateDesign": "Ruins",
  # The campaign: the table of level files in content/Levels (tools/content/levels.py).
  "levelsTable": "Levels/Campaign",
})
# Each look: ambient light, fog and sky. The sky's horizon is the fog's colour, so the far ground
# fades into the sky with no edge; denser fog for the closer, moodier looks.
def rgba(h):
    return [round(int(h[i:i + 2], 16) / 255, 3) for i in (1, 3, 5)] + [1]
designs = [
 ("None","Menu","Sprites/Designs/Menu",rgba("#8C98A4"),"#C9D9E6",0.006,"#4F7FC0"),
 ("Ruins","Ruins","Sprites/Designs/Ruins",rgba("#857C70"),"#D9C9A6",0.0075,"#6A88B8"),
 ("Icy","Icy","Sprites/Designs/Icy",rgba("#94A4BC"),"#DCE6F0",0.0105,"#86A8D2"),
 ("Lava","Lava","Sprites/Designs/Lava",rgba("#86645A"),"#4A2A22",0.0085,"#1C1014"),
 ("Settings","Shop","Sprites/Designs/Shop",rgba("#99948C"),"#C9D9E6",0.0,"#4F7FC0"),
]
designs = [(d, n, sr, a, rgba(f), fd, "Sky:%s:%s" % (top, f)) for d, n, sr, a, f, fd, top in designs]
fields["LevelsDesignValues"] = [{"design": d, "levelDesignGO": "Designs/"+n, "levelDesignSR": sr, "AmbientColor": a, "FogColor": f, "FogDensity": fd, "skyBox": sky} for d,n,sr,a,f,fd,sky in designs]
fields["MenuGOs"] = ["Decorations/MenuStage"]
fields["ShopGOs"] = ["Decorations/ShopStage"]
def part(name, mesh, colour, pos, scale, rot=(0, 0, 0)):
    return {"name": name, "position": list(pos), "rotation": list(rot), "scale": list(scale),
            "components": [{"type": "MeshRenderer", "fields": {"mesh": mesh, "material": colour}}]}

# Each look lays its own ground over the battlefield: a picture repeated every 8 units over a
# plane that reaches far past the fog (800 across), so the world ends in the haze of the horizon,
# not at an edge. The heavy scenery comes from the look's scene, attached under this root once
# loaded.
def design_root(n):
    return {"name": n, "children": [part(n + " Ground", "Plane", "Textures/Ground_%s*%d" % (n, 50 if n == "Lava" else 100), (0, 0.005, 0), (80, 1, 80))]}

# The main menu's stage, beyond the far edge of the placement quads: one of the two authored
# duels (Scenes/MenuFight) trading blows in front of a banner and a camp, and the camera that
# looks at them while the menu is open (the battle cameras are hidden then).
MENU_DUEL = (0, 0, 20)

def menu_stage():
    rng = random.Random(11)
    x, _, z = MENU_DUEL
    kids = [part("Banner Pole L", "Cylinder", "#6A4A2A", (x - 6, 3, z + 6), (0.3, 3, 0.3)),
            part("Banner Pole R", "Cylinder", "#6A4A2A", (x + 6, 3, z + 6), (0.3, 3, 0.3)),
            # The banner: the two armies' colours meeting under crossed swords.
            part("Banner Blue", "Box", "#2661F5", (x - 3, 4.4, z + 6), (6, 1.8, 0.1)),
            part("Banner Red", "Box", "#EB211A", (x + 3, 4.4, z + 6), (6, 1.8, 0.1)),
            part("Banner Hem", "Box", "#E0B43A", (x, 3.45, z + 5.98), (12, 0.12, 0.1)),
            part("Emblem", "Cylinder", "#F2E6C8", (x, 4.4, z + 5.9), (1.7, 0.05, 1.7), (90, 0, 0)),
            part("Sword A", "Box", "#8A929E", (x, 4.4, z + 5.82), (0.14, 1.5, 0.05), (0, 0, 40)),
            part("Sword B", "Box", "#8A929E", (x, 4.4, z + 5.82), (0.14, 1.5, 0.05), (0, 0, -40)),
            part("Hilt A", "Box", "#E0B43A", (x - 0.33, 3.98, z + 5.8), (0.42, 0.1, 0.06), (0, 0, 40)),
            part("Hilt B", "Box", "#E0B43A", (x + 0.33, 3.98, z + 5.8), (0.42, 0.1, 0.06), (0, 0, -40))]
    for i in range(10):
        tx = rng.uniform(-40, 40)
        kids.append(part("Tent %d" % i, "Cone", "#D8C8A0", (tx, 1.5, rng.uniform(z + 9, z + 18)), (4, 3, 4)))
        kids.append(part("Tent %d Pennant" % i, "Box", "#2661F5" if tx < 0 else "#EB211A",
                         (tx + 0.3, 3.3, kids[-1]["position"][2]), (0.6, 0.35, 0.04)))
    kids.append({"template": "Scenes/MenuFight", "name": "MenuFight", "position": list(MENU_DUEL)})
    kids.append({"name": "Menu Camera", "tag": "MainCamera", "position": [x, 2.2, z - 6], "rotation": [6, 0, 0],
                 "components": [{"type": "Camera", "fields": {"fieldOfView": 50, "farClipPlane": 600}},
                                # steps back on a narrow screen until the duel fits its width
                                {"type": "MenuCamera", "fields": {"frameWidth": 5.5, "frameDistance": 6}}]})
    return {"name": "MenuStage", "children": kids}

def shop_stage():
    kids = [part("Counter", "Box", "#7A5230", (0, 0.6, 6), (10, 1.2, 2)),
            part("Awning", "Wedge", "#C83A3A", (0, 4, 6.5), (11, 0.6, 3)),
            part("Post L", "Cylinder", "#5A3A20", (-5, 2, 7.5), (0.25, 2, 0.25)),
            part("Post R", "Cylinder", "#5A3A20", (5, 2, 7.5), (0.25, 2, 0.25))]
    for i in range(6):
        kids.append(part("Crate %d" % i, "Box", "#9A7A4A", (-4 + 1.6 * i, 1.6, 6), (1, 0.8, 1)))
    # The shop's own camera on the pedestal where the kind on offer turns (at the model spot).
    kids.append({"name": "Shop Camera", "tag": "MainCamera", "position": [0, 1.7, -4.6], "rotation": [4, 0, 0],
                 "components": [{"type": "Camera", "fields": {"fieldOfView": 40, "farClipPlane": 600}}]})
    kids.append({"name": "Pedestal", "position": [0, 0.1, 3.2], "scale": [2.4, 0.1, 2.4],
                 "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cylinder", "material": "#6E7A8A"}}]})
    kids.append({"name": "Model Spot", "position": [0, 0.2, 3.2], "rotation": [0, 180, 0]})
    return {"name": "ShopStage", "active": False, "children": kids}

doc = {
 "name": "Level_Manager", "tag": "Level_Manager",
 "components": [{"type": "Level_Manager", "fields": fields}],
 "children": [
   {"name": "Battlefield", "children": [
      {"name": "Ground", "position": [0, -0.02, 0], "scale": [12, 1, 8], "components": [{"type": "MeshRenderer", "fields": {"mesh": "Plane", "material": "#6E7A52", "castShadows": False}}]}] + children},
   {"name": "Designs", "children": [design_root(n) for _,n,_,_,_,_,_ in designs]},
   {"name": "Decorations", "children": [menu_stage(), shop_stage()]},
 ]}
open("content/Managers/Level_Manager.json","w").write(json.dumps(doc, indent=1)+"\n")
