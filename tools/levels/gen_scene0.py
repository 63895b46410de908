"""The boot scene: the game root with its managers, HUD and end panels."""

from gen_common import obj, ref, write_json
from gen_feedback import praise_pops, tutorial_hand

FONT_DARK = "#5a2d3c"
PINK = "#ff6f9c"


def rect(amin, amax, pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax), "pivot": list(pivot),
            "anchoredPosition": [pos[0], pos[1], 0], "sizeDelta": list(size)}


def text(content, size, color="#ffffff", outline="#5a2d3c", bold=True, align="Center"):
    t = {"type": "Text", "text": content, "fontSize": size, "color": color, "bold": bold, "alignment": align}
    if outline:
        t["outlineColor"] = outline
        t["outlineWidth"] = 4
    return t


def label(oid, content, size, pos, box, color="#ffffff", outline=FONT_DARK, anim=False, anchor=(0.5, 0.5)):
    comps = [rect(anchor, anchor, pos, box), text(content, size, color, outline)]
    if anim:
        comps.append({"type": "AnimatedText", "characterDelay": 0.04, "popDuration": 0.2, "popScale": 1.5})
    return obj(oid, oid, layer="UI", components=comps)


def button(oid, caption, pos, extra, color=PINK, size=(620, 170)):
    return obj(oid, oid, layer="UI", components=[
        rect((0.5, 0.5), (0.5, 0.5), pos, size),
        {"type": "Image", "color": color, "shape": "RoundedRect", "cornerRadius": 60, "raycastTarget": True},
        {"type": "Button"}] + extra, children=[
        label(oid + "Label", caption, 84, (0, 0), (600, 150))])


# The end panels come when the root's EndLevelPresenter says: the win when
# the count reaches the target (or, for a win the estimate gave, once the
# board has settled), the loss a second after the board has settled, so a
# late win always lands first. The lose panel then slides in at once.
LOSE_PANEL_DELAY = 0.0

REFERENCE = (1080, 1920)
# The HUD keeps to a thin band at the top of the screen: two badges (shots
# left, the level) with their captions under them. The level generator keeps
# every cup out of these boxes (plus the margin) on the start view.
BADGE_Y, BADGE_H, CAPTION_Y, CAPTION_H = -85, 110, -165, 40
SHOT_BADGE_X, SHOT_BADGE_W = 150, 250     # from the left edge
LEVEL_BADGE_X, LEVEL_BADGE_W = -180, 300  # from the right edge
# Centred, between the two: wide enough for a runner score of 9,999,999.
SCORE_BADGE_W = 400
HUD_MARGIN = 12
# The sound button, a small round badge under the level's caption.
SOUND_X, SOUND_Y, SOUND_SIZE = -54, -240, 96  # from the top-right corner


def _hud_box(centre_x, width):
    """A badge and its caption as (x0, y0, x1, y1), canvas units from the top-left."""
    return (centre_x - width / 2, -BADGE_Y - BADGE_H / 2, centre_x + width / 2, -CAPTION_Y + CAPTION_H / 2)


HUD_BOXES = {
    "SHOTS box": _hud_box(SHOT_BADGE_X, SHOT_BADGE_W),
    "LEVEL box": _hud_box(REFERENCE[0] + LEVEL_BADGE_X, LEVEL_BADGE_W),
    "SOUND button": (REFERENCE[0] + SOUND_X - SOUND_SIZE / 2, -SOUND_Y - SOUND_SIZE / 2,
                     REFERENCE[0] + SOUND_X + SOUND_SIZE / 2, -SOUND_Y + SOUND_SIZE / 2),
}
START_CARD_Y = -260
END_CARD_Y = 190
PANEL_SLIDE_SECONDS = 0.4


def slide_in(delay):
    """The panel rises from below the screen into place after `delay` s."""
    return {"type": "TweenUI", "ui_animation": "move", "easeType": "OutCubic", "duration": PANEL_SLIDE_SECONDS,
            "delay": delay, "from": [0, -1920, 0], "to": [0, 0, 0]}


def level_label(oid, prefix, size, pos, box, color="#ffffff", outline=FONT_DARK, anchor=(0.5, 0.5), fit=0):
    """A text that shows the number of the level being played (a bonus
    board's title instead); `fit`: the characters its box holds at `size`."""
    o = label(oid, "", size, pos, box, color=color, outline=outline, anchor=anchor)
    number = {"type": "LevelNumberText", "c_Prefix": prefix}
    if fit:
        number["c_FitChars"] = fit
    o["components"].append(number)
    return o


def icon_part(oid, pos, size, color, shape="RoundedRect", radius=24):
    return obj(oid, oid, layer="UI", components=[
        rect((0.5, 0.5), (0.5, 0.5), pos, size),
        {"type": "Image", "color": color, "shape": shape, "cornerRadius": radius, "raycastTarget": False}])


def boba_icon(oid, pos):
    """A cup of pearl tea drawn from UI shapes: straw, cup, lid, pearls."""
    pearls = [(-38, -62), (0, -66), (38, -62), (-20, -30), (20, -28)]
    return obj(oid, oid, layer="UI", components=[rect((0.5, 0.5), (0.5, 0.5), pos, (200, 250))], children=[
        icon_part(oid + "Straw", (34, 80), (26, 100), "#ff5c8a", radius=10),
        icon_part(oid + "Cup", (0, -14), (140, 176), "#ffc2d8", radius=34),
        icon_part(oid + "Tea", (0, 20), (116, 60), "#ffe3b8", radius=20),
        icon_part(oid + "Lid", (0, 78), (172, 36), "#ff9ec4", radius=18),
    ] + [icon_part("%sPearl%d" % (oid, i), p, (34, 34), "#2e1912", shape="Circle") for i, p in enumerate(pearls)])


CONFETTI_COLORS = ["#ff6f9c", "#5bb8ff", "#ffd34f", "#4fcf9a", "#c3a3f0"]


def card_confetti(oid, centre, count=16, radius=(380, 200)):
    """A burst of confetti drawn on the card itself: the world's confetti is
    drawn before the screen's UI, so the card would hide it. Each piece flies
    out from `centre` when the panel shows, then falls away and fades out."""
    import math
    pieces = []
    shapes = ["Star", "Circle", "RoundedRect"]
    for i in range(count):
        a = 2 * math.pi * (i + 0.5) / count
        r = 0.75 + 0.25 * ((i * 7) % 5) / 4
        to = (centre[0] + radius[0] * r * math.cos(a), centre[1] + radius[1] * r * math.sin(a))
        size = 30 + (i * 11) % 16
        pieces.append(obj("%s%d" % (oid, i), "%s%d" % (oid, i), layer="UI", components=[
            rect((0.5, 0.5), (0.5, 0.5), centre, (size, size)),
            {"type": "Image", "color": CONFETTI_COLORS[i % len(CONFETTI_COLORS)], "shape": shapes[i % 3],
             "cornerRadius": 6, "raycastTarget": False},
            {"type": "TweenUI", "ui_animation": "move", "easeType": "OutCubic",
             "duration": round(0.5 + 0.1 * (i % 5), 2), "from": [centre[0], centre[1], 0], "to": [to[0], to[1], 0]},
            {"type": "ConfettiPiece"}]))
    return pieces


def panel(oid, title, title_color, body, children, active=False, tint="#3a1d2a99", entrance=None, card_y=0):
    """A full-screen panel: a dimming tint and a card with a title, a body
    text and `children` (placed by the caller, `card_y` included)."""
    kids = [
        obj(oid + "Card", oid + "Card", layer="UI", components=[
            rect((0.5, 0.5), (0.5, 0.5), (0, 60 + card_y), (900, 900)),
            {"type": "Image", "color": "#fff5ecf2", "shape": "RoundedRect", "cornerRadius": 90}]),
        label(oid + "Title", title, 130, (0, 380 + card_y), (880, 170), color=title_color),
    ]
    if body:
        kids.append(label(oid + "Body", body, 64, (0, 170 + card_y), (860, 140), color=FONT_DARK, outline=None))
    kids.extend(children)
    comps = [rect((0, 0), (1, 1), (0, 0), (0, 0)), {"type": "Image", "color": tint, "shape": "Rect", "raycastTarget": False}]
    if entrance:
        comps.extend(entrance if isinstance(entrance, list) else [entrance])
    return obj(oid, oid, layer="UI", active=active, components=comps, children=kids)


def pool(key, template, size):
    return {"tag": key, "templateObject": {"template": template}, "size": size}


POOLS = [
    pool("Tap", "Tap", 6),
    pool("BobaProjectile", "BobaProjectile", 8),
    pool("BobaHit", "BobaHit", 8),
    # One splat per shot at most: six of each, so no key hands out a stain
    # still on the backdrop whatever the draws.
    pool("Splat1", "Splat1", 6),
    pool("Splat2", "Splat2", 6),
    pool("Splat3", "Splat3", 6),
    pool("Impact", "Impact", 8),
    # Copies made by the gates. The busiest level makes about 260 copies and
    # the pearl storm about 2,250; a pool that holds them all never takes
    # over a pearl still falling or lying in the pile.
    pool("BobaPearl", "BobaPearl", 2400),
    # The runner course's pickups: a burst where each pearl was picked and
    # the floating "+N" of the streak; a few of each cover a quick streak.
    pool("Collect", "Runner/Burst", 6),
    pool("PlusOne", "Runner/PlusOne", 6),
]


STAR_GOLD = "#ffd34f"
STAR_SLOT = "#e9d9cf"


def star_row(oid, y):
    """The win panel's three stars, the middle one larger and higher: grey
    slots, and over each a gold star and a ring that the panel's StarReveal
    pops in one by one for the stars the level earned."""
    kids, slots, stars, rings = [], [], [], []
    for i, (x, dy, size) in enumerate([(-235, -28, 190), (0, 12, 240), (235, -28, 190)]):
        pos = (x, y + dy)
        slot = icon_part("%sSlot%d" % (oid, i), pos, (size, size), STAR_SLOT, shape="Star")
        ring = icon_part("%sRing%d" % (oid, i), pos, (size, size), "#fff3b0d8", shape="Circle")
        ring["active"] = False
        star = icon_part("%sStar%d" % (oid, i), pos, (size, size), STAR_GOLD, shape="Star")
        star["active"] = False
        kids += [slot, ring, star]
        slots.append(ref(slot["id"]))
        rings.append({"ref": ring["id"], "component": "Image"})
        stars.append({"ref": star["id"], "component": "RectTransform"})
    new_best = label(oid + "NewBest", "NEW BEST!", 54, (270, y + 150), (320, 80), color="#ff6f9c",
                     outline="#ffffff")
    new_best["active"] = False
    new_best["components"].append({"type": "TweenUI", "ui_animation": "scale", "startPositionOffset": True,
                                   "from": [0.2, 0.2, 1], "to": [1, 1, 1], "duration": 0.35,
                                   "easeType": "OutBack"})
    kids.append(new_best)
    return slots, stars, rings, new_best["id"], kids


def best_stars(oid, pos):
    """The start panel's "BEST" and the level's best stars under it."""
    caption = label(oid + "Caption", "BEST", 44, (pos[0], pos[1] + 62), (300, 60), color=FONT_DARK, outline=None)
    stars = [icon_part("%sStar%d" % (oid, i), (pos[0] + (i - 1) * 96, pos[1]), (88, 88), STAR_SLOT, shape="Star")
             for i in range(3)]
    row = obj(oid, oid, layer="UI", components=[
        rect((0.5, 0.5), (0.5, 0.5), (0, 0), (10, 10)),
        {"type": "BestStarsDisplay", "c_Stars": [{"ref": s["id"], "component": "Image"} for s in stars],
         "c_Caption": ref(caption["id"]), "c_EarnedColor": STAR_GOLD, "c_EmptyColor": STAR_SLOT}],
        children=[caption] + stars)
    return row


def drag_hint(oid, pos):
    """How to steer the runner, drawn where the cup levels show their icon:
    a finger dot sliding to and fro along a track (a Tutorial on the slide
    path). Hidden in the cup levels; the runner course shows it."""
    return obj(oid, oid, layer="UI", active=False, components=[
        rect((0.5, 0.5), (0.5, 0.5), pos, (640, 200)),
        {"type": "Tutorial", "c_TutorialType": "slide", "c_Hand": ref(oid + "Finger"), "speed": 0.8}], children=[
        icon_part(oid + "Track", (-20, -33), (600, 70), "#ffd2e2", radius=35),
        label(oid + "Left", "<", 64, (-280, -33), (60, 80), color=FONT_DARK, outline=None),
        label(oid + "Right", ">", 64, (240, -33), (60, 80), color=FONT_DARK, outline=None),
        obj(oid + "Finger", oid + "Finger", layer="UI", components=[
            rect((0.5, 0.5), (0.5, 0.5), (0, -33), (104, 104)),
            {"type": "Image", "color": "#ff6f9c", "shape": "Circle", "raycastTarget": False}], children=[
            icon_part(oid + "FingerGlow", (0, 0), (48, 48), "#fff5ec", shape="Circle")]),
        label(oid + "Caption", "HOLD & DRAG", 44, (0, 52), (600, 60), color="#ff6f9c", outline=None)])


# The other modes, under the start card: the runner course, the pearl storm,
# the street, and back to the cup levels (an empty scene: the level the
# store holds).
MODES = [("ModeCups", "CUPS", "", "#ff6f9c"), ("ModeRun", "RUN", "Runner", "#5bb8ff"),
         ("ModeStorm", "STORM", "Storm", "#ffb34f"), ("ModeStreet", "STREET", "Street", "#c3a3f0")]
MODE_ROW_Y = -810


def mode_row():
    buttons = []
    for oid, caption, scene, color in MODES:
        buttons.append(obj(oid, oid, layer="UI", components=[
            rect((0.5, 0.5), (0.5, 0.5), (0, 0), (310, 120)),
            {"type": "Image", "color": color, "shape": "RoundedRect", "cornerRadius": 60, "raycastTarget": True},
            {"type": "Button"}, {"type": "ModeButton", "c_Scene": scene}], children=[
            label(oid + "Label", caption, 56, (0, 0), (290, 100))]))
    return obj("ModeChoiceRow", "ModeChoiceRow", layer="UI", active=False, components=[
        rect((0.5, 0.5), (0.5, 0.5), (0, MODE_ROW_Y), (1080, 140))], children=buttons)


def build():
    # The start card sits low: above it the cups stay in sight, and the
    # tutorial hand points at one of them.
    y = START_CARD_Y
    start_panel = panel("StartPanel", "TAP A CUP!", "#ff6f9c", None, [
        level_label("StartLevel", "LEVEL ", 60, (0, 285 + y), (600, 80), color=FONT_DARK, outline=None),
        # What works: one tap, one shot. Holding the finger down keeps firing
        # two shots a second and spends the six in three seconds.
        label("StartBody", "Each tap fires one of your 6 shots. Knock the cups over and fill the collector with "
              "100 pearls!", 52, (0, 135 + y), (860, 210), color=FONT_DARK, outline=None),
        boba_icon("StartHint", (-220, -92 + y)),
        best_stars("StartBest", (150, -120 + y)),
        button("PlayButtonObj", "PLAY", (0, -290 + y), [{"type": "PlayButton"}], size=(620, 150)),
        tutorial_hand(),
        # After the hand: the levels' TutorialTarget moves the first Tutorial it meets.
        drag_hint("StartDragHint", (0, -92 + y)),
    ], active=False, tint="#3a1d2a55", card_y=y)
    # Each level says what is new in it, and only the first levels show the hand.
    start_panel["components"].append(
        {"type": "StartPanelIntro", "c_HintText": {"ref": "StartBody", "component": "Text"},
         "c_Hand": ref("TutorialHand")})
    # The end cards sit high: the camera glides down to the collector when a
    # level ends, and its count shows below the card.
    e = END_CARD_Y
    slots, stars, rings, new_best, star_parts = star_row("WinStars", -25 + e)
    win_panel = panel("WinPanel", "YUMMY!", "#4fcf9a", "Level complete", [
        # One big star where the scene gives no stars (the runner course).
        obj("WinStar", "WinStar", layer="UI", components=[
            rect((0.5, 0.5), (0.5, 0.5), (0, -10 + e), (260, 260)),
            {"type": "Image", "color": "#ffd34f", "shape": "Star"}]),
        obj("WinStars", "WinStars", layer="UI", components=[
            rect((0.5, 0.5), (0.5, 0.5), (0, 0), (10, 10)),
            {"type": "StarReveal", "c_Slots": slots, "c_Stars": stars, "c_Rings": rings,
             "c_NoStars": ref("WinStar"), "c_NewBest": ref(new_best)}], children=star_parts),
        label("EndScore", "", 60, (0, -160 + e), (800, 90), color=FONT_DARK, outline=None),
        button("NextButton", "NEXT", (0, -300 + e), [{"type": "PlayAgainButton", "isGameOver": False}],
               color="#4fcf9a"),
        # The world, where the collector's confetti bursts, is drawn before
        # the screen's UI: a dimming tint here would grey it out, so the win
        # panel has none, and the card bursts confetti of its own on top.
    ] + card_confetti("WinConfetti", (0, -10 + e)), tint="#00000000", card_y=e)
    lose_panel = panel("LosePanel", "OOPS!", "#ff6f6f", "Not enough pearls", [
        obj("LoseHeart", "LoseHeart", layer="UI", components=[
            rect((0.5, 0.5), (0.5, 0.5), (0, -10 + e), (240, 240)),
            {"type": "Image", "color": "#c3a3f0", "shape": "Heart"}]),
        label("EndHighScore", "", 60, (0, -160 + e), (800, 90), color=FONT_DARK, outline=None),
        button("RetryButton", "RETRY", (0, -300 + e), [{"type": "PlayAgainButton", "isGameOver": True}]),
    ], entrance=slide_in(LOSE_PANEL_DELAY), card_y=e)
    # The runner's score fell below zero: the run is over, and RETRY runs the
    # course again.
    over_panel = panel("GameOverPanel", "GAME OVER", "#ff6f6f", "Try again!", [
        obj("GameOverFace", "GameOverFace", layer="UI", components=[
            rect((0.5, 0.5), (0.5, 0.5), (0, -10), (240, 240)),
            {"type": "Image", "color": "#ffb3b3", "shape": "Face", "raycastTarget": False,
             "face": {"eyes": "Cross", "mouth": "Wavy", "sweat": True}}]),
        button("GameOverRetryButton", "RETRY", (0, -300), [{"type": "PlayAgainButton", "isGameOver": True}]),
    ])
    loading = obj("LoadingPanel", "LoadingPanel", layer="UI", active=False, components=[
        rect((0, 0), (1, 1), (0, 0), (0, 0)),
        {"type": "Image", "color": "#ffe6cf", "shape": "Rect"}], children=[
        obj("LoadingPearl", "LoadingPearl", layer="UI", components=[
            rect((0.5, 0.5), (0.5, 0.5), (0, 80), (160, 160)),
            {"type": "Image", "color": "#2e1912", "shape": "Circle"}]),
        label("LoadingText", "Brewing...", 90, (0, -80), (800, 130), color="#ff6f9c")])

    # A press that begins on a badge reaches for the HUD and fires no shot.
    hud = [
        # Shots left, top left.
        obj("ShotBadge", "ShotBadge", layer="UI", components=[
            rect((0, 1), (0, 1), (SHOT_BADGE_X, BADGE_Y), (SHOT_BADGE_W, BADGE_H)),
            {"type": "Image", "color": "#fff5ece6", "shape": "RoundedRect", "cornerRadius": 50},
            {"type": "ShotShield"}], children=[
            obj("ShotIcon", "ShotIcon", layer="UI", components=[
                rect((0.5, 0.5), (0.5, 0.5), (-58, 0), (76, 76)),
                {"type": "Image", "color": "#2e1912", "shape": "Circle"}]),
            label("ShotText", "6", 88, (48, 0), (120, 110), color=PINK, anim=True)]),
        label("ShotCaption", "SHOTS", 34, (SHOT_BADGE_X, CAPTION_Y), (SHOT_BADGE_W, CAPTION_H), color=FONT_DARK,
              outline="#fff5ec", anchor=(0, 1)),
        # The level being played, top right, where a player looks for it.
        obj("LevelBadge", "LevelBadge", layer="UI", components=[
            rect((1, 1), (1, 1), (LEVEL_BADGE_X, BADGE_Y), (LEVEL_BADGE_W, BADGE_H)),
            {"type": "Image", "color": "#4fcf9a", "shape": "RoundedRect", "cornerRadius": 50},
            {"type": "ShotShield"}], children=[
            level_label("LevelText", "", 88, (0, 0), (280, 110), fit=4)]),
        label("LevelCaption", "LEVEL", 34, (LEVEL_BADGE_X, CAPTION_Y), (LEVEL_BADGE_W, CAPTION_H), color=FONT_DARK,
              outline="#fff5ec", anchor=(1, 1)),
        # Sound on or off. A normal UI button: a press that begins on it
        # never fires a shot.
        obj("SoundButton", "SoundButton", layer="UI", components=[
            rect((1, 1), (1, 1), (SOUND_X, SOUND_Y), (SOUND_SIZE, SOUND_SIZE)),
            {"type": "Image", "color": "#fff5ece6", "shape": "Circle", "raycastTarget": True},
            {"type": "Button"},
            {"type": "MuteToggle", "c_Icon": ref("SoundIcon"), "c_OffMark": ref("SoundOff"),
             "c_OnColor": PINK, "c_OffColor": "#9a8c91"}], children=[
            label("SoundIcon", "\u266a", 68, (0, 2), (SOUND_SIZE, SOUND_SIZE), color=PINK, outline=None),
            obj("SoundOff", "SoundOff", layer="UI", active=False, components=[
                rect((0.5, 0.5), (0.5, 0.5), (0, 0), (SOUND_SIZE, SOUND_SIZE)),
                text("\u2715", 80, color="#e8455f", outline="#fff5ec")])]),
        # The score, top middle: the hub shows it only while there is a
        # score to read (modes that score; the main mode does not).
        obj("ScoreImage", "ScoreImage", layer="UI", active=False, components=[
            rect((0.5, 1), (0.5, 1), (0, BADGE_Y), (SCORE_BADGE_W, BADGE_H)),
            {"type": "Image", "color": "#4fcf9a", "shape": "RoundedRect", "cornerRadius": 50}], children=[
            label("ScoreText", "", 80, (0, 0), (SCORE_BADGE_W - 20, 110), anim=True),
            label("ScoreCaption", "SCORE", 34, (0, CAPTION_Y - BADGE_Y), (SCORE_BADGE_W, CAPTION_H), color=FONT_DARK,
                  outline="#fff5ec")]),
    ]

    praises, praise_manager = praise_pops()
    root = obj("root", "Canvas", tag="Canvas", layer="UI", components=[
        {"type": "Canvas", "renderMode": "ScreenSpace", "referenceResolution": [1080, 1920], "sortOrder": 10},
        {"type": "DontDestroy", "tag": "Canvas"},
        {"type": "LevelManager"},
        {"type": "Save"},
        {"type": "UIManager", "c_EndLevelWin": ref("WinPanel"), "c_EndLevelLose": ref("LosePanel"),
         "c_GameOver": ref("GameOverPanel"), "c_StartTutorial": ref("StartPanel"), "c_Loading": ref("LoadingPanel"),
         "c_ScoreText": ref("ScoreText"), "c_ScoreImage": ref("ScoreImage"), "c_ScoreGreen": "#4fcf9a",
         "c_ScoreRed": "#ff6f6f", "c_EndLevelScoreUI": ref("EndScore"), "c_EndLevelHighScoreUI": ref("EndHighScore")},
        {"type": "EndLevelPresenter"},
        {"type": "EventManager"},
        {"type": "Utility"},
        {"type": "ObjectPool", "pools": POOLS},
        {"type": "ShotUI", "c_ShotText": ref("ShotText")},
        # Three modes show at a time (the one played is left out): 340 apart.
        {"type": "ModeChoice", "c_Row": ref("ModeChoiceRow"), "c_Spacing": 340},
        praise_manager,
        {"type": "SoundCues"},
    ], children=hud + praises + [start_panel, mode_row(), win_panel, lose_panel, over_panel, loading])

    camera = obj("cam", "Boot Camera", tag="MainCamera", position=[0, 8.5, -22], components=[
        {"type": "Camera", "fieldOfView": 60, "clearColor": "#ffe6cf"}])
    write_json("scenes/Scene0.json", {"objects": [camera, root]})
