#!/usr/bin/env python3
"""Writes a company description whose bulk is bills, settlements and stock
movements, for measuring `in68 importar` on those sections.

    gera_secoes.py SAIDA.json TITULOS BAIXAS MOVIMENTOS

Dates in 2025; 500 participants (accounts 1 to 500), 20 document types,
2,000 products. Each settlement settles a bill drawn at random with a small
principal. 100,000 bills and 150,000 settlements are about 34 MB. The
output is written as a stream; keep it out of the repository.
"""
import random
import sys


def main():
    saida = sys.argv[1]
    titulos, baixas, movimentos = (int(a) for a in sys.argv[2:5])
    sorteio = random.Random(23)
    participantes, produtos = 500, 2000
    with open(saida, "w", encoding="utf-8") as f:
        f.write('{"empresa":{"codigo":"SECOES","nome":"Empresa de Medida das Seções",'
                '"periodo":{"inicio":"2025-01-01","fim":"2025-12-31"},'
                '"modulos":["CN","FN"]},\n')
        f.write('"contas":[\n' + ",\n".join(
            '{"chave":%d,"codigo":"%d","nome":"CONTA %d","tipo":"A"}' % (c, 100000 + c, c)
            for c in range(1, participantes + 1)) + '],\n')
        f.write('"historicos":[{"codigo":1,"texto":"PAGAMENTO"}],\n')
        f.write('"participantes":[\n' + ",\n".join(
            '{"conta":%d,"categorias":"CF","tipo_pessoa":"J"}' % c
            for c in range(1, participantes + 1)) + '],\n')
        f.write('"tipos_documento":[\n' + ",\n".join(
            '{"codigo":%d,"nome":"DOCUMENTO %d"}' % (t, t) for t in range(1, 21)) + '],\n')
        f.write('"titulos":[\n')
        for chave in range(1, titulos + 1):
            mes, dia = 1 + chave % 12, 1 + chave % 28
            f.write(('' if chave == 1 else ',\n') +
                    '{"chave":%d,"tipo":"%s","participante":%d,"tipo_documento":%d,'
                    '"documento":"NF%d","emissao":"2025-%02d-%02d","vencimento":"2025-%02d-28",'
                    '"valor":"%d.%02d","historico":1,"complemento":"PARCELA %d"}'
                    % (chave, "RP"[chave % 2], sorteio.randint(1, participantes),
                       sorteio.randint(1, 20), chave, mes, dia, mes,
                       sorteio.randint(1000, 999999), chave % 100, chave % 12))
        f.write('],\n"baixas":[\n')
        for i in range(baixas):
            titulo = sorteio.randint(1, titulos)
            f.write(('' if i == 0 else ',\n') +
                    '{"titulo":%d,"data":"2025-12-%02d","principal":"%d.%02d","juros":"1.5"}'
                    % (titulo, 1 + i % 28, sorteio.randint(1, 900), i % 100))
        f.write('],\n"produtos":[\n' + ",\n".join(
            '{"chave":%d,"codigo":"P%d","descricao":"PRODUTO %d","unidade":"UN"}' % (p, p, p)
            for p in range(1, produtos + 1)) + '],\n')
        f.write('"movimentos":[\n')
        for chave in range(1, movimentos + 1):
            f.write(('' if chave == 1 else ',\n') +
                    '{"chave":%d,"data":"2025-%02d-%02d","produto":%d,"tipo":%d,'
                    '"tipo_documento":%d,"documento":"D%d","quantidade":"%d.5",'
                    '"custo_unitario":"%d.25"}'
                    % (chave, 1 + chave % 12, 1 + chave % 28, sorteio.randint(1, produtos),
                       sorteio.randint(1, 14), sorteio.randint(1, 20), chave,
                       sorteio.randint(1, 999), sorteio.randint(1, 9999)))
        f.write(']}\n')


if __name__ == "__main__":
    main()
