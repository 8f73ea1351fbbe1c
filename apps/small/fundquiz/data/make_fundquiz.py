#!/usr/bin/env python3
"""Writes Fundquiz.txt, the quiz's data file, from its UTF-8 source: code page 437, CR LF."""
import pathlib

here = pathlib.Path(__file__).resolve().parent
lines = (here / "Fundquiz.utf8.txt").read_text(encoding="utf-8").splitlines()
data = "".join(line + "\r\n" for line in lines).encode("cp437")
(here / "Fundquiz.txt").write_bytes(data)
