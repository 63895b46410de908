"""The developer's own scene "Debug" (in the build list after the levels):
an orthographic 2D view ten units wide, a few named 2D bodies for the
pointer probe, the level timer with its clock and a button that starts it,
the reload key and the screenshot tool."""

from gen_board import sprite, wall
from gen_common import PEARL_RADIUS, obj, ref, write_json

INK = "#5a2d3c"


def ui_rect(pos, size, anchor=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor),
            "anchoredPosition": [pos[0], pos[1], 0], "sizeDelta": list(size)}


def ui_text(content, size, color=INK, outline=None):
    t = {"type": "Text", "text": content, "fontSize": size, "color": color, "bold": True, "alignment": "Center"}
    if outline:
        t["outlineColor"] = outline
        t["outlineWidth"] = 5
    return t


def build():
    camera = obj("cam", "Debug Camera", tag="MainCamera", position=[0, 0, -10], components=[
        {"type": "Camera", "projection": "Orthographic", "orthographicSize": 8.9, "clearColor": "#fff3e6"},
        {"type": "MatchWidth", "sceneWidth": 10},
        {"type": "ScreenshotTool"}])
    bodies = [
        wall("probeShelf", (-4, 2), (-1, 2), color="#ff9ec4"),
        wall("probeRamp", (1, 3), (4, 1.5), color="#8fe3c8"),
        wall("probeFloor", (-4.6, -5), (4.6, -5), color="#c3a3f0"),
        obj("probePearl", "Probe Pearl", layer="Board", position=[0, -1, 0], components=[
            {"type": "CircleCollider2D", "radius": 0.5},
            sprite("Disc", "#2a1610", [1.0, 1.0], order=2)]),
        obj("probeDrop", "Probe Pearl Small", layer="Board", position=[-2.5, 5, 0], components=[
            {"type": "CircleCollider2D", "radius": PEARL_RADIUS * 3},
            {"type": "Rigidbody2D"},
            sprite("Disc", "#2a1610", [PEARL_RADIUS * 6, PEARL_RADIUS * 6], order=2)]),
    ]
    tools = [
        obj("probe", "Pointer Probe", components=[{"type": "DebugButton", "c_ProbeText": {"ref": "probeText",
                                                                                         "component": "Text"}},
                                                   {"type": "TestCompression"}]),
        obj("reset", "Developer Reset", components=[{"type": "ResetGame"}]),
        obj("timer", "Level Timer", components=[{"type": "Timer", "c_TimeText": ref("clockText")}]),
    ]
    hud = obj("debugHud", "Debug Hud", layer="UI", components=[
        {"type": "Canvas", "renderMode": "ScreenSpace", "referenceResolution": [1080, 1920], "sortOrder": 5}],
        children=[
        obj("clockText", "Clock", layer="UI", components=[
            ui_rect((0, -330), (500, 180), anchor=(0.5, 1)), ui_text("0:45", 150, "#ff6f9c", outline="#ffffff")]),
        obj("timerButton", "Start Timer", layer="UI", components=[
            ui_rect((0, 170), (560, 150), anchor=(0.5, 0)),
            {"type": "Image", "color": "#4fcf9a", "shape": "RoundedRect", "cornerRadius": 60},
            {"type": "Button", "onClick": [
                {"target": ref("timer"), "component": "Timer", "operation": "OnLoadLevel"}]}], children=[
            obj("timerButtonLabel", "Start Timer Label", layer="UI", components=[
                ui_rect((0, 0), (540, 130)), ui_text("START 0:45", 72, "#ffffff", outline=INK)])]),
        # What the pointer probe finds below the pointer, as it logs it.
        obj("probeText", "Probe Text", layer="UI", components=[
            ui_rect((0, -520), (1000, 100), anchor=(0.5, 1)), ui_text("Probe: nothing", 56, "#5a2d3c")]),
        obj("debugHint", "Debug Hint", layer="UI", components=[
            ui_rect((0, 360), (1000, 120), anchor=(0.5, 0)),
            ui_text("R reloads, 3 takes a screenshot", 48)]),
    ])
    # The game root's start panel and cup-level HUD mean nothing here: put
    # away while this scene is loaded.
    root_hud = obj("rootHud", "Root HUD For Cups", components=[
        {"type": "ShowcaseScene",
         "c_HiddenHud": ["ShotBadge", "ShotCaption", "LevelBadge", "LevelCaption", "ScoreImage"]}])
    write_json("scenes/Debug.json", {"objects": [camera] + bodies + tools + [hud, root_hud]})
