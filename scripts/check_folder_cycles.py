#!/usr/bin/env python3
"""Fails when the top-level folders of a source tree include each other.

check_folder_cycles.py SRC_DIR

Reads the #include lines of every file under SRC_DIR. An include names
a folder when its path resolves to a file under SRC_DIR ("web/X.h"), or beside
the including file; platform and system headers resolve to neither and are
ignored. A file's folder is the first part of its path (src/cinema/data/X.h
belongs to cinema), so a subsystem's own subfolders may use each other. Every
cycle between folders, of two or more, is printed with one include line for
each of its steps; the exit code is then 1.
"""

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*["<]([^">]+)[">]')


def folder_of(rel):
    parts = rel.split("/")
    return parts[0] if len(parts) > 1 else "."


def read_edges(src):
    """folder -> folder -> first (file, line number, included path) seen."""
    edges = {}
    for dirpath, dirnames, filenames in os.walk(src):
        dirnames.sort()
        for name in sorted(filenames):
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = None
                    for base in (src, dirpath):
                        candidate = os.path.normpath(os.path.join(base, m.group(1)))
                        if os.path.isfile(candidate) and not os.path.relpath(candidate, src).startswith(".."):
                            target = os.path.relpath(candidate, src).replace(os.sep, "/")
                            break
                    if target is None:
                        continue
                    a, b = folder_of(rel), folder_of(target)
                    if a != b:
                        edges.setdefault(a, {}).setdefault(b, (rel, number, m.group(1)))
    return edges


def strongly_connected(edges):
    """Tarjan's components of the folder graph, each of more than one folder."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on_stack.add(v)
        for w in sorted(edges.get(v, {})):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    nodes = set(edges) | {b for targets in edges.values() for b in targets}
    for v in sorted(nodes):
        if v not in index:
            visit(v)
    return found


def cycle_through(edges, members):
    """One closed path through the first of the component's folders."""
    start = members[0]
    inside = set(members)
    paths = [[start]]
    seen = {start}
    while paths:
        path = paths.pop(0)
        for w in sorted(edges.get(path[-1], {})):
            if w == start:
                return path + [start]
            if w in inside and w not in seen:
                seen.add(w)
                paths.append(path + [w])
    return [start]


def main(argv):
    if len(argv) != 2 or not os.path.isdir(argv[1]):
        print("usage: check_folder_cycles.py SRC_DIR", file=sys.stderr)
        return 2
    src = os.path.abspath(argv[1])
    edges = read_edges(src)
    components = strongly_connected(edges)
    for members in components:
        # Folders that include each other directly first; then, when the
        # component holds more than those pairs, one longer path through it.
        paths, covered = [], set()
        for a in members:
            for b in members:
                if a < b and b in edges.get(a, {}) and a in edges.get(b, {}):
                    paths.append([a, b, a])
                    covered |= {a, b}
        if covered != set(members):
            paths.append(cycle_through(edges, sorted(set(members) - covered) + sorted(covered)))
        for path in paths:
            print("folder cycle: " + " -> ".join(path))
            for a, b in zip(path, path[1:]):
                rel, number, included = edges[a][b]
                print(f"  {rel}:{number}: #include \"{included}\"")
    if components:
        return 1
    folders = sorted({a for a in edges} | {b for t in edges.values() for b in t})
    print(f"{len(folders)} folders include one another without a cycle: " + " ".join(folders))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
