// What every module generator does at its edge to the server core: run an
// operation without letting an exception out, list the files it writes, end
// with a record-file code in the form the interface carries, and hand the
// directory and the file list back through the interface's out-parameters.
//
// Header-only; any thread that runs a generator.
#pragma once

#include <cstdint>
#include <new>
#include <string>
#include <string_view>

#include "common/env/qv_exception.h"
#include "common/files/arquivos_de_linhas.h"
#include "common/files/file_codes.h"
#include "platform/com/bstr.h"
#include "platform/com/call_cancel.h"
#include "platform/error/hresult.h"
#include "server/interface/iqvin_mestre.h"

namespace qv::gerador {

// Runs `passo` with the boundary every operation has: no exception crosses
// it, an allocation failure answers E_OUTOFMEMORY, the clock's exception
// E_FAIL, anything else E_UNEXPECTED.
template <class Passo>
HRESULT SemExcecoes(Passo passo) {
  try {
    return passo();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (const CQVException&) {
    return E_FAIL;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

// A stop the caller of a generation asks for (CoCancelCall), taken at a
// month's end: the month being written is finished, the later ones are not
// begun. A generation writes its files in passes over the period (the
// entries files month by month, then the balances files month by month...):
// the first pass asks at each month after its first, and the later passes
// go as far as the first one went, so every month written is whole.
//
//   CParadaEntreMeses parada;
//   for (const MesDoPeriodo& mes : MesesDoPeriodo(inicial, final)) {
//     if (parada.Para(mes.mes)) break;
//     ... the month's files ...
//   }
//   ... the later passes over MesesDoPeriodo(inicial, parada.MesFinal(final)) ...
//   return parada.Resultado();  // S_OK, or QVIN_E_GERACAO_INTERROMPIDA
//
// The first month of a run is always written: a stopped run has at least
// one month whole. One object per run, on the run's thread.
class CParadaEntreMeses {
 public:
  // True when the pass is to stop before month `mes`; once true, true for
  // every later month.
  bool Para(uint16_t mes) {
    if (!parou_ && ultimo_ != 0 && ultimo_ < mes && Pergunta()()) parou_ = true;
    if (!parou_) ultimo_ = mes;
    return parou_;
  }
  bool Parou() const { return parou_; }
  // The last month of the later passes: `mes_final`, or the last month the
  // first pass wrote when it stopped.
  uint16_t MesFinal(uint16_t mes_final) const { return parou_ ? ultimo_ : mes_final; }
  // S_OK, or QVIN_E_GERACAO_INTERROMPIDA after a stop.
  HRESULT Resultado() const { return parou_ ? QVIN_E_GERACAO_INTERROMPIDA : S_OK; }

  // The question asked at each month's end; tests put their own, nullptr
  // puts CoTestCancel back.
  using PerguntaParada = bool (*)();
  static void DefinePerguntaParaTestes(PerguntaParada pergunta) {
    Pergunta() = pergunta != nullptr ? pergunta : &CancelamentoPedido;
  }

 private:
  static bool CancelamentoPedido() { return CoTestCancel() == RPC_E_CALL_CANCELED; }
  static PerguntaParada& Pergunta() {
    static PerguntaParada pergunta = &CancelamentoPedido;
    return pergunta;
  }

  bool parou_ = false;
  uint16_t ultimo_ = 0;  // the last month begun, 0 before the first
};

// Appends `nome` and a carriage return to the file list.
inline void ListaArquivo(std::string& lista, std::string_view nome) {
  lista += nome;
  lista += '\r';
}

// A file error code or a service status with the bits 0x80040000 added, as
// a run that reads or writes its files through the record-file classes ends
// with it.
inline HRESULT ComBitsDeArquivo(int32_t status) {
  return static_cast<HRESULT>(static_cast<uint32_t>(status) | kFileCodeFacilityBits);
}

// Where the files of a run that writes line by line go (the IN68 paths):
// the company directory, held for the run, and the file list. Each line is
// appended by opening the file, writing the line and closing it.
class CDestinoDeLinhas {
 public:
  // `diretorio` and `lista` outlive the object.
  CDestinoDeLinhas(const std::string& diretorio, std::string& lista)
      : diretorio_(diretorio), arquivos_(diretorio), lista_(lista) {}

  // Lists `nome` and creates its file empty; `caminho` receives its path.
  [[nodiscard]] int32_t CriaVazio(std::string_view nome, std::string& caminho) {
    caminho = diretorio_ + std::string(nome);
    ListaArquivo(lista_, nome);
    return arquivos_.CriaVazio(caminho);
  }
  // Appends `linha` to the file at `caminho`.
  [[nodiscard]] int32_t Acrescenta(const std::string& caminho, std::string_view linha) {
    return arquivos_.Acrescenta(caminho, linha);
  }

 private:
  const std::string& diretorio_;
  CArquivosDeLinhas arquivos_;
  std::string& lista_;
};

// Sets *diretorio and *arquivos to new strings of the texts: S_OK, or
// E_OUTOFMEMORY leaving both as they were.
[[nodiscard]] inline HRESULT DevolveSaidas(std::string_view diretorio_texto, std::string_view lista,
                                           BSTR* diretorio, BSTR* arquivos) {
  BSTR novo_diretorio = qv::com::Cp1252ToBstr(diretorio_texto);
  BSTR nova_lista = qv::com::Cp1252ToBstr(lista);
  if (novo_diretorio == nullptr || nova_lista == nullptr) {
    SysFreeString(novo_diretorio);
    SysFreeString(nova_lista);
    return E_OUTOFMEMORY;
  }
  *diretorio = novo_diretorio;
  *arquivos = nova_lista;
  return S_OK;
}

// The end of a run that writes files: finished (S_OK) or stopped at a
// month's end (QVIN_E_GERACAO_INTERROMPIDA), it hands the directory and the
// list of the files written out and answers that result; a failure is
// answered with the outs untouched.
[[nodiscard]] inline HRESULT ConcluiGeracao(HRESULT resultado, std::string_view diretorio_texto,
                                            std::string_view lista, BSTR* diretorio,
                                            BSTR* arquivos) {
  if (resultado != S_OK && resultado != QVIN_E_GERACAO_INTERROMPIDA) return resultado;
  const HRESULT devolvidas = DevolveSaidas(diretorio_texto, lista, diretorio, arquivos);
  return devolvidas != S_OK ? devolvidas : resultado;
}

}  // namespace qv::gerador
