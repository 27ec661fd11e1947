#!/usr/bin/env python3
"""Writes the shipped level, data/levels/level_01.json, as a content-file template.

The level is described here as geometry (a gently curving track, lanes, distances) and
written out as objects. Run it again after changing the layout:

    python3 scripts/make_level.py > data/levels/level_01.json
"""
import json
import math
import sys

TRACK_LENGTH = 280.0      # track units along z; about 35 s at the cruising speed of 8
TRACK_SWAY = 6.0          # the track's sideways sway: x = SWAY * (1 - cos(2 pi z / L)) / 2
NODE_STEP = 10.0          # spline nodes every this many units of z
LANE = 0.8                # centre of an obstacle's lane, either side of the track
GROUND_PIECE = 10.0       # length of one ground piece
FINISH_LENGTH = 60.0      # the finish path, straight ahead after the track
TRACK_WIDTH = 4.0         # width of the drawn track (the ground pieces are as wide)
FINISH_WIDTH = 5.0        # width of the drawn finish path (its ground pieces are as wide)

# (z, lane, colour, moving): lane -1 is left of the track, +1 right. Colours alternate so that
# the body must turn between most obstacles. Moving obstacles sit where a runner that starts at
# once meets them at rest.
OBSTACLES = [
    (24, -1, "Yellow", False),
    (38, 1, "Yellow", False),
    (52, 1, "Green", False),
    (60, 1, "Yellow", True),
    (80, -1, "Green", False),
    (100, -1, "Yellow", True),
    (114, 1, "Green", False),
    (128, -1, "Green", False),
    (150, 1, "Green", True),
    (166, 1, "Yellow", False),
    (180, -1, "Yellow", False),
    (200, -1, "Green", True),
    (216, 1, "Green", False),
    (230, -1, "Green", False),
    (244, 1, "Green", False),
    (258, -1, "Green", False),
]
# (z start, lane x, count, spacing)
PICKUP_LINES = [
    (8, -0.5, 5, 2.0), (8, 0.5, 5, 2.0),
    (42, -0.5, 4, 2.0), (66, 0.5, 5, 2.0), (86, -0.5, 5, 2.0),
    (118, 0.5, 4, 2.0), (132, -0.5, 6, 2.0), (170, 0.5, 4, 2.0),
    (184, -0.5, 5, 2.0), (220, 0.5, 4, 2.0), (234, -0.5, 4, 2.0), (262, 0.5, 6, 2.0),
]
# z of the trampolines; pick-ups hang in the air along each jump
TRAMPOLINES = [140, 190, 250]
# the raised ground: (z start, z end, height)
PLATFORMS = [(104, 110, 0.4)]
MULTIPLIERS = list(range(2, 11))     # X2 .. X10
FIRST_BLOCK = 6.0                     # along the finish path
BLOCK_STEP = 4.5
END_OBJECT = 50.0                     # distance of the end object along the finish path


def track_x(z):
    return TRACK_SWAY * (1.0 - math.cos(2.0 * math.pi * z / TRACK_LENGTH)) / 2.0


def track_heading(z):
    """Yaw in degrees of the track's tangent at z."""
    slope = TRACK_SWAY * math.pi / TRACK_LENGTH * math.sin(2.0 * math.pi * z / TRACK_LENGTH)
    return math.degrees(math.atan2(slope, 1.0))


def on_track(z, side=0.0, y=0.0):
    """World point `side` units to the right of the track at z, and the track's yaw."""
    yaw = track_heading(z)
    r = math.radians(yaw)
    # right of the heading (x right, z forward, yaw about +y)
    right = (math.cos(r), -math.sin(r))
    return [round(track_x(z) + right[0] * side, 4), y, round(z + right[1] * side, 4)], round(yaw, 4)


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


def mesh(kind, size=(1, 1, 1), center=(0, 0, 0), enabled=True):
    """A MeshRenderer drawing a built-in primitive ("Box", "Sphere", "Cylinder", "Quad") as the
    box `size` around `center`, or "Generated": the mesh of a generator on the same object."""
    r = {"type": "MeshRenderer", "fields": {"mesh": kind}}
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


def obstacle(index, z, lane, colour, moving):
    position, yaw = on_track(z)
    body_id = f"obstacle{index}"
    body = obj(f"Obstacle{index}", id=body_id, tag="Obstacle", components=[
        transform([lane * (1.0 if moving else LANE), 0, 0]),
        box([1.3, 1.0, 0.4], center=(0, 0.5, 0)),
        mesh("Box", [1.3, 1.0, 0.4], (0, 0.5, 0)),
        {"type": "MeshFracture", "fields": {"seed": 100 + index}},
        {"type": "ObstacleBehaviour", "fields": {
            "_type": colour, "_fractureGeometry": [ref(body_id, "MeshFracture")]}},
    ] + ([{"type": "ObstacleMoveBehaviour",
           "fields": {"_isMove": True, "_sideMoveDuration": 0.5, "_delay": 5}}] if moving else []))
    return obj(f"ObstacleSlot{index}", components=[transform(position, yaw)], children=[body])


def pickup(name, z, x, y=0.5):
    position, yaw = on_track(z, x, y)
    return obj(name, tag="PickUp", components=[
        transform(position, yaw), sphere(0.3, trigger=True), mesh("Sphere", [0.4, 0.4, 0.4])])


def ground():
    pieces = []
    z = -5.0
    n = 0
    while z < TRACK_LENGTH + 2:
        position, yaw = on_track(z + GROUND_PIECE / 2)
        pieces.append(obj(f"Ground{n}", tag="TrampolineBase", components=[
            transform(position, yaw), box([4.0, 0.5, GROUND_PIECE + 0.2], center=(0, -0.25, 0))]))
        z += GROUND_PIECE
        n += 1
    for i, (z0, z1, h) in enumerate(PLATFORMS):
        position, yaw = on_track((z0 + z1) / 2)
        pieces.append(obj(f"Platform{i}", tag="TrampolineBase", components=[
            transform(position, yaw), box([4.0, h, z1 - z0], center=(0, h / 2, 0)),
            mesh("Box", [4.0, h, z1 - z0], (0, h / 2, 0))]))
    return obj("Ground", children=pieces)


def track():
    nodes = []
    steps = int(TRACK_LENGTH / NODE_STEP)
    for i in range(steps + 1):
        z = i * NODE_STEP
        nodes.append([round(track_x(z), 4), 0, z])
    return obj("Track", id="track", components=[
        {"type": "Spline", "fields": {"nodes": nodes}},
        {"type": "TrackRibbon", "fields": {"width": TRACK_WIDTH, "thickness": 0.5}},
        mesh("Generated"),
        {"type": "SplineFollower", "fields": {
            "FollowOnEnable": True, "UseSpeedMode": True, "Speed": 0, "UseDistance": True,
            "smoothRotation": False, "Follower": ref("player", "Transform")}},
    ])


def player():
    def half(name, colour, x):
        hid = name.lower()
        return obj(name, id=hid, components=[
            transform([x, 0, 0]), sphere(0.35), {"type": "Body"},
            mesh("Sphere", [0.6, 0.6, 0.6], (0, 0.1, 0)),
            {"type": "MeshFracture", "fields": {"seed": 7 if colour == "Green" else 8}},
            {"type": "ColoredPartBehaviour", "fields": {"_type": colour}}])
    holder = obj("PartsHolder", id="parts", components=[transform([0, 0.25, 0])],
                 children=[half("Green", "Green", -0.5), half("Yellow", "Yellow", 0.5)])
    return obj("Player", id="player", components=[
        transform([0, 0, 0]),
        {"type": "PlayerBehaviour", "fields": {
            "_splineFollower": ref("track", "SplineFollower"), "_green": ref("green"),
            "_yellow": ref("yellow"), "_partsParent": ref("parts", "Transform")}},
    ], children=[holder])


def finish():
    start = TRACK_LENGTH
    children = []
    nodes = [[0, 0, start + d] for d in range(0, int(FINISH_LENGTH) + 1, 10)]
    children.append(obj("FinishPath", id="finishPath", components=[
        {"type": "Spline", "fields": {"nodes": nodes}},
        {"type": "TrackRibbon", "fields": {"width": FINISH_WIDTH, "thickness": 0.5}},
        mesh("Generated"),
        {"type": "SplineFollower", "fields": {
            "FollowOnEnable": True, "UseSpeedMode": True, "Speed": 0, "UseDistance": True,
            "smoothRotation": False, "Follower": ref("finishRig", "Transform")}}]))

    body = obj("FinishBody", id="finishBody", components=[
        transform([0, 0.5, 0]), sphere(0.5), {"type": "Body"},
        mesh("Sphere", [1.0, 1.0, 1.0], enabled=False),
        {"type": "MeshFracture", "fields": {"seed": 9}},
        {"type": "FinishPlayerBehaviour", "fields": {
            "_splineFollower": ref("finishPath", "SplineFollower"), "_trail": ref("trail"),
            "_yellow": ref("finishYellow", "Transform"), "_green": ref("finishGreen", "Transform")}}])
    holder = obj("FinishHolder", id="finishHolder", components=[transform([0, 0, 0])], children=[
        body,
        obj("FinishYellow", id="finishYellow", active=False, components=[
            transform([0.5, 0.5, 0]), mesh("Sphere", [0.6, 0.6, 0.6])]),
        obj("FinishGreen", id="finishGreen", active=False, components=[
            transform([-0.5, 0.5, 0]), mesh("Sphere", [0.6, 0.6, 0.6])]),
        obj("Trail", id="trail", active=False)])
    children.append(obj("FinishRig", id="finishRig", components=[transform([0, 0, start])],
                        children=[holder]))

    for i, factor in enumerate(MULTIPLIERS):
        d = FIRST_BLOCK + i * BLOCK_STEP
        bid = f"block{factor}"
        block = obj(f"X{factor}", id=bid, components=[
            transform([0, 0, 0]), box([1.0, 1.2, 0.4], center=(0, 0.6, 0)),
            mesh("Box", [1.0, 1.2, 0.4], (0, 0.6, 0)),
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
        children.append(obj(f"BlockRow{factor}", components=[transform([0, 0, start + d])],
                            children=[block]))

    # Walls along both sides: a body steered to the very edge runs into them.
    for side in (-1, 1):
        wid = f"wall{'L' if side < 0 else 'R'}"
        children.append(obj(f"Wall{'Left' if side < 0 else 'Right'}", id=wid, tag="Obstacle",
                            components=[
            transform([side * 2.35, 0, start + END_OBJECT / 2]),
            box([0.5, 1.5, END_OBJECT - 4], center=(0, 0.75, 0)),
            mesh("Box", [0.5, 1.5, END_OBJECT - 4], (0, 0.75, 0)),
            {"type": "MeshFracture", "fields": {"seed": 300 + side}},
            {"type": "ObstacleBehaviour", "fields": {
                "_fractureGeometry": [ref(wid, "MeshFracture")]}}]))

    children.append(obj("EndObject", id="endObject", tag="Finish", components=[
        transform([0, 0, start + END_OBJECT]), box([5.0, 2.0, 0.5], center=(0, 1.0, 0)),
        mesh("Box", [5.0, 2.0, 0.5], (0, 1.0, 0))], children=[
        obj("Chest", id="chest", components=[
            transform([0, 0, -1.5]), mesh("Box", [1.2, 0.9, 0.8], (0, 0.45, 0)),
            {"type": "Animation", "fields": {
                "clips": [{"name": "Open", "length": 1.0, "wrap": "Once"}], "clip": "Open"}}])]))
    ground_pieces = []
    for n in range(int(FINISH_LENGTH / GROUND_PIECE) + 1):
        ground_pieces.append(obj(f"FinishGround{n}", tag="TrampolineBase", components=[
            transform([0, 0, start + n * GROUND_PIECE + GROUND_PIECE / 2]),
            box([5.0, 0.5, GROUND_PIECE + 0.2], center=(0, -0.25, 0))]))
    children.append(obj("FinishGround", children=ground_pieces))
    return obj("Finish", children=children)


def level():
    children = [track(), ground(), player()]
    children.append(obj("Obstacles", children=[
        obstacle(i, z, lane, colour, moving) for i, (z, lane, colour, moving) in enumerate(OBSTACLES)]))
    pickups = []
    n = 0
    for z0, x, count, spacing in PICKUP_LINES:
        for k in range(count):
            pickups.append(pickup(f"PickUp{n}", z0 + k * spacing, x))
            n += 1
    for t in TRAMPOLINES:
        # the jump carries the body about four units; coins hang along the arc
        for k, y in enumerate((1.4, 2.2, 1.4)):
            pickups.append(pickup(f"PickUp{n}", t + 1.0 + k * 1.2, -0.5, y))
            n += 1
    children.append(obj("PickUps", children=pickups))
    trampolines = []
    for i, t in enumerate(TRAMPOLINES):
        position, yaw = on_track(t)
        trampolines.append(obj(f"Trampoline{i}", tag="Trampoline", components=[
            transform(position, yaw), box([3.0, 0.3, 1.0], center=(0, 0.15, 0), trigger=True),
            mesh("Box", [3.0, 0.3, 1.0], (0, 0.15, 0))]))
    children.append(obj("Trampolines", children=trampolines))
    children.append(finish())
    children.append(obj("GameCamera", id="camera", components=[
        transform([0, 6, -8]),
        {"type": "VirtualCamera", "fields": {
            "follow": ref("player", "Transform"), "followOffset": [0, 6, -8],
            "damping": [0.3, 0.3, 0.3]}}]))
    return obj("Level01", components=[
        {"type": "LevelBehaviour", "fields": {
            "_gameCamera": ref("camera", "VirtualCamera"),
            "_chestAnimation": ref("chest", "Animation")}}], children=children)


def main():
    json.dump({"templates": [level()]}, sys.stdout, indent=1)
    sys.stdout.write("\n")


if __name__ == "__main__":
    main()
