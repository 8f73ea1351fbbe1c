#!/usr/bin/env python3
"""Writes the texts that inhalt reads, from their UTF-8 sources beside this script:

  Handbuch.src  ->  KP01/Handbuch.txt (the manual) and KP01/Handbucs.STW (its keyword index)
  QV-Text.src   ->  QV-Text.txt (the working group's text)

and beside them Instdat.dat (the installation marker) and KP11/EWIGBEST.LST (elemente's
high-score list before the first game).

The text files are records of 69 bytes in code page 437: 66 characters of text, a blank, CR
and LF. Record 1 holds the number N (the last top line of the reader), record 2 a note,
records 3 .. N + 20 the lines. Source lines:

  == 1a Title       a page head: "- 1a - " in columns 28 to 34, the title behind it
  @ Keyword         an index entry leading to the next line (to the page head when it
                    follows one)
  anything else     a text line (at most 66 characters)

usage: make_texts.py SOURCE_DIR TBX_DIR
"""
import os
import sys

TEXT = 66
RECORD = 69
KEYWORD = 22


def record(text):
    data = text.encode("cp437")
    if len(data) > TEXT:
        raise SystemExit("line too long (%d): %r" % (len(data), text))
    return data.ljust(TEXT) + b" \r\n"


def page_head(code, title, owner):
    left = owner.ljust(27)[:27]
    return (left + "- " + code + " - " + title)[:TEXT]


def build(source, owner):
    lines, index, head = [], [], -1
    with open(source, encoding="utf-8") as f:
        for raw in f:
            raw = raw.rstrip("\n")
            if raw.startswith("== "):
                code, _, title = raw[3:].partition(" ")
                head = len(lines)
                lines.append(page_head(code, title, owner))
            elif raw.startswith("@ "):
                word = raw[2:].strip()
                if len(word.encode("cp437")) > KEYWORD:
                    raise SystemExit("keyword too long: " + word)
                index.append((word, head if head == len(lines) - 1 else len(lines)))
            else:
                lines.append(raw)
    # The reader's top line stops 20 lines before the end: blank lines at the end let the
    # place of every keyword, the last page's too, come to the top.
    last_place = max((i for _, i in index), default=0)
    lines += [""] * max(0, max(20, last_place + 20) - len(lines))
    n = len(lines) - 18  # records 3 .. N + 20 are the lines
    out = record(str(n)) + record("TBX " + owner.strip())
    out += b"".join(record(line) for line in lines)
    # The reader's top line T shows records T + 1 ..: line i (0-based) is record i + 3.
    stw = [str(len(index))]
    for word, i in index:
        stw.append('"%s"' % word)
        stw.append(str(min(n, max(2, i + 2))))
    return out, ("\r\n".join(stw) + "\r\n").encode("cp437")


def main():
    src, tbx = sys.argv[1], sys.argv[2]
    manual, stw = build(os.path.join(src, "Handbuch.src"), "Handbuch TBX")
    os.makedirs(os.path.join(tbx, "KP01"), exist_ok=True)
    with open(os.path.join(tbx, "KP01", "Handbuch.txt"), "wb") as f:
        f.write(manual)
    with open(os.path.join(tbx, "KP01", "Handbucs.STW"), "wb") as f:
        f.write(stw)
    text, _ = build(os.path.join(src, "QV-Text.src"), "QV-Arbeitsgruppe")
    with open(os.path.join(tbx, "QV-Text.txt"), "wb") as f:
        f.write(text)
    # The installation marker: only its presence counts.
    with open(os.path.join(tbx, "Instdat.dat"), "wb") as f:
        f.write(b"TBX installiert auf C:\\TBX\r\n")
    # elemente's high-score list as it stands before anybody has played.
    names = ["Berzelius", "Curie", "Dalton", "Avogadro", "Lavoisier", "Mendelejew", "Liebig",
             "Bunsen", "Meyer", "Bohr"]
    os.makedirs(os.path.join(tbx, "KP11"), exist_ok=True)
    with open(os.path.join(tbx, "KP11", "EWIGBEST.LST"), "wb") as f:
        f.write(b"".join(n.encode("cp437") + b"\r\n 9 \r\n 8 \r\n 999 \r\n" for n in names))


if __name__ == "__main__":
    main()
