#!/usr/bin/env python3
"""Makes the shipped exercises of the word list with `askisi new`, one scene file each.

    scripts/make-exercises.py [--askisi build/app/askisi] [--only NAME]

Reads content/common/words/exercises.tsv (what each exercise asks), words.tsv (the words, their
articles, plurals, pairs and pictures) and topics.tsv, writes each exercise's pair list to a temporary
file and runs `askisi new KIND NAME --pairs FILE --instruction TEXT` on the content folder, after
removing the exercise's earlier file, so a change to the tables is a run of this script away.
"""
import argparse
import csv
import json
import pathlib
import subprocess
import sys

from word_tables import progress_screen, progress_titles, read_table
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
CONTENT = ROOT / 'content'
WORDS_DIR = CONTENT / 'common/words'
PICTURES = CONTENT / 'common/pictures'
KIND_FOLDER = {'sorting': 'dragdrop', 'words-under-pictures': 'dragdrop'}
# The most rows one exercise takes from a topic: enough for a few levels, short enough for a lesson.
MOST_ROWS = 12


class Words:
    def __init__(self):
        self.rows = read_table(WORDS_DIR / 'words.tsv')
        self.by_word = {r['word']: r for r in self.rows}

    def topic(self, topic):
        return [r for r in self.rows if r['topic'] == topic]

    def picture(self, word, where):
        found = sorted(p for p in PICTURES.glob(f'*/{word}.png') if p.parent.name != 'ui')
        if not found:
            sys.exit(f'{where}: no picture for the word «{word}»')
        return found[0].relative_to(CONTENT).as_posix()

    @staticmethod
    def sound(word):
        return f'common/sounds/words/{word}.wav'


def with_article(article, word):
    return f'{article} {word}' if article else word


def pair_rows(exercise, words):
    """The rows of the exercise's pair list, as `askisi new` reads them for its kind."""
    kind, source, where = exercise['kind'], exercise['source'], f"exercises.tsv:{exercise['line']}"
    topic = words.topic(exercise['topic'])
    pictured = [r for r in topic if r['picture']]
    if source == 'pictures':
        chosen = pictured[:MOST_ROWS]
        if kind == 'picture-word':
            return [[words.picture(r['word'], where), ''] for r in chosen]
        if kind == 'picture-sound':
            return [[words.picture(r['word'], where), words.sound(r['word'])] for r in chosen]
    if source == 'plural' and kind == 'text-text':
        rows = [r for r in topic if r['plural'] and r['plural'].split(' ', 1)[-1] != r['word']]
        return [[with_article(r['article'], r['word']), r['plural']] for r in rows[:MOST_ROWS]]
    if source == 'article' and kind == 'choices':
        rows = [r for r in topic if r['article'] in ('ο', 'η', 'το')][:MOST_ROWS]
        return [[f'… {r["word"]}', r['article'], *[a for a in ('ο', 'η', 'το') if a != r['article']]]
                for r in rows]
    if source == 'pair' and kind == 'text-text':
        return [[r['pair'], r['word']] if r['topic'] == 'numbers' else [r['word'], r['pair']] for r in topic]
    if kind in ('picture-picture', 'text-text'):
        sides = [[s.strip() for s in part.split('=')] for part in source.split('|')]
        if kind == 'picture-picture':
            return [[words.picture(a, where), words.picture(b, where)] for a, b in sides]
        return sides
    if kind == 'choices':
        rows = []
        for part in source.split('|'):
            question, answers = (s.strip() for s in part.split('=', 1))
            rows.append([question, *[a.strip() for a in answers.split('/')]])
        return rows
    if kind == 'sorting':
        rows = []
        for part in source.split('|'):
            group, members = (s.strip() for s in part.split(':', 1))
            for word in (m.strip() for m in members.split(',')):
                rows.append([words.picture(word, where), word, group])
        return rows
    if kind == 'words-under-pictures':
        pictured_words, extra = (s.strip() for s in source.split('+'))
        rows = [[words.picture(w.strip(), where), w.strip()] for w in pictured_words.split(',')]
        return rows + [['', extra]]
    sys.exit(f'{where}: the source "{source}" does not fit the kind {kind}')


TOPIC_COLOURS = ['#2F6DB5', '#2E7D32', '#B35900', '#6A4C9C', '#00796B', '#AD1457']
MATCHING_KINDS = {'picture-word', 'text-text', 'picture-sound', 'picture-picture', 'choices'}


def scene_name(folder):
    return 'TP_' + ''.join(part.capitalize() for part in folder.split('-'))


def scene_button(name, path, size, index, children):
    """A button of the menus that loads the scene `name`, in the index-th of the topic colours."""
    return {
        'name': name,
        'rect': {'anchors': [0.5, 0.5, 0.5, 0.5], 'pivot': [0.5, 0.5], 'position': [0, 0], 'size': size},
        'components': [
            {'type': 'Image', 'picture': 'common/pictures/ui/button.png', 'slice': [40, 40, 40, 40],
             'color': TOPIC_COLOURS[index % len(TOPIC_COLOURS)]},
            {'type': 'Button', 'onClick': [{'target': path, 'call': 'Zorbel.ZRBLoadLevel.LoadLevel'}]},
            {'type': 'Zorbel.ZRBLoadLevel', 'levelName': name, 'loadDelay': 0.2,
             'soundLoad': 'common/sounds/effects/click.wav'}],
        'children': children,
    }


def exercise_button(exercise, index):
    """One exercise's button on its topic screen: its title, a speaker that reads it, its stars."""
    name, path = exercise['name'], f"Canvas/Buttons/{exercise['name']}"
    children = []
    if exercise['kind'] in MATCHING_KINDS:
        children.append({
            'name': 'Stars', 'rect': {'anchors': [1, 0, 1, 0], 'pivot': [0.5, 0.5], 'position': [-56, 18],
                                      'size': [84, 24]},
            'components': [{'type': 'Zorbel.StarRow', 'preferenceKey': f'{name}Stars',
                            'starPicture': 'common/pictures/ui/star_burst.png', 'starSize': 24, 'spacing': 2}]})
    children += [
        {'name': 'Text', 'rect': {'anchors': [0, 0, 1, 1], 'pivot': [0.5, 0.5], 'position': [46, 6], 'size': [-124, -30]},
         'components': [{'type': 'TextLabel', 'bestFit': True, 'text': exercise['title'], 'fontSize': 30,
                         'color': '#FFFFFF', 'alignment': 'Center', 'bold': True}]},
        {'name': 'Speak', 'rect': {'anchors': [0, 0.5, 0, 0.5], 'pivot': [0, 0.5], 'position': [12, 0], 'size': [80, 80]},
         'components': [{'type': 'Image', 'picture': 'common/pictures/ui/speak.png'},
                        {'type': 'Button', 'onClick': [{'target': f'{path}/Speak', 'call': 'Zorbel.SpeakText.Speak'}]},
                        {'type': 'Zorbel.SpeakText', 'label': f'{path}/Text'}]},
    ]
    return scene_button(name, path, [380, 130], index, children)


def write_topic_screens(exercises):
    """One screen per topic (content/topics/TP_*.scene.json) listing its exercises."""
    topics = read_table(WORDS_DIR / 'topics.tsv')
    folder = CONTENT / 'topics'
    written = set()
    for topic in topics:
        listed = [e for e in exercises if e['menu'] == topic['folder']]
        if not listed:
            sys.exit(f"topics.tsv:{topic['line']}: no exercise of exercises.tsv lists the topic {topic['folder']}")
        name = scene_name(topic['folder'])
        first = f"Canvas/Buttons/{listed[0]['name']}"
        scene = {
            '$schema': '../askisi.schema.json',
            'scene': name,
            'objects': [{'template': 'topics/TopicScreen.scene.json', 'overrides': {
                'Canvas/Title': {'components': {'TextLabel': {'text': topic['title']}}},
                'Canvas/Buttons': {
                    'addComponents': [{'type': 'Zorbel.ZRBSelectButton', 'selectedButton': first, 'forceSelect': True}],
                    'addChildren': [exercise_button(e, i) for i, e in enumerate(listed)]}}}]}
        path = folder / f'{name}.scene.json'
        path.write_text(json.dumps(scene, ensure_ascii=False, indent=1) + '\n', encoding='utf-8')
        written.add(path.name)
    for stale in folder.glob('TP_*.scene.json'):
        if stale.name not in written:
            stale.unlink()
    print(f'make-exercises: {len(written)} topic screens under {folder.relative_to(ROOT)}')


def formatted(value, indent=0, width=100, lead=0):
    """JSON as the hand-kept scene files have it: a value on one line when it fits in `width`
    columns (after `lead` characters of its key), else one member a line, two spaces deeper."""
    flat = json.dumps(value, ensure_ascii=False)
    if indent + lead + len(flat) <= width or not isinstance(value, (dict, list)) or not value:
        return flat
    inner = ' ' * (indent + 2)
    if isinstance(value, dict):
        items = []
        for k, v in value.items():
            key = json.dumps(k, ensure_ascii=False) + ': '
            items.append(inner + key + formatted(v, indent + 2, width, len(key)))
        return '{\n' + ',\n'.join(items) + '\n' + ' ' * indent + '}'
    items = [inner + formatted(v, indent + 2, width) for v in value]
    return '[\n' + ',\n'.join(items) + '\n' + ' ' * indent + ']'


MENU = CONTENT / 'menu/CS_StartMenu.scene.json'


def topic_tile(topic, index):
    """One topic's tile on the start menu: its picture, its title, a speaker that reads the title."""
    name = scene_name(topic['folder'])
    path = f'Canvas/Buttons/{name}'
    return scene_button(name, path, [198, 94], index, [
            # The picture is what a child who cannot read yet goes by, so it keeps its shape; the title
            # takes the whole width below it so that no word of it is broken across lines. On an upright
            # phone the speaker and the picture share the top row and the title has the row below to
            # itself, the tile's whole width, so that it is drawn whole at a readable size.
            {'name': 'Picture', 'rect': {'anchors': [0.5, 1, 0.5, 1], 'pivot': [0.5, 1], 'position': [20, -4],
                                         'size': [52, 50]},
             'components': [{'type': 'PortraitRect', 'anchors': [1, 1, 1, 1], 'pivot': [1, 1],
                             'position': [-10, -4], 'size': [60, 60]},
                            {'type': 'Image', 'picture': f"common/pictures/topics/{topic['folder']}.png",
                             'preserveAspect': True, 'raycastTarget': False}]},
            {'name': 'Text', 'rect': {'anchors': [0, 0, 1, 0], 'pivot': [0.5, 0], 'position': [0, 4],
                                      'size': [-20, 36]},
             'components': [{'type': 'PortraitRect', 'anchors': [0, 0, 1, 0], 'pivot': [0.5, 0],
                             'position': [0, 2], 'size': [-4, 32]},
                            {'type': 'TextLabel', 'bestFit': True, 'text': topic['title'], 'fontSize': 20,
                             'color': '#FFFFFF', 'alignment': 'Center', 'bold': True}]},
            # At least 44 screen pixels both ways on every screen, a phone held upright too, where a
            # canvas unit is drawn smaller.
            {'name': 'Speak', 'rect': {'anchors': [0, 1, 0, 1], 'pivot': [0, 1], 'position': [10, -4],
                                       'size': [50, 50]},
             'components': [{'type': 'PortraitRect', 'anchors': [0, 1, 0, 1], 'pivot': [0, 1],
                             'position': [4, -2], 'size': [74, 74]},
                            {'type': 'Image', 'picture': 'common/pictures/ui/speak.png'},
                            {'type': 'Button', 'onClick': [{'target': f'{path}/Speak', 'call': 'Zorbel.SpeakText.Speak'}]},
                            {'type': 'Zorbel.SpeakText', 'label': f'{path}/Text'}]},
    ])


def write_menu_tiles():
    """The start menu's paged group holds one tile per topic of topics.tsv, all on one page; the rest of
    the menu (the learner's own buttons, the page buttons) is left as it is in the file."""
    topics = read_table(WORDS_DIR / 'topics.tsv')
    menu = json.loads(MENU.read_text(encoding='utf-8'))
    canvas = next(o for o in menu['objects'] if o.get('name') == 'Canvas')
    buttons = next(c for c in canvas['children'] if c['name'] == 'Buttons')
    buttons['children'] = [topic_tile(t, i) for i, t in enumerate(topics)]
    for component in buttons['components']:
        if component['type'] == 'PagedGroup':
            component['pageSize'] = len(topics)
        if component['type'] == 'Zorbel.ZRBSelectButton':
            component['selectedButton'] = f"Canvas/Buttons/{scene_name(topics[0]['folder'])}"
    MENU.write_text(formatted(menu) + '\n', encoding='utf-8')
    print(f'make-exercises: {len(topics)} topic tiles on {MENU.relative_to(ROOT)}')


PROGRESS = CONTENT / 'records/RC_Progress.scene.json'


def write_progress_titles(exercises):
    """The progress screen names every exercise of exercises.tsv by its title; the rest of the screen is
    left as it is in the file."""
    scene = json.loads(PROGRESS.read_text(encoding='utf-8'))
    screen = progress_screen(scene)
    if screen is None:
        sys.exit(f'make-exercises: {PROGRESS.relative_to(ROOT)} has no ProgressScreen')
    screen['titles'] = progress_titles(exercises)
    PROGRESS.write_text(json.dumps(scene, ensure_ascii=False, indent=2) + '\n', encoding='utf-8')
    print(f"make-exercises: {len(screen['titles'])} exercise titles on {PROGRESS.relative_to(ROOT)}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--askisi', default=str(ROOT / 'build/app/askisi'))
    parser.add_argument('--only', default='')
    parser.add_argument('--menu-only', action='store_true', help='only the topic screens and the menu tiles')
    args = parser.parse_args()
    words = Words()
    exercises = read_table(WORDS_DIR / 'exercises.tsv')
    with tempfile.TemporaryDirectory() as work:
        for exercise in exercises:
            if args.menu_only:
                break
            if exercise['source'] == 'shipped' or (args.only and args.only != exercise['name']):
                continue
            rows = pair_rows(exercise, words)
            pairs = pathlib.Path(work) / f"{exercise['name']}.tsv"
            with pairs.open('w', encoding='utf-8', newline='') as f:
                out = csv.writer(f, delimiter='\t', lineterminator='\n')
                out.writerow([f'column {i + 1}' for i in range(max(len(r) for r in rows))])
                out.writerows(rows)
            folder = KIND_FOLDER.get(exercise['kind'], 'matching')
            (CONTENT / folder / f"{exercise['name']}.scene.json").unlink(missing_ok=True)
            command = [args.askisi, 'new', exercise['kind'], exercise['name'], '--pairs', str(pairs),
                       '--content', str(CONTENT)] + ['--instruction', exercise['instruction']]
            done = subprocess.run(command, capture_output=True, text=True)
            if done.returncode != 0:
                sys.exit(f"make-exercises: {exercise['name']}: {done.stdout}{done.stderr}")
            print(f"make-exercises: {exercise['name']} ({exercise['kind']}, {len(rows)} rows)")
    write_topic_screens(exercises)
    write_menu_tiles()
    write_progress_titles(exercises)


if __name__ == '__main__':
    main()
