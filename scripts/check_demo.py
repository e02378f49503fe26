#!/usr/bin/env python3
"""Checks that scripts/make_demo.py still writes suite/standin/demo/DEMO.json
byte for byte, without writing anything: the committed demo company is the
one its script makes.

Usage: check_demo.py. Exits 1 and names the first differing line when the
script's output and the committed file differ; 0 otherwise.
"""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import make_demo  # noqa: E402


def main():
    esperado = make_demo.SAIDA.read_bytes()
    obtido = make_demo.texto_json(make_demo.descricao())
    if obtido == esperado:
        return 0
    a = esperado.split(b"\n")
    b = obtido.split(b"\n")
    i = 0
    while i < len(a) and i < len(b) and a[i] == b[i]:
        i += 1
    print(f"{make_demo.SAIDA}: make_demo.py writes {len(obtido)} bytes, the file holds "
          f"{len(esperado)}; first difference at line {i + 1}")
    print("  file:   " + (a[i].decode("utf-8", "replace") if i < len(a) else "(end of file)"))
    print("  script: " + (b[i].decode("utf-8", "replace") if i < len(b) else "(end of file)"))
    print("Run scripts/make_demo.py and commit DEMO.json, or mend the script.")
    return 1


if __name__ == "__main__":
    sys.exit(main())
