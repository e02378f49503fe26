"""The demo company's products, stock movements and inventory (sections for make_demo.py).

Comercial Aurora sells groceries by the case, bale and sack from its warehouse
in Campinas (branch 0) and from a shop in Sumaré (branch 2), which the
warehouse supplies by transfer. Its stock is kept in the suite from March
2025 (January and February have no movements); the months to December hold
purchases, sales, returns, transfers both ways, the staff's own use, losses,
samples, supplier bonuses, pallets sent for repair and back, and the count of
30 June with its adjustments. The stock is valued at weighted average cost;
the inventories of 30 June and 31 December 2025 are what each branch holds
then. The numbers come from a seeded generator, so the sections are the same
every run.

Movement kinds (1, 3, 6, 10, 11 and 14 bring goods in): 1 purchase, 2 sale,
3 return from a customer, 4 return to a supplier, 5 own use, 6 transfer in,
7 transfer out, 8 loss, 9 sample, 10 count surplus, 11 supplier bonus,
12 count shortage, 13 sent for repair, 14 back from repair. The warehouse has
every kind, the shop kinds 2, 5, 6, 7, 8, 10 and 12.
"""
import calendar
import random

# descricao, unidade, custo inicial (centavos), estoque inicial, casas da quantidade
PRODUTOS = [
    ("Arroz Branco Tipo 1 Fardo 6x5 kg", "FD", 13_490, 220, 0),
    ("Arroz Parboilizado Tipo 1 Fardo 6x5 kg", "FD", 14_250, 120, 0),
    ("Feijão Carioca Tipo 1 Fardo 10x1 kg", "FD", 7_980, 180, 0),
    ("Feijão Preto Tipo 1 Fardo 10x1 kg", "FD", 8_450, 90, 0),
    ("Açúcar Cristal Saco 50 kg", "SC", 17_900, 60, 0),
    ("Açúcar Refinado Fardo 10x1 kg", "FD", 4_690, 150, 0),
    ("Café Torrado e Moído Caixa 20x500 g", "CX", 31_800, 70, 0),
    ("Óleo de Soja Caixa 20x900 ml", "CX", 16_590, 140, 0),
    ("Farinha de Trigo Tipo 1 Fardo 10x1 kg", "FD", 4_390, 160, 0),
    ("Farinha de Mandioca Torrada Fardo 10x1 kg", "FD", 5_290, 60, 0),
    ("Macarrão Espaguete Caixa 20x500 g", "CX", 6_980, 110, 0),
    ("Sal Refinado Iodado Fardo 30x1 kg", "FD", 3_150, 80, 0),
    ("Fubá Mimoso Fardo 10x1 kg", "FD", 3_890, 70, 0),
    ("Leite UHT Integral Caixa 12x1 l", "CX", 5_760, 200, 0),
    ("Leite em Pó Integral Caixa 24x400 g", "CX", 38_400, 40, 0),
    ("Extrato de Tomate Caixa 24x340 g", "CX", 7_420, 90, 0),
    ("Sardinha em Óleo Caixa 50x125 g", "CX", 21_500, 50, 0),
    ("Milho Verde em Conserva Caixa 24x170 g", "CX", 6_890, 60, 0),
    ("Biscoito Cream Cracker Caixa 20x400 g", "CX", 9_860, 80, 0),
    ("Vinagre de Álcool Caixa 12x750 ml", "CX", 2_590, 70, 0),
    ("Queijo Muçarela Peça", "KG", 3_290, 150, 3),
    ("Presunto Cozido sem Capa", "KG", 2_780, 120, 3),
    ("Manteiga com Sal Caixa 24x200 g", "CX", 25_900, 30, 0),
    # Pallets circulate with the goods; the one product of stock nature 1.
    ("Pallet de Madeira PBR 1,00 x 1,20 m", "UN", 6_500, 80, 0),
]
PALLET = len(PRODUTOS) - 1

MATRIZ, LOJA = 0, 2
# Products the shop keeps (indexes into PRODUTOS).
DA_LOJA = [0, 2, 4, 5, 6, 7, 10, 13, 18, 20, 21]

COMPRA, VENDA, DEVOLUCAO_VENDA, DEVOLUCAO_COMPRA, TRANSF_ENTRADA, TRANSF_SAIDA = 1, 2, 3, 4, 6, 7
USO, PERDA, AMOSTRA, SOBRA, BONIFICACAO, FALTA, CONSERTO, RETORNO = 5, 8, 9, 10, 11, 12, 13, 14
ENTRADAS = (COMPRA, DEVOLUCAO_VENDA, TRANSF_ENTRADA, SOBRA, BONIFICACAO, RETORNO)
INICIO = 3  # the first month with stock in the suite
CONTAGEM = 6  # the month of the mid-year count


def ean13(numero):
    """A valid EAN-13 code of the company prefix 7891234 and a 5-digit item number."""
    base = f"7891234{numero:05d}"
    soma = sum(int(d) * (3 if i % 2 else 1) for i, d in enumerate(base))
    return base + str((10 - soma % 10) % 10)


def decimal(dez_milesimos):
    """Ten-thousandths as a decimal text: 12345 -> "1.2345", 20000 -> "2"."""
    inteiro, fracao = divmod(dez_milesimos, 10000)
    return f"{inteiro}.{fracao:04d}".rstrip("0").rstrip(".")


def tipos_de_documento(descricao):
    """The document-type codes of the notes the company issues (sales, transfers, returns to
    suppliers) and of those it receives (purchases, customers' returns), from the document
    types of the financial sections (every movement names one)."""
    tipos = descricao.get("tipos_documento")
    if not tipos:
        raise SystemExit("demo_estoque: the financial sections define no tipos_documento")
    fiscais = [t for t in tipos if t.get("modelo_fiscal")] or tipos

    def escolhe(palavra):
        return next((t for t in fiscais if palavra in t["nome"]), fiscais[0])["codigo"]

    interno = next((t for t in tipos if not t.get("modelo_fiscal")), tipos[0])["codigo"]
    return escolhe("Venda"), escolhe("Compra"), interno


class Estoque:
    """Quantity and weighted average cost of every product in every branch."""

    def __init__(self):
        self.quantidade = {}  # (filial, produto) -> ten-thousandths
        self.valor = {}  # (filial, produto) -> quantity x unit cost, in 1e-8
        self.ultimo = {}  # produto -> the last purchase cost, for a branch without stock

    def custo(self, filial, produto):
        q = self.quantidade.get((filial, produto), 0)
        return self.valor[(filial, produto)] // q if q else self.ultimo[produto]

    def entra(self, filial, produto, q, custo):
        chave = (filial, produto)
        self.quantidade[chave] = self.quantidade.get(chave, 0) + q
        self.valor[chave] = self.valor.get(chave, 0) + q * custo

    def sai(self, filial, produto, q):
        chave = (filial, produto)
        custo = self.custo(filial, produto)
        self.quantidade[chave] -= q
        self.valor[chave] = self.quantidade[chave] * custo
        return custo


def secoes(descricao):
    """The sections this module adds to `descricao` (which it only reads)."""
    aleatorio = random.Random(4101)
    emitida, recebida, interno = tipos_de_documento(descricao)
    estoque = Estoque()
    for i, (_, _, centavos, inicial, casas) in enumerate(PRODUTOS):
        estoque.ultimo[i] = centavos * 100
        estoque.entra(MATRIZ, i, inicial * 10000, centavos * 100)
    movimentos = []
    nf_venda, nf_transf = 21_000, 700

    def move(data, filial, produto, tipo, documento, q, custo, documento_interno=False):
        recebe = tipo in (COMPRA, DEVOLUCAO_VENDA, BONIFICACAO)
        tipo_documento = interno if documento_interno else recebida if recebe else emitida
        movimentos.append({"data": data, "filial": filial, "produto": 101 + produto,
                           "tipo": tipo, "tipo_documento": tipo_documento,
                           "documento": documento, "quantidade": decimal(q),
                           "custo_unitario": decimal(custo)})

    def quantidade(produto, minimo, maximo):
        casas = PRODUTOS[produto][4]
        if casas:
            return aleatorio.randint(minimo * 1000, maximo * 1000) * 10  # three decimals
        return aleatorio.randint(minimo, maximo) * 10000

    inventario = []

    def conta(data, filial, produtos):
        for produto in produtos:
            inventario.append({"data": data, "filial": filial, "produto": 101 + produto,
                               "quantidade": decimal(estoque.quantidade.get((filial, produto), 0)),
                               "custo_unitario": decimal(estoque.custo(filial, produto))})

    def sai(data, filial, produto, tipo, documento, q, interno=True):
        custo = estoque.sai(filial, produto, q)
        move(data, filial, produto, tipo, documento, q, custo, interno)

    for mes in range(INICIO, 13):
        ultimo = calendar.monthrange(2025, mes)[1]

        def dia():
            return f"2025-{mes:02d}-{aleatorio.randint(2, ultimo):02d}"

        # Purchases: prices creep up about half a percent a month.
        for produto in aleatorio.sample(range(len(PRODUTOS)), 9):
            centavos = PRODUTOS[produto][2]
            preco = centavos * (1000 + 5 * mes + aleatorio.randint(-15, 15)) // 1000
            q = quantidade(produto, 20, 90)
            estoque.ultimo[produto] = preco * 100
            estoque.entra(MATRIZ, produto, q, preco * 100)
            move(dia(), MATRIZ, produto, COMPRA, f"{aleatorio.randint(10_000, 999_999):09d}", q,
                 preco * 100)
        # Transfers to the shop, on the first working days of the month.
        for produto in aleatorio.sample(DA_LOJA, 3):
            q = min(quantidade(produto, 5, 15), estoque.quantidade[(MATRIZ, produto)])
            if q <= 0:
                continue
            nf_transf += 1
            data = f"2025-{mes:02d}-{aleatorio.randint(2, 6):02d}"
            custo = estoque.sai(MATRIZ, produto, q)
            estoque.entra(LOJA, produto, q, custo)
            move(data, MATRIZ, produto, TRANSF_SAIDA, f"{nf_transf:09d}", q, custo)
            move(data, LOJA, produto, TRANSF_ENTRADA, f"{nf_transf:09d}", q, custo)
        # Sales, at most a third of what each branch holds.
        for filial, vendas in ((MATRIZ, 18), (LOJA, 5)):
            for _ in range(vendas):
                produto = aleatorio.choice(range(PALLET) if filial == MATRIZ else DA_LOJA)
                disponivel = estoque.quantidade.get((filial, produto), 0)
                passo = 10 if PRODUTOS[produto][4] else 10000  # grams, or whole units
                q = min(quantidade(produto, 2, 30), disponivel // 3 // passo * passo)
                if q <= 0:
                    continue
                nf_venda += 1
                custo = estoque.sai(filial, produto, q)
                move(dia(), filial, produto, VENDA, f"{nf_venda:09d}", q, custo)
        # Pallets go out with the large sales and come back.
        q = aleatorio.randint(5, 15) * 10000
        if estoque.quantidade[(MATRIZ, PALLET)] >= q:
            custo = estoque.sai(MATRIZ, PALLET, q)
            move(f"2025-{mes:02d}-10", MATRIZ, PALLET, VENDA, f"P{mes:02d}-SAIDA", q, custo)
            estoque.entra(MATRIZ, PALLET, q, custo)
            move(f"2025-{mes:02d}-{ultimo:02d}", MATRIZ, PALLET, DEVOLUCAO_VENDA,
                 f"P{mes:02d}-RETORNO", q, custo)
        # Every other month a customer returns goods, and every third month the
        # warehouse returns a damaged lot to a supplier.
        if mes % 2 == 0:
            produto = aleatorio.choice(range(PALLET))
            q = quantidade(produto, 1, 3)
            custo = estoque.custo(MATRIZ, produto)
            estoque.entra(MATRIZ, produto, q, custo)
            move(dia(), MATRIZ, produto, DEVOLUCAO_VENDA, f"{nf_venda - 3:09d}", q, custo)
        if mes % 3 == 0:
            produto = aleatorio.choice(range(PALLET))
            q = min(quantidade(produto, 1, 4), estoque.quantidade[(MATRIZ, produto)])
            if q > 0:
                custo = estoque.sai(MATRIZ, produto, q)
                move(dia(), MATRIZ, produto, DEVOLUCAO_COMPRA, f"DEV{mes:02d}2025", q, custo)

        # The staff's own coffee and milk, in both branches; a loss every other
        # month; samples to customers each quarter.
        for filial in (MATRIZ, LOJA):
            for produto in (6, 13):
                q = 10000
                if estoque.quantidade.get((filial, produto), 0) >= q:
                    sai(f"2025-{mes:02d}-{ultimo:02d}", filial, produto, USO,
                        f"USO{mes:02d}{filial}", q)
        if mes % 2 == 1:
            for filial, produto in ((MATRIZ, 5), (LOJA, 13)):
                q = 20000
                if estoque.quantidade.get((filial, produto), 0) >= q:
                    sai(f"2025-{mes:02d}-{aleatorio.randint(2, ultimo):02d}", filial, produto,
                        PERDA, f"PERDA{mes:02d}{filial}", q)
        if mes % 3 == 0:
            q = 10000
            if estoque.quantidade[(MATRIZ, 18)] >= q:
                sai(dia(), MATRIZ, 18, AMOSTRA, f"AMOSTRA{mes:02d}", q, interno=False)
        # A supplier adds a bonus to a purchase every fourth month.
        if mes % 4 == 0:
            produto = aleatorio.choice(range(PALLET))
            q = quantidade(produto, 2, 6)
            estoque.entra(MATRIZ, produto, q, 0)
            move(dia(), MATRIZ, produto, BONIFICACAO, f"BON{mes:02d}2025", q, 0)
        # Pallets go for repair in May and come back in July.
        if mes in (5, 7):
            q = 100000
            tipo = CONSERTO if mes == 5 else RETORNO
            if tipo == CONSERTO:
                sai(f"2025-{mes:02d}-12", MATRIZ, PALLET, CONSERTO, "REM-CONS-01", q, False)
            else:
                custo = estoque.ultimo[PALLET]
                estoque.entra(MATRIZ, PALLET, q, custo)
                move(f"2025-{mes:02d}-08", MATRIZ, PALLET, RETORNO, "REM-CONS-01", q, custo)
        # The shop sends back what it cannot sell in September.
        if mes == 9:
            produto = 21
            q = estoque.quantidade.get((LOJA, produto), 0) // 2 // 10 * 10
            if q > 0:
                nf_transf += 1
                custo = estoque.sai(LOJA, produto, q)
                estoque.entra(MATRIZ, produto, q, custo)
                move("2025-09-15", LOJA, produto, TRANSF_SAIDA, f"{nf_transf:09d}", q, custo)
                move("2025-09-15", MATRIZ, produto, TRANSF_ENTRADA, f"{nf_transf:09d}", q, custo)
        # The count of 30 June: a surplus and a shortage in each branch, then
        # the inventory of the day.
        if mes == CONTAGEM:
            for filial, (sobra, falta) in ((MATRIZ, (12, 3)), (LOJA, (2, 0))):
                q = 10000
                custo = estoque.custo(filial, sobra)
                estoque.entra(filial, sobra, q, custo)
                move("2025-06-30", filial, sobra, SOBRA, f"INV0625-{filial}", q, custo, True)
                if estoque.quantidade.get((filial, falta), 0) >= q:
                    sai("2025-06-30", filial, falta, FALTA, f"INV0625-{filial}", q)
            conta("2025-06-30", MATRIZ, range(len(PRODUTOS)))
            conta("2025-06-30", LOJA, DA_LOJA)

    movimentos.sort(key=lambda m: m["data"])  # stable: same-day movements keep their order
    for chave, m in enumerate(movimentos, start=1):
        m["chave"] = chave
    conta("2025-12-31", MATRIZ, range(len(PRODUTOS)))
    conta("2025-12-31", LOJA, DA_LOJA)
    produtos = [{"chave": 101 + i, "codigo": ean13(101 + i), "descricao": d, "unidade": u,
                 **({"natureza_estoque": 1} if i == PALLET else {})}
                for i, (d, u, _, _, _) in enumerate(PRODUTOS)]
    return {"produtos": produtos,
            "movimentos": [dict(sorted(m.items())) for m in movimentos],
            "inventario": inventario}
