#!/usr/bin/env python3
"""The include graph of the library's layers.

    include_graph.py LAYER_MAP           prints the layers, the includes between them, and any
                                         circle of includes between files
    include_graph.py --check LAYER_MAP   prints only what is wrong, and exits 1 when anything is

LAYER_MAP is the map lib/CMakeLists.txt writes into the build folder (vx_layers.txt): one line per
layer, bottom up, of the layer's name, the layers it uses (comma-separated) and its files, separated
by tabs. A file may include the headers of its own layer and of every layer its layer uses, directly
or through another. A file is the pair of a header and its source: the graph of pairs has no circle.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def read_map(path):
    layers = []  # (name, uses, files), bottom up
    with open(path) as f:
        for line in f:
            if line.startswith('#') or not line.strip():
                continue
            name, uses, files = (line.rstrip('\n').split('\t') + ['', ''])[:3]
            layers.append((name, [u for u in uses.split(',') if u], files.split()))
    return layers


def reach(layers):
    """Every layer's layers in reach, itself included; None when the layers use each other in a circle."""
    uses = {name: used for name, used, _ in layers}
    out = {}
    for name, _, _ in layers:  # bottom up: a layer may use only layers listed before it
        seen = {name}
        for used in uses[name]:
            if used not in out:
                return None
            seen |= out[used]
        out[name] = seen
    return out


def pair_cycles(edges):
    """The circles (strongly connected sets of more than one pair) of the graph of file pairs."""
    index, low, stack, on_stack, cycles = {}, {}, [], set(), []
    for start in sorted(edges):
        if start in index:
            continue
        work = [(start, iter(sorted(edges.get(start, ()))))]
        index[start] = low[start] = len(index)
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            child = next(children, None)
            if child is not None:
                if child not in index:
                    index[child] = low[child] = len(index)
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(edges.get(child, ())))))
                elif child in on_stack:
                    low[node] = min(low[node], index[child])
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                members = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    members.append(member)
                    if member == node:
                        break
                if len(members) > 1:
                    cycles.append(sorted(members))
    return cycles


def main(argv):
    check = '--check' in argv
    args = [a for a in argv if a != '--check']
    if len(args) != 1:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    layers = read_map(args[0])
    problems = []
    in_reach = reach(layers)
    if in_reach is None:
        print('the layers use each other in a circle, or use a layer listed after them:', args[0])
        return 1

    layer_of = {}  # header name -> layer
    for name, _, files in layers:
        for path in files:
            base = os.path.basename(path)
            if base.endswith('.h'):
                if base in layer_of:
                    problems.append(f'two headers named {base}')
                layer_of[base] = name

    between = {}  # (layer, used layer) -> number of includes
    edges = {}  # file pair -> the pairs it includes
    for name, _, files in layers:
        for path in files:
            stem = os.path.splitext(os.path.basename(path))[0]
            with open(path) as f:
                text = f.read()
            for header in INCLUDE.findall(text):
                base = os.path.basename(header)
                target = layer_of.get(base)
                if target is None:
                    continue
                if target != name:
                    between[(name, target)] = between.get((name, target), 0) + 1
                if target not in in_reach[name]:
                    problems.append(f'{path} includes {base} of layer {target}, which layer {name} does not use')
                other = os.path.splitext(base)[0]
                if other != stem:
                    edges.setdefault(stem, set()).add(other)
    for cycle in pair_cycles(edges):
        problems.append('files that include each other in a circle: ' + ' '.join(cycle))

    if not check:
        for name, uses, files in layers:
            print(f'{name} ({len(files)} files) uses: {", ".join(uses) or "-"}')
        print()
        for (name, target), n in sorted(between.items()):
            print(f'{name} -> {target}: {n} includes')
        print()
        if not problems:
            print('no include climbs, and no files include each other in a circle')
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
