#!/usr/bin/env python3
"""The built help files hold every topic the windows name (lang/help.cpp), and every page of
help/, each listed by Debian's chmls.

usage: check_help.py SOURCE_DIR APP_DIR
"""
import pathlib
import re
import subprocess
import sys

FILES = {"quillpost.chm": "ru", "quillpost_en.chm": "en"}


def named_topics(source):
    rows = re.findall(r'\{"[^"]*", "([a-z_]+)", "[^"]*", "[^"]*"\}', (source / "lang" / "help.cpp").read_text(encoding="utf-8"))
    if not rows:
        sys.exit("error: no topics found in lang/help.cpp")
    return set(rows)


def listed(chm):
    done = subprocess.run(["chmls", "--name-only", "list", str(chm)], capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"error: chmls could not list {chm}: {done.stderr}")
    return {line.strip() for line in done.stdout.splitlines()}


def main():
    source, app = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    topics = named_topics(source)
    failed = False
    for name, lang in FILES.items():
        chm = app / name
        if not chm.is_file():
            print(f"missing: {chm}")
            failed = True
            continue
        pages = {p.stem for p in (source / "help" / lang).glob("*.htm")}
        inside = listed(chm)
        for topic in sorted(topics | pages):
            if f"/{topic}.htm" not in inside:
                print(f"{name}: no page /{topic}.htm")
                failed = True
        print(f"{name}: {len(inside)} entries, {len(topics)} named topics, {len(pages)} pages checked")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
