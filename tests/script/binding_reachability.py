#!/usr/bin/env python3
"""Scripts reach a binding only by the text the compiler builds from the
engine declaration it sees: every text of the binding lists must be the
signature of a function declared in src/ (as mvcodedecl, which makes the
editor's declaration data, reads the headers), or stand in the reviewed
list of texts that stay unreachable, with the reason. That list only
shrinks: a text of it that became reachable, or that no list binds any
more, is an error too, so that its line is removed.

Usage: binding_reachability.py <mvcodedecl> <src folder> <lists folder>
                               <unreachable list> <work folder>
Exit code 0 when all agree, 1 with one line per problem."""
import os
import subprocess
import sys


def bound_texts(folder):
    texts = {}
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".binds"):
            continue
        with open(os.path.join(folder, name), encoding="ascii") as f:
            for number, line in enumerate(f, 1):
                line = line.rstrip("\n")
                if not line or line[0] in "#@":
                    continue
                texts[line.split("\t")[0]] = "%s:%d" % (name, number)
    return texts


def known_unreachable(path):
    known = {}
    with open(path, encoding="ascii") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line[0] == "#":
                continue
            text, _, why = line.partition("\t")
            if not why:
                sys.exit("%s:%d: a text without its reason" % (path, number))
            known[text] = number
    return known


def main():
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    tool, src, lists, unreachable, work = sys.argv[1:]
    os.makedirs(work, exist_ok=True)
    signatures = os.path.join(work, "signatures.txt")
    subprocess.run([tool, src, os.path.join(work, "code_decl.dat"), os.path.join(work, "layout_table.cpp"),
                    "--exclude", "platform", "--signatures", signatures], check=True)
    with open(signatures, encoding="utf-8") as f:
        declared = set(line.rstrip("\n") for line in f)
    bound = bound_texts(lists)
    known = known_unreachable(unreachable)
    problems = []
    for text, where in sorted(bound.items()):
        if text not in declared and text not in known:
            problems.append("%s: no declaration gives \"%s\"" % (where, text))
    for text, line in sorted(known.items(), key=lambda k: k[1]):
        if text not in bound:
            problems.append("%s:%d: \"%s\" is bound by no list" % (unreachable, line, text))
        elif text in declared:
            problems.append("%s:%d: \"%s\" is reachable now: take it off the list" % (unreachable, line, text))
    for p in problems:
        print(p)
    print("%d texts bound, %d reachable, %d known unreachable, %d problems" %
          (len(bound), sum(1 for t in bound if t in declared), len(known), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
