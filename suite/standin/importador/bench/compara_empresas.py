#!/usr/bin/env python3
"""Compares two imported companies, for checking that a change of the importer
keeps what it writes.

    compara_empresas.py DIR_A DIR_B      (each <home>/empresas/<CODE>)

Reads every table of both databases in the order of all its columns (values
with their types), the schema, user_version, the journal mode,
integrity_check and foreign_key_check, and every other file of the two
directories byte for byte. Prints EQUAL, or what differs (exit status 1).
"""
import hashlib
import os
import sqlite3
import sys


def banco(caminho):
    c = sqlite3.connect("file:%s?mode=ro" % caminho, uri=True)
    lido = {
        "schema": sorted(c.execute("SELECT type, name, tbl_name, sql FROM sqlite_schema")),
        "user_version": c.execute("PRAGMA user_version").fetchone(),
        "journal_mode": c.execute("PRAGMA journal_mode").fetchone(),
        "integrity_check": c.execute("PRAGMA integrity_check").fetchall(),
        "foreign_key_check": c.execute("PRAGMA foreign_key_check").fetchall(),
    }
    tabelas = c.execute("SELECT name FROM sqlite_schema WHERE type = 'table' "
                        "AND name NOT LIKE 'sqlite_%'").fetchall()
    for (tabela,) in tabelas:
        colunas = [r[1] for r in c.execute("PRAGMA table_info(%s)" % tabela)]
        resumo, n = hashlib.sha256(), 0
        for linha in c.execute("SELECT * FROM %s ORDER BY %s" % (tabela, ", ".join(colunas))):
            resumo.update(repr(tuple((type(v).__name__, v) for v in linha)).encode())
            n += 1
        lido["table " + tabela] = (n, resumo.hexdigest())
    return lido


def arquivos(raiz):
    lidos = {}
    for pasta, _, nomes in os.walk(raiz):
        for nome in nomes:
            caminho = os.path.join(pasta, nome)
            relativo = os.path.relpath(caminho, raiz)
            if not relativo.startswith("empresa.db"):
                with open(caminho, "rb") as f:
                    lidos[relativo] = hashlib.sha256(f.read()).hexdigest()
    return lidos


def main():
    a, b = sys.argv[1], sys.argv[2]
    banco_a, banco_b = banco(os.path.join(a, "empresa.db")), banco(os.path.join(b, "empresa.db"))
    iguais = True
    for chave in sorted(set(banco_a) | set(banco_b)):
        if banco_a.get(chave) != banco_b.get(chave):
            iguais = False
            print("differs:", chave, banco_a.get(chave), banco_b.get(chave))
    arquivos_a, arquivos_b = arquivos(a), arquivos(b)
    if arquivos_a != arquivos_b:
        iguais = False
        print("files differ:", sorted(set(arquivos_a.items()) ^ set(arquivos_b.items())))
    linhas = {k[6:]: v[0] for k, v in banco_a.items() if k.startswith("table ") and v[0]}
    print("rows:", linhas, "files:", len(arquivos_a))
    print("EQUAL" if iguais else "NOT EQUAL")
    sys.exit(0 if iguais else 1)


if __name__ == "__main__":
    main()
