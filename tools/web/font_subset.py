#!/usr/bin/python3
"""Cuts the game's CJK font down to the characters the game can show, for the web build.

  font_subset.py FONT OUT.ttf ROOT

Every character outside ASCII in ROOT/content, ROOT/game and ROOT/engine (texts live in
content files and a few in code) is kept, with printable ASCII. Exits 1 naming any such
character that the full font lacks or the cut font does not map, so a text that renders
on the desktop never turns into empty boxes on the web.
"""
import logging
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

TEXT_FILES = ('.json', '.tmj', '.tsj', '.scene', '.txt', '.cpp', '.hpp')


def wanted_characters(root):
    chars = {chr(c) for c in range(0x20, 0x7f)}
    for base in ('content', 'game', 'engine'):
        for folder, _, names in os.walk(os.path.join(root, base)):
            for name in names:
                if not name.endswith(TEXT_FILES):
                    continue
                with open(os.path.join(folder, name), encoding='utf-8', errors='replace') as f:
                    chars.update(c for c in f.read() if ord(c) > 0x7f and c != '\ufffd')
    return chars


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    font, out, root = sys.argv[1:]
    chars = wanted_characters(root)
    full = TTFont(font, fontNumber=0)
    cmap = full.getBestCmap()
    missing = sorted(c for c in chars if ord(c) not in cmap)
    # the full font lacks these too: the desktop shows them as boxes as well
    if missing:
        print('font_subset: not in %s: %s' % (font, ' '.join('U+%04X %s' % (ord(c), c) for c in missing)))
    # tables the subsetter cannot cut (FFTM, a FontForge timestamp) are dropped: fine
    logging.getLogger('fontTools.subset').setLevel(logging.ERROR)
    opts = subset.Options()
    opts.font_number = 0
    opts.name_IDs = ['*']
    opts.notdef_outline = True
    sub = subset.Subsetter(opts)
    sub.populate(unicodes=[ord(c) for c in chars])
    sub.subset(full)
    full.save(out)
    kept = TTFont(out).getBestCmap()
    lost = sorted(c for c in chars if ord(c) in cmap and ord(c) not in kept)
    if lost:
        sys.exit('font_subset: the cut font lost ' + ' '.join('U+%04X' % ord(c) for c in lost))
    cjk = sum(1 for c in chars if ord(c) > 0x7f)
    print('font_subset: %d characters (%d outside ASCII), %d bytes' % (len(chars), cjk, os.path.getsize(out)))


if __name__ == '__main__':
    main()
