#include <algorithm>
#include <cstring>
#include <map>

#include "common/data/dates.h"
#include "common/files/file_codes.h"
#include "common/files/qv_arq_ex.h"
#include "platform/text/cp1252.h"
#include "suite/records_accounting.h"
#include "suite/standin/importador/grava.h"
#include "suite/standin/importador/le_descricao.h"
#include "suite/standin/importador/texto_json.h"
#include "suite/suite_results.h"

namespace qv::suite::importador {

std::vector<ArquivoMontado> MontaComplementos(DescricaoEmpresa& descricao) {
  std::vector<LancamentoLido*> ordem;
  ordem.reserve(descricao.lancamentos.size());
  for (LancamentoLido& l : descricao.lancamentos) ordem.push_back(&l);
  // Day numbers sort as the dates do.
  std::sort(ordem.begin(), ordem.end(), [](const LancamentoLido* a, const LancamentoLido* b) {
    return a->dia != b->dia ? a->dia < b->dia : a->chave < b->chave;
  });
  // The file of a month is named by its MMYY, which months a hundred years
  // apart share: their complements go into that one file, each entry
  // keeping the offset of its own, so that no month's complements replace
  // another's.
  std::map<std::string, std::string> arquivos_por_nome;  // file name -> content
  std::string cp1252, motivo;
  for (LancamentoLido* l : ordem) {
    std::string& conteudo = arquivos_por_nome["CNLH" + FormataMesMMAA(MesDoDia(l->dia)) + ".DAT"];
    l->posicao_complemento = static_cast<int64_t>(conteudo.size());
    // The complement was checked when read: this only converts it.
    if (l->tamanho_complemento > 0 &&
        ValidaTexto(l->Complemento(), LinhasAte(kMaxComplemento), cp1252, motivo)) {
      conteudo += cp1252;
    }
    conteudo += '\r';
  }
  std::vector<ArquivoMontado> arquivos;
  for (auto& [nome, conteudo] : arquivos_por_nome) arquivos.push_back({nome, std::move(conteudo)});
  return arquivos;
}

namespace {

// Stores the low byte first whatever the machine's own byte order: 0x0102 becomes 02 01.
void Poe16(std::string& registro, size_t posicao, uint16_t valor) {
  registro[posicao] = static_cast<char>(valor & 0xFF);
  registro[posicao + 1] = static_cast<char>(valor >> 8);
}

// Each replace takes out as many bytes as it puts in, so the record keeps its size and the rest of
// every field stays zero.
std::string MontaTextos(const PropriedadesLidas& p, bool complementar, size_t tamanho) {
  std::string registro(tamanho, '\0');
  for (size_t i = 0; i < std::size(kCamposTexto); ++i) {
    const CampoPropriedade& campo = kCamposTexto[i];
    if (campo.complementar != complementar) continue;
    // The reader checked the width: a text may fill its field, unterminated.
    registro.replace(campo.posicao, p.textos[i].size(), p.textos[i]);
  }
  return registro;
}

}  // namespace

std::string MontaInMestre(const PropriedadesLidas& p) {
  std::string registro = MontaTextos(p, false, kTamanhoInMestre);
  Poe16(registro, 0, p.iVersaoSistema);
  Poe16(registro, 2, p.iSessaoUso);
  Poe16(registro, 4, p.iCodigoCliente);
  Poe16(registro, 6, p.iQtdTerminais);
  registro[8] = static_cast<char>(p.cUsaVPN);
  return registro;
}

std::string MontaInMestreCpl(const PropriedadesLidas& p) {
  return MontaTextos(p, true, kTamanhoInMestreCpl);
}

HRESULT GravaArquivo(const std::string& caminho, const std::string& conteudo,
                     int32_t tamanho_registro, std::string& mensagem) {
  CQVArqEx arquivo;
  int32_t codigo =
      arquivo.Abre(qv::text::Utf8ToCp1252(caminho), 'C', tamanho_registro, false, true);
  // Empty content skips the write and leaves an empty file.
  if (codigo == QVARQ_OK && !conteudo.empty()) {
    codigo = arquivo.GravaInicio(conteudo.data(), conteudo.size());
  }
  // The file is closed even after a failed write. The first failure gives the code, and a close
  // that fails after a good write counts as a failure too.
  const int32_t fechou = arquivo.Fecha();
  if (codigo == QVARQ_OK) codigo = fechou;
  if (codigo == QVARQ_OK) return S_OK;
  mensagem = "não foi possível gravar " + caminho + " (código " + std::to_string(codigo) + ")";
  return QVIMP_E_GRAVACAO;
}

}  // namespace qv::suite::importador
