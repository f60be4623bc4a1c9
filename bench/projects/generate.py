#!/usr/bin/env python3
"""Writes the benchmark project folders: generate.py [--load] OUTDIR

Each folder holds an index.json in the project format and an expect.json
naming the final values the state file must show ("stage.NAME" for a stage
variable, "actors.N.KEY" for a field of the N-th actor, "log" for the printed
lines). The small workloads are committed in bench/projects; the load
projects (--load) are large and are written into the build folder.
"""
import json
import math
import os
import sys


def num(v):
    return {"type": "number", "value": v}


def text(v):
    return {"type": "string", "value": v}


def rep(func, *values, name=None):
    r = {"type": "wrapper", "func": func}
    if name is not None:
        r["name"] = name
    if values:
        r["values"] = list(values)
    return r


def var(name):
    return rep("valueVar", name=name)


def chain(blocks):
    """Links block records through "next"; returns the first."""
    for a, b in zip(blocks, blocks[1:]):
        a["next"] = b
    return blocks[0] if blocks else None


def block(func, *values, containers=None, name=None):
    b = {"func": func}
    if name is not None:
        b["name"] = name
    if values:
        b["values"] = list(values)
    if containers is not None:
        b["containers"] = [chain(c) for c in containers]
    return b


def on_flag(*blocks):
    top = {"func": "registerFlagTrigger", "x": 0, "y": 0}
    return chain([top] + list(blocks))


def set_var(name, value):
    return block("blockVarSet", text(name), value)


def change(name, by):
    return block("blockVarChangeBy", text(name), by)


def repeat(count, *body):
    return block("blockControlRepeat", count, containers=[list(body)])


def project(name, scripts, variables=None, lists=None, sprites=None):
    return {
        "project": {
            "projectName": name,
            "variables": variables or {},
            "lists": lists or {},
            "background": {"width": 1024, "height": 768, "scripts": scripts},
            "sprites": sprites or [],
        },
        "v": 2,
    }


def sprite(label, scripts, x=0, y=0):
    return {"label": label, "x": x, "y": y, "scale": 1, "scripts": scripts}


def count():
    doc = project("count", [on_flag(repeat(num(1000000), change("counter", num(1))))], {"counter": 0})
    return doc, {"stage.counter": 1000000}


def arithmetic():
    # set x to ((x * 1.000001) + (i mod 7)) / 1.5, change i by 1
    step = rep("valueOpDivide",
               rep("valueOpAdd", rep("valueOpMultiply", var("x"), num(1.000001)),
                   rep("valueOpMod", var("i"), num(7))),
               num(1.5))
    doc = project("arithmetic", [on_flag(repeat(num(1000000), set_var("x", step), change("i", num(1))))],
                  {"x": 0, "i": 0})
    x = 0.0
    for i in range(1000000):
        x = ((x * 1.000001) + (i % 7)) / 1.5
    return doc, {"stage.x": x, "stage.i": 1000000}


def sieve():
    n = 20000
    item = rep("valueListItem", var("i"), text("flags"))
    inner = block("blockControlRepeatUntil", rep("valueOpGreater", var("j"), num(n - 1)),
                  containers=[[block("blockListReplace", var("j"), text("flags"), num(0)),
                               change("j", var("i"))]])
    found = block("blockControlIf", rep("valueOpEqual", item, num(1)),
                  containers=[[change("primes", num(1)), set_var("last", var("i")),
                               set_var("j", rep("valueOpMultiply", var("i"), var("i"))), inner]])
    script = on_flag(repeat(num(n), block("blockListAdd", num(1), text("flags"))),
                     set_var("i", num(2)),
                     repeat(num(n - 2), found, change("i", num(1))))
    doc = project("sieve", [script], {"primes": 0, "last": 0, "i": 0, "j": 0}, {"flags": []})
    flags = [True] * n
    primes = [p for p in range(2, n) if flags[p] and not any(p % q == 0 for q in range(2, int(math.isqrt(p)) + 1))]
    return doc, {"stage.primes": len(primes), "stage.last": primes[-1]}


def text_join():
    letter = rep("valueOpLetter", rep("valueOpAdd", rep("valueOpMod", var("i"), num(10)), num(1)),
                 text("abcdefghij"))
    script = on_flag(repeat(num(20000), set_var("s", rep("valueOpJoin", var("s"), letter)), change("i", num(1))),
                     set_var("n", rep("valueOpLength", var("s"))))
    doc = project("text", [script], {"s": "", "i": 0, "n": 0})
    return doc, {"stage.n": 20000.0, "stage.s": "abcdefghij" * 2000}


def recursion():
    # fib(n): change calls by 1; if n < 2 then return n; return fib(n - 1) + fib(n - 2)
    def call(arg):
        return rep("valueControlCall", arg, name="fib")
    param = rep("valueParam", name="n")
    definition = {"func": "registerFunction", "name": "fib", "label": "fib {param:n}", "x": 0, "y": 200,
                  "values": [param]}
    chain([definition,
           change("calls", num(1)),
           block("blockControlIf", rep("valueOpLess", param, num(2)),
                 containers=[[block("blockControlReturn", param)]]),
           block("blockControlReturn",
                 rep("valueOpAdd", call(rep("valueOpSubtract", param, num(1))),
                     call(rep("valueOpSubtract", param, num(2)))))])
    script = on_flag(set_var("result", call(num(20))))
    doc = project("recursion", [], {"calls": 0, "result": 0},
                  sprites=[sprite("Counter", [script, definition])])

    calls = 0

    def counted(k):
        nonlocal calls
        calls += 1
        return k if k < 2 else counted(k - 1) + counted(k - 2)
    result = counted(20)
    return doc, {"stage.calls": calls, "stage.result": result}


def actors():
    sprites = [sprite("Actor%d" % k, [on_flag(repeat(num(1000), block("blockMotionChangeXBy", num(1))))],
                      x=0, y=(k % 20) * 10 - 100) for k in range(200)]
    doc = project("actors", [], sprites=sprites)
    return doc, {"actors.0.x": 1000, "actors.199.x": 1000}


def load(blocks):
    """200 actors whose scripts wait for a message never sent; 10 blocks a script."""
    per_actor = blocks // 200 // 10

    def script(k):
        top = {"func": "registerBroadcastTrigger", "values": [text("never")], "x": 0, "y": k * 40}
        body = [set_var("v", rep("valueOpAdd", var("v"), num(k))) for _ in range(3)]
        return chain([top] + body)
    sprites = [sprite("Actor%d" % a, [script(k) for k in range(per_actor)]) for a in range(200)]
    return project("load%d" % blocks, [], {"v": 0}, sprites=sprites), {"stage.v": 0}


def same_names(n):
    """n actors of one name, each with a costume and a sound of one name, and
    n costumes of one name on the first: every name is made unique on load."""
    def actor(k):
        a = sprite("Actor", [])
        a["costumes"] = [{"name": "look", "img": "look.png", "cx": 0, "cy": 0}] * (n if k == 0 else 1)
        a["sounds"] = [{"name": "tune", "sound": "tune.wav"}]
        return a
    return project("same names", [], sprites=[actor(k) for k in range(n)]), {}


SMALL = {"count": count, "arithmetic": arithmetic, "sieve": sieve, "text": text_join,
         "recursion": recursion, "actors": actors}
LOAD = {"load-%d" % n: (lambda n=n: load(n)) for n in (2000, 20000, 200000)}
LOAD["load-same-names-20000"] = lambda: same_names(20000)


def write(out, name, doc, expect):
    folder = os.path.join(out, name)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "index.json"), "w") as f:
        json.dump(doc, f, separators=(",", ":") if name.startswith("load") else (", ", ": "),
                  indent=None if name.startswith("load") else 1)
    with open(os.path.join(folder, "expect.json"), "w") as f:
        json.dump(expect, f, indent=1)


def main(argv):
    args = [a for a in argv if a != "--load"]
    out = args[0] if args else os.path.dirname(os.path.abspath(__file__))
    for name, make in (LOAD if "--load" in argv else SMALL).items():
        write(out, name, *make())


if __name__ == "__main__":
    main(sys.argv[1:])
