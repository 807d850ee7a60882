"""The dragons' shared body and controller: Units/Parts/Dragon.json and Anim/Dragon.json.

The body is made of primitive parts hung on joints, so clips move whole limbs: a torso with a
neck, a head with a hinged jaw and a mouth (where the fire dragon's flame and the ice dragon's
launch point sit), two wings of two segments each, a three-part tail and four legs. The unit
faces +z; it is about 4.5 tall, 10 long and 10.6 across the wings, a boss among 1.8 tall men.

Every mesh has a colour role; a dragon kind paints its copy with `paint(palette)`.

The controller drives the states the unit code asks for: idle, run, walk forward and back,
the attack machine (two breaths, picked at random), a short flinch, the take-off, the wing-beat
flight loop, the air attack (the head bent down at the ground), the landing and the death.
Breath clips raise AnimationEvent_AttackMelee as the jaw opens (the fire dragon's flame
grows; the ice dragon fires through AnimationEvent_AttackRanged at the same frame) and
AnimationEvent_Reset as it closes (the flame shrinks). A breath cut short by a change of state
passes through a short BreathEnd state that resets too, so the flame never burns on while the
dragon walks; taking off, landing and dying put it out in the unit code.
"""
import math

MODEL = "Model"
BODY = MODEL + "/Body"
NECK = BODY + "/Neck"
HEAD = NECK + "/Head"
JAW = HEAD + "/Jaw"
MOUTH = HEAD + "/Mouth"
WING_L, WING_R = BODY + "/WingL", BODY + "/WingR"
TIP_L, TIP_R = WING_L + "/WingTipL", WING_R + "/WingTipR"
TAIL = BODY + "/Tail"
TAIL2 = TAIL + "/Tail2"
TAIL3 = TAIL2 + "/Tail3"
LEGS = {"FL": (-0.62, -0.4, 1.0, 0.58), "FR": (0.62, -0.4, 1.0, 0.58),
        "BL": (-0.7, -0.35, -1.1, 0.72), "BR": (0.7, -0.35, -1.1, 0.72)}
LEG = {k: BODY + "/Leg" + k for k in LEGS}

BODY_Y = 1.85  # the body joint's rest height: the legs reach the ground from there
TAIL_X = -8  # the tail leaves the body a little downward

# Colour roles -> the neutral colours of the shared template.
NEUTRAL = {"main": "#8A8A8A", "belly": "#B5B0A0", "wing": "#5E5E5E", "horn": "#2E2E2E", "eye": "#F0E68C"}

PAINTED = []  # (path, role) of every mesh, for paint()


def quat_from_basis(x, y, z):
    """The rotation taking the unit axes to the columns x, y, z (an orthonormal basis)."""
    m = [[x[0], y[0], z[0]], [x[1], y[1], z[1]], [x[2], y[2], z[2]]]
    tr = m[0][0] + m[1][1] + m[2][2]
    if tr > 0:
        s = math.sqrt(tr + 1.0) * 2
        q = [(m[2][1] - m[1][2]) / s, (m[0][2] - m[2][0]) / s, (m[1][0] - m[0][1]) / s, 0.25 * s]
    elif m[0][0] > m[1][1] and m[0][0] > m[2][2]:
        s = math.sqrt(1.0 + m[0][0] - m[1][1] - m[2][2]) * 2
        q = [0.25 * s, (m[0][1] + m[1][0]) / s, (m[0][2] + m[2][0]) / s, (m[2][1] - m[1][2]) / s]
    elif m[1][1] > m[2][2]:
        s = math.sqrt(1.0 + m[1][1] - m[0][0] - m[2][2]) * 2
        q = [(m[0][1] + m[1][0]) / s, 0.25 * s, (m[1][2] + m[2][1]) / s, (m[0][2] - m[2][0]) / s]
    else:
        s = math.sqrt(1.0 + m[2][2] - m[0][0] - m[1][1]) * 2
        q = [(m[0][2] + m[2][0]) / s, (m[1][2] + m[2][1]) / s, 0.25 * s, (m[1][0] - m[0][1]) / s]
    return [round(v, 6) for v in q]


def mesh(parent, name, shape, pos, scale, role, rotation=None):
    PAINTED.append((parent + "/" + name, role))
    o = {"name": name, "position": pos, "scale": scale,
         "components": [{"type": "MeshRenderer", "fields": {"mesh": shape, "material": NEUTRAL[role]}}]}
    if rotation is not None:
        o["rotation"] = rotation
    return o


def joint(name, pos, children, rotation=None):
    o = {"name": name, "position": pos, "children": children}
    if rotation is not None:
        o["rotation"] = rotation
    return o


def wing(side):
    """One wing from the shoulder: an arm with a square membrane, then the tip segment whose
    membrane narrows to nothing at the wing's end (a wedge laid flat)."""
    s = -1 if side == "L" else 1
    w, t = "WingL" if s < 0 else "WingR", "WingTip" + side
    wp, tp = BODY + "/" + w, BODY + "/" + w + "/" + t
    # The wedge's full edge (its -z) at the tip joint, its thin edge (+z) at the wing's end,
    # its height along the chord, hanging back from the arm.
    tip_skin_rot = quat_from_basis((0, -s, 0), (0, 0, -1), (s, 0, 0))
    tip = joint(t, [2.4 * s, 0, 0], [
        mesh(tp, "WingTipArm" + side, "Box", [1.1 * s, 0, 0], [2.2, 0.12, 0.16], "main"),
        mesh(tp, "WingTipSkin" + side, "Wedge", [1.1 * s, -0.02, -0.85], [0.04, 1.7, 2.2], "wing", tip_skin_rot),
        mesh(tp, "WingClaw" + side, "Cone", [2.25 * s, 0.05, 0.05], [0.1, 0.3, 0.1], "horn", [0, 0, -90 * s])])
    return joint(w, [0.7 * s, 0.55, 0.7], [
        mesh(wp, "WingArm" + side, "Box", [1.2 * s, 0, 0], [2.4, 0.16, 0.2], "main"),
        mesh(wp, "WingSkin" + side, "Box", [1.2 * s, -0.02, -0.85], [2.4, 0.04, 1.7], "wing"),
        tip])


def leg(key):
    x, y, z, thick = LEGS[key]
    p = LEG[key]
    reach = BODY_Y + y  # hip height over the ground
    return joint("Leg" + key, [x, y, z], [
        mesh(p, "Thigh" + key, "Capsule", [0, -reach * 0.45, 0], [thick, reach * 0.42, thick], "main"),
        mesh(p, "Foot" + key, "Box", [0, -reach + 0.1, 0.12], [thick, 0.2, 0.62], "horn")])


def rig():
    PAINTED.clear()
    head = joint("Head", [0, 1.45, 1.05], [
        mesh(HEAD, "Skull", "Box", [0, 0.05, 0.25], [0.9, 0.75, 1.05], "main"),
        mesh(HEAD, "Snout", "Box", [0, -0.02, 1.0], [0.66, 0.42, 0.9], "main"),
        mesh(HEAD, "HornL", "Cone", [-0.25, 0.4, -0.1], [0.14, 0.6, 0.14], "horn", [-55, 0, 15]),
        mesh(HEAD, "HornR", "Cone", [0.25, 0.4, -0.1], [0.14, 0.6, 0.14], "horn", [-55, 0, -15]),
        mesh(HEAD, "EyeL", "Sphere", [-0.41, 0.17, 0.5], [0.15, 0.15, 0.15], "eye"),
        mesh(HEAD, "EyeR", "Sphere", [0.41, 0.17, 0.5], [0.15, 0.15, 0.15], "eye"),
        joint("Jaw", [0, -0.2, 0.15], [mesh(JAW, "JawMesh", "Box", [0, -0.08, 0.6], [0.58, 0.2, 1.1], "belly")]),
        joint("Mouth", [0, -0.12, 1.4], []),
        {"name": "HeadCamera", "position": [0, 0.6, 0.1]}])
    neck = joint("Neck", [0, 0.4, 1.7], [
        mesh(NECK, "NeckMesh", "Capsule", [0, 0.74, 0.52], [0.78, 0.95, 0.78], "main", [35, 0, 0]),
        mesh(NECK, "NeckSpine", "Cone", [0, 1.0, 0.45], [0.18, 0.4, 0.18], "horn", [-20, 0, 0]),
        head])
    tail = joint("Tail", [0, -0.1, -1.6], [
        mesh(TAIL, "TailMesh", "Capsule", [0, 0, -1.0], [0.55, 1.0, 0.55], "main", [-90, 0, 0]),
        joint("Tail2", [0, 0, -1.9], [
            mesh(TAIL2, "TailMesh2", "Capsule", [0, 0, -0.9], [0.38, 0.9, 0.38], "main", [-90, 0, 0]),
            joint("Tail3", [0, 0, -1.7], [
                mesh(TAIL3, "TailMesh3", "Capsule", [0, 0, -0.8], [0.24, 0.8, 0.24], "main", [-90, 0, 0]),
                mesh(TAIL3, "TailSpike", "Cone", [0, 0, -1.75], [0.5, 0.6, 0.1], "horn", [-90, 0, 0])])])],
        rotation=[TAIL_X, 0, 0])
    spines = [mesh(BODY, "Spine%d" % i, "Cone", [0, 0.82, z], [0.25, 0.5, 0.25], "horn", [-20, 0, 0])
              for i, z in enumerate([1.0, 0.3, -0.4, -1.1])]
    body = joint("Body", [0, BODY_Y, 0], [
        mesh(BODY, "Torso", "Sphere", [0, 0, 0], [1.8, 1.6, 3.6], "main"),
        mesh(BODY, "Belly", "Sphere", [0, -0.3, 0.15], [1.5, 1.2, 3.0], "belly"),
        mesh(BODY, "Chest", "Sphere", [0, 0.15, 1.3], [1.5, 1.5, 1.6], "main")] + spines +
        [neck, wing("L"), wing("R"), tail] + [leg(k) for k in LEGS])
    return {
        "name": "Dragon", "tag": "Player", "layer": 8,
        "components": [
            {"type": "PlayerMovement", "fields": {"headCamera": HEAD + "/HeadCamera"}},
            # Along the body (z), from the chest to the root of the tail.
            {"type": "CapsuleCollider", "fields": {"radius": 1.2, "height": 6.0, "direction": 2,
                                                    "center": [0, 1.5, 0]}},
            {"type": "Rigidbody", "fields": {"mass": 1.0}},
            {"type": "Animator", "fields": {"controller": "Anim/Dragon"}},
            {"type": "FlyAnimation", "fields": {"playerMovement": ".", "animator": "."}},
        ],
        "children": [
            joint(MODEL, [0, 0, 0], [body]),
            {"name": "TeamSprite", "position": [0, 4.6, 0], "rotation": [90, 0, 0],
             "components": [{"type": "SpriteRenderer", "fields": {"size": [1.6, 1.6]}}]},
        ],
    }


def paint(palette, team=()):
    """Template overrides giving every mesh of the shared body its colour from `palette`; the
    roles in `team` are dressed in the side's colour (the palette gives their shade)."""
    def comps(role):
        c = [{"type": "MeshRenderer", "fields": {"material": palette[role]}}]
        if role in team:
            c.append({"type": "TeamColor"})
        return c
    return [{"path": p, "components": comps(role)} for p, role in PAINTED]


# ---------------------------------------------------------------- clips

def track(path, prop, keys):
    return {"path": path, "property": prop, "keys": [{"t": round(t, 4), "v": v} for t, v in keys]}


def rot(path, keys):
    return track(path, "localRotation", keys)


def pos(path, keys):
    return track(path, "localPosition", keys)


def ev(t, fn):
    return {"time": t, "function": fn}


def loop(path, length, a, b, prop="localRotation", phase=0.0):
    """A looping track: a, then b half a loop later, then a again; `phase` (0..1 of the loop)
    starts the swing that much later, wrapping round the clip's end."""
    if phase == 0:
        return track(path, prop, [(0, a), (length / 2, b), (length, a)])
    s = length * phase
    first, second = sorted([(s, a), (s + length / 2 if s < length / 2 else s - length / 2, b)])
    # The value at the clip's start and end, on the way from `second` round to `first`.
    f = (length - second[0]) / (length / 2)
    edge = [round(second[1][i] + (first[1][i] - second[1][i]) * f, 4) + 0.0 for i in range(3)]
    return track(path, prop, [(0, edge), first, second, (length, edge)])


BODY_REST = [0, BODY_Y, 0]
FOLDED_L, FOLDED_R = [0, -62, -28], [0, 62, 28]  # wings laid back along the flanks, a little raised
TIP_FOLDED_L, TIP_FOLDED_R = [0, -105, 0], [0, 105, 0]


def folded_wings():
    return [rot(WING_L, [(0, FOLDED_L)]), rot(WING_R, [(0, FOLDED_R)]),
            rot(TIP_L, [(0, TIP_FOLDED_L)]), rot(TIP_R, [(0, TIP_FOLDED_R)])]


def idle_clip():
    n = 2.0
    return {"length": n, "loop": True, "tracks": folded_wings() + [
        loop(BODY, n, BODY_REST, [0, BODY_Y + 0.05, 0], "localPosition"),
        loop(NECK, n, [0, 0, 0], [-4, 0, 0]),
        loop(HEAD, n, [0, 0, 0], [4, 6, 0]),
        loop(TAIL, n, [TAIL_X, -10, 0], [TAIL_X, 10, 0]),
        loop(TAIL2, n, [0, -8, 0], [0, 8, 0], phase=0.2),
        loop(TAIL3, n, [0, -10, 0], [0, 10, 0], phase=0.4)]}


def walk_clip(length, swing, back=False):
    s = -1 if back else 1
    tracks = folded_wings() + [
        loop(BODY, length, BODY_REST, [0, BODY_Y + 0.08, 0], "localPosition"),
        loop(NECK, length, [-3, 0, 0], [3, 0, 0]),
        loop(TAIL, length, [TAIL_X, -12, 0], [TAIL_X, 12, 0]),
        loop(TAIL2, length, [0, -10, 0], [0, 10, 0], phase=0.25)]
    # Diagonal pairs step together.
    for k, phase in (("FL", 0.0), ("BR", 0.0), ("FR", 0.5), ("BL", 0.5)):
        tracks.append(loop(LEG[k], length, [-swing * s, 0, 0], [swing * s, 0, 0], phase=phase))
    return {"length": length, "loop": True, "tracks": tracks}


def run_clip():
    n = 0.7
    tracks = [rot(WING_L, [(0, [0, -50, -35]), (n / 2, [0, -50, -15]), (n, [0, -50, -35])]),
              rot(WING_R, [(0, [0, 50, 35]), (n / 2, [0, 50, 15]), (n, [0, 50, 35])]),
              rot(TIP_L, [(0, TIP_FOLDED_L)]), rot(TIP_R, [(0, TIP_FOLDED_R)]),
              loop(BODY, n / 2, BODY_REST, [0, BODY_Y + 0.18, 0], "localPosition"),
              loop(NECK, n, [10, 0, 0], [2, 0, 0]),
              loop(TAIL, n, [TAIL_X + 4, -8, 0], [TAIL_X + 4, 8, 0])]
    # A bounding gallop: front legs together, hind legs together.
    for k, phase in (("FL", 0.0), ("FR", 0.08), ("BL", 0.5), ("BR", 0.58)):
        tracks.append(loop(LEG[k], n, [-40, 0, 0], [35, 0, 0], phase=phase))
    return {"length": n, "loop": True, "tracks": tracks}


# Head bent down to breathe along the ground in front: the neck swings down, the head turns
# back up until the mouth points a little below level, about 1.5 above the ground.
NECK_DOWN, HEAD_LEVEL = 70, -62


def breath_clip(sweep):
    """Rears up, lunges with the jaw open (the flame, or the ice shot, leaves at 0.5) and holds
    the breath until 1.35; `sweep` swings the neck from side to side meanwhile."""
    n, open_at, close_at = 1.6, 0.5, 1.35
    neck = [(0, [0, 0, 0]), (0.35, [-22, 0, 0]), (open_at, [NECK_DOWN, 0, 0])]
    if sweep:
        neck += [(0.75, [NECK_DOWN, -28, 0]), (1.1, [NECK_DOWN, 28, 0]), (close_at, [NECK_DOWN, 0, 0])]
    else:
        neck += [(close_at, [NECK_DOWN - 6, 0, 0])]
    neck += [(n, [0, 0, 0])]
    return {"length": n, "tracks": folded_wings() + [
        rot(NECK, neck),
        rot(HEAD, [(0, [0, 0, 0]), (0.35, [-12, 0, 0]), (open_at, [HEAD_LEVEL, 0, 0]), (close_at, [HEAD_LEVEL, 0, 0]),
                   (n, [0, 0, 0])]),
        rot(JAW, [(0, [0, 0, 0]), (open_at - 0.08, [0, 0, 0]), (open_at, [32, 0, 0]), (close_at, [28, 0, 0]),
                  (close_at + 0.1, [0, 0, 0])]),
        pos(BODY, [(0, BODY_REST), (0.35, [0, BODY_Y + 0.15, -0.2]), (open_at, [0, BODY_Y - 0.15, 0.2]),
                   (close_at, [0, BODY_Y - 0.15, 0.2]), (n, BODY_REST)]),
        rot(WING_L, [(0, FOLDED_L), (0.35, [0, -40, -55]), (open_at, FOLDED_L)]),
        rot(WING_R, [(0, FOLDED_R), (0.35, [0, 40, 55]), (open_at, FOLDED_R)]),
        loop(TAIL, n, [TAIL_X, -14, 0], [TAIL_X, 14, 0])],
        "events": [ev(open_at, "AnimationEvent_AttackMelee"), ev(open_at, "AnimationEvent_AttackRanged"),
                   ev(close_at, "AnimationEvent_Reset")]}


def breath_end_clip():
    """A breath cut short (the target gone, the dragon moving on): the head comes back up and the
    flame goes out at once."""
    n = 0.2
    return {"length": n, "tracks": folded_wings() + [
        rot(NECK, [(0, [NECK_DOWN * 0.5, 0, 0]), (n, [0, 0, 0])]),
        rot(HEAD, [(0, [HEAD_LEVEL * 0.5, 0, 0]), (n, [0, 0, 0])])],
        "events": [ev(0, "AnimationEvent_Reset")]}


def flinch_clip():
    return {"length": 0.4, "tracks": folded_wings() + [
        rot(NECK, [(0, [0, 0, 0]), (0.1, [-18, 0, 0]), (0.4, [0, 0, 0])]),
        rot(BODY, [(0, [0, 0, 0]), (0.1, [-5, 0, 0]), (0.4, [0, 0, 0])])],
        "events": [ev(0, "AnimationEvent_Reset")]}


BEAT = 0.8  # one wing beat


def wing_beat(n, beats=1):
    """Wings spread, beating `beats` times in `n` seconds; the tips lag behind the arms."""
    b = n / beats
    keys = lambda up, down: [(i * b + f * b, v) for i in range(beats) for f, v in ((0, up), (0.5, down))] + [(n, up)]
    return [rot(WING_L, keys([0, 0, -38], [0, 0, 28])), rot(WING_R, keys([0, 0, 38], [0, 0, -28])),
            rot(TIP_L, [(0, [0, 0, 18])] + [(i * b + f * b, v) for i in range(beats)
                                            for f, v in ((0.15, [0, 0, -14]), (0.65, [0, 0, 22]))] + [(n, [0, 0, 18])]),
            rot(TIP_R, [(0, [0, 0, -18])] + [(i * b + f * b, v) for i in range(beats)
                                             for f, v in ((0.15, [0, 0, 14]), (0.65, [0, 0, -22]))] + [(n, [0, 0, -18])]),
            # The body rises on the down stroke.
            track(BODY, "localPosition", [(i * b + f * b, v) for i in range(beats)
                                          for f, v in ((0, [0, BODY_Y - 0.15, 0]), (0.6, [0, BODY_Y + 0.2, 0]))] +
                  [(n, [0, BODY_Y - 0.15, 0])])]


def tucked_legs():
    return [rot(LEG[k], [(0, [55 if k[0] == "F" else 70, 0, 0])]) for k in LEGS]


def fly_clip():
    n = BEAT * 2
    return {"length": n, "loop": True, "tracks": wing_beat(n, 2) + tucked_legs() + [
        rot(NECK, [(0, [12, 0, 0])]), rot(HEAD, [(0, [-10, 0, 0])]),
        loop(TAIL, n, [0, -6, 0], [0, 6, 0]), loop(TAIL2, n, [4, 0, 0], [-4, 0, 0], phase=0.25)]}


# In the air the dragon looks down at the ground ahead: a breath (or an ice shot) every 1.6 s.
def fly_attack_clip():
    n, open_at, close_at = BEAT * 2, 0.2, 1.2
    return {"length": n, "loop": True, "tracks": wing_beat(n, 2) + tucked_legs() + [
        rot(NECK, [(0, [48, 0, 0]), (open_at, [55, 0, 0]), (close_at, [55, 0, 0]), (n, [48, 0, 0])]),
        rot(HEAD, [(0, [-8, 0, 0]), (open_at, [-12, 0, 0]), (close_at, [-12, 0, 0]), (n, [-8, 0, 0])]),
        rot(JAW, [(0, [0, 0, 0]), (open_at, [34, 0, 0]), (close_at, [30, 0, 0]), (close_at + 0.15, [0, 0, 0]),
                  (n, [0, 0, 0])]),
        loop(TAIL, n, [0, -6, 0], [0, 6, 0])],
        "events": [ev(open_at, "AnimationEvent_AttackMelee"), ev(open_at, "AnimationEvent_AttackRanged"),
                   ev(close_at, "AnimationEvent_Reset")]}


def take_off_clip():
    """A crouch and a deep down stroke that lifts it off."""
    n = 0.6
    return {"length": n, "tracks": [
        rot(WING_L, [(0, FOLDED_L), (0.25, [0, 0, -55]), (n, [0, 0, 30])]),
        rot(WING_R, [(0, FOLDED_R), (0.25, [0, 0, 55]), (n, [0, 0, -30])]),
        rot(TIP_L, [(0, TIP_FOLDED_L), (0.25, [0, 0, -10]), (n, [0, 0, 25])]),
        rot(TIP_R, [(0, TIP_FOLDED_R), (0.25, [0, 0, 10]), (n, [0, 0, -25])]),
        pos(BODY, [(0, BODY_REST), (0.25, [0, BODY_Y - 0.35, 0]), (n, [0, BODY_Y + 0.2, 0])]),
        rot(NECK, [(0, [0, 0, 0]), (n, [12, 0, 0])])] +
        [rot(LEG[k], [(0, [0, 0, 0]), (0.25, [-10, 0, 0]), (n, [55 if k[0] == "F" else 70, 0, 0])]) for k in LEGS]}


def land_clip():
    """Wings flared to brake, legs reaching for the ground, then folded away."""
    n = 0.7
    return {"length": n, "tracks": [
        rot(WING_L, [(0, [0, 0, -45]), (0.3, [0, -20, -60]), (n, FOLDED_L)]),
        rot(WING_R, [(0, [0, 0, 45]), (0.3, [0, 20, 60]), (n, FOLDED_R)]),
        rot(TIP_L, [(0, [0, 0, 10]), (0.3, [0, -30, 0]), (n, TIP_FOLDED_L)]),
        rot(TIP_R, [(0, [0, 0, -10]), (0.3, [0, 30, 0]), (n, TIP_FOLDED_R)]),
        pos(BODY, [(0, [0, BODY_Y + 0.1, 0]), (0.3, [0, BODY_Y - 0.3, 0]), (n, BODY_REST)]),
        rot(NECK, [(0, [12, 0, 0]), (0.3, [20, 0, 0]), (n, [0, 0, 0])])] +
        [rot(LEG[k], [(0, [-15, 0, 0]), (0.3, [5, 0, 0]), (n, [0, 0, 0])]) for k in LEGS]}


def die_clip():
    """The legs give way, the body drops onto its belly and rolls a little, the neck and the
    wings fall flat; the controllers stop at the end."""
    n = 1.6
    return {"length": n, "tracks": [
        pos(BODY, [(0, BODY_REST), (0.7, [0, 0.85, 0])]),
        rot(MODEL, [(0, [0, 0, 0]), (0.5, [0, 0, 0]), (1.1, [0, 0, 18])]),
        rot(NECK, [(0, [0, 0, 0]), (0.3, [-25, 0, 0]), (1.0, [62, 0, 0])]),
        rot(HEAD, [(0, [0, 0, 0]), (1.0, [-10, 25, 0])]),
        rot(JAW, [(0, [0, 0, 0]), (1.0, [18, 0, 0])]),
        rot(WING_L, [(0, FOLDED_L), (0.3, [0, -30, -50]), (1.2, [0, -20, 8])]),
        rot(WING_R, [(0, FOLDED_R), (0.3, [0, 30, 50]), (1.2, [0, 20, -8])]),
        rot(TIP_L, [(0, TIP_FOLDED_L), (1.2, [0, -30, 10])]),
        rot(TIP_R, [(0, TIP_FOLDED_R), (1.2, [0, 30, -10])]),
        rot(TAIL, [(0, [TAIL_X, 0, 0]), (1.0, [4, 30, 0])]),
        rot(LEG["FL"], [(0, [0, 0, 0]), (0.7, [-70, 0, -30])]),
        rot(LEG["FR"], [(0, [0, 0, 0]), (0.7, [-70, 0, 30])]),
        rot(LEG["BL"], [(0, [0, 0, 0]), (0.7, [70, 0, -30])]),
        rot(LEG["BR"], [(0, [0, 0, 0]), (0.7, [70, 0, 30])])],
        "events": [ev(n, "AnimationsCompleted")]}


def controller():
    params = [("Move", "bool"), ("Attack", "bool"), ("GetHit", "trigger"), ("Die", "trigger"),
              ("Speed", "int"), ("MoveBack", "bool"), ("RandomAttackID", "int"), ("Fly", "bool")]
    ground = [{"param": "Fly", "mode": "ifNot"}]
    moves = {"Run": 0, "WalkForward": 1, "WalkBack": -1}
    transitions = []
    for src in ["Idle", "Run", "WalkForward", "WalkBack", "Attack", "BreathEnd", "GetHit"]:
        transitions.append({"from": src, "to": "TakeOff", "conditions": [{"param": "Fly", "mode": "if"}]})
        if src == "GetHit":
            continue
        if src == "Attack":
            # Leaving the breath by any other way than taking off goes through BreathEnd.
            transitions.append({"from": src, "to": "BreathEnd", "conditions": ground + [
                {"param": "Attack", "mode": "ifNot"}]})
            continue
        after = {"exitTime": 1.0} if src == "BreathEnd" else {}
        transitions.append(dict({"from": src, "to": "Attack", "conditions": ground + [
            {"param": "Attack", "mode": "if"}]}, **after))
        for dst, speed in moves.items():
            if dst != src:
                transitions.append(dict({"from": src, "to": dst, "conditions": ground + [
                    {"param": "Move", "mode": "if"}, {"param": "Speed", "mode": "equals", "threshold": speed},
                    {"param": "Attack", "mode": "ifNot"}]}, **after))
        if src != "Idle":
            transitions.append(dict({"from": src, "to": "Idle", "conditions": ground + [
                {"param": "Move", "mode": "ifNot"}, {"param": "Attack", "mode": "ifNot"}]}, **after))
    names = ["Breath", "SweepBreath"]
    for n in names:  # a finished breath re-enters the machine, which picks the next one
        transitions.append({"from": n, "to": "Attack", "exitTime": 1.0})
    transitions += [
        {"from": "GetHit", "to": "Idle", "exitTime": 1.0},
        {"from": "TakeOff", "to": "Land", "conditions": [{"param": "Fly", "mode": "ifNot"}]},
        {"from": "TakeOff", "to": "FlyAttack", "exitTime": 1.0, "conditions": [{"param": "Attack", "mode": "if"}]},
        {"from": "TakeOff", "to": "Fly", "exitTime": 1.0},
        {"from": "Fly", "to": "Land", "conditions": [{"param": "Fly", "mode": "ifNot"}]},
        {"from": "Fly", "to": "FlyAttack", "conditions": [{"param": "Attack", "mode": "if"}]},
        {"from": "FlyAttack", "to": "Land", "conditions": [{"param": "Fly", "mode": "ifNot"}]},
        {"from": "FlyAttack", "to": "Fly", "conditions": [{"param": "Attack", "mode": "ifNot"}]},
        {"from": "Land", "to": "TakeOff", "conditions": [{"param": "Fly", "mode": "if"}]},
        {"from": "Land", "to": "Idle", "exitTime": 1.0},
    ]
    return {
        "parameters": [{"name": n, "type": t} for n, t in params],
        "defaultState": "Idle",
        "states": [
            {"name": "Idle", "clip": idle_clip(), "loop": True},
            {"name": "Run", "clip": run_clip(), "loop": True},
            {"name": "WalkForward", "clip": walk_clip(1.2, 22), "loop": True},
            {"name": "WalkBack", "clip": walk_clip(1.2, 18, back=True), "loop": True},
            {"name": "BreathEnd", "clip": breath_end_clip()},
            {"name": "GetHit", "clip": flinch_clip()},
            {"name": "TakeOff", "clip": take_off_clip()},
            {"name": "Fly", "clip": fly_clip(), "loop": True},
            {"name": "FlyAttack", "clip": fly_attack_clip(), "loop": True},
            {"name": "Land", "clip": land_clip()},
            {"name": "Die", "clip": die_clip()},
        ],
        "stateMachines": [{
            "name": "Attack", "defaultState": names[0],
            "behaviours": [{"type": "RandomAnim_Attack", "range": len(names)}],
            "entryTransitions": [{"to": names[1], "conditions": [{"param": "RandomAttackID", "mode": "equals",
                                                                   "threshold": 1}]}],
            "states": [{"name": "Breath", "clip": breath_clip(False)},
                       {"name": "SweepBreath", "clip": breath_clip(True)}],
        }],
        "transitions": transitions,
        "anyStateTransitions": [
            {"to": "Die", "conditions": [{"param": "Die", "mode": "if"}], "canTransitionToSelf": False},
            {"to": "GetHit", "conditions": [{"param": "GetHit", "mode": "if"}, {"param": "Fly", "mode": "ifNot"}]},
        ],
    }


# ---------------------------------------------------------------- the mouth

def flame_effect():
    """The fire dragon's breath: an orange cone of fire as long as the flame's reach (10), with a
    hot yellow core; it loops while the flame burns and stops with it. The fire keeps most of the
    dragon's own speed, so in flight it pours from the mouth onto the ground under the head
    instead of trailing back under the chest."""
    def fire(name, colour, speed, life, size, end, rate, angle, children=()):
        return {"name": name, "children": list(children), "components": [{"type": "ParticleSystem", "fields": {
            "looping": True, "duration": 1.0, "rateOverTime": rate, "maxParticles": int(rate * life) + 8,
            "startLifetime": life, "startSpeed": speed, "startSize": size, "startSizeRandom": 0.3,
            "startColor": colour, "sizeAtEnd": end, "alphaAtEnd": 0.0, "gravityModifier": -0.15,
            "shape": "Cone", "shapeAngle": angle, "shapeRadius": 0.15, "inheritVelocity": 0.6}}]}
    # Born big and bright at the jaw, the slow hot core dense at the mouth: the fire visibly
    # leaves the mouth.
    core = fire("FlameCore", "#FFE27AF0", 7.0, 0.5, 0.7, 3.0, 90, 6)
    return fire("FlameFx", "#FF6A1ADD", 14.0, 0.72, 0.85, 5.0, 80, 9, [core])


def fire_sound():
    return {"name": "FireSound", "components": [{"type": "AudioSource", "fields": {
        "clip": "Sounds/DragonFire", "volume": 0.8, "spatialBlend": 1.0, "minDistance": 6.0, "maxDistance": 90.0}}]}
