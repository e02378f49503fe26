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
#include "platform/error/hresult.h"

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

}  // namespace qv::gerador
