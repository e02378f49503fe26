#!/usr/bin/env python3
"""Writes a large ECD (layout 9, docs/ecd.md) for measuring `in68 importar --ecd`.

    gera_ecd.py SAIDA.txt [PARTIDAS] [CONTAS]

Defaults: 2,000,000 partidas over the 12 months of 2025 and 2,000 analytic
accounts under one synthetic account, 50 standard histories; three entries
out of four have one debit and one credit partida, the others one debit and
two credits; every partida has a text of about 40 characters. The I155
balances of every month agree with the partidas, so the file imports. The
output (about 150 MB) is written as a stream; keep it out of the repository.
"""
import collections
import random
import sys

DIAS = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]


def dinheiro(centavos):
    return "%d,%02d" % (centavos // 100, centavos % 100)


def saldo(centavos):
    return "%s|%s" % (dinheiro(abs(centavos)), "C" if centavos < 0 else "D")


def main():
    saida = sys.argv[1]
    partidas = int(sys.argv[2]) if len(sys.argv) > 2 else 2000000
    contas = int(sys.argv[3]) if len(sys.argv) > 3 else 2000
    sorteio = random.Random(23)
    codigo = ["%d" % (100000 + c) for c in range(contas)]
    contagem = collections.Counter()
    linhas_escritas = 0

    # The entries first, into memory as text, with each account's debits and
    # credits of each month: the balances precede them in the file.
    movimento = collections.defaultdict(lambda: [0, 0])
    lancamentos = []
    numero = 0
    for mes in range(1, 13):
        por_mes = partidas // 12 + (1 if mes <= partidas % 12 else 0)
        feitas = 0
        bloco = []
        while feitas < por_mes:
            numero += 1
            dia = 1 + numero % DIAS[mes - 1]
            # Three partidas where what is left of the month still ends in whole entries.
            resta = por_mes - feitas
            tres = resta == 3 or (numero % 4 == 0 and resta >= 5)
            d = sorteio.randrange(contas)
            c1 = sorteio.randrange(contas)
            v1 = sorteio.randint(1, 99999999)
            v2 = sorteio.randint(1, 999999) if tres else 0
            historico = 1 + numero % 50
            texto = "NF %d DE FORNECEDOR %d REF. %02d/2025" % (numero, sorteio.randint(1, 9999), mes)
            bloco.append("|I200|%d|%02d%02d2025|%s|N||" % (numero, dia, mes, dinheiro(v1 + v2)))
            partes = [(d, v1 + v2, "D"), (c1, v1, "C")]
            if tres:
                partes.append((sorteio.randrange(contas), v2, "C"))
            for conta, valor, lado in partes:
                bloco.append("|I250|%s||%s|%s||%d|%s||" % (codigo[conta], dinheiro(valor), lado,
                                                          historico, texto))
                movimento[(mes, conta)][0 if lado == "D" else 1] += valor
            feitas += len(partes)
            contagem["I200"] += 1
            contagem["I250"] += len(partes)
        lancamentos.append("\r\n".join(bloco) + "\r\n")

    with open(saida, "w", encoding="latin-1", newline="") as f:
        def escreve(linha):
            nonlocal linhas_escritas
            f.write(linha + "\r\n")
            contagem[linha[1:5]] += 1
            linhas_escritas += 1

        escreve("|0000|9.00|01012025|31122025|Empresa Grande de Medida Ltda|11222333000181|SP||"
                "3509502|||0|1|0||0|0||N|N|0|0|1|")
        escreve("|I010|G|9.00|")
        escreve("|I050|01012025|01|S|1|1||CONTAS|")
        for c in range(contas):
            escreve("|I050|01012025|01|A|2|%s|1|CONTA %d|" % (codigo[c], c))
        for h in range(1, 51):
            escreve("|I075|%d|HISTÓRICO PADRÃO %d|" % (h, h))
        corrente = [0] * contas
        for mes in range(1, 13):
            escreve("|I150|01%02d2025|%02d%02d2025|" % (mes, DIAS[mes - 1], mes))
            for c in range(contas):
                debitos, creditos = movimento.get((mes, c), (0, 0))
                if corrente[c] == 0 and debitos == 0 and creditos == 0:
                    continue
                final = corrente[c] + debitos - creditos
                escreve("|I155|%s||%s|%s|%s|%s|" % (codigo[c], saldo(corrente[c]),
                                                    dinheiro(debitos), dinheiro(creditos),
                                                    saldo(final)))
                corrente[c] = final
        for bloco in lancamentos:
            f.write(bloco)
        linhas_escritas += contagem["I200"] + contagem["I250"]
        registros = list(contagem) + ["9900", "9999"]
        contagem["9900"] = len(registros)
        contagem["9999"] = 1
        for r in registros:
            f.write("|9900|%s|%d|\r\n" % (r, contagem[r]))
        f.write("|9999|%d|\r\n" % (linhas_escritas + len(registros) + 1))


if __name__ == "__main__":
    main()
