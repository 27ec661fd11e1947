#!/usr/bin/env python3
"""Writes the shipped levels from short descriptions: the level templates (data/levels), the
level scenes of the scene-based example (data/scenes/scene_levels), the pieces and the run of
the endless example (data/pieces), and what each of the three modes adds to the game scene
(data/scenes/*_mode.json).

Each level is a few lines below (LEVELS): its track's length and sway, and a string of events
along the track, each "<z><what>":

    24Y<   obstacle, yellow, left lane           (Y or G; < left, > right)
    40GY   gate: green on the left, yellow on the right (both lanes at once)
    60M>Y  moving obstacle, yellow, starting on the right; it slides across every few seconds
    80c<5  five pick-ups along the outer left lane (c> the right one), 2 units apart
    90z6   six pick-ups zig-zagging between the outer lanes
    120T   trampoline; pick-ups hang along the arc the jump really flies
    150P14 platform 14 units long; its pick-ups float at a height only the platform reaches

Run it again after changing a description; it checks every level first and writes nothing when
a level breaks a rule (an unreachable pick-up, an obstacle in a jump, movers too close):

    python3 scripts/make_level.py            # writes all of it
    python3 scripts/make_level.py --check    # only checks
"""
import argparse
import json
import math
import os
import re
import sys

from make_skins import tag_id

NODE_STEP = 10.0          # spline nodes every this many units of z
LANE = 0.8                # centre of a standing obstacle's lane, either side of the track
MOVER_LANE = 1.0          # a moving obstacle rests this far either side
COIN_LANE = 0.95          # outer lanes of the pick-ups: a body held square reaches them, one
                          # caught sideways in a turn does not
COIN_STEP = 2.0           # spacing of the pick-ups of a line
GROUND_PIECE = 10.0       # length of one ground piece
FINISH_LENGTH = 60.0      # the finish path, straight ahead after the track
CAMERA_PITCH = 25.0       # degrees the game camera looks down at the runner
TRACK_WIDTH = 4.0         # width of the drawn track (the ground pieces are as wide)
FINISH_WIDTH = 5.0        # width of the drawn finish path (its ground pieces are as wide)
PLATFORM_HEIGHT = 0.8     # height of a platform's top above the track
MULTIPLIERS = list(range(2, 11))     # X2 .. X10
FIRST_BLOCK = 6.0                     # along the finish path
BLOCK_STEP = 4.5
END_OBJECT = 50.0                     # distance of the end object along the finish path
NEXT_LEVEL_GAP = 15.0                 # the next level begins this far past the finish path

# The runner, as the engine plays it (GameSettings defaults and the level's own objects).
SPEED = 8.0               # cruising speed along the track
JUMP_POWER = 2.0          # height of the hop
JUMP_DURATION = 0.5       # seconds in the air
HALF_RADIUS = 0.35        # a half's sphere
HALF_OFFSET = 0.5         # a half's distance from the body's centre
BODY_HEIGHT = 0.25        # the halves' centre above the surface under them
PICKUP_RADIUS = 0.3
TRAMPOLINE_DEPTH = 1.0    # along the track
REACH = HALF_RADIUS + PICKUP_RADIUS
REACH_MARGIN = 0.08       # a pick-up must be inside the reach by this much

# Rules the checks hold every level to.
MOVER_CLEARANCE = 20.0    # no other obstacle this close to a mover, so a turn is always in time
TURN_SPACING = 6.0        # obstacles at least this far apart
JUMP_CLEAR_BEFORE = 3.0   # no obstacle or ground pick-up from this far before a trampoline...
JUMP_CLEAR_AFTER = 6.0    # ...to this far after it
PLATFORM_EDGE = 1.5       # ground pick-ups keep this far from a platform's ends

#   name, track length, sway (amplitude, waves; a negative amplitude bends left), events
LEVELS = [
    ("Level01", 180, (3.0, 1), """
        20c<4  32Y<  44c>4  56Y>  70G>  84c<5  98G<  112c>4  126Y>  140z6  160G<
    """),
    ("Level02", 200, (-4.0, 1), """
        16c>4  28G>  40G>  50c<5  64G<  78GY  92c>4  104T  122G>  136c<5  150Y>  163.5YG  178z6
    """),
    ("Level03", 220, (5.0, 1), """
        18z6  32Y<  44Y<  56YG  70c>5  84M<G  110c<4  124G>  136G>  148T  168GY  180c<5  194Y<
        204Y>
    """),
    ("Level04", 240, (3.0, 2), """
        16c<4  28G<  38Y>  48GY  58P14  78Y<  90c>5  104M>Y  130G>  140z6  156T  176GY  188G<
        200G>  210c<4  224GY
    """),
    ("Level05", 250, (-5.0, 1), """
        14c>3  24Y>  38G>  44Y<  54YG  64c<5  78M<Y  104G>  114Y<  124c>4  134T  152GY  162P16
        186Y<  196Y<  207GY  216c>5  232G>
    """),
    ("Level06", 260, (4.0, 2), """
        14z6  28G<  36Y>  44GY  57Y<  60c>4  70T  90M>G  116G<  124Y>  132c<4  142GY  150P14
        172G>  180G>  190GY  200c<5  214M<Y  240G<
    """),
    ("Level07", 270, (-6.0, 1), """
        14c<3  22Y<  30G>  38YG  46Y<  54c>4  64T  84Y>  92GY  100c<4  114M>G  136G<  144Y>
        152P16  176YG  184Y<  192c>4  202T  220Y>  228GY  235Y<  244c>4  256Y<
    """),
    ("Level08", 280, (5.0, 2), """
        12z5  24GY  32Y>  40G<  48GY  56c<4  70M<G  92Y<  100G>  108YG  116c>4  126T  144G<
        152G<  160GY  168P14  190M>Y  216G>  224Y<  232c<4  242YG  250G>  258G<
    """),
    ("Level09", 290, (-4.0, 3), """
        12c>3  20Y>  27G<  34GY  45Y<  48c>4  58T  76GY  83Y>  90Y>  97c<4  111M<Y  132Y<  139YG
        146c>4  156P16  180Y>  187G<  195YG  201c<4  212T  230M>G  256Y<  263YG  270G>  278c<4
    """),
    ("Level10", 300, (6.0, 2), """
        10z5  20GY  27G<  34Y>  41GY  48Y>  53c<4  64T  82Y<  89G>  96YG  103c>4  117M>G  138Y<
        145Y<  152YG  159c>4  168P18  194Y>  201G<  208GY  213c<4  224T  242M<Y  268YG  275G<
        282Y>  290c<3
    """),
]

# Special levels: chosen at fixed level numbers (From, and every Repeat after), not in turn.
SPECIAL_LEVELS = [
    ("Bonus01", 160, (3.0, 1), 5, 10, """
        12z8  32c<6  48c>6  64T  84z8  104T  124c<6  140c>6
    """),
    ("Bonus02", 170, (-4.0, 2), 10, 10, """
        12c<6  28T  48z8  66P20  92T  112z8  132T  150c>6
    """),
]


# The scene-based example: small levels, each a scene of its own in the build list.
SCENE_LEVELS = [
    ("SceneLevel01", 90, (2.0, 1), "14c<4  26Y<  40G>  52z5  70Y>"),
    ("SceneLevel02", 100, (-3.0, 1), "14z5  28GY  40c>4  52T  70G<  84c<3"),
    ("SceneLevel03", 110, (3.0, 2), "12Y>  22c<4  34YG  46P12  66G>  78c>4  92Y<"),
]

# The endless example: pieces laid end to end ahead of the player along a straight track, each
# PIECE_LENGTH long, and the piece the run starts on.
PIECE_LENGTH = 30.0
PIECES = [
    ("PieceSlalom", "6Y<  12c>3  20G>"),
    ("PieceGates", "6GY  12c<4  22YG"),
    ("PieceLanes", "6G<  12z4  22Y<"),
    ("PieceJump", "4c>2  14T"),
    ("PieceRise", "5P18"),
    ("PieceCoins", "4z8  24Y>"),
]
# The endless run's straight track: EndlessTrack keeps its end ENDLESS_AHEAD ahead of the runner
# and moves the whole run back every ENDLESS_SHIFT units, so positions stay small.
ENDLESS_TRACK = 400.0
ENDLESS_AHEAD = 200
ENDLESS_SHIFT = 1024


# ---- the track ----------------------------------------------------------------------------

class Track:
    def __init__(self, length, sway):
        self.length = float(length)
        self.amplitude, self.waves = sway

    def x(self, z):
        return self.amplitude * (1.0 - math.cos(2.0 * math.pi * self.waves * z / self.length)) / 2.0

    def heading(self, z):
        """Yaw in degrees of the track's tangent at z."""
        slope = (self.amplitude * math.pi * self.waves / self.length *
                 math.sin(2.0 * math.pi * self.waves * z / self.length))
        return math.degrees(math.atan2(slope, 1.0))

    def at(self, z, side=0.0, y=0.0):
        """World point `side` units to the right of the track at z, and the track's yaw."""
        yaw = self.heading(z)
        r = math.radians(yaw)
        right = (math.cos(r), -math.sin(r))
        return ([round(self.x(z) + right[0] * side, 4), round(y, 4), round(z + right[1] * side, 4)],
                round(yaw, 4))


# ---- the jump the engine flies ------------------------------------------------------------

def out_quad(t):
    """The tweens' default ease."""
    return 1.0 - (1.0 - t) * (1.0 - t)


def take_off(trampoline_z):
    """Where the body's centre is when a half first touches the trampoline's trigger."""
    return trampoline_z - TRAMPOLINE_DEPTH / 2.0 - HALF_RADIUS


def jump_point(trampoline_z, seconds, surface=0.0):
    """(z along the track, height of the halves' centre) `seconds` after take-off: the jump tween
    lifts the halves by JUMP_POWER * 4 p (1 - p) on eased progress p while the track carries the
    body on at SPEED."""
    p = out_quad(min(max(seconds / JUMP_DURATION, 0.0), 1.0))
    return (take_off(trampoline_z) + SPEED * seconds,
            surface + BODY_HEIGHT + JUMP_POWER * 4.0 * p * (1.0 - p))


def arc_coins(trampoline_z):
    """The pick-ups along a jump: at these moments of the flight, on the halves' path."""
    return [jump_point(trampoline_z, s) for s in (0.06, 0.14, 0.24, 0.34)]


# ---- parsing the descriptions -------------------------------------------------------------

EVENT = re.compile(r"^(\d+(?:\.\d+)?)(.+)$")


class Level:
    def __init__(self, name, length, sway, events, special=None, piece=False):
        self.name = name
        self.track = Track(length, sway)
        self.special = special
        # a piece: its events may come close to both ends, where the next piece takes over
        self.piece = piece
        self.obstacles = []    # (z, x, colour, moving)
        self.coins = []        # (z, x, height above the track)
        self.trampolines = []  # z
        self.platforms = []    # (z start, z end)
        for token in events.split():
            m = EVENT.match(token)
            if not m:
                raise ValueError(f"{name}: cannot read event {token!r}")
            self.add(float(m.group(1)), m.group(2), token)
        self.obstacles.sort()

    def add(self, z, what, token):
        colour = {"Y": "Yellow", "G": "Green"}
        side = {"<": -1, ">": 1}
        if len(what) == 2 and what[0] in colour and what[1] in side:
            self.obstacles.append((z, side[what[1]] * LANE, colour[what[0]], False))
        elif len(what) == 2 and what[0] in colour and what[1] in colour:
            self.obstacles.append((z, -LANE, colour[what[0]], False))
            self.obstacles.append((z, LANE, colour[what[1]], False))
        elif len(what) == 3 and what[0] == "M" and what[1] in side and what[2] in colour:
            self.obstacles.append((z, side[what[1]] * MOVER_LANE, colour[what[2]], True))
        elif what[:1] == "c" and what[1:2] in side and what[2:].isdigit():
            for k in range(int(what[2:])):
                self.coins.append((z + k * COIN_STEP, side[what[1]] * COIN_LANE, None))
        elif what[:1] == "z" and what[1:].isdigit():
            for k in range(int(what[1:])):
                self.coins.append((z + k * COIN_STEP, (-1 if k % 2 == 0 else 1) * COIN_LANE, None))
        elif what == "T":
            self.trampolines.append(z)
            for cz, cy in arc_coins(z):
                self.coins.append((cz, -HALF_OFFSET, cy))
        elif what[:1] == "P" and what[1:].isdigit():
            length = float(what[1:])
            self.platforms.append((z, z + length))
            # pick-ups down the outer lanes, at a height the ground does not reach
            k = z + PLATFORM_EDGE + 1.0
            n = 0
            while k < z + length - PLATFORM_EDGE:
                self.coins.append((k, (-1 if n % 2 == 0 else 1) * COIN_LANE, None))
                k += COIN_STEP
                n += 1
        else:
            raise ValueError(f"{self.name}: unknown event {token!r}")

    def surface(self, z):
        for z0, z1 in self.platforms:
            if z0 <= z <= z1:
                return PLATFORM_HEIGHT
        return 0.0

    # ---- the rules ----

    def problems(self):
        found = []
        length = self.track.length
        for z, x, colour, moving in self.obstacles:
            if not (4.0 if self.piece else 8.0) <= z <= length - 4.0:
                found.append(f"obstacle at {z} is off the track")
            for t in self.trampolines:
                if t - JUMP_CLEAR_BEFORE <= z <= t + JUMP_CLEAR_AFTER:
                    found.append(f"obstacle at {z} stands in the jump of the trampoline at {t}")
            for z0, z1 in self.platforms:
                if z0 - 1.0 <= z <= z1 + 1.0:
                    found.append(f"obstacle at {z} stands at the platform {z0}..{z1}")
        zs = sorted({o[0] for o in self.obstacles})
        for a, b in zip(zs, zs[1:]):
            if b - a < TURN_SPACING:
                found.append(f"obstacles at {a} and {b} leave no time to turn")
        for z, x, colour, moving in self.obstacles:
            if not moving:
                continue
            for oz, ox, oc, om in self.obstacles:
                if (oz, ox) != (z, x) and abs(oz - z) < MOVER_CLEARANCE:
                    found.append(f"the mover at {z} has an obstacle at {oz} within "
                                 f"{MOVER_CLEARANCE} units")
        gates = {}
        for z, x, colour, moving in self.obstacles:
            gates.setdefault(z, []).append((x, colour))
        for z, lanes in gates.items():
            if len(lanes) == 2:
                (xa, ca), (xb, cb) = sorted(lanes)
                if ca == cb:
                    found.append(f"the gate at {z} has one colour in both lanes")
        for z, x, y in self.coins:
            problem = self.unreachable(z, x, y)
            if problem:
                found.append(f"pick-up at z {z:.2f}, x {x:.2f}: {problem}")
        return found

    def unreachable(self, z, x, y):
        """Why a half can never touch this pick-up / None when it can."""
        if not (2.0 if self.piece else 4.0) <= z <= self.track.length - 2.0:
            return "off the track"
        lateral = max(0.0, abs(x) - HALF_OFFSET)
        if y is None:
            for t in self.trampolines:
                if t - JUMP_CLEAR_BEFORE <= z <= t + JUMP_CLEAR_AFTER:
                    return "on the ground under a jump, where the body flies over it"
            for z0, z1 in self.platforms:
                if z0 - PLATFORM_EDGE <= z <= z0 + PLATFORM_EDGE or \
                   z1 - PLATFORM_EDGE <= z <= z1 + PLATFORM_EDGE:
                    return "at a platform's edge"
            gap = lateral
        else:
            # in the air: the nearest point of the flight the engine really flies
            gap = min(math.hypot(lateral, math.hypot(cz - z, cy - y))
                      for t in self.trampolines
                      for cz, cy in (jump_point(t, JUMP_DURATION * i / 200.0) for i in range(201)))
        if gap > REACH - REACH_MARGIN:
            return f"{gap:.2f} from the nearest place a half passes (reach {REACH:.2f})"
        return None

    # ---- writing ----

    def coin_height(self, z, y):
        return y if y is not None else self.surface(z) + 0.5

    def template(self):
        t = self.track
        children = [self.track_object(), self.ground(), player()]
        children.append(obj("Obstacles", children=[
            self.obstacle(i, *o) for i, o in enumerate(self.obstacles)]))
        children.append(obj("PickUps", children=[
            self.pickup(f"PickUp{n}", z, x, self.coin_height(z, y))
            for n, (z, x, y) in enumerate(self.coins)]))
        trampolines = []
        for i, z in enumerate(self.trampolines):
            position, yaw = t.at(z)
            trampolines.append(obj(f"Trampoline{i}", tag="Trampoline", components=[
                transform(position, yaw),
                box([3.0, 0.3, TRAMPOLINE_DEPTH], center=(0, 0.15, 0), trigger=True),
                mesh("Box", "Trampoline", [3.0, 0.3, TRAMPOLINE_DEPTH], (0, 0.15, 0))]))
        children.append(obj("Trampolines", children=trampolines))
        children.append(self.finish())
        # The water under the level, so no void shows below the track's edges.
        children.append(obj("Floor", components=[
            transform([0, -1.2, (t.length + FINISH_LENGTH) / 2]),
            mesh("Box", "Floor", [120, 0.2, t.length + FINISH_LENGTH + NEXT_LEVEL_GAP + 60])]))
        children.append(obj("GameCamera", id="camera", components=[
            {"type": "Transform", "fields": {"localPosition": [0, 6, -8],
                                             "localRotation": {"euler": [CAMERA_PITCH, 0, 0]}}},
            {"type": "VirtualCamera", "fields": {
                "follow": ref("player", "Transform"), "followOffset": [0, 6, -8],
                "damping": [0.3, 0.3, 0.3]}}]))
        # where this level attaches to the one before it, and where the next one attaches
        end = [round(t.x(t.length), 4), 0, t.length + FINISH_LENGTH + NEXT_LEVEL_GAP]
        children.append(obj("Beginning", components=[transform([0, 0, 0])]))
        children.append(obj("Ending", components=[transform(end)]))
        return obj(self.name, components=[
            {"type": "LevelBehaviour", "fields": {
                "_gameCamera": ref("camera", "VirtualCamera"),
                "_chestAnimation": ref("chest", "Animation")}}], children=children)

    def track_object(self):
        t = self.track
        nodes = []
        steps = int(t.length / NODE_STEP)
        for i in range(steps + 1):
            z = i * NODE_STEP
            nodes.append([round(t.x(z), 4), 0, z])
        return obj("Track", id="track", components=[
            {"type": "Spline", "fields": {"nodes": nodes}},
            {"type": "TrackRibbon", "fields": {"width": TRACK_WIDTH, "thickness": 0.5}},
            mesh("Generated", "Track"),
            {"type": "SplineFollower", "fields": {
                "FollowOnEnable": True, "UseSpeedMode": True, "Speed": 0, "UseDistance": True,
                "smoothRotation": False, "Follower": ref("player", "Transform")}},
        ])

    def ground(self):
        t = self.track
        pieces = []
        z = -5.0
        n = 0
        while z < t.length + 2:
            position, yaw = t.at(z + GROUND_PIECE / 2)
            pieces.append(obj(f"Ground{n}", tag="TrampolineBase", components=[
                transform(position, yaw),
                box([TRACK_WIDTH, 0.5, GROUND_PIECE + 0.2], center=(0, -0.25, 0))]))
            z += GROUND_PIECE
            n += 1
        for i, (z0, z1) in enumerate(self.platforms):
            h = PLATFORM_HEIGHT
            position, yaw = t.at((z0 + z1) / 2)
            pieces.append(obj(f"Platform{i}", tag="TrampolineBase", components=[
                transform(position, yaw), box([TRACK_WIDTH, h, z1 - z0], center=(0, h / 2, 0)),
                mesh("Box", "Platform", [TRACK_WIDTH, h, z1 - z0], (0, h / 2, 0))]))
        return obj("Ground", children=pieces)

    def obstacle(self, index, z, x, colour, moving):
        position, yaw = self.track.at(z)
        body_id = f"obstacle{index}"
        body = obj(f"Obstacle{index}", id=body_id, tag="Obstacle", components=[
            transform([x, 0, 0]),
            box([1.3, 1.0, 0.4], center=(0, 0.5, 0)),
            mesh("Box", colour, [1.3, 1.0, 0.4], (0, 0.5, 0)),
            {"type": "MeshFracture", "fields": {"seed": 100 + index}},
            {"type": "ObstacleBehaviour", "fields": {
                "_type": colour, "_fractureGeometry": [ref(body_id, "MeshFracture")]}},
        ] + ([{"type": "ObstacleMoveBehaviour",
               "fields": {"_isMove": True, "_sideMoveDuration": 0.5, "_delay": 5}}]
             if moving else []))
        return obj(f"ObstacleSlot{index}", components=[transform(position, yaw)], children=[body])

    def pickup(self, name, z, x, y):
        position, yaw = self.track.at(z, x, y)
        return obj(name, tag="PickUp", components=[
            transform(position, yaw), sphere(PICKUP_RADIUS, trigger=True),
            mesh("Sphere", "PickUp", [0.4, 0.4, 0.4])])

    def finish(self):
        start = self.track.length
        x0 = round(self.track.x(start), 4)
        children = []
        nodes = [[x0, 0, start + d] for d in range(0, int(FINISH_LENGTH) + 1, 10)]
        children.append(obj("FinishPath", id="finishPath", components=[
            {"type": "Spline", "fields": {"nodes": nodes}},
            {"type": "TrackRibbon", "fields": {"width": FINISH_WIDTH, "thickness": 0.5}},
            mesh("Generated", "FinishTrack"),
            {"type": "SplineFollower", "fields": {
                "FollowOnEnable": True, "UseSpeedMode": True, "Speed": 0, "UseDistance": True,
                "smoothRotation": False, "Follower": ref("finishRig", "Transform")}}]))

        body = obj("FinishBody", id="finishBody", components=[
            transform([0, 0.5, 0]), sphere(0.5), {"type": "Body"},
            mesh("Sphere", "FinishBody", [1.0, 1.0, 1.0], enabled=False),
            {"type": "MeshFracture", "fields": {"seed": 9}},
            {"type": "FinishPlayerBehaviour", "fields": {
                "_splineFollower": ref("finishPath", "SplineFollower"), "_trail": ref("trail"),
                "_yellow": ref("finishYellow", "Transform"),
                "_green": ref("finishGreen", "Transform")}}])
        holder = obj("FinishHolder", id="finishHolder", components=[transform([0, 0, 0])],
                     children=[
            body,
            obj("FinishYellow", id="finishYellow", active=False, components=[
                transform([0.5, 0.5, 0]), mesh("Sphere", "Yellow", [0.6, 0.6, 0.6])]),
            obj("FinishGreen", id="finishGreen", active=False, components=[
                transform([-0.5, 0.5, 0]), mesh("Sphere", "Green", [0.6, 0.6, 0.6])]),
            # shown once the halves have joined; its colours come from the skin
            obj("Trail", id="trail", active=False, components=[
                transform([0, 0.5, 0]),
                {"type": "TrailRenderer", "fields": {
                    "time": 0.6, "startWidth": 0.8, "endWidth": 0.1,
                    "minVertexDistance": 0.2}},
                {"type": "SkinSetter", "fields": {"skinSetterModuleTrailRenderer": {
                    "gradientType": {"name": "TrailGradient", "id": tag_id("TrailGradient"),
                                     "skinTagType": "Gradient"}}}}])])
        children.append(obj("FinishRig", id="finishRig", components=[transform([x0, 0, start])],
                            children=[holder]))

        for i, factor in enumerate(MULTIPLIERS):
            d = FIRST_BLOCK + i * BLOCK_STEP
            bid = f"block{factor}"
            block = obj(f"X{factor}", id=bid, components=[
                transform([0, 0, 0]), box([1.0, 1.2, 0.4], center=(0, 0.6, 0)),
                mesh("Box", "Block", [1.0, 1.2, 0.4], (0, 0.6, 0)),
                {"type": "MeshFracture", "fields": {"seed": 200 + factor}},
                {"type": "ObstacleBehaviour", "fields": {"_type": "Green"}},
                {"type": "FinishMultiplierComponent", "fields": {
                    "_multiplier": factor, "_multiplierText": ref(f"label{factor}", "TextLabel"),
                    "_fractureGeometry": ref(bid, "MeshFracture"),
                    "_obstacleBehaviour": ref(bid, "ObstacleBehaviour"),
                    "_multiplierBody": ref(bid, "Transform")}}],
                # the "X" label stands on the block's face towards the runner
                children=[obj("Label", id=f"label{factor}", components=[
                    transform([0, 0.6, -0.21]), {"type": "TextLabel"}])])
            children.append(obj(f"BlockRow{factor}", components=[transform([x0, 0, start + d])],
                                children=[block]))

        # Walls along both sides: a body steered to the very edge runs into them.
        for side in (-1, 1):
            wid = f"wall{'L' if side < 0 else 'R'}"
            children.append(obj(f"Wall{'Left' if side < 0 else 'Right'}", id=wid, tag="Obstacle",
                                components=[
                transform([x0 + side * 2.35, 0, start + END_OBJECT / 2]),
                box([0.5, 1.5, END_OBJECT - 4], center=(0, 0.75, 0)),
                mesh("Box", "Wall", [0.5, 1.5, END_OBJECT - 4], (0, 0.75, 0)),
                {"type": "MeshFracture", "fields": {"seed": 300 + side}},
                {"type": "ObstacleBehaviour", "fields": {
                    "_fractureGeometry": [ref(wid, "MeshFracture")]}}]))

        children.append(obj("EndObject", id="endObject", tag="Finish", components=[
            transform([x0, 0, start + END_OBJECT]), box([5.0, 2.0, 0.5], center=(0, 1.0, 0)),
            mesh("Box", "EndObject", [5.0, 2.0, 0.5], (0, 1.0, 0))], children=[
            obj("Chest", id="chest", components=[
                transform([0, 0, -1.5]), mesh("Box", "Chest", [1.2, 0.9, 0.8], (0, 0.45, 0)),
                {"type": "Animation", "fields": {
                    "clips": [{"name": "Open", "length": 1.0, "wrap": "Once"}], "clip": "Open"}}])]))
        ground_pieces = []
        for n in range(int(FINISH_LENGTH / GROUND_PIECE) + 1):
            ground_pieces.append(obj(f"FinishGround{n}", tag="TrampolineBase", components=[
                transform([x0, 0, start + n * GROUND_PIECE + GROUND_PIECE / 2]),
                box([FINISH_WIDTH, 0.5, GROUND_PIECE + 0.2], center=(0, -0.25, 0))]))
        children.append(obj("FinishGround", children=ground_pieces))
        return obj("Finish", children=children)


    def piece_template(self):
        """The level's events as a piece: ground, obstacles, pick-ups and trampolines on a
        straight stretch, from its "start" to its "end"."""
        children = [obj("start", components=[transform([0, 0, 0])]),
                    obj("end", components=[transform([0, 0, self.track.length])])]
        ground = []
        for n in range(int(self.track.length / GROUND_PIECE)):
            z = n * GROUND_PIECE + GROUND_PIECE / 2
            ground.append(obj(f"Ground{n}", tag="TrampolineBase", components=[
                transform([0, 0, z]), box([TRACK_WIDTH, 0.5, GROUND_PIECE + 0.2], (0, -0.25, 0)),
                mesh("Box", "Track", [TRACK_WIDTH, 0.5, GROUND_PIECE], (0, -0.25, 0))]))
        for i, (z0, z1) in enumerate(self.platforms):
            h = PLATFORM_HEIGHT
            ground.append(obj(f"Platform{i}", tag="TrampolineBase", components=[
                transform([0, 0, (z0 + z1) / 2]), box([TRACK_WIDTH, h, z1 - z0], (0, h / 2, 0)),
                mesh("Box", "Platform", [TRACK_WIDTH, h, z1 - z0], (0, h / 2, 0))]))
        children.append(obj("Ground", children=ground))
        children.append(obj("Obstacles", children=[
            self.obstacle(i, *o) for i, o in enumerate(self.obstacles)]))
        children.append(obj("PickUps", children=[
            self.pickup(f"PickUp{n}", z, x, self.coin_height(z, y))
            for n, (z, x, y) in enumerate(self.coins)]))
        children.append(obj("Trampolines", children=[
            obj(f"Trampoline{i}", tag="Trampoline", components=[
                transform([0, 0, z]),
                box([3.0, 0.3, TRAMPOLINE_DEPTH], center=(0, 0.15, 0), trigger=True),
                mesh("Box", "Trampoline", [3.0, 0.3, TRAMPOLINE_DEPTH], (0, 0.15, 0))])
            for i, z in enumerate(self.trampolines)]))
        return prefixed(obj(self.name, children=children), self.name + "/")


def prefixed(tree, prefix):
    """The tree with its ids, and the references to them, under `prefix`: ids are unique per
    file, and the pieces share one."""
    if isinstance(tree, dict):
        out = {}
        for key, value in tree.items():
            if key == "id" or (key == "ref" and isinstance(value, str)):
                out[key] = prefix + value
            else:
                out[key] = prefixed(value, prefix)
        return out
    if isinstance(tree, list):
        return [prefixed(v, prefix) for v in tree]
    return tree


def start_piece():
    """The ground the endless run starts on, reaching back behind the player."""
    ground = [obj(f"Ground{n}", tag="TrampolineBase", components=[
        transform([0, 0, -15 + n * GROUND_PIECE]),
        box([TRACK_WIDTH, 0.5, GROUND_PIECE + 0.2], (0, -0.25, 0)),
        mesh("Box", "Track", [TRACK_WIDTH, 0.5, GROUND_PIECE], (0, -0.25, 0))]) for n in range(3)]
    return obj("PieceStart", children=[
        obj("start", components=[transform([0, 0, 0])]),
        obj("end", components=[transform([0, 0, 10])]),
        obj("Ground", children=ground)])


def endless_run(pieces):
    """The endless run: a player on a straight track that never ends, and the piece manager
    that lays pieces ahead of it and clears them behind."""
    track = obj("Track", id="track", components=[
        {"type": "Spline", "fields": {"nodes": [[0, 0, 0], [0, 0, ENDLESS_TRACK]]}},
        {"type": "SplineFollower", "fields": {
            "FollowOnEnable": True, "UseSpeedMode": True, "Speed": 0, "UseDistance": True,
            "smoothRotation": False, "Follower": ref("player", "Transform")}},
        {"type": "EndlessTrack", "fields": {
            "_pieces": ref("generation", "GenerationManager"),
            "_carried": [ref("camera", "Transform")],
            "_ahead": ENDLESS_AHEAD, "_shiftDistance": ENDLESS_SHIFT}}])
    generation = obj("PieceGeneration", id="generation", components=[
        {"type": "DefaultProvider", "fields": {
            "pieces": [{"template": p.name} for p in pieces], "KeepSameLevels": True}},
        {"type": "DefaultCollector"},
        {"type": "DefaultGenerator", "fields": {
            "collector": ref("generation", "DefaultCollector"),
            "_root": ref("pieces", "Transform")}},
        {"type": "GenerationManager", "fields": {
            "provider": ref("generation", "DefaultProvider")}},
        {"type": "StartObjectGenerationManagerModifier", "fields": {
            "_template": {"template": "PieceStart"}}},
        {"type": "EndlessGenerationManagerModifier", "fields": {"_distance": 100}},
        {"type": "DistanceBasedCollectorModifier", "fields": {"_distance": 40}},
        {"type": "DestructionGenerationManagerModifier"}])
    return obj("EndlessRun", components=[
        {"type": "LevelBehaviour", "fields": {"_gameCamera": ref("camera", "VirtualCamera")}},
        {"type": "CameraTargetBinder", "fields": {"target": ref("player", "Transform")}}],
        children=[track, player(), obj("Pieces", id="pieces"), generation,
                  obj("GameCamera", id="camera", components=[
                      {"type": "Transform", "fields": {
                          "localPosition": [0, 6, -8],
                          "localRotation": {"euler": [CAMERA_PITCH, 0, 0]}}},
                      {"type": "VirtualCamera", "fields": {
                          "follow": ref("player", "Transform"), "followOffset": [0, 6, -8],
                          "damping": [0.3, 0.3, 0.3]}}])])


def level_generation(levels, specials=()):
    """The level generation stack of a game scene: the provider with its templates, the
    generator and its collector, and the manager, whose own level-init handling is off (the
    game scene's LevelController does it)."""
    return obj("LevelGeneration", id="levelGeneration", components=[
        {"type": "LevelProvider", "fields": {
            "selector": "LevelSelector",
            "levels": [{"template": name} for name in levels],
            "specialLevels": [{"Template": {"template": name}, "From": start, "Repeat": repeat}
                              for name, start, repeat in specials]}},
        {"type": "DefaultCollector"},
        {"type": "LevelGenerator", "fields": {
            "collector": ref("levelGeneration", "DefaultCollector")}},
        {"type": "LevelGenerationManager", "fields": {
            "provider": ref("levelGeneration", "LevelProvider"),
            "HandleGenerationAndCleanUp": False}}])


def mode_scenes():
    """What each mode adds to the game scene: the generation of the shipped levels, the scene
    loader over the level scenes, or the generation of the endless run."""
    selector = {"type": "LevelSelectorAdapter", "name": "LevelSelector"}
    levels = {"assets": [selector], "objects": [level_generation(
        [name for name, *_rest in LEVELS],
        [(name, start, repeat) for name, _l, _s, start, repeat, _e in SPECIAL_LEVELS])]}
    scenes = {"objects": [obj("LevelSystem", components=[
        {"type": "LevelSystem", "fields": {"levels": [
            {"SceneName": scene_name(name), "BiomIndex": i % 2}
            for i, (name, *_rest) in enumerate(SCENE_LEVELS)]}}])]}
    endless = {"assets": [selector], "objects": [
        obj("CameraTarget", components=[{"type": "CameraTarget"}]),
        level_generation(["EndlessRun"])]}
    return {"levels_mode.json": levels, "scenes_mode.json": scenes, "endless_mode.json": endless}


def scene_name(name):
    return os.path.splitext(file_name(name))[0]


# ---- content-file helpers -----------------------------------------------------------------

def transform(position=None, yaw=None, scale=None):
    fields = {}
    if position is not None:
        fields["localPosition"] = position
    if yaw:
        fields["localRotation"] = {"euler": [0, yaw, 0]}
    if scale is not None:
        fields["localScale"] = scale
    return {"type": "Transform", "fields": fields}


def obj(name, components=(), children=(), **extra):
    o = {"name": name}
    o.update(extra)
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def box(size, center=(0, 0, 0), trigger=False):
    return {"type": "BoxCollider",
            "fields": {"center": list(center), "size": list(size), "isTrigger": trigger}}


def sphere(radius, trigger=False):
    return {"type": "SphereCollider", "fields": {"radius": radius, "isTrigger": trigger}}


# The materials every level draws with, by name: data/materials.json, loaded before the levels.
MATERIALS_FILE = os.path.join(os.path.dirname(__file__), "..", "data", "materials.json")
with open(MATERIALS_FILE) as materials_file:
    MATERIALS = {a["name"] for a in json.load(materials_file)["assets"] if a["type"] == "Material"}


def mesh(kind, material, size=(1, 1, 1), center=(0, 0, 0), enabled=True):
    """A MeshRenderer drawing a built-in primitive ("Box", "Sphere", "Cylinder", "Quad") as the
    box `size` around `center`, or "Generated": the mesh of a generator on the same object; in
    one of the shared materials (MATERIALS)."""
    assert material in MATERIALS, f"no material {material} in {MATERIALS_FILE}"
    r = {"type": "MeshRenderer", "fields": {"sharedMaterial": material, "mesh": kind}}
    if kind != "Generated":
        r["fields"]["meshCenter"] = list(center)
        r["fields"]["meshSize"] = list(size)
    if not enabled:
        r["enabled"] = False
    return r


def ref(object_id, component=None):
    r = {"ref": object_id}
    if component:
        r["component"] = component
    return r


def player():
    def half(name, colour, x):
        hid = name.lower()
        return obj(name, id=hid, components=[
            transform([x, 0, 0]), sphere(HALF_RADIUS), {"type": "Body"},
            mesh("Sphere", colour, [0.6, 0.6, 0.6], (0, 0.1, 0)),
            {"type": "MeshFracture", "fields": {"seed": 7 if colour == "Green" else 8}},
            {"type": "ColoredPartBehaviour", "fields": {"_type": colour}}])
    holder = obj("PartsHolder", id="parts", components=[transform([0, BODY_HEIGHT, 0])],
                 children=[half("Green", "Green", -HALF_OFFSET),
                           half("Yellow", "Yellow", HALF_OFFSET)])
    return obj("Player", id="player", components=[
        transform([0, 0, 0]),
        {"type": "PlayerBehaviour", "fields": {
            "_splineFollower": ref("track", "SplineFollower"), "_green": ref("green"),
            "_yellow": ref("yellow"), "_partsParent": ref("parts", "Transform")}},
    ], children=[holder])


def all_levels():
    levels = [Level(name, length, sway, events) for name, length, sway, events in LEVELS]
    levels += [Level(name, length, sway, events, special=(start, repeat))
               for name, length, sway, start, repeat, events in SPECIAL_LEVELS]
    return levels


def scene_levels():
    return [Level(name, length, sway, events) for name, length, sway, events in SCENE_LEVELS]


def pieces():
    return [Level(name, PIECE_LENGTH, (0.0, 1), events, piece=True) for name, events in PIECES]


def file_name(name):
    m = re.match(r"^([A-Za-z]+?)([A-Z][a-z]+)?(\d+)$", name)
    words = [m.group(1).lower()] + ([m.group(2).lower()] if m.group(2) else [])
    return "_".join(words + [m.group(3)]) + ".json"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="only check the descriptions")
    parser.add_argument("--data", default=os.path.join(os.path.dirname(__file__), "..", "data"),
                        help="the data folder to write into")
    args = parser.parse_args()
    levels = all_levels()
    failed = False
    for level in levels + scene_levels() + pieces():
        for problem in level.problems():
            print(f"{level.name}: {problem}", file=sys.stderr)
            failed = True
    if failed:
        print("make_level: nothing written", file=sys.stderr)
        return 1
    if args.check:
        print(f"make_level: {len(levels)} levels, {len(SCENE_LEVELS)} level scenes and "
              f"{len(PIECES)} pieces pass the checks")
        return 0

    def write(folder, name, content, what=""):
        os.makedirs(os.path.join(args.data, folder), exist_ok=True)
        path = os.path.join(args.data, folder, name)
        with open(path, "w") as out:
            json.dump(content, out, separators=(",", ":"))
            out.write("\n")
        print(f"make_level: wrote {os.path.relpath(path)}{what}")

    def counts(level):
        return (f" ({len(level.obstacles)} obstacles, {len(level.coins)} pick-ups, "
                f"{len(level.trampolines)} trampolines)")

    for level in levels:
        write("levels", file_name(level.name), {"templates": [level.template()]}, counts(level))
    for level in scene_levels():
        write(os.path.join("scenes", "scene_levels"), file_name(level.name),
              {"objects": [level.template()]}, counts(level))
    made = pieces()
    write("pieces", "pieces.json",
          {"templates": [start_piece()] + [p.piece_template() for p in made] + [endless_run(made)]},
          f" ({len(made)} pieces and the endless run)")
    for name, content in mode_scenes().items():
        write("scenes", name, content)
    return 0


if __name__ == "__main__":
    sys.exit(main())
