/*
 * Lays out the results of a CValidacao as text, in two steps. LinhasRelatorio and LinhasManifesto
 * build UTF-8 lines, converting names and excerpts from code page 1252 as they go.
 * GravaRelatorioValidacao takes such lines, converts them back to 1252 and writes them with row
 * marks through CRelatorioIN. The counts are read as they stand, so the validation has to be over
 * before the lines are built.
 */
#include "server/validacao/relatorio_validacao.h"

#include <cstdio>
#include <new>

#include "platform/text/cp1252.h"
#include "server/core/base_in_mestre.h"
#include "server/core/relatorio.h"

namespace qv::validacao {
namespace {

// Pads and never cuts, so a long name pushes its row out instead of losing letters. "Verificação"
// is 13 bytes but 11 characters, and gets 5 blanks in a column of 16.
std::string Coluna(std::string texto, size_t largura, bool direita) {
  // Widths count characters: the texts here are UTF-8.
  size_t caracteres = 0;
  // Bytes of the form 10xxxxxx continue a UTF-8 character; counting the others counts characters.
  for (unsigned char c : texto) caracteres += (c & 0xC0) != 0x80;
  if (caracteres >= largura) return texto;
  const std::string brancos(largura - caracteres, ' ');
  return direita ? brancos + texto : texto + brancos;
}

// Lines and columns are shown from 1, so 0 means the finding has no such place and the part is
// left out. An empty file name marks a finding between files.
std::string Ocorre(const Ocorrencia& o) {
  std::string texto =
      "  " + qv::text::Cp1252ToUtf8(o.arquivo.empty() ? "(entre arquivos)" : o.arquivo);
  if (o.linha != 0) texto += " linha " + std::to_string(o.linha);
  if (o.coluna != 0) texto += " coluna " + std::to_string(o.coluna);
  if (!o.campo.empty()) texto += " campo " + qv::text::Cp1252ToUtf8(o.campo);
  texto += ": encontrado \"" + qv::text::Cp1252ToUtf8(o.encontrado) + "\", esperado " +
           qv::text::Cp1252ToUtf8(o.esperado);
  return texto;
}

}  // namespace

std::vector<std::string> LinhasRelatorio(const CValidacao& validacao,
                                         const std::string& cabecalho) {
  std::vector<std::string> linhas;
  linhas.push_back(cabecalho);
  linhas.push_back("Diretório: " + qv::text::Cp1252ToUtf8(validacao.Diretorio()));
  size_t falharam = 0;
  // Adds one for each check with failures, however many it has; warnings do not alter the verdict.
  for (const Resultado& r : validacao.Resultados()) falharam += r.falhas != 0;
  linhas.push_back(falharam == 0
                       ? "Resultado: todas as verificações passaram"
                       : "Resultado: " + std::to_string(falharam) +
                             (falharam == 1 ? " verificação falhou" : " verificações falharam"));
  linhas.push_back("");
  // These widths must equal those of the rows below, or the figures leave their headings. They add
  // up to 16 + 10 + 12 + 12 + 10 + 10 = 70 characters.
  linhas.push_back(Coluna("Verificação", 16, false) + Coluna("Arquivos", 10, true) +
                   Coluna("Linhas", 12, true) + Coluna("Aprovadas", 12, true) +
                   Coluna("Falhas", 10, true) + Coluna("Avisos", 10, true));
  for (const Resultado& r : validacao.Resultados()) {
    std::string linha = Coluna(std::string(NomeVerificacao(r.verificacao)), 16, false);
    // A check that was given a file shows its figures even when they are all zero.
    if (!r.aplicada && r.arquivos == 0) {
      linha += "     não se aplica a estes arquivos";
    } else {
      linha += Coluna(std::to_string(r.arquivos), 10, true) +
               Coluna(std::to_string(r.linhas), 12, true) +
               Coluna(std::to_string(r.Aprovadas()), 12, true) +
               Coluna(std::to_string(r.falhas), 10, true) +
               Coluna(std::to_string(r.avisos), 10, true);
    }
    linhas.push_back(linha);
  }
  for (const Resultado& r : validacao.Resultados()) {
    if (r.primeiras_falhas.empty() && r.primeiros_avisos.empty()) continue;
    linhas.push_back("");
    linhas.push_back(std::string(NomeVerificacao(r.verificacao)) + ": " +
                     std::string(DescricaoVerificacao(r.verificacao)));
    if (!r.primeiras_falhas.empty()) {
      // CValidacao counts a failed line once but records each bad field, so the list can outgrow
      // the count: one line with two bad dates gives falhas 1 and two entries. The larger number
      // avoids "2 de 1".
      linhas.push_back(
          "Falhas (as primeiras " + std::to_string(r.primeiras_falhas.size()) + " de " +
          std::to_string(std::max<uint64_t>(r.falhas, r.primeiras_falhas.size())) + "):");
      for (const Ocorrencia& o : r.primeiras_falhas) linhas.push_back(Ocorre(o));
    }
    if (!r.primeiros_avisos.empty()) {
      // Aviso raises the count with each warning it is given, so this total needs no such
      // correction.
      linhas.push_back("Avisos (os primeiros " + std::to_string(r.primeiros_avisos.size()) +
                       " de " + std::to_string(r.avisos) + "):");
      for (const Ocorrencia& o : r.primeiros_avisos) linhas.push_back(Ocorre(o));
    }
  }
  return linhas;
}

std::vector<std::string> LinhasManifesto(const CValidacao& validacao) {
  std::vector<std::string> linhas;
  // GravaRelatorioValidacao gives the first line a mark of its own, so the title has to stay
  // first.
  linhas.push_back("Manifesto da entrega");
  linhas.push_back("");
  uint64_t arquivos = 0, bytes = 0, registros = 0;
  for (const ArquivoLido& a : validacao.Arquivos()) {
    if (!a.presente) continue;
    linhas.push_back(Coluna(qv::text::Cp1252ToUtf8(a.nome_no_disco), 16, false) +
                     Coluna(std::to_string(a.tamanho), 12, true) + " bytes" +
                     Coluna(std::to_string(a.registros), 10, true) + " registros");
    linhas.push_back("  SHA-256 " + a.sha256);
    linhas.push_back("  MD5     " + a.md5);
    ++arquivos;
    bytes += a.tamanho;
    registros += a.registros;
  }
  linhas.push_back("");
  linhas.push_back("Total: " + std::to_string(arquivos) + " arquivos, " + std::to_string(bytes) +
                   " bytes, " + std::to_string(registros) + " registros");
  return linhas;
}

// The order is fixed: Preambulo, the title and format rows, the data rows, Conclui last. A failed
// Preambulo or an exception leaves before Conclui. Running out of memory comes back as an HRESULT.
HRESULT GravaRelatorioValidacao(CBaseINMestre& base, const std::string& modulo,
                                uint16_t mes_inicial, uint16_t mes_final, int32_t arquivo_unico,
                                const std::string& nome, const std::vector<std::string>& linhas,
                                const std::vector<std::string>& manifesto) {
  try {
    CRelatorioIN relatorio(base);
    if (HRESULT hr = relatorio.Preambulo(modulo, mes_inicial, mes_final, arquivo_unico, nome);
        hr != S_OK) {
      return hr;
    }
    relatorio.Escreve("*T|");
    relatorio.Linha(relatorio.NomeEmpresa());
    for (const char* linha : {"*FF|", "*T|Validação dos Arquivos", "*P|P", "*C| |100"}) {
      relatorio.Linha(qv::text::Utf8ToCp1252(linha));
    }
    const auto escreve = [&](std::string_view marca, const std::string& linha) {
      // Converted first, so the loop below works on single-byte characters; "A|B" is written as
      // A/B.
      std::string texto = qv::text::Utf8ToCp1252(linha);
      // The row's separator may not appear inside it.
      for (char& c : texto) c = c == '|' ? '/' : c;
      relatorio.Escreve(marca);
      relatorio.Linha(texto);
    };
    for (const std::string& linha : linhas) escreve("D|", linha);
    // The different mark on the first line starts the manifest's own section; an empty manifesto
    // adds no rows.
    for (size_t i = 0; i < manifesto.size(); ++i) escreve(i == 0 ? "D\\" : "D|", manifesto[i]);
    return relatorio.Conclui();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

}  // namespace qv::validacao
