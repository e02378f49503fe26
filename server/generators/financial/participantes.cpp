#include "server/generators/financial/participantes.h"

#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/file/file.h"
#include "platform/file/file_find.h"

#include "server/core/base_in_mestre.h"
#include "server/generators/financial/financeiro_comum.h"
#include "server/generators/financial/in_financeiro.h"
#include "server/generators/financial/linhas_financeiro.h"

namespace qv::financeiro {

namespace {
constexpr std::string_view kCategorias = "CFRT";
constexpr char kSelecaoTodos = 'X';

// Removes the other variant's participants file, as described in the
// header. A file that cannot be removed stays; the run does not fail for it.
void RemoveOutraVariante(const std::string& diretorio, bool com_cei) {
  const char* outro = com_cei ? kArquivoPessoas : kArquivoCFRT;
  const uint64_t tamanho = com_cei ? kTamanhoFNPessoa : kTamanhoFNCFRT;
  std::vector<std::string> achados;
  CFileFind busca;
  bool mais = busca.FindFile(diretorio, outro).ok();
  while (mais) {
    mais = busca.FindNextFile();
    if (!busca.IsDirectory() && busca.GetLength() % tamanho == 0) {
      achados.push_back(busca.GetFilePath());
    }
  }
  busca.Close();
  for (const std::string& caminho : achados) (void)CFile::Remove(caminho);
}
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
      if (!escritos.emplace(Texto(dados.cCodigo)).second) continue;
      MontaLinhaParticipante(hoje, dados, com_cei, linha);
      if (const int32_t codigo = arquivo.Grava(linha.data()); codigo != QVARQ_OK) {
        return ComBitsDeArquivo(codigo);
      }
    }
  }

  if (const int32_t codigo = arquivo.Fecha(); codigo != QVARQ_OK) return ComBitsDeArquivo(codigo);
  RemoveOutraVariante(base.Diretorio(), com_cei);
  return S_OK;
}

}  // namespace qv::financeiro
