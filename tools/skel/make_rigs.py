#!/usr/bin/env python3
"""Writes the stand-in skeleton characters under Resources/skel/:
the rigs (rigs/<type>.json), their skins (skins/<type>/<skin>/<image>.png)
and the character catalogue (characters.json).

Run it again after changing it; the output is committed. Only the standard
library is used (the PNGs are drawn here, 4x supersampled)."""

import copy
import json
import os
import struct
import sys
import zlib

SS = 4  # supersampling per axis


def png_bytes(width, height, rgba):
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        raw.extend(rgba[y * width * 4:(y + 1) * width * 4])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xffffffff)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def inside_round_rect(x, y, w, h, r):
    if x < 0 or y < 0 or x > w or y > h:
        return False
    cx = min(max(x, r), w - r)
    cy = min(max(y, r), h - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def inside_ellipse(x, y, w, h):
    return ((x - w / 2) / (w / 2)) ** 2 + ((y - h / 2) / (h / 2)) ** 2 <= 1


def draw(width, height, shape, fill, outline, border=2.0, radius=8.0, marks=()):
    """A filled shape with an outline; `marks` are extra filled circles
    (x, y, r, colour) such as eyes, in pixels from the top-left."""
    out = bytearray(width * height * 4)

    def inside(px, py, inset):
        w, h = width - 2 * inset, height - 2 * inset
        x, y = px - inset, py - inset
        if shape == "ellipse":
            return w > 0 and h > 0 and inside_ellipse(x, y, w, h)
        return inside_round_rect(x, y, w, h, max(radius - inset, 0))

    for py in range(height):
        for px in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SS):
                for sx in range(SS):
                    x = px + (sx + 0.5) / SS
                    y = py + (sy + 0.5) / SS
                    colour = None
                    if inside(x, y, 0.5):
                        colour = fill if inside(x, y, 0.5 + border) else outline
                        for mx, my, mr, mc in marks:
                            if (x - mx) ** 2 + (y - my) ** 2 <= mr * mr:
                                colour = mc
                    if colour:
                        a = colour[3] / 255.0
                        acc[0] += colour[0] * a
                        acc[1] += colour[1] * a
                        acc[2] += colour[2] * a
                        acc[3] += a
            n = SS * SS
            alpha = acc[3] / n
            i = (py * width + px) * 4
            if alpha > 0:
                # Straight (not premultiplied) colour, as PNG stores it.
                out[i] = round(acc[0] / acc[3])
                out[i + 1] = round(acc[1] / acc[3])
                out[i + 2] = round(acc[2] / acc[3])
                out[i + 3] = round(alpha * 255)
    return png_bytes(width, height, out)


def darker(c, f=0.55):
    return (int(c[0] * f), int(c[1] * f), int(c[2] * f), 255)


# ---- Humanoid -------------------------------------------------------------

MALE_SKINS = {
    "boy": {"skin": (240, 200, 160, 255), "shirt": (60, 120, 220, 255), "legs": (90, 70, 50, 255),
            "hat": (220, 50, 50, 255)},
    "robot": {"skin": (170, 180, 190, 255), "shirt": (120, 130, 140, 255), "legs": (80, 90, 100, 255),
              "hat": (240, 200, 40, 255)},
}

MALE = {
    "skin": "boy",
    "bones": [
        {"name": "root"},
        {"name": "hip", "parent": "root", "y": 90},
        {"name": "torso", "parent": "hip"},
        {"name": "head", "parent": "torso", "y": 70},
        {"name": "arm_l", "parent": "torso", "x": -24, "y": 64},
        {"name": "arm_r", "parent": "torso", "x": 24, "y": 64},
        {"name": "leg_l", "parent": "hip", "x": -12},
        {"name": "leg_r", "parent": "hip", "x": 12},
    ],
    "slots": [
        {"name": "arm_l", "bone": "arm_l", "image": "arm.png", "y": -30, "width": 16, "height": 68},
        {"name": "leg_l", "bone": "leg_l", "image": "leg.png", "y": -45, "width": 20, "height": 90},
        {"name": "leg_r", "bone": "leg_r", "image": "leg.png", "y": -45, "width": 20, "height": 90},
        {"name": "torso", "bone": "torso", "image": "torso.png", "y": 36, "width": 56, "height": 76},
        {"name": "head", "bone": "head", "image": "head.png", "y": 30, "width": 60, "height": 64},
        {"name": "hat", "bone": "head", "image": "hat.png", "y": 62, "width": 64, "height": 24},
        {"name": "arm_r", "bone": "arm_r", "image": "arm.png", "y": -30, "width": 16, "height": 68},
    ],
    "animations": {
        "Idle": {"length": 2.0, "bones": {
            "torso": {"rotate": [[0, 0], [1, 2], [2, 0]]},
            "head": {"rotate": [[0, 0], [1, -4], [2, 0]]},
            "arm_l": {"rotate": [[0, 0], [1, -5], [2, 0]]},
            "arm_r": {"rotate": [[0, 0], [1, 5], [2, 0]]}}},
        "Side Walk": {"length": 1.0, "bones": {
            "leg_l": {"rotate": [[0, 25], [0.5, -25], [1, 25]]},
            "leg_r": {"rotate": [[0, -25], [0.5, 25], [1, -25]]},
            "arm_l": {"rotate": [[0, -20], [0.5, 20], [1, -20]]},
            "arm_r": {"rotate": [[0, 20], [0.5, -20], [1, 20]]},
            "hip": {"translate": [[0, 0, 0], [0.25, 0, 4], [0.5, 0, 0], [0.75, 0, 4], [1, 0, 0]]}}},
        "Jump": {"length": 0.8, "bones": {
            "hip": {"translate": [[0, 0, 0], [0.4, 0, 60], [0.8, 0, 0]]},
            "arm_l": {"rotate": [[0, 0], [0.4, 150], [0.8, 0]]},
            "arm_r": {"rotate": [[0, 0], [0.4, -150], [0.8, 0]]},
            "leg_l": {"rotate": [[0, 0], [0.4, 15], [0.8, 0]]},
            "leg_r": {"rotate": [[0, 0], [0.4, -15], [0.8, 0]]}}},
        "Wave": {"length": 1.2, "bones": {
            "arm_r": {"rotate": [[0, 0], [0.3, -150], [0.6, -120], [0.9, -150], [1.2, 0]]},
            "head": {"rotate": [[0, 0], [0.6, 6], [1.2, 0]]}}},
    },
}


def humanoid(sx, sy, skin):
    """The humanoid rig in other proportions: wider (sx) or taller (sy)."""
    rig = copy.deepcopy(MALE)
    rig["skin"] = skin
    for bone in rig["bones"]:
        for key, f in (("x", sx), ("y", sy)):
            if key in bone:
                bone[key] = round(bone[key] * f, 2)
    for slot in rig["slots"]:
        for key, f in (("x", sx), ("y", sy), ("width", sx), ("height", sy)):
            if key in slot:
                slot[key] = round(slot[key] * f, 2)
    for animation in rig["animations"].values():
        for timelines in animation["bones"].values():
            for key in timelines.get("translate", []):
                key[1] = round(key[1] * sx, 2)
                key[2] = round(key[2] * sy, 2)
    return rig


OTHER_HUMANS = {
    # type: (width factor, height factor, {skin: colours})
    "Female": (0.9, 1.0, {
        "girl": {"skin": (230, 185, 150, 255), "shirt": (170, 70, 170, 255), "legs": (50, 50, 90, 255),
                 "hat": (250, 210, 60, 255)},
        "robot": MALE_SKINS["robot"]}),
    "Tiny": (0.8, 0.6, {
        "kid": {"skin": (245, 210, 175, 255), "shirt": (240, 130, 40, 255), "legs": (60, 110, 60, 255),
                "hat": (60, 160, 230, 255)},
        "robot": MALE_SKINS["robot"]}),
    "Troll": (1.4, 0.9, {
        "troll": {"skin": (120, 170, 90, 255), "shirt": (130, 90, 50, 255), "legs": (80, 60, 40, 255),
                  "hat": (100, 100, 110, 255)},
        "robot": MALE_SKINS["robot"]}),
}


def male_images(colours):
    skin, shirt, legs, hat = colours["skin"], colours["shirt"], colours["legs"], colours["hat"]
    eye = (30, 30, 40, 255)
    return {
        "head.png": draw(60, 64, "ellipse", skin, darker(skin), marks=[(20, 28, 4, eye), (40, 28, 4, eye)]),
        "hat.png": draw(64, 24, "rect", hat, darker(hat), radius=10),
        "torso.png": draw(56, 76, "rect", shirt, darker(shirt), radius=12),
        "arm.png": draw(16, 68, "rect", skin, darker(skin), radius=8),
        "leg.png": draw(20, 90, "rect", legs, darker(legs), radius=8),
    }


# ---- Four-legged animal ---------------------------------------------------

QUAD_SKINS = {
    "dog": {"fur": (190, 140, 80, 255), "nose": (40, 30, 30, 255)},
    "cat": {"fur": (120, 120, 130, 255), "nose": (230, 120, 150, 255)},
}

QUADRUPED = {
    "skin": "dog",
    "bones": [
        {"name": "root"},
        {"name": "body", "parent": "root", "y": 60},
        {"name": "head", "parent": "body", "x": 55, "y": 22},
        {"name": "tail", "parent": "body", "x": -55, "y": 12},
        {"name": "leg_fl", "parent": "body", "x": 34, "y": -10},
        {"name": "leg_fr", "parent": "body", "x": 26, "y": -10},
        {"name": "leg_bl", "parent": "body", "x": -30, "y": -10},
        {"name": "leg_br", "parent": "body", "x": -38, "y": -10},
    ],
    "slots": [
        {"name": "leg_bl", "bone": "leg_bl", "image": "leg.png", "y": -25, "width": 14, "height": 52},
        {"name": "leg_fl", "bone": "leg_fl", "image": "leg.png", "y": -25, "width": 14, "height": 52},
        {"name": "tail", "bone": "tail", "image": "tail.png", "x": -16, "rotation": -30, "width": 40, "height": 12},
        {"name": "body", "bone": "body", "image": "body.png", "width": 120, "height": 52},
        {"name": "head", "bone": "head", "image": "head.png", "x": 10, "y": 10, "width": 50, "height": 46},
        {"name": "leg_br", "bone": "leg_br", "image": "leg.png", "y": -25, "width": 14, "height": 52},
        {"name": "leg_fr", "bone": "leg_fr", "image": "leg.png", "y": -25, "width": 14, "height": 52},
    ],
    "animations": {
        "Idle": {"length": 1.5, "bones": {
            "tail": {"rotate": [[0, 0], [0.375, -20], [0.75, 0], [1.125, -20], [1.5, 0]]},
            "head": {"rotate": [[0, 0], [0.75, 5], [1.5, 0]]}}},
        "Walk": {"length": 0.8, "bones": {
            "leg_fl": {"rotate": [[0, 20], [0.4, -20], [0.8, 20]]},
            "leg_br": {"rotate": [[0, 20], [0.4, -20], [0.8, 20]]},
            "leg_fr": {"rotate": [[0, -20], [0.4, 20], [0.8, -20]]},
            "leg_bl": {"rotate": [[0, -20], [0.4, 20], [0.8, -20]]},
            "body": {"translate": [[0, 0, 0], [0.2, 0, 3], [0.4, 0, 0], [0.6, 0, 3], [0.8, 0, 0]]}}},
    },
}


def quad_images(colours):
    fur, nose = colours["fur"], colours["nose"]
    eye = (30, 30, 40, 255)
    return {
        "body.png": draw(120, 52, "ellipse", fur, darker(fur)),
        "head.png": draw(50, 46, "ellipse", fur, darker(fur), marks=[(30, 16, 4, eye), (44, 24, 5, nose)]),
        "tail.png": draw(40, 12, "rect", fur, darker(fur), radius=6),
        "leg.png": draw(14, 52, "rect", darker(fur, 0.85), darker(fur), radius=6),
    }


def human_entry(presets):
    return {
        "presets": presets,
        "parts": {"Head": ["head"], "Hat": ["hat"], "Body": ["torso", "arm_l", "arm_r"], "Legs": ["leg_l", "leg_r"]},
        "options": {"Head": list(presets), "Hat": list(presets) + ["blank"], "Body": list(presets),
                    "Legs": list(presets)},
        "macros": {"Outfit": ["Body", "Legs"], "Everything": ["Head", "Hat", "Body", "Legs"]},
        "unlockedAtStart": list(presets),
    }


CATALOGUE = {
    "Male": human_entry(["boy", "robot"]),
    "Quadruped": {
        "presets": ["dog", "cat"],
        "parts": {"Head": ["head"], "Body": ["body", "tail"], "Legs": ["leg_fl", "leg_fr", "leg_bl", "leg_br"]},
        "options": {"Head": ["dog", "cat"], "Body": ["dog", "cat"], "Legs": ["dog", "cat"]},
        "macros": {"Everything": ["Head", "Body", "Legs"]},
        "unlockedAtStart": ["dog", "cat"],
    },
}


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(path, mode) as f:
        f.write(data)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "Resources", "skel")
    for kind, rig, skins, images in (("Male", MALE, MALE_SKINS, male_images),
                                     ("Quadruped", QUADRUPED, QUAD_SKINS, quad_images)):
        write(os.path.join(root, "rigs", kind + ".json"), json.dumps(rig, indent=1) + "\n")
        for skin, colours in skins.items():
            for name, png in images(colours).items():
                write(os.path.join(root, "skins", kind, skin, name), png)
    for kind, (sx, sy, skins) in OTHER_HUMANS.items():
        write(os.path.join(root, "rigs", kind + ".json"), json.dumps(humanoid(sx, sy, next(iter(skins))), indent=1) + "\n")
        for skin, colours in skins.items():
            for name, png in male_images(colours).items():
                write(os.path.join(root, "skins", kind, skin, name), png)
    catalogue = dict(CATALOGUE)
    for kind, (_, _, skins) in OTHER_HUMANS.items():
        catalogue[kind] = human_entry(list(skins))
    write(os.path.join(root, "characters.json"), json.dumps(catalogue, indent=1) + "\n")


if __name__ == "__main__":
    main()
