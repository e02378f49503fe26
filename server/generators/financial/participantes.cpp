/*
 * Creates the record file first, then walks the register through the reader: count a category,
 * fetch each key, read its record, drop codes already seen, build the line and write it. Every
 * step's failure ends the run at once with its own code, so S_OK means the file was also closed
 * without error.
 */
#include "server/generators/financial/participantes.h"

#include <string_view>
#include <unordered_set>

#include "server/core/base_in_mestre.h"
#include "server/generators/financial/financeiro_comum.h"
#include "server/generators/financial/in_financeiro.h"
#include "server/generators/financial/linhas_financeiro.h"

namespace qv::financeiro {

namespace {
// A string_view carries no terminating NUL, so the loop over it visits just the four letters; a
// plain char array would add a fifth, '\0'.
constexpr std::string_view kCategorias = "CFRT";
constexpr char kSelecaoTodos = 'X';
}  // namespace

HRESULT EscreveParticipantes(CBaseINMestre& base, CQVCFRTDados& leitor, const std::string& hoje,
                             std::string& nome) {
  // The file with the CEI for the variant, without it otherwise.
  const bool com_cei = base.VarianteIN86() != 0;
  nome = com_cei ? kArquivoCFRT : kArquivoPessoas;
  CArquivoRegistros arquivo;
  if (const int32_t codigo =
          arquivo.Cria(base.Diretorio() + nome, com_cei ? kTamanhoFNCFRT : kTamanhoFNPessoa);
      codigo != QVARQ_OK) {
    return ComBitsDeArquivo(codigo);
  }

  if (FAILED(leitor.Inicializa(base.Empresa(), base.Usuario(), base.NumeroSessao()))) {
    return QVFN_E_PARTICIPANTES;
  }

  // Category by category, each participant code once. A write that fails ends the run: the file
  // would miss a participant.
  std::unordered_set<std::string> escritos;
  std::string linha;
  for (const char categoria : kCategorias) {
    // Counted anew per category; n both bounds the loop and is passed to ProximaChave, with the
    // same selection as the count.
    int32_t n = 0;
    if (HRESULT hr = leitor.ContaCategoria(categoria, kSelecaoTodos, &n); FAILED(hr)) return hr;
    for (int32_t i = 0; i < n; ++i) {
      uint32_t chave = 0;
      char mais = 'N';
      if (HRESULT hr = leitor.ProximaChave(categoria, kSelecaoTodos, n, &chave, &mais);
          FAILED(hr)) {
        return hr;
      }
      DadosParticipante dados;
      CQVCFRTDados::Limpa(dados);
      dados.lChave = chave;
      if (HRESULT hr = leitor.Le(dados, 0); FAILED(hr)) return hr;
      // The code is known only after Le, so a repeat is read and then skipped: a code in both C
      // and F keeps the data read under C.
      if (!escritos.emplace(Texto(dados.cCodigo)).second) continue;
      MontaLinhaParticipante(hoje, dados, com_cei, linha);
      if (const int32_t codigo = arquivo.Grava(linha.data()); codigo != QVARQ_OK) {
        return ComBitsDeArquivo(codigo);
      }
    }
  }

  if (const int32_t codigo = arquivo.Fecha(); codigo != QVARQ_OK) return ComBitsDeArquivo(codigo);
  return S_OK;
}

}  // namespace qv::financeiro
