#!/usr/bin/env python3
"""Writes a large company description for measuring `in68 importar`.

    gera_descricao.py SAIDA.json [MESES] [POR_MES] [CONTAS]

Defaults: 12 months of 2025, 100,000 entries a month, 2,000 accounts, a
history list of 50 and a complement on three entries out of four (about
173 MB). The output is written as a stream; keep it out of the repository.
"""
import random
import sys


def main():
    saida = sys.argv[1]
    meses = int(sys.argv[2]) if len(sys.argv) > 2 else 12
    por_mes = int(sys.argv[3]) if len(sys.argv) > 3 else 100000
    contas = int(sys.argv[4]) if len(sys.argv) > 4 else 2000
    sorteio = random.Random(17)
    with open(saida, "w", encoding="utf-8") as f:
        f.write('{"empresa":{"codigo":"GRANDE","nome":"Empresa Grande de Medida",'
                '"periodo":{"inicio":"2025-01-01","fim":"2025-12-31"},"modulos":["CN"]},\n')
        f.write('"contas":[\n')
        f.write(",\n".join(
            '{"chave":%d,"codigo":"%d","nome":"CONTA %d","tipo":"A"}' % (c, 100000 + c, c)
            for c in range(1, contas + 1)))
        f.write('],\n"historicos":[\n')
        f.write(",\n".join('{"codigo":%d,"texto":"HISTÓRICO PADRÃO %d"}' % (h, h)
                           for h in range(1, 51)))
        f.write('],\n"lancamentos":[\n')
        chave = 0
        for mes in range(1, meses + 1):
            linhas = []
            for i in range(por_mes):
                chave += 1
                dia = 1 + i % 28
                partes = ['"chave":%d' % chave, '"data":"2025-%02d-%02d"' % (mes, dia),
                          '"debito":%d' % sorteio.randint(1, contas),
                          '"credito":%d' % sorteio.randint(1, contas),
                          '"valor":"%d.%02d"' % (sorteio.randint(0, 999999), chave % 100),
                          '"historico":%d' % (1 + chave % 50)]
                if chave % 4 != 0:
                    partes.append('"complemento":"NF %d DE FORNECEDOR %d\\nPAGAMENTO REF. %02d/2025"'
                                  % (chave, sorteio.randint(1, 9999), mes))
                linhas.append("{" + ",".join(partes) + "}")
            f.write(("," if mes > 1 else "") + ",\n".join(linhas) + "\n")
        f.write("]}\n")


if __name__ == "__main__":
    main()
