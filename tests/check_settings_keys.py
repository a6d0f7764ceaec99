#!/usr/bin/python3
"""Checks that the keys of "settings.ini" are named only through base/settings_schema.h.

Every reader and writer of the settings names a key by its row of the schema
(`setting::kSendBy`), so a key that is not in the table cannot be read or written without a
section name spelt out somewhere else. This prints every string literal naming a section of
the settings ("Settings", "SMTP", "Emails", "TheBat", "Incoming", "Services") in the program's code outside the
schema, comments left aside, and exits 1 when there is one.

  check_settings_keys.py ROOT [--plant FILE:TEXT]

--plant checks the tree as if FILE also held TEXT: the check's own test plants a read by a
literal section and expects the check to fail.
"""
import argparse
import os
import re
import sys

FOLDERS = ("base", "ui", "lang", "request", "delivery", "capture", "organize", "app", "dialogs")
SCHEMA = "base/settings_schema.h"
SECTIONS = {"settings", "smtp", "emails", "thebat", "incoming", "services"}
# Comments first, so that a literal inside one is skipped and a "//" inside a literal is not.
TOKENS = re.compile(r'//[^\n]*|/\*.*?\*/|"((?:[^"\\\n]|\\.)*)"|\'(?:[^\'\\\n]|\\.)*\'', re.S)


def literals(text):
    """(line number, text) of each string literal of C++ source text."""
    for match in TOKENS.finditer(text):
        if match.group(0).startswith('"'):
            yield text.count("\n", 0, match.start()) + 1, match.group(1)


def sources(root, plant):
    for folder in FOLDERS:
        for directory, _, names in os.walk(os.path.join(root, folder)):
            for name in sorted(names):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(directory, name)
                relative = os.path.relpath(path, root).replace(os.sep, "/")
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                if plant and plant[0] == relative:
                    text += "\n" + plant[1] + "\n"
                yield relative, text


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("--plant")
    args = parser.parse_args()
    plant = args.plant.split(":", 1) if args.plant else None
    found = 0
    for relative, text in sources(args.root, plant):
        if relative == SCHEMA:
            continue
        for number, literal in literals(text):
            if literal.lower() in SECTIONS:
                print(f'{relative}:{number}: settings section "{literal}" named outside {SCHEMA}')
                found += 1
    if found:
        return 1
    print("every settings key is named through " + SCHEMA)
    return 0


if __name__ == "__main__":
    sys.exit(main())
