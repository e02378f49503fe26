/*
 * Reads a company's ECD files into a description held in memory, then either installs it as a
 * company or writes it out as JSON. Both entry points run inside one wrapper that turns exceptions
 * into results, and both read everything before writing, so a refused file stops the work before
 * any output is touched. The description, the summary and the progress live together in one object
 * for the length of a call. The summary's text ends the message only when all has succeeded.
 */
#include "suite/standin/importador/importa_ecd.h"

#include <filesystem>
#include <fstream>
#include <new>

#include "suite/standin/importador/escreve_descricao.h"
#include "suite/standin/importador/grava.h"
#include "suite/standin/importador/le_ecd.h"
#include "suite/suite_results.h"

namespace {

using qv::suite::importador::CProgresso;
using qv::suite::importador::DescricaoEmpresa;
using qv::suite::importador::ResumoECD;

// Runs `passo`, turning what it throws into a result.
template <class Passo>
HRESULT Protegido(std::string& mensagem, const Passo& passo) {
  // Cleared first so that a message from an earlier call cannot survive into this one, since
  // callers reuse the string.
  mensagem.clear();
  try {
    return passo();
  } catch (const std::bad_alloc&) {
    mensagem = "memória insuficiente para ler os arquivos ECD";
    return E_OUTOFMEMORY;
  } catch (const std::exception& e) {
    mensagem = std::string("falha inesperada na leitura dos arquivos ECD: ") + e.what();
    return E_UNEXPECTED;
  }
}

// What the files give: the description, and the summary of what they held.
struct Lida {
  CProgresso progresso;
  DescricaoEmpresa descricao;
  ResumoECD resumo;

  HRESULT Le(const OpcoesECD& ecd, std::string& mensagem) {
    return qv::suite::importador::LeECD(ecd, descricao, resumo, mensagem, progresso);
  }
};

}  // namespace

HRESULT ImportaECD(const OpcoesECD& ecd, const OpcoesImportacao& opcoes, std::string& mensagem,
                   EmpresaImportada* importada) {
  return Protegido(mensagem, [&]() -> HRESULT {
    Lida lida;
    if (HRESULT hr = lida.Le(ecd, mensagem); FAILED(hr)) return hr;
    if (HRESULT hr = qv::suite::importador::InstalaDescricao(lida.descricao, opcoes, lida.progresso,
                                                             mensagem, importada);
        FAILED(hr)) {
      return hr;
    }
    // Appended, not assigned: InstalaDescricao has already put its own summary in the message.
    mensagem += lida.resumo.Texto();
    return S_OK;
  });
}

HRESULT ConverteECD(const OpcoesECD& ecd, const std::string& caminho_json, std::string& mensagem) {
  return Protegido(mensagem, [&]() -> HRESULT {
    Lida lida;
    if (HRESULT hr = lida.Le(ecd, mensagem); FAILED(hr)) return hr;
    const DescricaoEmpresa& descricao = lida.descricao;
    lida.progresso.Passo("gravando a descrição");
    // Written beside its place and renamed over it: a failure leaves no
    // half-written description.
    namespace fs = std::filesystem;
    const fs::path final(caminho_json);
    fs::path temporario = final;
    temporario += ".parcial";
    {
      // The inner block closes the stream before the rename below. The flush inside the condition
      // brings out write errors that buffering would hide until the close, where they would go
      // unnoticed.
      std::ofstream saida(temporario, std::ios::binary | std::ios::trunc);
      if (!saida || !qv::suite::importador::EscreveDescricao(descricao, saida) || !saida.flush()) {
        // The error_code overload does not throw, so failing to remove the partial file cannot
        // replace the message about the write.
        std::error_code erro;
        fs::remove(temporario, erro);
        mensagem = "não foi possível gravar " + caminho_json;
        return QVIMP_E_ARQUIVO;
      }
    }
    std::error_code erro;
    fs::rename(temporario, final, erro);
    if (erro) {
      // By now the failure is already known, so `erro` can be reused for the removal.
      fs::remove(temporario, erro);
      mensagem = "não foi possível gravar " + caminho_json;
      return QVIMP_E_ARQUIVO;
    }
    lida.progresso.Termina();
    mensagem = "descrição da empresa " + descricao.empresa.codigo + " gravada em " + caminho_json +
               " (" + Quantos(descricao.contas.size(), "conta", "contas") + ", " +
               Quantos(descricao.historicos.size(), "histórico", "históricos") + ", " +
               Quantos(descricao.lancamentos.size(), "lançamento", "lançamentos") + ")" +
               lida.resumo.Texto();
    return S_OK;
  });
}
