#!/usr/bin/env python3
"""The texts the window looks up, read from the sources, and the translation files checked
against them.

Every text the window shows is a string literal in the code inside TRANS (...) (looked up where
it stands) or NEEDS_TRANS (...) (looked up later); adjacent literals are one text, and
juce::CharPointer_UTF8 (...) may wrap them for a text that is not ASCII.

  translation-keys.py                 prints every text, one per line, escaped as in the files
  translation-keys.py --check FILE..  checks that each translation file holds every text, no
                                      text the code no longer uses, and exactly the named places
                                      ({model}, ...) of the English text; names what is wrong
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
# The tool's folders whose texts reach the window (the command line and the simulated library
# speak English only; the tests are not the tool).
FOLDERS = ["core", "device", "transfer", "update", "report", "host", "ui", "app"]

LOOKUP = re.compile(r"\b(?:NEEDS_TRANS|TRANS)\s*\(\s*(?:juce::CharPointer_UTF8\s*\(\s*)?")
LITERAL = re.compile(r'\s*"((?:[^"\\\n]|\\.)*)"')
ESCAPES = {"n": b"\n", "t": b"\t", "r": b"\r", '"': b'"', "'": b"'", "\\": b"\\", "?": b"?", "0": b"\0"}
PLACE = re.compile(r"\{[A-Za-z][A-Za-z0-9]*\}")


def decode(body):
    """The bytes of a C++ literal's body as text (UTF-8)."""
    out = bytearray()
    i = 0
    while i < len(body):
        c = body[i]
        if c != "\\":
            out += c.encode("utf-8")
            i += 1
        elif body[i + 1] == "x":
            digits = re.match(r"[0-9a-fA-F]{1,2}", body[i + 2:]).group(0)
            out.append(int(digits, 16))
            i += 2 + len(digits)
        else:
            out += ESCAPES[body[i + 1]]
            i += 2
    return out.decode("utf-8")


CODE_PARTS = re.compile(r'"(?:[^"\\\n]|\\.)*"|\'(?:[^\'\\\n]|\\.)*\'|//[^\n]*|/\*.*?\*/', re.S)


def without_comments(text):
    """The code with every comment blanked out (line breaks kept, so line numbers stay true)."""
    def blank(part):
        token = part.group(0)
        return re.sub(r"[^\n]", " ", token) if token.startswith("/") else token
    return CODE_PARTS.sub(blank, text)


def keys_in(text, where):
    text = without_comments(text)
    for lookup in LOOKUP.finditer(text):
        pos = lookup.end()
        parts = []
        while True:
            literal = LITERAL.match(text, pos)
            if not literal:
                break
            parts.append(decode(literal.group(1)))
            pos = literal.end()
        if not parts:
            line = text.count("\n", 0, lookup.start()) + 1
            sys.exit(f"{where}:{line}: a lookup of something other than a literal text")
        yield "".join(parts)


def code_keys():
    keys = {}
    for folder in FOLDERS:
        for path in sorted((ROOT / folder).rglob("*")):
            if path.suffix in (".cpp", ".h"):
                for key in keys_in(path.read_text(encoding="utf-8"), path.relative_to(ROOT)):
                    keys.setdefault(key, path.relative_to(ROOT))
    return keys


def escaped(text):
    return text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n").replace("\r", "\\r").replace("\t", "\\t")


def unescaped(text):
    # As the framework reads a translation file: these four escapes and nothing else.
    return text.replace('\\"', '"').replace("\\'", "'").replace("\\t", "\t").replace("\\r", "\r").replace("\\n", "\n")


def file_entries(path):
    entries = {}
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        line = line.strip()
        if not line.startswith('"'):
            continue
        match = re.fullmatch(r'"((?:[^"\\]|\\.)*)"\s*=\s*"((?:[^"\\]|\\.)*)"', line)
        if not match:
            yield number, None, line
            continue
        yield number, unescaped(match.group(1)), unescaped(match.group(2))


def check(paths):
    keys = code_keys()
    faults = []
    for path in map(pathlib.Path, paths):
        seen = set()
        for number, key, translation in file_entries(path):
            if key is None:
                faults.append(f"{path}:{number}: not a line of the form \"text\" = \"translation\": {translation}")
            elif key in seen:
                faults.append(f"{path}:{number}: \"{escaped(key)}\" stands twice")
            elif key not in keys:
                faults.append(f"{path}:{number}: \"{escaped(key)}\" is no longer looked up by the code")
            elif not translation.strip():
                faults.append(f"{path}:{number}: \"{escaped(key)}\" has an empty translation")
            elif sorted(PLACE.findall(key)) != sorted(PLACE.findall(translation)):
                faults.append(f"{path}:{number}: \"{escaped(key)}\" has the places {sorted(PLACE.findall(key))}, "
                              f"its translation {sorted(PLACE.findall(translation))}")
            if key is not None:
                seen.add(key)
        for key, source in keys.items():
            if key not in seen:
                faults.append(f"{path}: no translation of \"{escaped(key)}\" (looked up in {source})")
    for fault in faults:
        print(fault)
    print(f"{len(paths)} translation files, {len(keys)} texts: {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    if sys.argv[1:2] == ["--check"]:
        sys.exit(check(sys.argv[2:]))
    for key in code_keys():
        print(escaped(key))
