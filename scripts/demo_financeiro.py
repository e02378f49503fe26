"""The demo company's participants, document types, bills and settlements (sections for make_demo.py).

Comercial Aurora sells to a handful of markets, bakeries and restaurants and
buys from food industries and distributors; a carrier brings the goods. Each
participant is an account of the chart (customers under 1.1.03, suppliers
under 2.1.01), keyed 26 to 39, after the accounts make_demo.py lists (39 is a sales
representative, category R). Every month has about fourteen bills receivable (sales on 28 to
45 days, by duplicata or bank slip) and eight payable (purchases, freight,
services, rent), and most bills are settled: on time, late with interest and
fine, early with a discount, or in two instalments. Seeded, so every run
writes the same sections.
"""
import calendar
import datetime
import random

# chave, nome, categorias, tipo_pessoa, cidade, uf, bairro, logradouro, numero
CLIENTES = [
    (26, "Mercado Bom Preço Ltda", "C", "J", "Campinas", "SP", "Cambuí", "Rua Maria Monteiro", 812),
    (27, "Supermercado Ideal Ltda", "C", "J", "Valinhos", "SP", "Centro", "Av. Independência", 1450),
    (28, "Padaria Estrela de Ouro Ltda - ME", "C", "J", "Campinas", "SP", "Taquaral",
     "Rua Barão de Paranapanema", 77),
    (29, "Restaurante Sabor Caseiro Ltda", "C", "J", "Sumaré", "SP", "Centro", "Rua Dom Barreto", 305),
    (30, "Empório São Jorge Comércio de Alimentos", "C", "J", "Indaiatuba", "SP", "Vila Vitória",
     "Av. Presidente Vargas", 2210),
    (31, "José Carlos Andrade", "C", "F", "Paulínia", "SP", "Jardim Planalto", "Rua das Flores", 0),
    (32, "Cooperativa Agroindustrial Holambra", "CF", "J", "Holambra", "SP", "Centro",
     "Rua Campo de Pouso", 1200),
]
FORNECEDORES = [
    (33, "Moinho Paulista de Farinhas S.A.", "F", "J", "Jundiaí", "SP", "Distrito Industrial",
     "Rod. Anhanguera km 58", 0),
    (34, "Laticínios Serra Azul Ltda", "F", "J", "Pouso Alegre", "MG", "Santa Rita",
     "Av. Vereador Antônio da Costa Rios", 455),
    (35, "Distribuidora de Óleos Vegetais Cerrado", "F", "J", "Uberlândia", "MG", "Custódio Pereira",
     "Rua Izaura Manzan", 90),
    (36, "Café Fazenda Alta Mogiana Ltda", "F", "J", "Franca", "SP", "Centro", "Rua Voluntários da Franca",
     1980),
    (37, "Transportadora Rota Caipira Ltda", "FT", "J", "Campinas", "SP", "Jardim do Trevo",
     "Rua Hércules Florence", 501),
    (38, "Imobiliária Campos Elíseos Ltda", "F", "J", "Campinas", "SP", "Centro",
     "Av. Francisco Glicério", 1020),
]

# Participants of category R and T of their own: a sales representative paid
# by commission (a natural person without a number in the address) and the
# carrier above doubles as T.
OUTROS = [
    (39, "Ricardo Mendes Representações", "R", "F", "Americana", "SP", "Vila Santa Catarina",
     "Rua Fernando de Camargo", 0),
]

TIPOS_DOCUMENTO = [
    {"codigo": 1, "nome": "Nota Fiscal Eletrônica de Venda", "serie": "1", "modelo_fiscal": "55"},
    {"codigo": 2, "nome": "Nota Fiscal Eletrônica de Compra", "serie": "1", "modelo_fiscal": "55"},
    {"codigo": 3, "nome": "Duplicata Mercantil"},
    {"codigo": 4, "nome": "Boleto Bancário"},
    {"codigo": 5, "nome": "Recibo"},
    {"codigo": 6, "nome": "Conhecimento de Transporte Eletrônico", "serie": "1", "modelo_fiscal": "57"},
    {"codigo": 7, "nome": "Nota Fiscal de Serviço Eletrônica", "serie": "A", "modelo_fiscal": "SE"},
    {"codigo": 8, "nome": "Contrato de Locação"},
]


def _digitos_cnpj(base):
    def dv(numeros, pesos):
        resto = sum(n * p for n, p in zip(numeros, pesos)) % 11
        return 0 if resto < 2 else 11 - resto
    d1 = dv(base, [5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2])
    d2 = dv(base + [d1], [6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2])
    return base + [d1, d2]


def _cnpj(aleatorio):
    n = _digitos_cnpj([aleatorio.randint(0, 9) for _ in range(8)] + [0, 0, 0, 1])
    s = "".join(map(str, n))
    return f"{s[:2]}.{s[2:5]}.{s[5:8]}/{s[8:12]}-{s[12:]}"


def _cpf(aleatorio):
    n = [aleatorio.randint(0, 9) for _ in range(9)]
    for tamanho in (10, 11):
        resto = sum(d * p for d, p in zip(n, range(tamanho, 1, -1))) * 10 % 11
        n.append(0 if resto == 10 else resto)
    s = "".join(map(str, n))
    return f"{s[:3]}.{s[3:6]}.{s[6:9]}-{s[9:]}"


def _dinheiro(centavos):
    sinal = "-" if centavos < 0 else ""
    centavos = abs(centavos)
    return f"{sinal}{centavos // 100}.{centavos % 100:02d}"


def _contas(descricao):
    """The chart with one account per participant, after its group."""
    contas = []
    for conta in descricao["contas"]:
        contas.append(conta)
        if conta["chave"] == 5:  # Clientes, and the representative after them
            grupo, pai = CLIENTES + OUTROS, 2
            prefixo, classe = "1103", "1.1.03"
        elif conta["chave"] == 12:  # Fornecedores
            grupo, pai = FORNECEDORES, 11
            prefixo, classe = "2101", "2.1.01"
        else:
            continue
        for i, (chave, nome, *_resto) in enumerate(grupo, start=1):
            contas.append({"chave": chave, "codigo": f"{prefixo}{i:03d}",
                           "classificacao": f"{classe}.{i:03d}", "nome": nome[:51],
                           "tipo": "A", "pai": pai})
    return contas


def _participantes(aleatorio):
    itens = []
    for chave, nome, categorias, pessoa, cidade, uf, bairro, rua, numero in (CLIENTES + FORNECEDORES
                                                                            + OUTROS):
        p = {"conta": chave, "categorias": categorias, "tipo_pessoa": pessoa,
             "cnpj_cpf": _cpf(aleatorio) if pessoa == "F" else _cnpj(aleatorio),
             "logradouro": rua, "bairro": bairro, "cidade": cidade, "uf": uf, "pais": "Brasil",
             "cep": f"{aleatorio.randint(13000, 13999) if uf == 'SP' else aleatorio.randint(37000, 38999)}"
                    f"-{aleatorio.randint(0, 999):03d}"}
        if numero:
            p["numero"] = numero
        else:
            p["sem_numero"] = True
        if pessoa == "J":
            p["inscricao_estadual"] = (f"{aleatorio.randint(100, 999)}.{aleatorio.randint(100, 999)}."
                                       f"{aleatorio.randint(100, 999)}.{aleatorio.randint(100, 999)}")
            p["inscricao_municipal"] = f"{aleatorio.randint(100000, 999999)}-{aleatorio.randint(0, 9)}"
        else:
            p["inscricao_estadual"] = "ISENTO"
            p["cei"] = "".join(str(aleatorio.randint(0, 9)) for _ in range(12))
        if chave in (28, 37):
            p["complemento"] = "Galpão 2" if chave == 37 else "Loja 1"
        itens.append(p)
    return itens


def _titulos_e_baixas(aleatorio):
    titulos, baixas = [], []
    chave, nf_venda, nf_compra, cte, nfs = 0, 2000, 7000, 300, 40

    def titulo(tipo, participante, documento, numero, emissao, prazo, centavos, historico=0,
               complemento=""):
        nonlocal chave
        chave += 1
        vencimento = emissao + datetime.timedelta(days=prazo)
        t = {"chave": chave, "tipo": tipo, "participante": participante,
             "tipo_documento": documento, "documento": numero, "emissao": emissao.isoformat(),
             "vencimento": vencimento.isoformat(), "valor": _dinheiro(centavos)}
        if historico:
            t["historico"] = historico
        if complemento:
            t["complemento"] = complemento
        titulos.append(t)
        _baixa(chave, vencimento, centavos)

    def _baixa(titulo_chave, vencimento, centavos):
        sorte = aleatorio.random()
        if vencimento > datetime.date(2025, 12, 31) and sorte < 0.6:
            return  # still open at the end of the year
        if sorte < 0.08:
            return  # open, overdue
        if sorte < 0.10:  # written off: the whole amount as a rebate
            baixas.append({"titulo": titulo_chave,
                           "data": (vencimento + datetime.timedelta(days=90)).isoformat(),
                           "principal": "0", "abatimento": _dinheiro(centavos)})
            return
        if sorte < 0.28:  # two instalments
            primeira = centavos * aleatorio.choice((30, 40, 50)) // 100
            baixas.append({"titulo": titulo_chave,
                           "data": (vencimento - datetime.timedelta(days=5)).isoformat(),
                           "principal": _dinheiro(primeira)})
            atraso = aleatorio.randint(3, 25)
            resto = centavos - primeira
            baixas.append({"titulo": titulo_chave,
                           "data": (vencimento + datetime.timedelta(days=atraso)).isoformat(),
                           "principal": _dinheiro(resto),
                           "juros": _dinheiro(resto * atraso // 3000),
                           "multa": _dinheiro(resto * 2 // 100)})
            return
        if sorte < 0.45:  # early, with a discount
            baixas.append({"titulo": titulo_chave,
                           "data": (vencimento - datetime.timedelta(days=aleatorio.randint(5, 12)))
                           .isoformat(),
                           "principal": _dinheiro(centavos),
                           "desconto": _dinheiro(centavos * 2 // 100)})
            return
        if sorte < 0.60:  # late, with interest and fine
            atraso = aleatorio.randint(2, 40)
            baixas.append({"titulo": titulo_chave,
                           "data": (vencimento + datetime.timedelta(days=atraso)).isoformat(),
                           "principal": _dinheiro(centavos),
                           "juros": _dinheiro(centavos * atraso // 3000),
                           "multa": _dinheiro(centavos * 2 // 100),
                           "despesas": "3.50"})
            return
        baixas.append({"titulo": titulo_chave, "data": vencimento.isoformat(),
                       "principal": _dinheiro(centavos)})

    clientes = [c[0] for c in CLIENTES]
    for mes in range(1, 13):
        ultimo = calendar.monthrange(2025, mes)[1]
        for _ in range(14):
            emissao = datetime.date(2025, mes, aleatorio.randint(1, ultimo))
            nf_venda += 1
            cliente = aleatorio.choice(clientes)
            valor = aleatorio.randint(80_000, 900_000)
            if aleatorio.random() < 0.5:
                titulo("R", cliente, 3, f"DUP {nf_venda}/1", emissao, aleatorio.choice((28, 30, 45)),
                       valor, 7, f"{nf_venda}/1")
            else:
                titulo("R", cliente, 4, f"BOL {nf_venda}", emissao, 30, valor, 1,
                       f"{nf_venda}\n{emissao:%d/%m/%Y}")
        for fornecedor in (33, 34, 35, 36, 32):
            emissao = datetime.date(2025, mes, aleatorio.randint(1, ultimo))
            nf_compra += 1
            titulo("P", fornecedor, 2, f"NF {nf_compra}", emissao, aleatorio.choice((21, 28, 35)),
                   aleatorio.randint(200_000, 1_200_000), 10, f"{nf_compra}\n{emissao:%d/%m/%Y}")
        for _ in range(2):
            cte += 1
            emissao = datetime.date(2025, mes, aleatorio.randint(1, ultimo))
            titulo("P", 37, 6, f"CTE {cte}", emissao, 15, aleatorio.randint(35_000, 120_000), 0,
                   f"Frete CT-e {cte}\nColeta em fornecedor")
        titulo("P", 38, 8, f"ALUG {mes:02d}/25", datetime.date(2025, mes, 1), 9, 850_000, 5,
               f"{mes:02d}/2025")
        if mes % 3 == 0:
            nfs += 1
            titulo("P", 37, 7, f"NFS {nfs}", datetime.date(2025, mes, min(25, ultimo)), 10,
                   aleatorio.randint(60_000, 150_000), 0, "Armazenagem do trimestre")
    # The representative's commission every other month, by receipt, paid on
    # its due date (after the rest, so that the seeded draws stay as they were).
    for mes in range(2, 13, 2):
        chave += 1
        emissao = datetime.date(2025, mes, 28)
        vencimento = emissao + datetime.timedelta(days=10)
        titulos.append({"chave": chave, "tipo": "P", "participante": 39, "tipo_documento": 5,
                        "documento": f"REC {mes:02d}/25", "emissao": emissao.isoformat(),
                        "vencimento": vencimento.isoformat(),
                        "valor": _dinheiro(120_000 + 5_000 * mes),
                        "complemento": f"Comissão de vendas\n{mes:02d}/2025"})
        if vencimento <= datetime.date(2025, 12, 31):
            baixas.append({"titulo": chave, "data": vencimento.isoformat(),
                           "principal": _dinheiro(120_000 + 5_000 * mes)})
    return titulos, baixas


def secoes(descricao):
    """The sections this module adds to `descricao` (which it only reads)."""
    aleatorio = random.Random(2025_06)
    titulos, baixas = _titulos_e_baixas(aleatorio)
    return {
        "contas": _contas(descricao),
        "participantes": _participantes(aleatorio),
        "tipos_documento": TIPOS_DOCUMENTO,
        "titulos": titulos,
        "baixas": baixas,
    }
