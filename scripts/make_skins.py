#!/usr/bin/env python3
"""Writes the shipped skins, data/skins/skins.json, from the palettes below.

A skin gives a colour to every colour tag (the shared materials of the levels, the camera's
background, the sun, the outline of the pop-up texts, the three colours of the win's confetti)
and a gradient to every gradient tag (the sky, from its top to the horizon, whose middle the fog
takes; the trail behind the finish body, from its head to its fading end). The tag manager
lists the tags; position 0 of each kind is the not-set tag. Every tag is written with its id, the
hash of its name that the game computes (SkinTag::ComputeId), so the file reads back as the
same slots.

    python3 scripts/make_skins.py            # writes data/skins/skins.json
"""
import json
import os

# The colour tags, in the tag manager's order. The first thirteen colour the shared materials
# of data/materials.json of the same name.
COLOR_TAGS = ["Green", "Yellow", "Track", "FinishTrack", "Floor", "PickUp", "Trampoline",
              "Platform", "Block", "Wall", "EndObject", "Chest", "FinishBody",
              "Background", "Sun", "TextOutline", "Confetti1", "Confetti2", "Confetti3"]
GRADIENT_TAGS = ["SkyGradient", "TrailGradient"]
SPRITE_TAGS = []

# Each skin: a colour per colour tag, the sky as (top, horizon) and the trail as (head, end). The
# confetti's colours are kept apart from everything else the win screen shows, so they stand out
# (and a picture test can find them).
SKINS = [
    ("Meadow", {
        "Green": (0.27, 0.78, 0.35), "Yellow": (1.0, 0.8, 0.12), "Track": (0.93, 0.93, 0.97),
        "FinishTrack": (0.86, 0.84, 0.97), "Floor": (0.45, 0.68, 0.86),
        "PickUp": (0.25, 0.78, 1.0), "Trampoline": (0.96, 0.36, 0.55),
        "Platform": (0.72, 0.74, 0.86), "Block": (0.58, 0.44, 0.96), "Wall": (0.62, 0.6, 0.78),
        "EndObject": (0.98, 0.52, 0.22), "Chest": (0.78, 0.5, 0.2),
        "FinishBody": (0.96, 0.96, 0.96), "Background": (0.55, 0.8, 0.96),
        "Sun": (1.0, 0.97, 0.9), "TextOutline": (0.04, 0.08, 0.16),
        "Confetti1": (1.0, 0.3, 0.62), "Confetti2": (0.18, 0.9, 0.95), "Confetti3": (1.0, 0.58, 0.1)},
     ((0.38, 0.68, 0.95), (0.78, 0.9, 0.98)),
     ((0.3, 0.8, 1.0), (0.6, 0.45, 1.0))),
    ("Sunset", {
        "Green": (0.2, 0.72, 0.42), "Yellow": (1.0, 0.84, 0.2), "Track": (0.99, 0.9, 0.84),
        "FinishTrack": (0.97, 0.8, 0.76), "Floor": (0.84, 0.46, 0.42),
        "PickUp": (0.99, 0.62, 0.3), "Trampoline": (0.72, 0.3, 0.62),
        "Platform": (0.9, 0.68, 0.62), "Block": (0.88, 0.36, 0.4), "Wall": (0.76, 0.52, 0.5),
        "EndObject": (0.99, 0.76, 0.3), "Chest": (0.7, 0.42, 0.2),
        "FinishBody": (1.0, 0.94, 0.9), "Background": (0.98, 0.62, 0.45),
        "Sun": (1.0, 0.82, 0.62), "TextOutline": (0.26, 0.06, 0.05),
        "Confetti1": (0.96, 0.26, 0.8), "Confetti2": (0.2, 0.86, 0.72), "Confetti3": (1.0, 0.93, 0.45)},
     ((0.62, 0.36, 0.62), (0.99, 0.72, 0.5)),
     ((1.0, 0.62, 0.3), (0.9, 0.3, 0.5))),
    ("Night", {
        "Green": (0.3, 0.9, 0.5), "Yellow": (1.0, 0.9, 0.3), "Track": (0.55, 0.58, 0.75),
        "FinishTrack": (0.48, 0.46, 0.72), "Floor": (0.2, 0.22, 0.42),
        "PickUp": (0.4, 0.9, 1.0), "Trampoline": (1.0, 0.45, 0.7),
        "Platform": (0.38, 0.4, 0.6), "Block": (0.52, 0.4, 0.95), "Wall": (0.3, 0.3, 0.5),
        "EndObject": (1.0, 0.6, 0.3), "Chest": (0.7, 0.55, 0.3),
        "FinishBody": (0.85, 0.86, 0.95), "Background": (0.1, 0.12, 0.28),
        "Sun": (0.7, 0.75, 1.0), "TextOutline": (0.0, 0.0, 0.1),
        "Confetti1": (1.0, 0.36, 0.82), "Confetti2": (0.35, 1.0, 0.92), "Confetti3": (1.0, 0.96, 0.5)},
     ((0.05, 0.06, 0.18), (0.2, 0.22, 0.45)),
     ((0.4, 0.9, 1.0), (0.7, 0.4, 1.0))),
    ("Candy", {
        "Green": (0.35, 0.85, 0.55), "Yellow": (1.0, 0.82, 0.3), "Track": (1.0, 0.95, 0.98),
        "FinishTrack": (0.96, 0.86, 0.96), "Floor": (0.85, 0.55, 0.8),
        "PickUp": (0.55, 0.8, 1.0), "Trampoline": (0.5, 0.85, 0.95),
        "Platform": (0.92, 0.75, 0.9), "Block": (0.7, 0.5, 0.95), "Wall": (0.85, 0.68, 0.85),
        "EndObject": (1.0, 0.55, 0.6), "Chest": (0.85, 0.55, 0.35),
        "FinishBody": (1.0, 1.0, 1.0), "Background": (0.98, 0.78, 0.88),
        "Sun": (1.0, 0.95, 0.98), "TextOutline": (0.24, 0.05, 0.17),
        "Confetti1": (1.0, 0.36, 0.55), "Confetti2": (0.3, 0.7, 1.0), "Confetti3": (0.62, 1.0, 0.42)},
     ((0.95, 0.62, 0.82), (1.0, 0.88, 0.94)),
     ((0.55, 0.8, 1.0), (1.0, 0.5, 0.75))),
]


def tag_id(name):
    """The game's id of a tag name: two 33-times hashes over the even and the odd UTF-16 code
    units, combined; a signed 32-bit number."""
    data = name.encode("utf-16-le")
    units = [data[i] | (data[i + 1] << 8) for i in range(0, len(data), 2)]
    h1 = h2 = 5381
    i = 0
    while i < len(units):
        if units[i] == 0:
            break
        h1 = ((h1 * 33) & 0xFFFFFFFF) ^ units[i]
        if i + 1 >= len(units) or units[i + 1] == 0:
            break
        h2 = ((h2 * 33) & 0xFFFFFFFF) ^ units[i + 1]
        i += 2
    v = (h1 + h2 * 1566083941) & 0xFFFFFFFF
    return v - (1 << 32) if v >= 1 << 31 else v


KINDS = {"Undefined": 0, "Color": 1, "Gradient": 2, "Sprite": 3}


def tag(name, kind):
    return {"name": name, "id": tag_id(name), "skinTagType": kind}


def container(names, kind):
    return {"skinTags": [tag("NotSet", kind)] + [tag(n, kind) for n in names]}


def rgb(c):
    return [c[0], c[1], c[2], 1]


def skin(name, colors, sky, trail):
    missing = [t for t in COLOR_TAGS if t not in colors]
    if missing:
        raise SystemExit(f"skin {name} has no colour for {', '.join(missing)}")
    top, horizon = sky
    head, tail = trail
    return {"type": "Skin", "name": name, "fields": {
        "Colors": [{"SkinTag": tag(t, "Color"), "Color": rgb(colors[t])} for t in COLOR_TAGS],
        "Gradients": [
            {"SkinTag": tag("SkyGradient", "Gradient"), "Gradient": {
                "colorKeys": [{"color": rgb(top), "time": 0}, {"color": rgb(horizon), "time": 1}],
                "alphaKeys": [{"alpha": 1, "time": 0}, {"alpha": 1, "time": 1}]}},
            # the trail fades out towards its end
            {"SkinTag": tag("TrailGradient", "Gradient"), "Gradient": {
                "colorKeys": [{"color": rgb(head), "time": 0}, {"color": rgb(tail), "time": 1}],
                "alphaKeys": [{"alpha": 0.85, "time": 0}, {"alpha": 0, "time": 1}]}}],
        "Sprites": []}}


def main():
    every = (["NotSet"] + COLOR_TAGS + GRADIENT_TAGS + SPRITE_TAGS)
    manager = {"type": "SkinsTagManager", "name": "SkinTags", "fields": {
        "allSkinTagsContainer": {"skinTags": [tag(n, "Undefined") for n in every]},
        "colorSkinTagsContainer": container(COLOR_TAGS, "Color"),
        "gradientSkinTagsContainer": container(GRADIENT_TAGS, "Gradient"),
        "spriteSkinTagsContainer": container(SPRITE_TAGS, "Sprite")}}
    assets = [manager] + [skin(*s) for s in SKINS]
    path = os.path.join(os.path.dirname(__file__), "..", "data", "skins", "skins.json")
    with open(path, "w") as out:
        out.write('{\n  "assets": [\n')
        out.write(",\n".join("    " + json.dumps(a) for a in assets))
        out.write("\n  ]\n}\n")
    print(f"wrote {os.path.normpath(path)}: {len(SKINS)} skins, {len(COLOR_TAGS)} colour tags")


if __name__ == "__main__":
    main()
