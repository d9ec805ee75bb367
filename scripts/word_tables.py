"""Reading the word list's tables (content/common/words/*.tsv) for the scripts that make pictures,
exercises and docs/content.md from them: a header row, then one row a line, tab-separated; blank
lines and lines starting with # are passed over."""
import sys


def read_table(path):
    """The rows of the table at `path` as dicts by the header's names, each with its `line`; a row
    with another number of cells than the header ends the script naming the file and line."""
    rows, header = [], None
    for n, line in enumerate(path.read_text(encoding='utf-8').splitlines(), 1):
        if not line or line.startswith('#'):
            continue
        cells = line.split('\t')
        if header is None:
            header = cells
            continue
        if len(cells) != len(header):
            sys.exit(f'{path}:{n}: expected {len(header)} tab-separated cells, found {len(cells)}')
        rows.append(dict(zip(header, cells), line=n))
    return rows


def progress_titles(exercises):
    """The progress screen's titles (ProgressScreen.titles): each exercise of exercises.tsv by the
    title its topic screen shows, so a teacher meets one name for it everywhere."""
    return [{'scene': e['name'], 'title': e['title']} for e in exercises]


def progress_screen(scene):
    """The ProgressScreen component of a parsed scene file (RC_Progress), or None."""
    def walk(o):
        for c in o.get('components', []):
            if c.get('type') == 'ProgressScreen':
                return c
        for child in o.get('children', []):
            found = walk(child)
            if found:
                return found
        return None
    for root in scene.get('objects', []):
        found = walk(root)
        if found:
            return found
    return None
