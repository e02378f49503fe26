"""The demo company's ECD of 2025, suite/standin/demo/DEMO-ECD-2025.txt.

The same books as DEMO.json, written as the company's accounting system
would have delivered them to the revenue (layout 9, docs/ecd.md): the
chart, the standard histories, the balances of every month (I150/I155) and
the entries in key order, each an I200 with its debit and credit partida
(I250) whose text is the entry's memo as the IN86 files print it (its
standard history filled from its complement and its accounts' names). So
`in68 importar --ecd` of this file gives a company whose IN86 balances and
entry lines are those of the JSON company. Written by make_demo.py.
"""
import collections
import pathlib

SAIDA = pathlib.Path(__file__).resolve().parent.parent / "suite/standin/demo/DEMO-ECD-2025.txt"

DIAS = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]


def expande(modelo, complemento, nome_d, nome_c):
    """The memo of a template and its complement, as the system expands it:
    *DMA, *MA, *N and "*" before a blank or a comma take the next line of the
    complement, *D and *C the names of the accounts; an empty template gives
    the whole complement."""
    if not modelo:
        return complemento
    linhas = complemento.split("\n") if complemento else []
    proxima = iter(linhas)
    if modelo.endswith("*"):
        modelo += " "
    saida, i = [], 0
    while i < len(modelo):
        if modelo[i] != "*":
            saida.append(modelo[i])
            i += 1
            continue
        depois = modelo[i + 1:i + 4].upper()
        if depois.startswith("DMA"):
            saida.append(next(proxima, "")); i += 4
        elif depois.startswith("MA"):
            saida.append(next(proxima, "")); i += 3
        elif depois.startswith("N"):
            saida.append(next(proxima, "")); i += 2
        elif depois[:1] in (" ", ","):
            saida.append(next(proxima, "")); i += 1
        elif depois.startswith("D") and nome_d:
            saida.append(nome_d); i += 2
        elif depois.startswith("C") and nome_c:
            saida.append(nome_c); i += 2
        else:
            saida.append("*"); i += 1
    return "".join(saida)


def valor(texto):
    """"-1234.5" of the description -> cents."""
    negativo = texto.startswith("-")
    inteiro, _, casas = texto.lstrip("-").partition(".")
    centavos = int(inteiro) * 100 + int((casas + "00")[:2])
    return -centavos if negativo else centavos


def ecd(centavos):
    return f"{centavos // 100},{centavos % 100:02d}"


def saldo(centavos):
    return f"{ecd(abs(centavos))}|{'C' if centavos < 0 else 'D'}"


def data(iso):
    return iso[8:10] + iso[5:7] + iso[0:4]


def linhas(d):
    e = d["empresa"]
    cnpj = "".join(c for c in e["cnpj"] if c.isdigit())
    ie = "".join(c for c in e["inscricao_estadual"] if c.isdigit())
    inicio, fim = data(e["periodo"]["inicio"]), data(e["periodo"]["fim"])
    contas = {c["chave"]: c for c in d["contas"]}
    historicos = {h["codigo"]: h["texto"] for h in d["historicos"]}
    saida = [
        f"|0000|9.00|{inicio}|{fim}|{e['nome']}|{cnpj}|SP|{ie}|3509502|||0|1|0||0|0||N|N|0|0|1|",
        "|0001|0|",
        "|0990|3|",
        "|I001|0|",
        "|I010|G|9.00|",
        f"|I030|TERMO DE ABERTURA|1|DIARIO GERAL|0|{e['nome']}|35212345678|{cnpj}|02012020||"
        f"Campinas|{fim}|",
    ]
    for c in d["contas"]:
        pai = contas[c["pai"]]["codigo"] if c.get("pai") else ""
        nivel = len(c["classificacao"].split("."))
        natureza = {"1": "01", "2": "02", "3": "04", "4": "04"}[c["codigo"][0]]
        if c["codigo"].startswith("23"):
            natureza = "03"
        indicador = "S" if c["tipo"] == "T" else "A"
        saida.append(f"|I050|{inicio}|{natureza}|{indicador}|{nivel}|{c['codigo']}|{pai}|"
                     f"{c['nome']}|")
    for codigo, texto in historicos.items():
        saida.append(f"|I075|{codigo}|{texto}|")
    # The balances: each analytic account's opening balance, then each
    # month's debits and credits.
    corrente = collections.defaultdict(int)
    for s in d["saldos_iniciais"]:
        corrente[s["conta"]] = valor(s["valor"])
    movimento = collections.defaultdict(lambda: [0, 0])
    for l in d["lancamentos"]:
        mes = int(l["data"][5:7])
        movimento[(mes, l["debito"])][0] += valor(l["valor"])
        movimento[(mes, l["credito"])][1] += valor(l["valor"])
    ano = e["periodo"]["inicio"][0:4]
    for mes in range(1, 13):
        saida.append(f"|I150|01{mes:02d}{ano}|{DIAS[mes - 1]}{mes:02d}{ano}|")
        for chave, c in contas.items():
            if c["tipo"] == "T":
                continue
            debitos, creditos = movimento.get((mes, chave), (0, 0))
            inicial = corrente[chave]
            if inicial == 0 and debitos == 0 and creditos == 0:
                continue
            final = inicial + debitos - creditos
            saida.append(f"|I155|{c['codigo']}||{saldo(inicial)}|{ecd(debitos)}|{ecd(creditos)}|"
                         f"{saldo(final)}|")
            corrente[chave] = final
    for l in sorted(d["lancamentos"], key=lambda l: l["chave"]):
        debito, credito = contas[l["debito"]], contas[l["credito"]]
        memo = expande(historicos.get(l.get("historico", 0), ""), l.get("complemento", ""),
                       debito["nome"], credito["nome"])
        # The IN86 line holds 150 characters of the memo, a line feed as a blank.
        memo = memo.replace("\n", " ")[:150]
        quanto = ecd(valor(l["valor"]))
        historico = l.get("historico", "")
        saida.append(f"|I200|{l['chave']}|{data(l['data'])}|{quanto}|N||")
        saida.append(f"|I250|{debito['codigo']}||{quanto}|D||{historico}|{memo}||")
        saida.append(f"|I250|{credito['codigo']}||{quanto}|C||{historico}|{memo}||")
    saida += ["|I990|0|", "|J001|1|", "|J990|2|", "|9001|0|"]
    contagem = collections.Counter(l.split("|")[1] for l in saida)
    registros = list(dict.fromkeys([l.split("|")[1] for l in saida] + ["9900", "9990", "9999"]))
    contagem.update({"9900": len(registros), "9990": 1, "9999": 1})
    saida += [f"|9900|{r}|{contagem[r]}|" for r in registros]
    saida.append(f"|9990|{len(registros) + 3}|")
    saida.append(f"|9999|{len(saida) + 1}|")
    return saida


def escreve(descricao):
    SAIDA.write_bytes(("\r\n".join(linhas(descricao)) + "\r\n").encode("latin-1"))
    return SAIDA
