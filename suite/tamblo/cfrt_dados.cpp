/*
 * Reads participants by joining two COM services, the chart of accounts and the participant
 * register. Inicializa creates and opens both for a company; ProximaChave then hands out the keys
 * of a category one at a time, and Le fills a record for the key it is given. Calls on the two
 * interfaces go through Repete, which waits out an unavailable server and releases both interfaces
 * on a final failure, so Inicializa must run again before the services can be used.
 */
#include "suite/tamblo/cfrt_dados.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <thread>

#include "common/env/activation.h"
#include "platform/com/bstr.h"
#include "platform/com/class_table.h"
#include "platform/error/hresult.h"

namespace {

// Shared by the whole process, and atomic because it can be set while another thread is between
// two attempts.
std::atomic<int64_t> g_pausa_ms{500};

constexpr char kSelecaoTodos = 'X';

// Copies the NUL-terminated text of a field of `largura` bytes into `destino`,
// cut to fit and terminated.
template <size_t N>
void CopiaCampo(char (&destino)[N], const char* origem, size_t largura) {
  // strnlen stops at the field's width, so a source filled to its last byte with no NUL is not
  // read past: 8 such bytes into a char[5] give 4 characters and the NUL.
  const size_t n = std::min(strnlen(origem, largura), N - 1);
  std::memcpy(destino, origem, n);
  destino[n] = '\0';
}
template <size_t N, size_t M>
void CopiaCampo(char (&destino)[N], const char (&origem)[M]) {
  CopiaCampo(destino, origem, M);
}

// The selector as the participant service takes it.
std::string TextoDaSelecao(char selecao) {
  // Any other selector goes as the decimal number of its byte, so '1' is sent as "49"; the
  // unsigned cast keeps 0xFF at "255" instead of "-1".
  if (selecao == kSelecaoTodos) return std::string(1, selecao);
  return std::to_string(static_cast<int>(static_cast<unsigned char>(selecao)));
}

}  // namespace

void CQVCFRTDados::DefinePausaParaTeste(std::chrono::milliseconds pausa) {
  g_pausa_ms.store(pausa.count());
}

template <class Chamada>
HRESULT CQVCFRTDados::Repete(Chamada chamada) {
  HRESULT hr = S_OK;
  for (int tentativa = 1; tentativa <= kTentativasCFRT; ++tentativa) {
    hr = chamada();
    // Only an unavailable server is worth another attempt; success or another failure ends the
    // loop at once, and no pause follows the last attempt.
    if (hr != HR_RPC_S_SERVER_UNAVAILABLE) break;
    if (tentativa < kTentativasCFRT) {
      std::this_thread::sleep_for(std::chrono::milliseconds(g_pausa_ms.load()));
    }
  }
  if (FAILED(hr)) Libera();
  return hr;
}

void CQVCFRTDados::Libera() {
  plano_.Reset();
  cfrt_.Reset();
}

HRESULT CQVCFRTDados::Inicializa(std::string_view empresa, uint16_t usuario, int32_t sessao) {
  // A key list belongs to one company, so a change drops it; opening the same company again keeps
  // the list's position.
  if (empresa != empresa_) {
    lista_ativa_ = false;
    lote_.clear();
  }
  empresa_.assign(empresa);
  usuario_ = usuario;
  sessao_ = sessao;

  constexpr uint32_t kFlags = kCriaReportaEventos | kCriaRepete;
  if (!plano_) {
    HRESULT hr = CriaInstancia(CLSID_QVDF_Plano, nullptr, CLSCTX_ALL, IID_IQVDF_Plano,
                               plano_.ReceiveVoid(), kFlags);
    if (FAILED(hr)) return hr;
    if (!plano_) return E_POINTER;
  }
  if (!cfrt_) {
    HRESULT hr = CriaInstancia(CLSID_QVDF_CFRT, nullptr, CLSCTX_ALL, IID_IQVDF_CFRT,
                               cfrt_.ReceiveVoid(), kFlags);
    if (FAILED(hr)) {
      plano_.Reset();
      return hr;
    }
    if (!cfrt_) return E_POINTER;
  }

  // The structure starts zeroed and the copy leaves its last byte alone, so a longer company code
  // is cut but still terminated.
  _REG_ABREPLANOPS abertura{};
  std::memcpy(abertura.cEmpresa, empresa_.data(),
              std::min(empresa_.size(), sizeof abertura.cEmpresa - 1));
  abertura.iUsuario = usuario_;
  abertura.lSessao = sessao_;
  abertura.cPlano = kPlanoContabil;
  if (HRESULT hr = Repete([&] { return plano_->Abre(abertura); }); FAILED(hr)) return hr;
  if (HRESULT hr = Repete([&] { return plano_->PreparaContas(); }); FAILED(hr)) return hr;
  if (HRESULT hr = Repete([&] { return plano_->PreparaIndice(); }); FAILED(hr)) return hr;

  CComBSTR texto;
  if (FAILED(texto.AssignCp1252(empresa_))) return E_OUTOFMEMORY;
  return Repete([&] { return cfrt_->Abre(texto, usuario_, sessao_); });
}

HRESULT CQVCFRTDados::ContaCategoria(char categoria, char selecao, int32_t* quantidade) {
  if (quantidade == nullptr) return E_POINTER;
  if (!cfrt_) return E_UNEXPECTED;
  // toupper is undefined for a negative char, hence the cast for accented letters.
  const char letra = static_cast<char>(std::toupper(static_cast<unsigned char>(categoria)));
  CComBSTR texto_categoria, texto_selecao;
  if (FAILED(texto_categoria.AssignCp1252(std::string(1, letra))) ||
      FAILED(texto_selecao.AssignCp1252(TextoDaSelecao(selecao)))) {
    return E_OUTOFMEMORY;
  }
  return Repete([&] { return cfrt_->ContaCategoria(texto_categoria, texto_selecao, quantidade); });
}

HRESULT CQVCFRTDados::ProximaChave(char categoria, char selecao, int32_t lote, uint32_t* chave,
                                   char* mais) {
  if (chave == nullptr || mais == nullptr) return E_POINTER;
  *chave = 0;
  *mais = 'N';
  // Another category or selector starts a new list. The comparison is on the raw character, so 'c'
  // after 'C' counts again.
  if (!lista_ativa_ || categoria != categoria_ || selecao != selecao_) {
    int32_t quantidade = 0;
    if (HRESULT hr = ContaCategoria(categoria, selecao, &quantidade); FAILED(hr)) return hr;
    lista_ativa_ = true;
    categoria_ = categoria;
    selecao_ = selecao;
    restantes_ = std::max(quantidade, 0);
    lote_.clear();
  }
  if (restantes_ == 0) return S_OK;

  if (lote_.empty()) {
    // The batch starts as zeros, so a slot the service leaves unfilled reads as key 0, which ends
    // the answer below.
    const int32_t n = std::max(lote, 1);
    lote_.assign(static_cast<size_t>(n), 0);
    proxima_ = 0;
    // A failure in Le may have released the register while a list was active, hence the null test.
    if (HRESULT hr =
            Repete([&] { return cfrt_ ? cfrt_->LeChaves(n, lote_.data()) : E_UNEXPECTED; });
        FAILED(hr)) {
      lote_.clear();
      return hr;
    }
  }

  *chave = lote_[proxima_++];
  --restantes_;
  // The last key comes with 'N', so a caller must use the key before testing `mais`. With 3 keys
  // and a batch of 2, the answers are 'S', 'S', 'N', and the second batch is read on the third
  // call.
  if (restantes_ == 0 || *chave == 0) {
    lote_.clear();
    return S_OK;
  }
  *mais = 'S';
  if (proxima_ == lote_.size()) lote_.clear();
  return S_OK;
}

// Clears lChave too, so the key must be set after this call.
void CQVCFRTDados::Limpa(DadosParticipante& dados) {
  std::memset(&dados, 0, sizeof dados);
}

// The key comes in through dados.lChave. If the register read fails, the name, CNPJ and code from
// the account are already filled in.
HRESULT CQVCFRTDados::Le(DadosParticipante& dados, int32_t) {
  if (!plano_ || !cfrt_) return E_UNEXPECTED;
  const uint32_t chave = dados.lChave;

  // The account: name, CNPJ/CPF and code.
  _RegContaPS conta{};
  if (HRESULT hr = Repete([&] { return plano_->LeConta(chave, &conta); }); FAILED(hr)) {
    return hr;
  }
  CopiaCampo(dados.cNome, conta.cNome);
  CopiaCampo(dados.cCNPJ, conta.cCNPJ);
  CopiaCampo(dados.cCodigo, conta.cCodigo);

  // The register entry: person kind, registrations, CEI and address.
  _REG_CFRTPS registro{};
  if (HRESULT hr =
          Repete([&] { return cfrt_ ? cfrt_->LeRegistros(1, &chave, &registro) : E_UNEXPECTED; });
      FAILED(hr)) {
    return hr;
  }
  dados.cTipoPessoa = registro.cTipoPessoa;
  CopiaCampo(dados.cInscricaoEstadual, registro.cInscricaoEstadual);
  CopiaCampo(dados.cInscricaoMunicipal, registro.cInscricaoMunicipal);
  CopiaCampo(dados.cCEI, registro.cCEI);
  CopiaCampo(dados.cLogradouro, registro.cLogradouro);
  dados.lNumero = registro.lNumero;
  dados.cSemNumero = registro.cSemNumero;
  CopiaCampo(dados.cComplemento, registro.cComplemento);
  CopiaCampo(dados.cBairro, registro.cBairro);
  CopiaCampo(dados.cCidade, registro.cCidade);
  CopiaCampo(dados.cUF, registro.cUF);
  CopiaCampo(dados.cPais, registro.cPais);
  CopiaCampo(dados.cCEP, registro.cCEP);
  return S_OK;
}
