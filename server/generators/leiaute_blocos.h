// The blocks of a "Leiaute dos Registros" report chosen by file name, as
// every module's layout writes them: after the report's header,
// for each name of the generated-file list that has a block, the line
// "D|Arquivo: |" (first name of the list) or "D\Arquivo: |" (any later one)
// with the name and the block's title, then "D||||", then the block's field
// lines. A name without a block writes nothing but still counts as a name.
//
//   const Bloco produtos = Converte("|Produtos|", kCamposProdutos);
//   return EscreveLeiautePorNome(base, modulo, mes_inicial, mes_final, relatorio,
//                                [&](std::string_view nome) { return ...; });
//
// Texts are written in UTF-8 here and converted once to code page 1252.
// Shared by the generators of server/generators; on the thread of the call.
#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/cp1252.h"
#include "server/core/base_in_mestre.h"
#include "server/core/relatorio.h"

namespace qv::leiaute {

// One block: its title (after the file name) and its field lines, in code
// page 1252.
struct Bloco {
  std::string titulo;
  std::vector<std::string> linhas;
};

inline Bloco Converte(std::string_view titulo, std::span<const std::string_view> linhas) {
  Bloco bloco{qv::text::Utf8ToCp1252(titulo), {}};
  for (std::string_view linha : linhas) bloco.linhas.push_back(qv::text::Utf8ToCp1252(linha));
  return bloco;
}

// Characters `inicio` (from 1) to inicio + n - 1 of the name equal `texto`.
inline bool Trecho(std::string_view nome, size_t inicio, std::string_view texto) {
  return nome.size() >= inicio - 1 + texto.size() && nome.substr(inicio - 1, texto.size()) == texto;
}

// Writes the lines of one block for the file `nome` at `posicao` of the list.
inline void EscreveBloco(CRelatorioIN& relatorio, size_t posicao, std::string_view nome,
                         const Bloco& bloco) {
  relatorio.Escreve(MarcaSecao(posicao));
  relatorio.Escreve("Arquivo: |");
  relatorio.Escreve(nome);
  relatorio.Linha(bloco.titulo);
  relatorio.Linha("D||||");
  for (const std::string& linha : bloco.linhas) relatorio.Linha(linha);
}

// The whole writer: the report preamble (company name, the module's file
// list, the report file), the layout header, one block per upper-cased name
// of the list for which `bloco_de` gives one. The single-file flag reaches
// the preamble's file list (only the IN86 accounting layout passes one). 0,
// or the preamble's failure before anything is written, or the report's own
// failure.
inline HRESULT EscreveLeiautePorNome(CBaseINMestre& base, const std::string& modulo,
                                     uint16_t mes_inicial, uint16_t mes_final,
                                     const std::string& nome,
                                     const std::function<const Bloco*(std::string_view)>& bloco_de,
                                     int32_t arquivo_unico = 0) {
  try {
    CRelatorioIN relatorio(base);
    if (HRESULT hr = relatorio.Preambulo(modulo, mes_inicial, mes_final, arquivo_unico, nome);
        hr != S_OK) {
      return hr;
    }
    relatorio.EscreveCabecalho(TipoRelatorio::kLeiaute);
    const std::vector<std::string>& arquivos = base.ArquivosGerados();
    for (size_t i = 0; i < arquivos.size(); ++i) {
      if (const Bloco* bloco = bloco_de(arquivos[i]); bloco != nullptr) {
        EscreveBloco(relatorio, i, arquivos[i], *bloco);
      }
    }
    return relatorio.Conclui();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

}  // namespace qv::leiaute
