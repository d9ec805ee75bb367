#!/usr/bin/env python3
"""Writes docs/content.md: every topic, exercise and word the game ships, with each word's article,
plural, picture and spoken clip, from content/common/words/*.tsv.

    scripts/make-content-doc.py           write docs/content.md
    scripts/make-content-doc.py --check   exit 1, saying why, when docs/content.md is not what the
                                          tables make or a word's picture or clip is missing
"""
import json
import pathlib
import sys

from word_tables import progress_screen, progress_titles, read_table

ROOT = pathlib.Path(__file__).resolve().parent.parent
CONTENT = ROOT / 'content'
WORDS = CONTENT / 'common/words'
DOC = ROOT / 'docs/content.md'
PROGRESS = CONTENT / 'records/RC_Progress.scene.json'
KIND_TITLES = {
    'picture-word': 'εικόνα και λέξη', 'text-text': 'λέξη και λέξη', 'picture-sound': 'εικόνα και ήχος',
    'picture-picture': 'εικόνα και εικόνα', 'choices': 'ερωτήσεις', 'sorting': 'ταξινόμηση',
    'words-under-pictures': 'λέξεις κάτω από εικόνες', 'quiz': 'κουίζ',
}


def picture_of(word):
    found = sorted(p for p in (CONTENT / 'common/pictures').glob(f'*/{word}.png') if p.parent.name != 'ui')
    return found[0].relative_to(CONTENT).as_posix() if found else None


def clip_of(word):
    clip = CONTENT / 'common/sounds/words' / f'{word}.wav'
    return clip.relative_to(CONTENT).as_posix() if clip.exists() else None


def cell(text):
    return text.replace('|', '\\|')


def make():
    topics = read_table(WORDS / 'topics.tsv')
    words = read_table(WORDS / 'words.tsv')
    exercises = read_table(WORDS / 'exercises.tsv')
    problems = []
    out = ['# What the game teaches', '',
           'Made by `scripts/make-content-doc.py` from `content/common/words/` (`topics.tsv`, `words.tsv`,',
           '`exercises.tsv`); a test keeps it current. The pictures come from Debian\'s colour emoji font',
           '(`scripts/emoji-pictures.py`, see `content/common/README.md`) or are drawn by',
           '`scripts/make-pictures.py`; the clips are spoken by espeak-ng (`scripts/make-sounds.sh words`).', '',
           f'{len(topics)} topics, {len(exercises)} exercises, {len(words)} words.', '']
    for topic in topics:
        listed = [e for e in exercises if e['menu'] == topic['folder']]
        out += [f"## {topic['title']}", '']
        out += ['| exercise | kind | title |', '| --- | --- | --- |']
        out += [f"| `{e['name']}` | {KIND_TITLES.get(e['kind'], e['kind'])} | {cell(e['title'])} |" for e in listed]
        out.append('')
        word_topics = sorted({topic['folder']} | {e['topic'] for e in listed if e['topic'] == topic['folder']})
        rows = [w for w in words if w['topic'] in word_topics or (topic['folder'] == 'colours' and w['topic'] == 'shapes')]
        if not rows:
            continue
        out += ['| article | word | plural | pairs with | picture | clip |', '| --- | --- | --- | --- | --- | --- |']
        for w in rows:
            picture = picture_of(w['word']) if w['picture'] else None
            if w['picture'] and not picture:
                problems.append(f"words.tsv: «{w['word']}» has no picture under content/common/pictures/")
            clip = clip_of(w['word'])
            if not clip and w['topic'] != 'letters':
                problems.append(f"words.tsv: «{w['word']}» has no clip content/common/sounds/words/{w['word']}.wav")
            out.append(f"| {w['article']} | {cell(w['word'])} | {cell(w['plural'])} | {cell(w['pair'])} | "
                       f"{f'`{picture}`' if picture else ''} | {f'`{clip}`' if clip else ''} |")
        out.append('')
    return '\n'.join(out), problems


def main():
    text, problems = make()
    if '--check' in sys.argv[1:]:
        if (DOC.read_text(encoding='utf-8') if DOC.exists() else None) != text:
            problems.insert(0, f'{DOC.relative_to(ROOT)} is out of date: run scripts/make-content-doc.py')
        screen = progress_screen(json.loads(PROGRESS.read_text(encoding='utf-8')))
        wanted = progress_titles(read_table(WORDS / 'exercises.tsv'))
        if screen is None or screen.get('titles') != wanted:
            problems.append(f'{PROGRESS.relative_to(ROOT)}: the progress screen\'s titles are not those of '
                            'exercises.tsv: run scripts/make-exercises.py --menu-only')
        if problems:
            sys.exit('\n'.join(problems))
        print(f'{DOC.relative_to(ROOT)} is current')
        return
    if problems:
        sys.exit('\n'.join(problems))
    DOC.write_text(text, encoding='utf-8')
    print(f'make-content-doc: wrote {DOC.relative_to(ROOT)}')


if __name__ == '__main__':
    main()
