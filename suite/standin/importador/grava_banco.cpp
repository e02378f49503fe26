#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/data/dates.h"
#include "suite/standin/esquema.h"
#include "suite/standin/importador/grava.h"
#include "suite/standin/importador/insercao.h"
#include "suite/standin/sqlite.h"
#include "suite/suite_results.h"

namespace qv::suite::importador {

namespace {

bool GravaLinhas(DestinoLinhas& banco, const DescricaoEmpresa& d, CProgresso* progresso) {
  const EmpresaLida& e = d.empresa;
  CInsercao empresa(banco,
                    "INSERT INTO empresa (id, codigo, nome, local, cnpj, inscricao_estadual, "
                    "periodo_inicio, periodo_fim, numera_lancamentos) "
                    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
  if (!empresa.Inteiro(1)
           .Texto(e.codigo)
           .Texto(e.nome)
           .Texto(e.local)
           .Texto(e.cnpj)
           .Texto(e.inscricao_estadual)
           .Texto(e.inicio.iso)
           .Texto(e.fim.iso)
           .Inteiro(e.numera_lancamentos ? 1 : 0)
           .Grava()) {
    return false;
  }
  CInsercao modulo(banco, "INSERT INTO modulos (codigo) VALUES (?1)");
  for (const std::string& m : e.modulos) {
    if (!modulo.Texto(m).Grava()) return false;
  }
  CInsercao usuario(banco, "INSERT INTO usuarios (numero, nome) VALUES (?1, ?2)");
  CInsercao direito(banco, "INSERT INTO direitos (usuario, sistema, direito) VALUES (?1, ?2, ?3)");
  for (const UsuarioLido& u : d.usuarios) {
    if (!usuario.Inteiro(u.numero).Texto(u.nome).Grava()) return false;
    for (const DireitoLido& r : u.direitos) {
      if (!direito.Inteiro(u.numero).Texto(r.sistema).Inteiro(r.direito).Grava()) return false;
    }
  }
  CInsercao conta(banco,
                  "INSERT INTO contas (chave, ordem, codigo, classificacao, nome, tipo, pai, cnpj) "
                  "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
  for (size_t i = 0; i < d.contas.size(); ++i) {
    const ContaLida& c = d.contas[i];
    if (!conta.Inteiro(c.chave)
             .Inteiro(static_cast<int64_t>(i) + 1)
             .Texto(c.codigo)
             .Texto(c.classificacao)
             .Texto(c.nome)
             .Texto(c.tipo)
             .ChaveOuNulo(c.pai)
             .Texto(c.cnpj)
             .Grava()) {
      return false;
    }
  }
  CInsercao historico(banco, "INSERT INTO historicos (codigo, ordem, texto) VALUES (?1, ?2, ?3)");
  for (size_t i = 0; i < d.historicos.size(); ++i) {
    const HistoricoLido& h = d.historicos[i];
    if (!historico.Inteiro(h.codigo).Inteiro(static_cast<int64_t>(i) + 1).Texto(h.texto).Grava()) {
      return false;
    }
  }
  CInsercao saldo(banco, "INSERT INTO saldos_iniciais (conta, valor) VALUES (?1, ?2)");
  for (const SaldoLido& s : d.saldos_iniciais) {
    if (!saldo.Inteiro(s.conta).Inteiro(s.valor).Grava()) return false;
  }
  if (progresso != nullptr) progresso->Passo("gravando lançamentos");
  // In key order, so that each row goes at the end of the table; a batch of
  // rows a statement, so that the table's cursor stays at its end from one
  // row to the next and the statement's own cost is paid once a batch.
  const std::vector<const LancamentoLido*> ordem =
      EmOrdem(d.lancamentos, [](const LancamentoLido& l) { return l.chave; });
  constexpr size_t kLote = 64;
  const auto insercao = [&banco](size_t linhas) {
    std::string sql =
        "INSERT INTO lancamentos (chave, numero, data, debito, credito, valor, historico, "
        "complemento, posicao_complemento) VALUES ";
    for (size_t i = 0; i < linhas; ++i)
      sql += i == 0 ? "(?,?,?,?,?,?,?,?,?)" : ",(?,?,?,?,?,?,?,?,?)";
    return std::make_unique<CInsercao>(banco, sql.c_str());
  };
  const std::unique_ptr<CInsercao> lote = insercao(kLote), uma = insercao(1);
  CDatasIso datas;
  for (size_t inicio = 0; inicio < ordem.size();) {
    const bool cheio = ordem.size() - inicio >= kLote;
    CInsercao& lancamento = cheio ? *lote : *uma;
    const size_t fim = inicio + (cheio ? kLote : 1);
    for (; inicio < fim; ++inicio) {
      const LancamentoLido& l = *ordem[inicio];
      if (progresso != nullptr) progresso->Registro();
      lancamento.Inteiro(l.chave)
          .Inteiro(l.numero)
          .Texto(datas.De(l.dia))
          .ChaveOuNulo(l.debito)
          .ChaveOuNulo(l.credito)
          .Inteiro(l.valor)
          .ChaveOuNulo(l.historico)
          .Texto(l.Complemento())
          .Inteiro(l.posicao_complemento);
    }
    if (!lancamento.Grava()) return false;
  }
  return true;
}

// Takes the indexes off while the rows go in, keeping their statements in
// `indices` to make them again after: one sort of a filled table costs far
// less than keeping its indexes in order through a million inserts in
// random places. The indexes of the tables' own keys and unique columns
// stay; the rows go in the order of the table's key.
bool AdiaIndices(CBanco& banco, std::vector<std::string>& indices) {
  std::vector<std::string> nomes;
  {
    CComando lista;
    if (lista.Prepara(banco,
                      "SELECT name, sql FROM sqlite_schema WHERE type = 'index' AND "
                      "sql IS NOT NULL") != SQLITE_OK) {
      return false;
    }
    int rc = SQLITE_OK;
    while ((rc = lista.Passo()) == SQLITE_ROW) {
      nomes.emplace_back(lista.Texto(0));
      indices.emplace_back(lista.Texto(1));
    }
    if (rc != SQLITE_DONE) return false;
  }
  for (const std::string& nome : nomes) {
    if (banco.Executa(("DROP INDEX \"" + nome + "\"").c_str()) != SQLITE_OK) return false;
  }
  return true;
}

bool RefazIndices(CBanco& banco, const std::vector<std::string>& indices) {
  for (const std::string& sql : indices) {
    if (banco.Executa(sql.c_str()) != SQLITE_OK) return false;
  }
  return true;
}

}  // namespace

std::string_view CDatasIso::De(uint16_t dia) {
  auto& [feito, texto] = datas_[dia];
  if (!feito) {
    uint16_t d = 0, m = 0, a = 0;
    NumeroParaDia(dia, &d, &m, &a);
    const auto poe = [&saida = texto](size_t inicio, size_t largura, unsigned valor) {
      for (size_t k = inicio + largura; k-- > inicio; valor /= 10) {
        saida[k] = static_cast<char>('0' + valor % 10);
      }
    };
    poe(0, 4, a);
    texto[4] = '-';
    poe(5, 2, m);
    texto[7] = '-';
    poe(8, 2, d);
    feito = true;
  }
  return {texto.data(), 10};
}

HRESULT GravaBanco(const DescricaoEmpresa& descricao, const std::string& caminho,
                   std::string& mensagem, CProgresso* progresso) {
  CBanco banco;
  const auto falha = [&](const std::string& passo) {
    mensagem = "banco de dados " + caminho + ": " + passo + ": " + banco.Erro();
    return QVIMP_E_GRAVACAO;
  };
  if (banco.Abre(caminho, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) != SQLITE_OK) {
    return falha("criação");
  }
  // The database is built in the temporary directory of the import, which
  // is dropped whole on any failure: the load needs no journal on disk and
  // no sync (the rollback journal in memory still undoes a failed
  // statement). WAL, the mode every reader of the company expects, is set
  // once the rows are in. Keys of the chart may point forward (a parent
  // listed after its child): the references are checked at COMMIT. The
  // rows go in without the indexes (AdiaIndices), so a small cache does:
  // the rows go at the end of their tables. The indexes are then sorted
  // by SQLite's sorter with worker threads, which it uses only with
  // temporary files (the system's temporary directory; they are gone when
  // the database closes): each worker sorts a cache's worth of keys and
  // the pieces are merged, where one thread sorting a larger cache took
  // half the import (docs/import-performance.md).
  if (banco.Executa("PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF; "
                    "PRAGMA foreign_keys = ON; PRAGMA cache_size = -4096; PRAGMA temp_store = "
                    "FILE; PRAGMA threads = 4; BEGIN; "
                    "PRAGMA defer_foreign_keys = ON") != SQLITE_OK) {
    return falha("início");
  }
  std::vector<std::string> indices;
  if (CriaEsquema(banco) != SQLITE_OK || !AdiaIndices(banco, indices)) return falha("esquema");
  DestinoLinhas destino{banco};
  if (!GravaLinhas(destino, descricao, progresso) || !GravaLinhasFinanceiro(destino, descricao) ||
      !GravaLinhasEstoque(destino, descricao) || !GravaLinhasPX(destino, descricao)) {
    return falha("gravação");
  }
  if (progresso != nullptr) progresso->Passo("indexando");
  if (!RefazIndices(banco, indices)) return falha("índices");
  if (progresso != nullptr) progresso->Passo("concluindo o banco");
  if (banco.Executa("COMMIT") != SQLITE_OK) return falha("conclusão");
  // The switch to WAL rewrites the header under a full sync, which takes
  // every page the load left in the system's cache to the disk with it.
  if (banco.Executa("PRAGMA synchronous = FULL") != SQLITE_OK) return falha("conclusão");
  {
    CComando modo;
    if (modo.Prepara(banco, "PRAGMA journal_mode = WAL") != SQLITE_OK ||
        modo.Passo() != SQLITE_ROW || modo.Texto(0) != "wal") {
      return falha("modo WAL");
    }
  }
  if (banco.Fecha() != SQLITE_OK) return falha("fechamento");
  return S_OK;
}

HRESULT GravaLinhasCompartilhado(const DescricaoEmpresa& descricao, CBanco& banco,
                                 std::string& mensagem, CProgresso* progresso) {
  CCargaPg carga(banco);
  bool ok = false;
  {
    DestinoLinhas destino{banco, &carga};
    ok = GravaLinhas(destino, descricao, progresso) && GravaLinhasFinanceiro(destino, descricao) &&
         GravaLinhasEstoque(destino, descricao) && GravaLinhasPX(destino, descricao);
  }  // the inserts send what they keep
  ok = carga.Termina() && ok;
  if (!ok) {
    mensagem =
        "não foi possível gravar a empresa no banco compartilhado: " +
        (carga.Erro().empty() ? std::string("uma linha que a carga não escreve") : carga.Erro());
    return QVIMP_E_GRAVACAO;
  }
  return S_OK;
}

}  // namespace qv::suite::importador
