#!/usr/bin/env python3
"""Counts the includes that go up the folders' layering and prints them.

Order, low to high: platform, base (utilities), world, rules, ai, media, ui,
screens, app (start-up, main loop, main). A file may include its own layer and
any lower one; tests/, bench/ and tools/ may include anything. A folder's
subfolders (ai/tactics, ai/purchase, ...) belong to its layer. Exits 1 when an
upward include is found.

  scripts/check_layers.py [--summary]
"""
import collections
import os
import re
import sys

ORDER = ['platform', 'base', 'world', 'rules', 'ai', 'media', 'ui', 'screens', 'app']
RANK = {name: i for i, name in enumerate(ORDER)}
INCLUDE = re.compile(r'\s*#\s*include\s+"([^"]+)"')


def layer(path):
    folder = path.split('/')[0]
    return folder if folder in RANK else None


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
                        if target and RANK[target] > RANK[own]:
                            found.append((own, target, path, number, m.group(1)))
    counts = collections.Counter((own, target) for own, target, *_ in found)
    if not summary:
        for own, target, path, number, header in found:
            print(f'{path}:{number}: {own} includes {target}: "{header}"')
    for (own, target), n in sorted(counts.items(), key=lambda kv: (RANK[kv[0][0]], RANK[kv[0][1]])):
        print(f'{own} -> {target}: {n}')
    print(f'upward includes: {len(found)}')
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
