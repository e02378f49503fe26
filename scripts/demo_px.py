"""The demo company's tax-book and fixed-asset files (sections for make_demo.py).

PX Fiscal: the sales notes the company issued in 2025 (EFSAI.TXT, their items
EFSITENS.TXT), the purchase notes it received (EFENT.TXT, items EFEITENS.TXT)
and the tables of CFOPs, products and participants (EFT009.TXT, EFT014.TXT,
EFT100.TXT). PX Patrimonial: the asset register, the monthly depreciation
movements, one suspension and the tables of accounts, cost centres, movement
types and situations. Every line has the width of its layout. The sales items
carry three-character CFOPs (296 characters, 298 bytes with the CR LF); the
purchase items the four-character CFOPs of 2003 on (310 characters, 312
bytes), which the layout's record-length probe tells from the 311-byte form. The module also adds
the modules EF and CP and a second user, who may only list files and print
reports. Seeded, so every run writes the same lines.
"""
import calendar
import datetime
import random

ANO = 2025

# Left-justified text, right-aligned zero-filled number (amounts in cents).
def x(texto, largura):
    texto = str(texto)
    assert len(texto) <= largura, (texto, largura)
    return texto.ljust(largura)


def n(valor, largura):
    texto = str(int(valor))
    assert len(texto) <= largura and valor >= 0, (valor, largura)
    return texto.rjust(largura, "0")


def dmy(data):
    return data.strftime("%d%m%Y") if data else "0" * 8


def linha(campos, largura):
    texto = "".join(campos)
    assert len(texto) == largura, (len(texto), largura, texto)
    return texto


CFOPS = [
    ("512", "Venda de mercadoria adquirida de terceiros"),
    ("612", "Venda de mercadoria a outro estado"),
    ("1102", "Compra para comercialização"),
    ("2102", "Compra para comercialização de outro estado"),
]

PRODUTOS = [
    # código, descrição, unidade, classificação fiscal, preço de venda (centavos)
    ("ARR-T1-5KG", "Arroz agulhinha tipo 1 pacote 5 kg", "PCT", "10063021", 2490),
    ("FEI-CAR-1KG", "Feijão carioca tipo 1 pacote 1 kg", "PCT", "07133399", 879),
    ("ACU-REF-1KG", "Açúcar refinado pacote 1 kg", "PCT", "17019900", 549),
    ("OLE-SOJ-900", "Óleo de soja garrafa 900 ml", "UN", "15079011", 789),
    ("CAF-TOR-500", "Café torrado e moído pacote 500 g", "PCT", "09012100", 1890),
    ("FAR-TRI-1KG", "Farinha de trigo especial pacote 1 kg", "PCT", "11010010", 529),
    ("MAC-ESP-500", "Macarrão espaguete pacote 500 g", "PCT", "19021900", 459),
    ("LEI-UHT-1L", "Leite UHT integral caixa 1 litro", "CX", "04012010", 529),
]

CLIENTES = [
    # código, CNPJ, IE, nome, endereço, bairro, município, UF, CEP
    ("C001", "23456789000110", "244556677118", "Supermercado Bom Preço Ltda",
     "Av. Brasil, 1200", "Jardim Guanabara", "Campinas", "SP", "13073001"),
    ("C002", "34567890000121", "244667788229", "Mercearia São Jorge Ltda ME",
     "Rua Barão de Jaguara, 455", "Centro", "Campinas", "SP", "13015001"),
    ("C003", "45678901000132", "417889900331", "Empório Vale Verde Comércio de Alimentos",
     "Rua XV de Novembro, 88", "Centro", "Jundiaí", "SP", "13201005"),
    ("C004", "56789012000143", "0623456780012", "Distribuidora Sul de Minas Ltda",
     "Rua Coronel Francisco, 310", "Centro", "Pouso Alegre", "MG", "37550000"),
]

FORNECEDORES = [
    ("F001", "67890123000154", "535112233440", "Cerealista Paulista S.A.",
     "Rod. Anhanguera km 104", "Distrito Industrial", "Sumaré", "SP", "13175000"),
    ("F002", "78901234000165", "9012345678", "Cooperativa Agroindustrial do Paraná",
     "Av. das Indústrias, 2500", "Cidade Industrial", "Curitiba", "PR", "81170000"),
    ("F003", "89012345000176", "115667788990", "Café Serra Alta Indústria e Comércio Ltda",
     "Estrada Municipal, 50", "Zona Rural", "Franca", "SP", "14400000"),
]


def tabelas_fiscais():
    atualizacao = dmy(datetime.date(ANO, 1, 1))
    t009 = [linha([atualizacao, x(c, 6), x(d, 45)], 59) for c, d in CFOPS]
    t014 = [linha([atualizacao, x(c, 20), x(d, 45)], 73) for c, d, *_ in PRODUTOS]
    t100 = [linha([atualizacao, x(c, 14), x(cnpj, 14), x(ie, 14), x("", 14), x(nome, 70),
                   x(end, 60), x(bairro, 20), x(mun, 20), x(uf, 2), x("Brasil", 20),
                   x(cep, 8)], 264)
            for c, cnpj, ie, nome, end, bairro, mun, uf, cep in CLIENTES + FORNECEDORES]
    return t009, t014, t100


def itens(rnd, fator):
    """Some products of a note with quantity and unit price (cents)."""
    escolhidos = rnd.sample(PRODUTOS, rnd.randint(1, 4))
    return [(p, rnd.randint(2, 40) * 10, int(p[4] * fator)) for p in escolhidos]


def campos_item(item, numero, cfop, aliquota_icms):
    (codigo, descricao, unidade, ncm, _), quantidade, unitario = item
    total = quantidade * unitario
    icms = total * aliquota_icms // 10000
    return [n(numero, 3), x(codigo, 20), x(descricao, 45), x(cfop, len(cfop)), x("", 6), x(ncm, 8),
            n(quantidade * 100, 17), x(unidade, 3), n(unitario, 17), n(total, 17), n(0, 17),
            x("3", 1), n(0, 5), n(0, 17), n(0, 17), x("000", 3), x("1", 1),
            n(aliquota_icms, 5), n(total, 17), n(icms, 17), n(0, 17), n(0, 17), x("S", 1)], total


def notas(rnd):
    sai, sitens, ent, eitens = [], [], [], []
    numero_saida = 4180
    numero_entrada = {f[0]: rnd.randint(10000, 90000) for f in FORNECEDORES}
    for mes in range(1, 13):
        ultimo = calendar.monthrange(ANO, mes)[1]
        for dia in sorted(rnd.sample(range(2, ultimo + 1), 12)):
            data = datetime.date(ANO, mes, dia)
            cliente = rnd.choice(CLIENTES)
            interestadual = cliente[7] != "SP"
            cfop, aliquota = ("612", 1200) if interestadual else ("512", 1800)
            numero_saida += 1
            chave = [x("01", 2), x("1", 5), n(numero_saida, 6), dmy(data)]
            total = 0
            for i, item in enumerate(itens(rnd, 1.0), start=1):
                campos, valor = campos_item(item, i, cfop, aliquota)
                total += valor
                sitens.append((data, linha([x("S", 1)] + chave + campos, 296)))
            volumes = rnd.randint(5, 80)
            sai.append((data, linha(
                [x("S", 1)] + chave + [x(cliente[0], 14), dmy(data), n(total, 17), n(0, 17),
                 n(0, 17), n(0, 17), n(0, 17), n(0, 17), n(0, 17), n(total, 17), x("", 14),
                 x("Rodoviário", 15), x("", 14), n(volumes * 100, 17), x("Caixas", 10),
                 n(volumes * 1250, 17), n(volumes * 1200, 17), x("CIF", 3), x("Caminhão", 15),
                 x("N", 1), x("P", 1), x("", 45)], 349)))
        for dia in sorted(rnd.sample(range(2, ultimo + 1), 5)):
            data = datetime.date(ANO, mes, dia)
            fornecedor = rnd.choice(FORNECEDORES)
            interestadual = fornecedor[7] != "SP"
            cfop, aliquota = ("2102", 1200) if interestadual else ("1102", 1800)
            numero_entrada[fornecedor[0]] += 1
            chave = [x("01", 2), x("1", 5), n(numero_entrada[fornecedor[0]] % 1000000, 6),
                     dmy(data), x(fornecedor[0], 14)]
            total = 0
            for i, item in enumerate(itens(rnd, 0.68), start=1):
                campos, valor = campos_item(item, i, cfop, aliquota)
                total += valor
                eitens.append((data, linha(chave + campos, 310)))
            entrada = data + datetime.timedelta(days=rnd.randint(0, 2))
            if entrada.year != ANO:
                entrada = data
            ent.append((data, linha(
                chave + [dmy(entrada), n(total, 17), n(0, 17), n(0, 17), n(0, 17), n(0, 17),
                         n(0, 17), n(0, 17), n(total, 17), x("", 14), x("P", 1),
                         x("Mercadoria para revenda", 45)], 239)))
    return sai, sitens, ent, eitens


# PX Patrimonial -----------------------------------------------------------

PLANO_PX = [
    ("1.2.01", "Móveis e Utensílios"),
    ("1.2.02", "Veículos"),
    ("1.2.03", "Máquinas e Equipamentos"),
    ("1.2.09", "(-) Depreciação Acumulada"),
    ("4.1.07", "Despesas de Depreciação"),
]
CENTROS = [("01", "Administração"), ("02", "Depósito"), ("03", "Vendas")]
MOVIMENTOS = [("001", "Aquisição"), ("002", "Depreciação"), ("003", "Baixa"),
              ("004", "Suspensão de depreciação")]
SITUACOES = [("001", "Em uso"), ("002", "Em manutenção"), ("003", "Baixado")]

BENS = [
    # cadastro, identificação, conta, centro, aquisição, documento, valor (centavos), taxa (%·100)
    ("PAT-0001", "Balcão refrigerado inox 3 portas", "1.2.01", "03", datetime.date(2021, 3, 15),
     "NF 001523", 1850000, 1000),
    ("PAT-0002", "Estantes de aço porta-paletes (lote de 12)", "1.2.01", "02",
     datetime.date(2020, 8, 3), "NF 004410", 2640000, 1000),
    ("PAT-0003", "Computadores e impressoras do escritório", "1.2.03", "01",
     datetime.date(2023, 2, 10), "NF 087331", 1290000, 2000),
    ("PAT-0004", "Empilhadeira elétrica 2,5 t", "1.2.03", "02", datetime.date(2022, 11, 21),
     "NF 000917", 9800000, 1000),
    ("PAT-0005", "Caminhão VW Delivery 11.180", "1.2.02", "03", datetime.date(2022, 5, 9),
     "NF 012207", 34500000, 2000),
    ("PAT-0006", "Veículo Fiat Strada Endurance", "1.2.02", "03", datetime.date(2025, 4, 14),
     "NF 033178", 10990000, 2000),
]
SUSPENSO = ("PAT-0005", datetime.date(ANO, 6, 10), datetime.date(ANO, 7, 21))


def patrimonio():
    plano = [linha([x(c, 28), x(d, 52)], 80) for c, d in PLANO_PX]
    centros = [linha([x(c, 28), x(d, 52)], 80) for c, d in CENTROS]
    movimentos = [linha([x(c, 3), x(d, 35)], 38) for c, d in MOVIMENTOS]
    situacoes = [linha([x(c, 3), x(d, 25)], 28) for c, d in SITUACOES]
    atualizacao = datetime.date(ANO, 1, 1)
    bens, saldos = [], []
    for cadastro, ident, conta, centro, aquisicao, documento, valor, taxa in BENS:
        situacao = "002" if cadastro == SUSPENSO[0] else "001"
        bens.append(linha(
            [dmy(atualizacao), x(cadastro, 25), x(ident, 45), x("000", 3), x(centro, 28),
             x("4.1.07", 28), dmy(aquisicao), n(1, 3), x(documento, 12), x("", 12),
             x(situacao, 3), n(valor, 17), n(valor * 100, 17), x("REAL", 8),
             x(cadastro.replace("PAT-", "ARQ"), 12), n(taxa, 5), dmy(aquisicao),
             dmy(aquisicao.replace(day=1)), dmy(None), x(conta, 28), x("1.2.09", 28)], 314))
        if aquisicao.year == ANO:
            saldos.append((aquisicao, linha(
                [x(conta, 28), x(cadastro, 25), x("000", 3), n(1, 3), dmy(aquisicao),
                 n(valor, 17), n(valor * 100, 17), x("REAL", 8)], 109)))
        cota = valor * taxa // 10000 // 12
        for mes in range(1, 13):
            fim = datetime.date(ANO, mes, calendar.monthrange(ANO, mes)[1])
            suspenso = cadastro == SUSPENSO[0] and SUSPENSO[1] <= fim and \
                fim < SUSPENSO[2].replace(day=1)
            if fim < aquisicao or suspenso:
                continue
            saldos.append((fim, linha(
                [x("1.2.09", 28), x(cadastro, 25), x("000", 3), n(2, 3), dmy(fim), n(cota, 17),
                 n(cota * 100, 17), x("REAL", 8)], 109)))
    saldos.sort(key=lambda s: s[0])
    suspensoes = [(SUSPENSO[1], linha([x(SUSPENSO[0], 25), x("000", 3), dmy(SUSPENSO[1]),
                                       dmy(SUSPENSO[2])], 44))]
    return plano, centros, movimentos, situacoes, bens, saldos, suspensoes


def datadas(linhas):
    return [{"data": d.isoformat(), "texto": t} for d, t in linhas]


def fixas(linhas):
    return [{"texto": t} for t in linhas]


def secoes(descricao):
    """The sections this module adds to `descricao` (which it only reads)."""
    rnd = random.Random(6825)
    t009, t014, t100 = tabelas_fiscais()
    sai, sitens, ent, eitens = notas(rnd)
    plano, centros, movimentos, situacoes, bens, saldos, suspensoes = patrimonio()

    usuarios = list(descricao.get("usuarios", [])) + [
        {"numero": 2, "nome": "Consulta Fiscal", "direitos": {"IN": [2, 4]}}]
    return {
        "usuarios": usuarios,
        "escrita_fiscal": [
            {"arquivo": "EFT009.TXT", "descricao": "Tabela de Códigos Fiscais de Operação",
             "linhas": fixas(t009)},
            {"arquivo": "EFT014.TXT", "descricao": "Tabela de Produtos", "linhas": fixas(t014)},
            {"arquivo": "EFT100.TXT", "descricao": "Cadastro de Pessoas Físicas e Jurídicas",
             "linhas": fixas(t100)},
            {"arquivo": "EFSAI.TXT", "descricao": "Notas Fiscais de Saída",
             "linhas": datadas(sai)},
            {"arquivo": "EFSITENS.TXT", "descricao": "Itens das Notas Fiscais de Saída",
             "linhas": datadas(sitens)},
            {"arquivo": "EFENT.TXT", "descricao": "Notas Fiscais de Entrada",
             "linhas": datadas(ent)},
            {"arquivo": "EFEITENS.TXT", "descricao": "Itens das Notas Fiscais de Entrada",
             "linhas": datadas(eitens)},
        ],
        "patrimonio": [
            {"arquivo": "CPSAL68.DAT", "linhas": datadas(saldos)},
            {"arquivo": "CPSUSP68.DAT", "linhas": datadas(suspensoes)},
            {"arquivo": "CPBENS68.DAT", "linhas": fixas(bens)},
            {"arquivo": "TBPlanoPX.DAT", "linhas": fixas(plano)},
            {"arquivo": "TBCCustos.DAT", "linhas": fixas(centros)},
            {"arquivo": "TBTPMov.DAT", "linhas": fixas(movimentos)},
            {"arquivo": "TBSitua.DAT", "linhas": fixas(situacoes)},
        ],
    }
