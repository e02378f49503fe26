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

}  // namespace

HRESULT CINContabilidade::Gera86(uint16_t mes_inicial, uint16_t mes_final, int32_t arquivo_unico,
                                 std::string& lista) {
  const std::string& diretorio = m_base.Diretorio();
  const uint16_t usuario = m_base.Usuario();
  const int32_t sessao = m_base.NumeroSessao();
  const bool unico = arquivo_unico != 0;
  // Every month opens its complement file, and a month without one records
  // its name in the error key: the run writes the key once, as it ends.
  const qv::arq::CChaveErrosAgrupada chave_de_erros;

  // 1. The services and the connections.
  ServicosContabeis servicos;
  HRESULT hr = AbreServicosContabeis(m_base.Empresa(), usuario, sessao, servicos);
  if (hr != S_OK) return hr;
  CComBSTR& empresa = servicos.empresa;
  CConexaoPlano& plano = servicos.plano;
  CConexaoHistorico& historico = servicos.historico;
  ComPtr<IQVCN_Lancamento>& lancamentos = servicos.lancamentos;
  ComPtr<IQVCN_Saldo>& saldos = servicos.saldos;

  ComPtr<IQVDF_PeriodoEmpresa> periodo;
  hr = CriaInstancia(CLSID_QVDF_PeriodoEmpresa, nullptr, CLSCTX_ALL, IID_IQVDF_PeriodoEmpresa,
                     periodo.ReceiveVoid(), kCriaReportaEventos | kCriaRepete);
  if (FAILED(hr)) return hr;
  if (!periodo) return E_POINTER;
  if (hr = periodo->Abre(empresa, usuario, sessao); hr != S_OK) return hr;  // slot 21
  int32_t numera = 0;
  if (hr = periodo->LeNumeraLancamentos(&numera); hr != S_OK) return hr;  // slot 15

  // 2. The chart, once, before any file is written.
  PlanoContas contas;
  if (hr = CarregaPlano(plano, kCodigoContaZero, contas); hr != S_OK) return hr;

  // 3. With the single-file flag, one entries file for the whole period.
  std::string ano;
  CQVArqGerado cnco;
  std::string nome_cnco;
  if (unico) {
    if (hr = AnoDoMes(mes_inicial, ano); hr != S_OK) return hr;
    nome_cnco = "CNCO" + ano + ".txt";
    ListaArquivo(lista, nome_cnco);
    if (const int32_t codigo = cnco.Cria(diretorio + nome_cnco); codigo != QVARQ_OK) {
      return codigo;
    }
  }

  // The complement files lie in the accounting product's directory; without
  // it no file is opened (a relative name would read whatever the current
  // directory holds), and the first complement read fails.
  std::string diretorio_contabil;
  (void)DiretorioEmpresa(kSistemaContabil, m_base.Empresa(), diretorio_contabil);

  // 4. Entries, month by month.
  FormasDaData formas;
  CHistoricosLidos historicos(historico);
  const CContasDoPlano contas_do_plano(contas);
  for (const MesDoPeriodo& mes : MesesDoPeriodo(mes_inicial, mes_final)) {
    const std::string mmaa = FormataMesMMAA(mes.mes);
    // Without the single-file flag, one entries file for the month.
    if (!unico) {
      nome_cnco = "CNCO" + mmaa + ".txt";
      ListaArquivo(lista, nome_cnco);
      if (const int32_t codigo = cnco.Cria(diretorio + nome_cnco); codigo != QVARQ_OK) {
        return codigo;
      }
    }

    // The keys of the month's entries, and the month prepared for reading.
    uint32_t quantidade = 0;
    (void)lancamentos->ContaLancamentos(mes.primeiro_dia, mes.ultimo_dia, &quantidade);  // slot 6
    std::vector<uint32_t> chaves(quantidade, 0);
    if (quantidade > 0) (void)lancamentos->ListaLancamentos(quantidade, chaves.data());  // slot 7
    (void)lancamentos->PreparaMes(mes.mes);                                              // slot 5

    // The complement file: its open is not examined: a missing file fails at the first read.
    CQVarq complementos;
    if (!diretorio_contabil.empty()) {
      (void)complementos.Abre(diretorio_contabil + "CNLH" + mmaa + ".DAT", 'L', kTamanhoComplemento,
                              false);
    }

    // One CNCO record per entry, its memo from the complement file.
    CJanelaComplementos janela(complementos);
    for (const uint32_t chave : chaves) {
      _REG_LANCAMENTOPS registro{};
      if (hr = lancamentos->LeLancamento(chave, &registro); hr != S_OK) return hr;  // slot 54
      const CContasDoPlano::Conta* conta_debito = contas_do_plano.Busca(registro.lContaDebito);
      const CContasDoPlano::Conta* conta_credito = contas_do_plano.Busca(registro.lContaCredito);
      if (conta_debito == nullptr || conta_credito == nullptr) {
        // The chart always holds key 0: a key it does not list fails here.
        if (hr = VerificaContas(contas, chave, registro, nome_cnco); hr != S_OK) return hr;
        return E_UNEXPECTED;
      }

      // The complement at the entry's offset; a short read is normal.
      char lido[kTamanhoComplemento];
      size_t lidos = 0;
      int32_t codigo = janela.Le(registro.lPosComplemento, lido, sizeof lido - 1, lidos);
      if (codigo != QVARQ_OK) {
        (void)complementos.Fecha();
        return codigo;
      }
      lido[lidos] = '\0';
      (void)ComplementoNoLugar(lido, sizeof lido);

      // The memo: the standard history expanded with the complement and the
      // names of the two accounts.
      RegistroCNCO registro_cnco;
      PoeMemoIN86(historicos.Modelo(registro.iHistorico), lido, conta_debito->nome,
                  conta_credito->nome, registro_cnco);
      MontaCNCO(formas, chave, registro, numera != 0, registro_cnco);
      const std::string_view debito = conta_debito->codigo;
      const std::string_view credito = conta_credito->codigo;
      if (registro.lContaDebito != 0) {
        LadoCNCO(debito, credito, 'D', registro_cnco);
        if (registro.cyValor > 0) {
          codigo = cnco.Grava(registro_cnco.bytes, sizeof registro_cnco.bytes);
          if (codigo != QVARQ_OK) return codigo;
        }
      }
      if (registro.lContaCredito != 0) {
        LadoCNCO(credito, debito, 'C', registro_cnco);
        if (registro.cyValor > 0) {
          codigo = cnco.Grava(registro_cnco.bytes, sizeof registro_cnco.bytes);
          if (codigo != QVARQ_OK) return codigo;
        }
      }
    }

    // The month's file is closed and put in place; the month is released.
    if (!unico) {
      if (const int32_t codigo = cnco.Fecha(); codigo != QVARQ_OK) return codigo;
    }
    (void)lancamentos->EncerraMes();  // slot 3
    (void)complementos.Fecha();
  }

  // With the single-file flag, the one entries file is closed after the last month.
  if (unico) {
    if (const int32_t codigo = cnco.Fecha(); codigo != QVARQ_OK) return codigo;
  }

  // 6. Balances, line by line.
  CQVArqGerado cnsa;
  std::string nome_cnsa;
  if (unico) {
    nome_cnsa = "CNSA" + ano + ".txt";
    ListaArquivo(lista, nome_cnsa);
    if (const int32_t codigo = cnsa.Cria(diretorio + nome_cnsa); codigo != QVARQ_OK) {
      return codigo;
    }
  }
  const uint32_t capacidade = static_cast<uint32_t>(contas.indice.size());
  std::vector<REG_SALDO_IN68_PS> registros;
  std::string linha;
  for (const MesDoPeriodo& mes : MesesDoPeriodo(mes_inicial, mes_final)) {
    if (!unico) {
      nome_cnsa = "CNSA" + FormataMesMMAA(mes.mes) + ".txt";
      ListaArquivo(lista, nome_cnsa);
      if (const int32_t codigo = cnsa.Cria(diretorio + nome_cnsa); codigo != QVARQ_OK) {
        return codigo;
      }
    }
    registros.clear();
    registros.resize(capacidade, REG_SALDO_IN68_PS{});
    uint32_t lidos = 0;
    (void)saldos->LeSaldos(mes.primeiro_dia, mes.ultimo_dia, capacidade, &lidos,  // slot 42
                           registros.data(), 0);
    const std::string data = FormataDiaDDMMAAAA(mes.primeiro_dia);
    for (uint32_t i = 0; i < lidos && i < capacidade; ++i) {
      const REG_SALDO_IN68_PS& saldo = registros[i];
      const _RegContaPS* conta = contas.Conta(saldo.lConta);
      if (conta == nullptr) return SaldoForaDoPlano(nome_cnsa, saldo.lConta);
      // The totals' fields have no sign: a negative total would be written
      // as its magnitude and the line would not add up.
      if (saldo.cyDebitos < 0) {
        return TotalNegativo(nome_cnsa, saldo.lConta, "débitos", saldo.cyDebitos);
      }
      if (saldo.cyCreditos < 0) {
        return TotalNegativo(nome_cnsa, saldo.lConta, "créditos", saldo.cyCreditos);
      }
      MontaLinhaCNSA(data, TextoDoCampo(conta->cCodigo), saldo, linha);
      if (const int32_t codigo = cnsa.Grava(linha.data(), linha.size()); codigo != QVARQ_OK) {
        return codigo;
      }
    }
    if (!unico) {
      if (const int32_t codigo = cnsa.Fecha(); codigo != QVARQ_OK) return codigo;
    }
  }
  if (const int32_t codigo = cnsa.Fecha(); codigo != QVARQ_OK) return codigo;

  // 7. The chart, held open while it is written. One date of update for the
  // whole file: the clock is read once.
  ListaArquivo(lista, kArquivoPlano);
  CQVArqGerado cnplano;
  if (const int32_t codigo = cnplano.Cria(diretorio + kArquivoPlano); codigo != QVARQ_OK) {
    return codigo;
  }
  const std::string hoje = SoDigitos(DataHoje(true, m_relogio));
  std::string titulo = kTituloVazio;  // the saved title text
  for (const _REGCON_INDEXPS& entrada : contas.indice) {
    // The account in index order, and its superior account when it has one.
    _RegContaPS pai{};
    const _RegContaPS& conta = *contas.Conta(ChaveDoIndice(entrada));
    if (conta.lContaPai != 0) {
      if (hr = plano.Le(conta.lContaPai, &pai); hr != S_OK) return ComBitsDeArquivo(hr);
    }
    // The date of update, the account code, its kind (S/A) and the superior code.
    std::string campo;
    RegistroCNPlano registro;
    AcrescentaDireita(campo, hoje, 8);
    registro.Poe(1, 8, campo);
    campo.clear();
    AcrescentaEsquerda(campo, TextoDoCampo(conta.cCodigo), 28);
    registro.Poe(9, 28, campo);
    registro.Poe(37, 1, conta.cTipo == 'T' ? "S" : "A");
    campo.clear();
    AcrescentaEsquerda(campo, TextoDoCampo(pai.cCodigo), 28);
    registro.Poe(38, 28, campo);
    // A detail account carries the title last seen in place of the superior
    // code. Before any title account the saved title is empty: 28 blanks.
    if (conta.cTipo == 'S') {
      campo.clear();
      AcrescentaEsquerda(campo, titulo, 28);
      registro.Poe(38, 28, campo);
    } else if (conta.cTipo == 'T') {
      titulo.assign(registro.bytes + 37, 28);
    }
    // The account name, the line end, and the record is written.
    campo.clear();
    AcrescentaEsquerda(campo, TextoDoCampo(conta.cNome), 45);
    registro.Poe(66, 45, campo);
    registro.Poe(111, 2, "\r\n");
    if (const int32_t codigo = cnplano.Grava(registro.bytes, sizeof registro.bytes);
        codigo != QVARQ_OK) {
      return ComBitsDeArquivo(codigo);
    }
  }
  if (const int32_t codigo = cnplano.Fecha(); codigo != QVARQ_OK) return ComBitsDeArquivo(codigo);

  // 8. The services are released as the run ends.
  return S_OK;
}
