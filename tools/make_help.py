#!/usr/bin/env python3
"""Compiles the help of one language, help/<lang>/*.htm, into its .chm with Debian's chmcmd.

The pages are the only sources: each page's <title> names it in the contents, the index and
the viewer; help/contents.txt gives their order, two spaces of indent a level down. The
project, contents and index are written here in the help's own code page, which is how the
system's HTML Help reads them (the pages themselves say they are UTF-8).

usage: make_help.py HELP_DIR LANG OUTPUT.chm WORK_DIR
"""
import html
import pathlib
import re
import shutil
import subprocess
import sys

# What each language's file is: its locale, its code page and the viewer's caption.
LANGUAGES = {
    "ru": ("0x419 Russian", "cp1251", "Справка Quillpost"),
    "en": ("0x409 English (United States)", "cp1252", "Quillpost Help"),
}


def read_contents(help_dir):
    """[(depth, stem)] in order, from contents.txt."""
    entries = []
    for line in (help_dir / "contents.txt").read_text(encoding="utf-8").splitlines():
        if not line.strip() or line.lstrip().startswith("#"):
            continue
        indent = len(line) - len(line.lstrip(" "))
        entries.append((indent // 2, line.strip()))
    return entries


def title_of(page):
    found = re.search(r"<title>(.*?)</title>", page.read_text(encoding="utf-8"), re.S | re.I)
    if not found:
        sys.exit(f"error: {page} has no <title>")
    return html.unescape(" ".join(found.group(1).split()))


def sitemap_entry(title, stem):
    name = html.escape(title, quote=True)
    return (f'<LI><OBJECT type="text/sitemap"><param name="Name" value="{name}">'
            f'<param name="Local" value="{stem}.htm"></OBJECT>')


def contents_file(entries, titles):
    lines = ['<!DOCTYPE HTML PUBLIC "-//IETF//DTD HTML//EN">', "<HTML><HEAD></HEAD><BODY>",
             '<OBJECT type="text/site properties"></OBJECT>', "<UL>"]
    depth = 0
    for level, stem in entries:
        lines += ["<UL>"] * (level - depth) + ["</UL>"] * (depth - level)
        depth = level
        lines.append(sitemap_entry(titles[stem], stem))
    lines += ["</UL>"] * depth + ["</UL>", "</BODY></HTML>"]
    return "\r\n".join(lines) + "\r\n"


def index_file(titles):
    lines = ['<!DOCTYPE HTML PUBLIC "-//IETF//DTD HTML//EN">', "<HTML><HEAD></HEAD><BODY>", "<UL>"]
    lines += [sitemap_entry(title, stem) for stem, title in sorted(titles.items(), key=lambda t: t[1].lower())]
    lines += ["</UL>", "</BODY></HTML>"]
    return "\r\n".join(lines) + "\r\n"


def project_file(output_name, locale, caption, entries, extra_files):
    first = entries[0][1]
    files = [f"{stem}.htm" for _, stem in entries] + extra_files
    return "\r\n".join([
        "[OPTIONS]",
        f"Compiled file={output_name}",
        "Contents file=contents.hhc",
        "Index file=index.hhk",
        f"Default topic={first}.htm",
        "Default Window=main",
        f"Language={locale}",
        f"Title={caption}",
        "",
        "[WINDOWS]",
        f'main="{caption}","contents.hhc","index.hhk","{first}.htm","{first}.htm",,,,,0x2520,,0x380e,,,,,,,,0',
        "",
        "[FILES]",
        *files,
        "",
    ])


def main():
    help_dir, lang, output, work = pathlib.Path(sys.argv[1]), sys.argv[2], pathlib.Path(sys.argv[3]), pathlib.Path(sys.argv[4])
    locale, codepage, caption = LANGUAGES[lang]
    pages = help_dir / lang
    entries = read_contents(help_dir)
    listed = {stem for _, stem in entries}
    present = {p.stem for p in pages.glob("*.htm")}
    if listed != present:
        sys.exit(f"error: {pages}: pages not in contents.txt {sorted(present - listed)}, missing {sorted(listed - present)}")
    titles = {stem: title_of(pages / f"{stem}.htm") for stem in listed}
    for unencodable in [t for t in titles.values() if t.encode(codepage, "replace").decode(codepage) != t]:
        sys.exit(f"error: the title '{unencodable}' has characters {codepage} lacks")

    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    for page in pages.glob("*.htm"):
        shutil.copy(page, work)
    shutil.copy(help_dir / "quillpost.css", work)
    (work / "contents.hhc").write_bytes(contents_file(entries, titles).encode(codepage))
    (work / "index.hhk").write_bytes(index_file(titles).encode(codepage))
    project = project_file(output.name, locale, caption, entries, ["quillpost.css"])
    (work / "quillpost.hhp").write_bytes(project.encode(codepage))
    done = subprocess.run(["chmcmd", "--no-html-scan", "quillpost.hhp"], cwd=work, capture_output=True, text=True)
    if done.returncode != 0 or not (work / output.name).is_file():
        sys.exit(f"error: chmcmd failed on {work}:\n{done.stdout}{done.stderr}")
    output.parent.mkdir(parents=True, exist_ok=True)
    shutil.move(work / output.name, output)


if __name__ == "__main__":
    main()
