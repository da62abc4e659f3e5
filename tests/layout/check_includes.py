#!/usr/bin/env python3
"""Checks the include graph between the library's folders.

- The folders, read through their <zelkit/...> includes, form no cycle.
- Nothing in engines/, frame/ or platform/ includes a control's header.
- Public headers (zelkit/public_headers.txt) include only public headers, never a *_p.h.
- Every header of the tree is included as <zelkit/...>, never by a quoted path.
- Every <zelkit/...> include anywhere in the repository names a file at that path from the
  repository's root, or one of the headers the build generates.
"""
import os
import re
import sys

src = sys.argv[1]
include = re.compile(r'#include\s+<zelkit/([a-z_]+(?:/[a-z_]+)*)/([a-z_0-9]+\.h)>')
quoted = re.compile(r'#include\s+"([a-z]+/[a-z_0-9/]+\.h)"')
problems = []
edges = {}
controls = set()

for root, _, files in os.walk(src):
    for f in files:
        if f.startswith('z') and f.endswith('.h'):
            controls.add(os.path.relpath(os.path.join(root, f), src))

for root, _, files in os.walk(src):
    for f in files:
        if not f.endswith(('.h', '.cpp')):
            continue
        path = os.path.join(root, f)
        rel = os.path.relpath(path, src)
        folder = rel.split('/')[0]
        text = open(path, encoding='utf-8').read()
        for m in quoted.finditer(text):
            problems.append(f'{rel}: includes "{m.group(1)}" (use <zelkit/...>)')
        for m in include.finditer(text):
            target = f'{m.group(1)}/{m.group(2)}'
            to = target.split('/')[0]
            if to != folder:
                edges.setdefault(folder, set()).add(to)
            if folder in ('engines', 'frame', 'platform') and target in controls:
                problems.append(f'{rel}: includes the control header {target}')

public = [l.strip() for l in open(os.path.join(src, 'public_headers.txt'))
          if re.match(r'[a-z]', l)]
for h in public:
    for m in include.finditer(open(os.path.join(src, h), encoding='utf-8').read()):
        target = f'{m.group(1)}/{m.group(2)}'
        if target.endswith('_p.h') or target not in public:
            problems.append(f'public header {h} includes {target}, which is not public')

# A cycle between folders: depth-first search with colours.
state = {}
def visit(node, trail):
    state[node] = 'open'
    for nxt in sorted(edges.get(node, ())):
        if state.get(nxt) == 'open':
            problems.append('folders include each other: ' + ' -> '.join(trail + [node, nxt]))
        elif nxt not in state:
            visit(nxt, trail + [node])
    state[node] = 'done'
for node in sorted(edges):
    if node not in state:
        visit(node, [])

# Include paths are file paths from the repository's root.
generated = {'zelkit/zelkit_export.h', 'zelkit/zelkit_version.h'}
root_dir = os.path.dirname(os.path.abspath(src))
any_include = re.compile(r'#include\s+<(zelkit/[^>]+)>')
for folder in ('zelkit', 'cli', 'tests', 'gallery', 'designer', 'examples', 'fuzz', 'bench'):
    for root, _, files in os.walk(os.path.join(root_dir, folder)):
        for f in files:
            if not f.endswith(('.h', '.cpp')):
                continue
            path = os.path.join(root, f)
            for m in any_include.finditer(open(path, encoding='utf-8').read()):
                name = m.group(1)
                if name not in generated and not os.path.isfile(os.path.join(root_dir, name)):
                    problems.append(f'{os.path.relpath(path, root_dir)}: includes <{name}>, '
                                    'which is no file of the tree')

for p in problems:
    print(p)
print(f'{len(edges)} folders checked, {len(problems)} problems')
sys.exit(1 if problems else 0)
