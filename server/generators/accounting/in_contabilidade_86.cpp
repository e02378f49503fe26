// The IN86 path of CINContabilidade: CNCO files (one per month, or one for
// the period with the single-file flag), CNSA files line by line, then
// CNPlano.txt. Each file is written through CQVArqGerado, in blocks of whole
// records, and appears under its name only whole.
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/data/clock.h"
#include "common/data/dates.h"
#include "common/env/activation.h"
#include "common/env/registry_paths.h"
#include "common/files/error_key.h"
#include "common/files/file_codes.h"
#include "common/files/qv_arq.h"
#include "common/files/qv_arq_ex.h"
#include "common/files/qv_arq_gerado.h"
#include "platform/com/class_table.h"
#include "server/core/base_in_mestre.h"
#include "server/generators/accounting/contabilidade_comum.h"
#include "server/generators/accounting/in_contabilidade.h"
#include "server/generators/accounting/janela_complementos.h"
#include "server/generators/accounting/linhas_in86.h"
#include "server/generators/gerador_comum.h"
#include "suite/accounting_services.h"
#include "suite/tamblo/conexoes.h"

using namespace qv::contabilidade;

namespace {

// A missing key 0 prints as a single blank (padded to 28).
constexpr char kCodigoContaZero[] = " ";
constexpr char kArquivoPlano[] = "CNPlano.txt";
// The accounting product's directory of the company, which holds the
// complement files.
constexpr char kSistemaContabil[] = "CN";
constexpr char kTituloVazio[] = "";

// The four-digit year of a month: the text after "/" of MM/YYYY. E_FAIL when
// the text has no "/".
HRESULT AnoDoMes(uint16_t mes, std::string& ano) {
  const std::string texto = FormataMes(mes, true);
  const size_t barra = texto.find('/');
  if (barra == std::string::npos) return E_FAIL;
  ano = texto.substr(barra + 1);
  return S_OK;
}

// The standard histories read during the run, by code. The histories do not
// change while the files are generated (the service reads one snapshot), so
// each code is read from the service once. A read the service answered with
// a failure (a code it does not have, as history 0 of most entries) is kept
// too: its record is what the read left in a zero-filled record, the bytes a
// read of its own would give the next entry. A read that failed because the
// service could not be reached is not kept, so that the next one tries again.
class CHistoricosLidos {
 public:
  explicit CHistoricosLidos(CConexaoHistorico& conexao) : conexao_(conexao) {}

  // The template text (the text field of what CConexaoHistorico::Le gives
  // into a zero-filled record) of `codigo`.
  const std::string& Modelo(int32_t codigo) {
    if (const auto lido = lidos_.find(codigo); lido != lidos_.end()) return lido->second;
    _REG_HISTORICOPS registro{};
    const bool falhou = conexao_.Le(codigo, &registro) != S_OK;
    ultimo_.assign(TextoDoCampo(registro.cTexto));
    if (falhou && conexao_.GetInterface() == nullptr) return ultimo_;
    return lidos_.emplace(codigo, ultimo_).first->second;
  }

 private:
  CConexaoHistorico& conexao_;  // not owned
  std::unordered_map<int32_t, std::string> lidos_;
  std::string ultimo_;  // the text of the last read the service did not answer
};

// The name and the code of every account of the chart, by key, taken once
// for the run: an entry record names the two accounts of its entry in its
// memo and carries their codes.
class CContasDoPlano {
 public:
  struct Conta {
    std::string nome;
    std::string codigo;  // "%-28s" of the code, cut to its 28-byte slot
  };

  explicit CContasDoPlano(const PlanoContas& plano) {
    contas_.reserve(plano.contas.size());
    for (const auto& [chave, conta] : plano.contas) {
      std::string codigo;
      AcrescentaEsquerda(codigo, TextoDoCampo(conta.cCodigo), kLarguraCodigoConta);
      codigo.resize(kLarguraCodigoConta);
      contas_.emplace(chave, Conta{std::string(TextoDoCampo(conta.cNome)), std::move(codigo)});
    }
  }

  // The account `chave`, or null when the chart does not list it.
  const Conta* Busca(uint32_t chave) const {
    const auto it = contas_.find(chave);
    return it == contas_.end() ? nullptr : &it->second;
  }

 private:
  std::unordered_map<uint32_t, Conta> contas_;
};

// One of the files the IN86 path writes once a month, or with the
// single-file flag once for the whole period: "<prefixo><MMYY>.txt", or
// "<prefixo><YYYY>.txt" by the year of the first month. Each name goes on
// the file list as its file is created.
class CArquivoDoPeriodo {
 public:
  // `ano` is the year of the first month, used with the flag only.
  CArquivoDoPeriodo(const std::string& diretorio, std::string& lista, std::string_view prefixo,
                    bool unico, const std::string& ano)
      : diretorio_(diretorio), lista_(lista), prefixo_(prefixo), unico_(unico), ano_(ano) {}

  // Before the first month: with the flag, the period's file is created.
  [[nodiscard]] int32_t Inicia() { return unico_ ? Cria(ano_) : QVARQ_OK; }
  // As a month starts: without the flag, the month's file is created.
  [[nodiscard]] int32_t IniciaMes(uint16_t mes) {
    return unico_ ? QVARQ_OK : Cria(FormataMesMMAA(mes));
  }
  // As a month ends: without the flag, the month's file is put in place.
  [[nodiscard]] int32_t TerminaMes() { return unico_ ? QVARQ_OK : arquivo_.Fecha(); }
  // After the last month: the file still open, if any, is put in place.
  [[nodiscard]] int32_t Termina() { return arquivo_.Fecha(); }

  CQVArqGerado& Arquivo() { return arquivo_; }
  // The name of the file open now (the last one created).
  const std::string& Nome() const { return nome_; }

 private:
  int32_t Cria(const std::string& periodo) {
    nome_ = std::string(prefixo_) + periodo + ".txt";
    ListaArquivo(lista_, nome_);
    return arquivo_.Cria(diretorio_ + nome_);
  }

  const std::string& diretorio_;
  std::string& lista_;
  std::string_view prefixo_;
  const bool unico_;
  const std::string& ano_;
  CQVArqGerado arquivo_;
  std::string nome_;
};

// The entries files (CNCO): month by month, the month's entries in the
// service's order, each with its memo from the month's complement file and
// one record for each side that names an account.
class CEscritorCNCO {
 public:
  // Everything given outlives the object. `diretorio_contabil` is the
  // accounting product's directory of the company, which holds the
  // complement files; empty when the registry does not give one.
  CEscritorCNCO(IQVCN_Lancamento& lancamentos, CConexaoHistorico& historico,
                const PlanoContas& contas, bool numera, const std::string& diretorio_contabil,
                CArquivoDoPeriodo& cnco)
      : lancamentos_(lancamentos),
        historicos_(historico),
        contas_(contas),
        contas_do_plano_(contas),
        numera_(numera),
        diretorio_contabil_(diretorio_contabil),
        cnco_(cnco) {}

  // The first pass of the run: a stop asked is taken here, between months.
  [[nodiscard]] HRESULT Escreve(uint16_t mes_inicial, uint16_t mes_final,
                                qv::gerador::CParadaEntreMeses& parada) {
    if (const int32_t codigo = cnco_.Inicia(); codigo != QVARQ_OK) return codigo;
    for (const MesDoPeriodo& mes : MesesDoPeriodo(mes_inicial, mes_final)) {
      if (parada.Para(mes.mes)) break;
      if (const HRESULT hr = EscreveMes(mes); hr != S_OK) return hr;
    }
    return cnco_.Termina();
  }

 private:
  HRESULT EscreveMes(const MesDoPeriodo& mes);
  HRESULT EscreveLancamento(uint32_t chave, CQVarq& complementos, CJanelaComplementos& janela);

  IQVCN_Lancamento& lancamentos_;
  CHistoricosLidos historicos_;
  const PlanoContas& contas_;
  const CContasDoPlano contas_do_plano_;
  const bool numera_;  // the entries carry their numbers
  const std::string& diretorio_contabil_;
  CArquivoDoPeriodo& cnco_;
  FormasDaData formas_;
};

HRESULT CEscritorCNCO::EscreveMes(const MesDoPeriodo& mes) {
  if (const int32_t codigo = cnco_.IniciaMes(mes.mes); codigo != QVARQ_OK) return codigo;

  // The keys of the month's entries, and the month prepared for reading.
  uint32_t quantidade = 0;
  (void)lancamentos_.ContaLancamentos(mes.primeiro_dia, mes.ultimo_dia, &quantidade);
  std::vector<uint32_t> chaves(quantidade, 0);
  if (quantidade > 0) (void)lancamentos_.ListaLancamentos(quantidade, chaves.data());
  (void)lancamentos_.PreparaMes(mes.mes);

  // The complement file: its open is not examined: a missing file fails at
  // the first read. Without the accounting directory no file is opened (a
  // relative name would read whatever the current directory holds).
  CQVarq complementos;
  if (!diretorio_contabil_.empty()) {
    (void)complementos.Abre(diretorio_contabil_ + "CNLH" + FormataMesMMAA(mes.mes) + ".DAT", 'L',
                            kTamanhoComplemento, false);
  }
  CJanelaComplementos janela(complementos);
  for (const uint32_t chave : chaves) {
    if (const HRESULT hr = EscreveLancamento(chave, complementos, janela); hr != S_OK) return hr;
  }

  // The month's file is closed and put in place; the month is released.
  if (const int32_t codigo = cnco_.TerminaMes(); codigo != QVARQ_OK) return codigo;
  (void)lancamentos_.EncerraMes();
  (void)complementos.Fecha();
  return S_OK;
}

HRESULT CEscritorCNCO::EscreveLancamento(uint32_t chave, CQVarq& complementos,
                                         CJanelaComplementos& janela) {
  _REG_LANCAMENTOPS registro{};
  if (const HRESULT hr = lancamentos_.LeLancamento(chave, &registro); hr != S_OK) return hr;
  const CContasDoPlano::Conta* conta_debito = contas_do_plano_.Busca(registro.lContaDebito);
  const CContasDoPlano::Conta* conta_credito = contas_do_plano_.Busca(registro.lContaCredito);
  if (conta_debito == nullptr || conta_credito == nullptr) {
    // The chart always holds key 0: a key it does not list fails here.
    if (const HRESULT hr = VerificaContas(contas_, chave, registro, cnco_.Nome()); hr != S_OK) {
      return hr;
    }
    return E_UNEXPECTED;
  }

  // The complement at the entry's offset; a short read is normal.
  char lido[kTamanhoComplemento];
  size_t lidos = 0;
  if (const int32_t codigo = janela.Le(registro.lPosComplemento, lido, sizeof lido - 1, lidos);
      codigo != QVARQ_OK) {
    (void)complementos.Fecha();
    return codigo;
  }
  lido[lidos] = '\0';
  (void)ComplementoNoLugar(lido, sizeof lido);

  // The memo: the standard history expanded with the complement and the
  // names of the two accounts; then one record for each side.
  RegistroCNCO registro_cnco;
  PoeMemoIN86(historicos_.Modelo(registro.iHistorico), lido, conta_debito->nome,
              conta_credito->nome, registro_cnco);
  MontaCNCO(formas_, chave, registro, numera_, registro_cnco);
  const std::string_view debito = conta_debito->codigo;
  const std::string_view credito = conta_credito->codigo;
  CQVArqGerado& cnco = cnco_.Arquivo();
  if (registro.lContaDebito != 0) {
    LadoCNCO(debito, credito, 'D', registro_cnco);
    if (registro.cyValor > 0) {
      const int32_t codigo = cnco.Grava(registro_cnco.bytes, sizeof registro_cnco.bytes);
      if (codigo != QVARQ_OK) return codigo;
    }
  }
  if (registro.lContaCredito != 0) {
    LadoCNCO(credito, debito, 'C', registro_cnco);
    if (registro.cyValor > 0) {
      const int32_t codigo = cnco.Grava(registro_cnco.bytes, sizeof registro_cnco.bytes);
      if (codigo != QVARQ_OK) return codigo;
    }
  }
  return S_OK;
}

// The balances files (CNSA), line by line, month by month.
HRESULT EscreveSaldos(IQVCN_Saldo& saldos, const PlanoContas& contas, uint16_t mes_inicial,
                      uint16_t mes_final, CArquivoDoPeriodo& cnsa) {
  if (const int32_t codigo = cnsa.Inicia(); codigo != QVARQ_OK) return codigo;
  std::vector<REG_SALDO_IN68_PS> registros;
  std::string linha;
  for (const MesDoPeriodo& mes : MesesDoPeriodo(mes_inicial, mes_final)) {
    if (const int32_t codigo = cnsa.IniciaMes(mes.mes); codigo != QVARQ_OK) return codigo;
    const std::string data = FormataDiaDDMMAAAA(mes.primeiro_dia);
    const std::string& nome = cnsa.Nome();
    const HRESULT hr = PercorreSaldosDoMes(
        saldos, contas, mes, nome, registros,
        [&](const REG_SALDO_IN68_PS& saldo, const _RegContaPS& conta) -> HRESULT {
          // The totals' fields have no sign: a negative total would be
          // written as its magnitude and the line would not add up.
          if (saldo.cyDebitos < 0) {
            return TotalNegativo(nome, saldo.lConta, "débitos", saldo.cyDebitos);
          }
          if (saldo.cyCreditos < 0) {
            return TotalNegativo(nome, saldo.lConta, "créditos", saldo.cyCreditos);
          }
          MontaLinhaCNSA(data, TextoDoCampo(conta.cCodigo), saldo, linha);
          return cnsa.Arquivo().Grava(linha.data(), linha.size());
        });
    if (hr != S_OK) return hr;
    if (const int32_t codigo = cnsa.TerminaMes(); codigo != QVARQ_OK) return codigo;
  }
  return cnsa.Termina();
}

// The chart record of one account: the date of update, the account code,
// its kind (S/A) and the superior code, the name and the line end. A detail
// account carries the title last seen (`titulo`, kept from account to
// account) in place of the superior code; before any title account the
// saved title is empty: 28 blanks.
void MontaCNPlano(const std::string& hoje, const _RegContaPS& conta, const _RegContaPS& pai,
                  std::string& titulo, RegistroCNPlano& registro) {
  std::string campo;
  AcrescentaDireita(campo, hoje, 8);
  registro.Poe(1, 8, campo);
  campo.clear();
  AcrescentaEsquerda(campo, TextoDoCampo(conta.cCodigo), 28);
  registro.Poe(9, 28, campo);
  registro.Poe(37, 1, conta.cTipo == 'T' ? "S" : "A");
  campo.clear();
  AcrescentaEsquerda(campo, TextoDoCampo(pai.cCodigo), 28);
  registro.Poe(38, 28, campo);
  if (conta.cTipo == 'S') {
    campo.clear();
    AcrescentaEsquerda(campo, titulo, 28);
    registro.Poe(38, 28, campo);
  } else if (conta.cTipo == 'T') {
    titulo.assign(registro.bytes + 37, 28);
  }
  campo.clear();
  AcrescentaEsquerda(campo, TextoDoCampo(conta.cNome), 45);
  registro.Poe(66, 45, campo);
  registro.Poe(111, 2, "\r\n");
}

// The chart file (CNPlano.txt), in index order, held open while it is
// written. One date of update for the whole file: the clock is read once,
// after the file is created. A failed read of a superior account or write
// ends the run with the file bits added.
HRESULT EscrevePlano(CConexaoPlano& plano, const PlanoContas& contas, const RelogioReal& relogio,
                     const std::string& diretorio, std::string& lista) {
  ListaArquivo(lista, kArquivoPlano);
  CQVArqGerado cnplano;
  if (const int32_t codigo = cnplano.Cria(diretorio + kArquivoPlano); codigo != QVARQ_OK) {
    return codigo;
  }
  const std::string hoje = SoDigitos(DataHoje(true, relogio));
  std::string titulo = kTituloVazio;  // the saved title text
  for (const _REGCON_INDEXPS& entrada : contas.indice) {
    // The account in index order, and its superior account when it has one.
    _RegContaPS pai{};
    const _RegContaPS& conta = *contas.Conta(ChaveDoIndice(entrada));
    if (conta.lContaPai != 0) {
      if (const HRESULT hr = plano.Le(conta.lContaPai, &pai); hr != S_OK) {
        return ComBitsDeArquivo(hr);
      }
    }
    RegistroCNPlano registro;
    MontaCNPlano(hoje, conta, pai, titulo, registro);
    if (const int32_t codigo = cnplano.Grava(registro.bytes, sizeof registro.bytes);
        codigo != QVARQ_OK) {
      return ComBitsDeArquivo(codigo);
    }
  }
  if (const int32_t codigo = cnplano.Fecha(); codigo != QVARQ_OK) return ComBitsDeArquivo(codigo);
  return S_OK;
}

// The accounting period service, open for the session, and whether the
// company numbers its entries.
HRESULT AbrePeriodo(BSTR empresa, uint16_t usuario, int32_t sessao,
                    ComPtr<IQVDF_PeriodoEmpresa>& periodo, int32_t& numera) {
  HRESULT hr =
      CriaInstancia(CLSID_QVDF_PeriodoEmpresa, nullptr, CLSCTX_ALL, IID_IQVDF_PeriodoEmpresa,
                    periodo.ReceiveVoid(), kCriaReportaEventos | kCriaRepete);
  if (FAILED(hr)) return hr;
  if (!periodo) return E_POINTER;
  if (hr = periodo->Abre(empresa, usuario, sessao); hr != S_OK) return hr;
  return periodo->LeNumeraLancamentos(&numera);
}

}  // namespace

// The files in the order they are made: the entries, the balances, the
// chart. The services are opened and the chart read before any file is
// written; the services are released as the run ends.
HRESULT CINContabilidade::Gera86(uint16_t mes_inicial, uint16_t mes_final, int32_t arquivo_unico,
                                 std::string& lista) {
  const std::string& diretorio = m_base.Diretorio();
  const uint16_t usuario = m_base.Usuario();
  const int32_t sessao = m_base.NumeroSessao();
  const bool unico = arquivo_unico != 0;
  // Every month opens its complement file, and a month without one records
  // its name in the error key: the run writes the key once, as it ends.
  const qv::arq::CChaveErrosAgrupada chave_de_erros;

  ServicosContabeis servicos;
  HRESULT hr = AbreServicosContabeis(m_base.Empresa(), usuario, sessao, servicos);
  if (hr != S_OK) return hr;
  ComPtr<IQVDF_PeriodoEmpresa> periodo;
  int32_t numera = 0;
  if (hr = AbrePeriodo(servicos.empresa, usuario, sessao, periodo, numera); hr != S_OK) return hr;
  PlanoContas contas;
  if (hr = CarregaPlano(servicos.plano, kCodigoContaZero, contas); hr != S_OK) return hr;

  // With the single-file flag, one entries and one balances file for the
  // whole period, named by the year of its first month.
  std::string ano;
  if (unico) {
    if (hr = AnoDoMes(mes_inicial, ano); hr != S_OK) return hr;
  }
  std::string diretorio_contabil;
  (void)DiretorioEmpresa(kSistemaContabil, m_base.Empresa(), diretorio_contabil);

  CArquivoDoPeriodo cnco(diretorio, lista, "CNCO", unico, ano);
  CEscritorCNCO lancamentos(*servicos.lancamentos.get(), servicos.historico, contas, numera != 0,
                            diretorio_contabil, cnco);
  qv::gerador::CParadaEntreMeses parada;
  if (hr = lancamentos.Escreve(mes_inicial, mes_final, parada); hr != S_OK) return hr;
  CArquivoDoPeriodo cnsa(diretorio, lista, "CNSA", unico, ano);
  if (hr = EscreveSaldos(*servicos.saldos.get(), contas, mes_inicial, parada.MesFinal(mes_final),
                         cnsa);
      hr != S_OK) {
    return hr;
  }
  if (hr = EscrevePlano(servicos.plano, contas, m_relogio, diretorio, lista); hr != S_OK) {
    return hr;
  }
  return parada.Resultado();
}
