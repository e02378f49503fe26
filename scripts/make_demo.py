#!/usr/bin/env python3
"""Writes the demo company's description, suite/standin/demo/DEMO.json.

A small food wholesaler, Comercial Aurora, with the year 2025 of accounting:
a chart with title accounts, standard histories that use placeholders, opening
balances and about forty entries a month (sales, receipts, purchases,
payments, cost of goods sold, payroll, rent, energy, bank fees, transfers).
The other modules come from demo_financeiro.py (customers, suppliers,
document types, bills and settlements), demo_estoque.py (products, stock
movements, inventory) and demo_px.py (tax-book and fixed-asset files, a
second user). demo_ecd.py writes the same books as the company's ECD of 2025.
The numbers come from a seeded generator, so the files are the same every run:

    python3 scripts/make_demo.py
"""
import calendar
import json
import pathlib
import random
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import demo_ecd  # noqa: E402
import demo_estoque  # noqa: E402
import demo_financeiro  # noqa: E402
import demo_px  # noqa: E402

SAIDA = pathlib.Path(__file__).resolve().parent.parent / "suite/standin/demo/DEMO.json"

CONTAS = [
    # chave, codigo, classificacao, nome, tipo, pai
    (1, "1", "1", "ATIVO", "T", 0),
    (2, "11", "1.1", "ATIVO CIRCULANTE", "T", 1),
    (3, "1101", "1.1.01", "Caixa Geral", "A", 2),
    (4, "1102", "1.1.02", "Banco do Brasil S.A. c/c 12.345-6", "A", 2),
    (5, "1103", "1.1.03", "Clientes", "A", 2),
    (6, "1104", "1.1.04", "Estoque de Mercadorias", "A", 2),
    (7, "12", "1.2", "ATIVO NÃO CIRCULANTE", "T", 1),
    (8, "1201", "1.2.01", "Móveis e Utensílios", "A", 7),
    (9, "1202", "1.2.02", "Veículos", "A", 7),
    (10, "2", "2", "PASSIVO", "T", 0),
    (11, "21", "2.1", "PASSIVO CIRCULANTE", "T", 10),
    (12, "2101", "2.1.01", "Fornecedores", "A", 11),
    (13, "2102", "2.1.02", "Salários a Pagar", "A", 11),
    (14, "2103", "2.1.03", "ICMS a Recolher", "A", 11),
    (15, "23", "2.3", "PATRIMÔNIO LÍQUIDO", "T", 10),
    (16, "2301", "2.3.01", "Capital Social", "A", 15),
    (17, "3", "3", "RECEITAS", "T", 0),
    (18, "3101", "3.1.01", "Receita de Vendas de Mercadorias", "A", 17),
    (19, "4", "4", "CUSTOS E DESPESAS", "T", 0),
    (20, "4101", "4.1.01", "Custo das Mercadorias Vendidas", "A", 19),
    (21, "4102", "4.1.02", "Salários e Encargos", "A", 19),
    (22, "4103", "4.1.03", "Aluguel", "A", 19),
    (23, "4104", "4.1.04", "Energia Elétrica", "A", 19),
    (24, "4105", "4.1.05", "Despesas Bancárias", "A", 19),
    (25, "4106", "4.1.06", "ICMS sobre Vendas", "A", 19),
]

HISTORICOS = [
    (1, "VENDA CONF. NF *N DE *DMA"),
    (2, "PAGTO FORNECEDOR NF *N"),
    (3, "TRANSF. *D P/ *C"),
    (4, "FOLHA DE PAGAMENTO REF. *MA"),
    (5, "ALUGUEL DO GALPÃO REF. *MA"),
    (6, ""),
    (7, "RECEBIMENTO DE CLIENTE, DUPLICATA *N"),
    (8, "TARIFA BANCÁRIA"),
    (9, "ENERGIA ELÉTRICA REF. *MA"),
    (10, "COMPRA DE MERCADORIAS NF *N DE *DMA"),
    (11, "ICMS SOBRE VENDAS REF. *MA"),
    (12, "RECOLHIMENTO DE ICMS REF. *MA"),
    (13, "PAGAMENTO DE SALÁRIOS REF. *MA"),
]

SALDOS = {3: "15000.00", 4: "120000.00", 5: "45000.00", 6: "80000.00", 8: "30000.00",
          9: "90000.00", 12: "-38000.00", 13: "-12000.00", 14: "-5000.00", 16: "-325000.00"}

CLIENTES = ["Mercado Bom Preço", "Supermercado Ideal", "Padaria Estrela", "Restaurante Sabor",
            "Empório São Jorge", "Cantina da Vila"]


def dinheiro(centavos):
    return f"{centavos // 100}.{centavos % 100:02d}"


def lancamentos():
    aleatorio = random.Random(2025)
    itens = []
    nf_venda, nf_compra, duplicata = 1000, 5000, 1
    for mes in range(1, 13):
        ultimo = calendar.monthrange(2025, mes)[1]
        referencia = f"{mes:02d}/2025"

        def entra(dia, debito, credito, centavos, historico, complemento=""):
            itens.append({"data": f"2025-{mes:02d}-{min(dia, ultimo):02d}", "debito": debito,
                          "credito": credito, "valor": dinheiro(centavos),
                          "historico": historico, "complemento": complemento})

        vendas = 0
        for _ in range(14):
            dia = aleatorio.randint(1, ultimo)
            valor = aleatorio.randint(80_000, 900_000)
            vendas += valor
            nf_venda += 1
            cliente = aleatorio.choice(CLIENTES)
            entra(dia, 5, 18, valor, 1,
                  f"{nf_venda}\n{min(dia, ultimo):02d}/{mes:02d}/2025\n{cliente}")
        for _ in range(12):
            duplicata += 1
            entra(aleatorio.randint(1, ultimo), 4, 5, aleatorio.randint(60_000, 800_000), 7,
                  f"{duplicata:06d}")
        compras = 0
        for _ in range(6):
            dia = aleatorio.randint(1, ultimo)
            valor = aleatorio.randint(200_000, 1_200_000)
            compras += valor
            nf_compra += 1
            entra(dia, 6, 12, valor, 10, f"{nf_compra}\n{min(dia, ultimo):02d}/{mes:02d}/2025")
            entra(min(dia + 10, ultimo), 12, 4, valor, 2, f"{nf_compra}")
        custo = vendas * 62 // 100
        entra(ultimo, 20, 6, custo, 6,
              f"Baixa do estoque pelas vendas de {referencia}\nCusto médio de 62% das vendas")
        icms = vendas * 18 // 100
        entra(ultimo, 25, 14, icms, 11, referencia)
        entra(min(20, ultimo), 14, 4, icms * 9 // 10, 12, referencia)
        folha = aleatorio.randint(1_800_000, 2_100_000)
        entra(ultimo, 21, 13, folha, 4, referencia)
        entra(min(5, ultimo), 13, 4, folha, 13, referencia)
        entra(min(10, ultimo), 22, 4, 850_000, 5, referencia)
        entra(min(15, ultimo), 23, 4, aleatorio.randint(90_000, 160_000), 9, referencia)
        entra(ultimo, 24, 4, aleatorio.randint(3_000, 9_000), 8)
        entra(min(3, ultimo), 4, 3, 500_000, 3)
        entra(min(28, ultimo), 3, 4, 200_000, 3)
    itens.sort(key=lambda item: item["data"])
    for chave, item in enumerate(itens, start=1):
        item["chave"] = chave
        if not item["complemento"]:
            del item["complemento"]
    return [dict(sorted(item.items())) for item in itens]


def descricao():
    d = {
        "empresa": {
            "codigo": "DEMO",
            "nome": "Comercial Aurora de Alimentos Ltda",
            "local": "Campinas - SP",
            "cnpj": "12.345.678/0001-95",
            "inscricao_estadual": "244.123.456.110",
            "periodo": {"inicio": "2025-01-01", "fim": "2025-12-31"},
            "numera_lancamentos": True,
            "modulos": ["CN", "FN", "EF", "CP"],
        },
        "propriedades": {
            "cNomeResponsavel": "Marina Albuquerque Costa",
            "cCPFResponsavel": "123.456.789-09",
            "cTelefoneResponsavel": "(19) 3251-4400",
            "cFaxResponsavel": "(19) 3251-4401",
            "cNomeAnalista": "Rafael Nogueira Lima",
            "cTelefoneAnalista": "(19) 3251-4410",
            "cFaxAnalista": "(19) 3251-4411",
            "cEquipamento": "PC Intel Core i5, 16 GB",
            "cSistemaOperacional": "Debian GNU/Linux 12",
            "cEmailResponsavel": "marina.costa@aurora-alimentos.com.br",
            "cEmailAnalista": "rafael.lima@aurora-alimentos.com.br",
            "cMeioFisico": "Pen drive USB",
        },
        "usuarios": [
            {"numero": 1, "nome": "Administrador", "direitos": {"IN": list(range(1, 21)),
                                                               "DF": list(range(1, 21))}},
        ],
        "contas": [{"chave": c, "codigo": cod, "classificacao": cl, "nome": n, "tipo": t,
                    **({"pai": p} if p else {})} for c, cod, cl, n, t, p in CONTAS],
        "historicos": [{"codigo": c, "texto": t} for c, t in HISTORICOS],
        "saldos_iniciais": [{"conta": c, "valor": v} for c, v in SALDOS.items()],
        "lancamentos": lancamentos(),
    }
    # The other modules' sections; each sees what came before it (the chart,
    # the participants and document types).
    for modulo in (demo_financeiro, demo_estoque, demo_px):
        d.update(modulo.secoes(d))
    return d


def texto_json(d):
    """The bytes of DEMO.json for the description `d`."""
    return (json.dumps(d, ensure_ascii=False, indent=1) + "\n").encode("utf-8")


if __name__ == "__main__":
    SAIDA.parent.mkdir(parents=True, exist_ok=True)
    d = descricao()
    SAIDA.write_bytes(texto_json(d))
    print(SAIDA)
    # The same books as the company's ECD of the year (demo_ecd.py).
    print(demo_ecd.escreve(d))
