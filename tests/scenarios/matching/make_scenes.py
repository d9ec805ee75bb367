#!/usr/bin/env python3
"""Writes the small matching-pairs test scenes of this folder (MT_*.scene.json).

Every scene has the same frame (displays, pair button template, two groups, the three screens,
a sound source) and differs in the controller's settings and a few switches. Run it again after
changing it: `python3 tests/scenarios/matching/make_scenes.py`.
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
SOUNDS = {f"sound{k}": f"sounds/{v}.wav" for k, v in [
    ("Select", "select"), ("Correct", "correct"), ("Wrong", "wrong"), ("TimeUp", "timeup"),
    ("LevelUp", "levelup"), ("GameOver", "gameover"), ("Victory", "victory")]}
STATES = ["PairIdle", "PairSelect", "PairCorrect", "PairWrong"]


def rect(anchors, position=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return {"anchors": list(anchors), "pivot": list(pivot), "position": list(position), "size": list(size)}


def label(name, text="", anchors=(0, 0, 1, 1), position=(0, 0), size=(0, 0)):
    return {"name": name, "rect": rect(anchors, position, size),
            "components": [{"type": "TextLabel", "text": text, "fontSize": 28, "color": "#222222"}]}


def end_screen(name, title, labels=("TextScore", "TextHighScore")):
    return {"name": name, "rect": rect((0, 0, 1, 1)),
            "components": [{"type": "Image", "color": "#FFFFFFE0"}],
            "children": [label("Title", title, (0, 0.6, 1, 0.8)),
                         {"name": "ScoreTexts", "rect": rect((0, 0.3, 1, 0.6)),
                          "children": [label(l, "", (0, 0.5 * i, 1, 0.5 * (i + 1))) for i, l in enumerate(labels)]}]}


def template(animator=True):
    comps = [{"type": "Image", "color": "#4A90D9"}, {"type": "Button"}]
    if animator:
        comps.append({"type": "Animator", "states": STATES})
    comps += [{"type": "ZRBButton", "isActive": True},
              {"type": "Zorbel.ZRBPlaySound", "playOnStart": False}]
    return {"name": "PairButton", "rect": rect((0.5, 0.5, 0.5, 0.5), (0, -300), (180, 72)), "components": comps,
            "children": [label("Text"), label("Text2", "", (0, 0, 1, 0.3)),
                         {"name": "Image", "rect": rect((0, 0, 1, 1)), "components": [{"type": "Image"}]},
                         {"name": "SoundIcon", "rect": rect((0.8, 0.6, 1, 1)),
                          "components": [{"type": "Image", "color": "#333333"}]}]}


def group(name, anchors):
    return {"name": name, "rect": rect(anchors),
            "components": [{"type": "GridLayout", "cellSize": [180, 72], "spacing": [12, 12], "columns": 2}]}


def scene(name, settings, animator=True, victory_labels=("TextScore", "TextHighScore"), timer=True):
    controller = {"type": "Zorbel.ZRBGameController",
                  "defaultButton": "Canvas/PairButton", "firstGroup": "Canvas/FirstGroup",
                  "secondGroup": "Canvas/SecondGroup", "pauseCanvas": "Canvas/PauseCanvas",
                  "gameOverCanvas": "Canvas/GameOverCanvas", "victoryCanvas": "Canvas/VictoryCanvas",
                  "randomizePairs": False, "time": 100}
    controller.update(SOUNDS)
    controller.update(settings)
    displays = [label("ScoreText", "", (0, 0.9, 0.3, 1)), label("LevelText", "", (0.35, 0.9, 0.65, 1))]
    if timer:
        displays.append({"name": "TimerIcon", "rect": rect((0.7, 0.9, 1, 1)),
                         "components": [{"type": "LegacyAnimation", "clip": "shake", "length": 0.5}],
                         "children": [{"name": "Bar", "rect": rect((0, 0, 1, 0.3)),
                                       "components": [{"type": "Image", "color": "#E05050"}]},
                                      label("Text", "", (0, 0.3, 1, 1))]})
    displays.append({"name": "Cursor", "rect": rect((0.5, 0.5, 0.5, 0.5), (0, 0), (190, 82)),
                     "components": [{"type": "Image", "color": "#FFCC00"}]})
    pause = {"name": "PauseCanvas", "rect": rect((0, 0, 1, 1)),
             "components": [{"type": "Image", "color": "#FFFFFFE0"}],
             "children": [{"name": "ResumeButton", "rect": rect((0.5, 0.5, 0.5, 0.5), (0, 0), (240, 80)),
                           "components": [{"type": "Image", "color": "#50B050"},
                                          {"type": "Button", "onClick": [
                                              {"target": "GameController",
                                               "call": "Zorbel.ZRBGameController.Unpause"}]}],
                           "children": [label("Text", "Συνέχεια")]}]}
    canvas = {"name": "Canvas", "rect": rect((0, 0, 1, 1)),
              "components": [{"type": "Canvas", "renderMode": "overlay", "referenceSize": [1280, 720]}],
              "children": [{"name": "Background", "rect": rect((0, 0, 1, 1)),
                            "components": [{"type": "Image", "color": "#F4F1E8"}]}]
              + displays + [template(animator), group("FirstGroup", (0, 0, 0.5, 0.85)),
                            group("SecondGroup", (0.5, 0, 1, 0.85)), pause,
                            end_screen("GameOverCanvas", "Τέλος χρόνου"),
                            end_screen("VictoryCanvas", "Μπράβο!", victory_labels)]}
    return {"scene": name, "objects": [
        {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
        {"name": "Sound", "tag": "Sound", "components": [{"type": "AudioSource"}]},
        {"name": "GameController", "tag": "GameController", "components": [controller]},
        canvas]}


def text_pairs(n):
    return [{"firstText": f"A{i}", "secondText": f"a{i}"} for i in range(n)]


def picture(word):
    return {"file": "pictures/dot.png", "name": word}


SCENES = [
    # Twenty text pairs with the default level sizes: levels of 4, 6, 8 and 2 pairs.
    scene("MT_TextText", {"pairsTextText": text_pairs(20)}),
    # A second scene of the same kind, for the per-scene high-score key.
    scene("MT_Short", {"pairsTextText": text_pairs(2), "pairsCount": 2}),
    # The 2 + 2 item alone.
    scene("MT_TwoPlusTwo", {"pairsTextTextMulti": [
        {"firstText": "2 + 2", "multiText": ["3", "4", "5"], "correctAnswer": 1}]}),
    # The 2 + 2 item first, then an item without choices and one whose answer lies outside them.
    scene("MT_Choices", {"pairsCount": 2, "pairsTextTextMulti": [
        {"firstText": "2 + 2", "multiText": ["3", "4", "5"], "correctAnswer": 1},
        {"firstText": "1 + 1", "multiText": [], "correctAnswer": 0},
        {"firstText": "3 + 3", "multiText": ["6", "7"], "correctAnswer": 4},
        {"firstText": "5 + 5", "multiText": ["10", "11", "10"], "correctAnswer": 0},
        {"firstText": "4 + 4", "multiText": ["8"], "correctAnswer": 0}]}),
    # The clock: 4 seconds, no bonus worth speaking of.
    scene("MT_Clock", {"pairsTextText": text_pairs(6), "time": 4}),
    # A list of 2 in play and a longer list of another kind that is not.
    scene("MT_TwoLists", {"pairsTextText": text_pairs(2), "pairsCount": 2,
                          "pairsTextTextMulti": [{"firstText": f"Q{i}", "multiText": ["x", "y"],
                                                  "correctAnswer": 0} for i in range(10)]}),
    # The clock runs out during the level-up wait.
    scene("MT_LateLevelUp", {"pairsTextText": text_pairs(4), "pairsCount": 1, "time": 0.3}),
    # A victory screen without its high-score label.
    scene("MT_VictoryOneLabel", {"pairsTextText": text_pairs(1)}, victory_labels=("TextScore",)),
    # pairsCount below 1.
    scene("MT_ZeroPairs", {"pairsTextText": text_pairs(3), "pairsCount": 0, "pairsIncrease": 0}),
    # Pictures and sounds, with and without an animator on the template.
    scene("MT_PictureSound", {"pairsImageSound": [{"image": picture(f"λέξη{i}"), "sound": f"sounds/word{i}.wav"}
                                                  for i in range(3)], "pairsCount": 3}),
    scene("MT_PictureSoundPlain", {"pairsImageSound": [{"image": picture(f"λέξη{i}"),
                                                        "sound": f"sounds/word{i}.wav"} for i in range(2)],
                                   "pairsCount": 2}, animator=False),
    scene("MT_PictureWord", {"pairs": [picture("μήλο"), picture("κεράσι")], "pairsCount": 2}),
    scene("MT_PicturePicture", {"pairsImageImage": [{"firstImage": picture("κόκκινο"),
                                                     "secondImage": picture("κεράσι")}], "pairsCount": 1}),
    # Nothing to play, and a scene without a clock display.
    scene("MT_Empty", {"time": 1}),
    scene("MT_NoTimer", {"pairsTextText": text_pairs(2), "time": 0.5}, timer=False),
]

for s in SCENES:
    with open(os.path.join(HERE, s["scene"] + ".scene.json"), "w", encoding="utf-8") as f:
        json.dump(s, f, ensure_ascii=False, indent=1)
        f.write("\n")
