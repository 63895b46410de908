"""Pieces of the game root that talk to the player during play: the start
panel's tutorial hand and the praise pop-ups shown on good shots."""

from gen_common import obj, ref

SKIN = "#f2c29b"
SKIN_LINE = "#5a2d3c"
SLEEVE = "#5bc8d8"
PRAISE_COLOR = "#ff6f9c"


def _part(oid, pos, size, color, shape="RoundedRect", radius=24, anchor=(0.5, 1)):
    return obj(oid, oid, layer="UI", components=[
        {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": [0.5, 0.5],
         "anchoredPosition": [pos[0], pos[1], 0], "sizeDelta": list(size)},
        {"type": "Image", "color": color, "shape": shape, "cornerRadius": radius, "raycastTarget": False}])


def tutorial_hand():
    """A hand pointing up, its fingertip on the element's pivot (top centre).
    Each level's TutorialTarget moves the fingertip onto one of its cups; the
    hand is a child of the start panel, so it hides at the first tap."""
    # (id, centre below the fingertip, size, radius): finger, palm, two
    # folded fingers, thumb. Each is drawn twice, a dark outline first.
    skin = [
        ("Finger", (0, -78), (58, 156), 29),
        ("Palm", (16, -196), (150, 136), 44),
        ("Knuckle1", (46, -128), (56, 56), 28),
        ("Knuckle2", (88, -142), (52, 52), 26),
        ("Thumb", (-52, -186), (92, 46), 23),
    ]
    parts = [_part("HandTap", (0, 8), (104, 104), "#ffffffaa", shape="Circle",
                   radius=0)]
    parts[0]["components"].append({"type": "TweenUI", "ui_animation": "scale", "startPositionOffset": True,
                                   "from": [0.3, 0.3, 1], "to": [1, 1, 1], "duration": 0.6, "easeType": "OutBack"})
    line = 7
    parts += [_part("Hand" + n + "Line", p, (s[0] + 2 * line, s[1] + 2 * line), SKIN_LINE, radius=r + line)
              for n, p, s, r in skin]
    parts += [_part("HandCuffLine", (16, -284), (184, 70), SKIN_LINE, radius=28)]
    parts += [_part("Hand" + n, p, s, SKIN, radius=r) for n, p, s, r in skin]
    parts += [_part("HandCuff", (16, -284), (170, 56), SLEEVE, radius=22)]
    return obj("TutorialHand", "TutorialHand", layer="UI", scale=[0.8, 0.8, 1], components=[
        {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 1],
         "anchoredPosition": [0, 520, 0], "sizeDelta": [200, 330]},
        # A tap hand stands still; the scales make a joystick figure-eight
        # readable on the 1080 x 1920 canvas should a level switch to it.
        {"type": "Tutorial", "c_TutorialType": "tap", "c_Hand": ref("TutorialHand"), "speed": 2,
         "xScale": 160, "yScale": 90}], children=parts)


# Our own words of praise, each with its pair of pictures.
PRAISES = [
    ("PraiseSweet", "Sweet!", "Star"),
    ("PraisePearlfect", "Pearl-fect!", "Heart"),
    ("PraiseSlurp", "Slurp-tastic!", "Star"),
    ("PraiseBrew", "Brew-tiful!", "Heart"),
]


def praise_pops():
    """The praise elements, hidden until the root's FeedbackManager shows one
    (they pop in by scale); and the manager's entry for the root."""
    elements = []
    for oid, words, shape in PRAISES:
        color = "#ffd34f" if shape == "Star" else "#ff8fb8"
        elements.append(obj(oid, oid, layer="UI", active=False, scale=[0, 0, 1], components=[
            {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
             "anchoredPosition": [0, 330, 0], "sizeDelta": [860, 200]},
            {"type": "TweenUI", "ui_animation": "scale", "startPositionOffset": True, "from": [0.2, 0.2, 1],
             "to": [1, 1, 1], "duration": 0.3, "easeType": "OutBack"}], children=[
            _part(oid + "Left", (-360, 0), (130, 130), color, shape=shape, anchor=(0.5, 0.5)),
            _part(oid + "Right", (360, 0), (130, 130), color, shape=shape, anchor=(0.5, 0.5)),
            obj(oid + "Text", oid + "Text", layer="UI", components=[
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                {"type": "Text", "text": words, "fontSize": 110, "color": PRAISE_COLOR, "bold": True,
                 "outlineColor": "#ffffff", "outlineWidth": 8, "alignment": "Center"}])]))
    manager = {"type": "FeedbackManager",
               "c_Feedbacks": [{"ref": oid, "component": "TweenUI"} for oid, _, _ in PRAISES]}
    return elements, manager
