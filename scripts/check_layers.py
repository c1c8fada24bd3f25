#!/usr/bin/env python3
"""Counts the includes that go up the folders' layering and prints them.

Order, low to high: platform, base (utilities), world, rules, ai, media, ui,
screens, app (start-up, main loop, main). A file may include its own layer and
any lower one; tests/, bench/ and tools/ may include anything. Within ai/ the
subfolders are layered too, low to high: the shared helpers in ai/ itself,
ai/tactics, ai/purchase, ai/ground, ai/space (the space turn's drivers hand
over to the ground battle). Exits 1 when an upward include is found, or when a
folder holds sources that belong to no layer.

  scripts/check_layers.py [--summary]
"""
import collections
import os
import re
import sys

ORDER = ['platform', 'base', 'world', 'rules', 'ai', 'media', 'ui', 'screens', 'app']
RANK = {name: i for i, name in enumerate(ORDER)}
SUBORDER = {'ai': ['', 'tactics', 'purchase', 'ground', 'space']}
FREE = ['tests', 'bench', 'tools', 'scripts']  # may include any layer
INCLUDE = re.compile(r'\s*#\s*include\s+"([^"]+)"')


def layer(path):
    """The layer of a path as (folder, subfolder), or None outside the layers."""
    parts = path.split('/')
    if parts[0] not in RANK:
        return None
    sub = parts[1] if len(parts) > 2 else ''
    return (parts[0], sub)


def rank(lay):
    folder, sub = lay
    order = SUBORDER.get(folder)
    return (RANK[folder], order.index(sub) if order and sub in order else -1)


def label(lay):
    return lay[0] + ('/' + lay[1] if lay[1] and lay[0] in SUBORDER else '')


def unlayered(root):
    """Sources outside the layers and the free folders, and subfolders of a
    layered folder that its order does not name."""
    strays = []
    for here, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if not d.startswith('.') and not d.startswith('build'))
        rel = os.path.relpath(here, root)
        top = rel.split('/')[0]
        if top in FREE:
            dirs[:] = []
            continue
        for f in sorted(files):
            if not f.endswith(('.h', '.cpp')):
                continue
            path = os.path.normpath(os.path.join(rel, f))
            lay = layer(path)
            if lay is None or (lay[0] in SUBORDER and lay[1] not in SUBORDER[lay[0]]):
                strays.append(path)
    return strays


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    summary = '--summary' in sys.argv[1:]
    found = []
    for folder in ORDER:
        top = os.path.join(root, folder)
        for here, dirs, files in os.walk(top):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith(('.h', '.cpp')):
                    continue
                path = os.path.relpath(os.path.join(here, name), root)
                own = layer(path)
                with open(os.path.join(root, path), errors='replace') as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = layer(m.group(1))
                        if target and rank(target) > rank(own):
                            found.append((own, target, path, number, m.group(1)))
    counts = collections.Counter((own, target) for own, target, *_ in found)
    if not summary:
        for own, target, path, number, header in found:
            print(f'{path}:{number}: {label(own)} includes {label(target)}: "{header}"')
    for (own, target), n in sorted(counts.items(), key=lambda kv: (rank(kv[0][0]), rank(kv[0][1]))):
        print(f'{label(own)} -> {label(target)}: {n}')
    strays = unlayered(root)
    for path in strays:
        print(f'{path}: in no layer')
    print(f'upward includes: {len(found)}')
    return 1 if found or strays else 0


if __name__ == '__main__':
    sys.exit(main())
