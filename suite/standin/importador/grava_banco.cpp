#include <string>

#include "suite/standin/esquema.h"
#include "suite/standin/importador/grava.h"
#include "suite/standin/importador/insercao.h"
#include "suite/standin/sqlite.h"
#include "suite/suite_results.h"

namespace qv::suite::importador {

namespace {

bool GravaLinhas(CBanco& banco, const DescricaoEmpresa& d) {
  const EmpresaLida& e = d.empresa;
  CInsercao empresa(banco,
                    "INSERT INTO empresa (id, codigo, nome, local, cnpj, inscricao_estadual, "
                    "periodo_inicio, periodo_fim, numera_lancamentos) "
                    "VALUES (1, ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
  if (!empresa.Texto(e.codigo)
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
  CInsercao lancamento(banco,
                       "INSERT INTO lancamentos (chave, numero, data, debito, credito, valor, "
                       "historico, complemento, posicao_complemento) "
                       "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
  for (const LancamentoLido& l : d.lancamentos) {
    if (!lancamento.Inteiro(l.chave)
             .Inteiro(l.numero)
             .Texto(l.data.iso)
             .ChaveOuNulo(l.debito)
             .ChaveOuNulo(l.credito)
             .Inteiro(l.valor)
             .ChaveOuNulo(l.historico)
             .Texto(l.complemento)
             .Inteiro(l.posicao_complemento)
             .Grava()) {
      return false;
    }
  }
  return true;
}

}  // namespace

HRESULT GravaBanco(const DescricaoEmpresa& descricao, const std::string& caminho,
                   std::string& mensagem) {
  CBanco banco;
  const auto falha = [&](const std::string& passo) {
    mensagem = "banco de dados " + caminho + ": " + passo + ": " + banco.Erro();
    return QVIMP_E_GRAVACAO;
  };
  if (banco.Abre(caminho, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) != SQLITE_OK) {
    return falha("criação");
  }
  {
    CComando modo;
    if (modo.Prepara(banco, "PRAGMA journal_mode = WAL") != SQLITE_OK ||
        modo.Passo() != SQLITE_ROW || modo.Texto(0) != "wal") {
      return falha("modo WAL");
    }
  }
  // Keys of the chart may point forward (a parent listed after its child):
  // the references are checked at COMMIT. A large cache keeps the index
  // pages of a big description in memory while the rows go in.
  if (banco.Executa("PRAGMA foreign_keys = ON; PRAGMA cache_size = -262144; PRAGMA temp_store = "
                    "MEMORY; BEGIN; "
                    "PRAGMA defer_foreign_keys = ON") != SQLITE_OK) {
    return falha("início");
  }
  if (CriaEsquema(banco) != SQLITE_OK) return falha("esquema");
  if (!GravaLinhas(banco, descricao) || !GravaLinhasFinanceiro(banco, descricao) ||
      !GravaLinhasEstoque(banco, descricao) || !GravaLinhasPX(banco, descricao)) {
    return falha("gravação");
  }
  if (banco.Executa("COMMIT") != SQLITE_OK) return falha("conclusão");
  if (banco.Fecha() != SQLITE_OK) return falha("fechamento");
  return S_OK;
}

}  // namespace qv::suite::importador
