#!/usr/bin/env python3
"""Builds a scene with every ball skin and every tail preview on a grid, for a look at them all:

    tools/assets/skins/gallery.py OVERLAY_DIR
    slingfall --headless --size 1080x1080 --assets-overlay OVERLAY_DIR --scene Scenes/SkinGallery \
        --screenshot docs/screenshots/skins.png --at-frame 90
"""
import json
import pathlib
import sys

root = pathlib.Path(__file__).resolve().parents[3] / "assets" / "Prefabs"
out = pathlib.Path(sys.argv[1]) / "Scenes"
out.mkdir(parents=True, exist_ok=True)
children = [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, -0.6, -19],
     "components": [{"type": "Camera", "FieldOfView": 50, "NearClipPlane": 0.3, "FarClipPlane": 100,
                     "BackgroundColor": [0.16, 0.18, 0.3, 1]}]},
    {"name": "Light", "rotation": [40, 30, 0], "components": [{"type": "Light", "Intensity": 1.0}]},
]
for i in range(20):
    ball = json.loads((root / "Skin" / f"ball_{i + 1:02d}.json").read_text())
    ball["position"] = [-6.0 + (i % 5) * 3.0, 6.5 - (i // 5) * 2.2, 0]
    ball["scale"] = [1.4, 1.4, 1.4]
    ball["rotation"] = [20, 35, 0]
    children.append(ball)
for i in range(20):
    show = json.loads((root / "Show" / f"tail_{i + 1:02d}.json").read_text())
    show["position"] = [-7.2 + (i % 5) * 3.6, -1.9 - (i // 5) * 2.3, 0]
    show["scale"] = [0.9, 0.9, 0.9]
    children.append(show)
(out / "SkinGallery.json").write_text(json.dumps({"name": "SkinGallery", "children": children}, indent=1))
