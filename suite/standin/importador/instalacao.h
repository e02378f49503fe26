// Putting a company built in a temporary directory into its place, with its
// registry values, as one step that can be undone until it is complete.
//
//   CInstalacao instalacao(base, "DEMO", "DEMO", substituir);
//   hr = instalacao.Prepara(mensagem);            // checks, makes the temporary directory
//   ... write into instalacao.Temporario() ...
//   hr = instalacao.Conclui(valores, mensagem);   // move, registry, drop the old company
//
// Until Conclui succeeds, the destructor removes everything this object made
// (the temporary directory, and the base directory when it made it and it is
// left empty) and undoes a move. Paths are UTF-8. Internal to the importer;
// one thread per object.
//
// The object holds the company's lock alone from Prepara on (trava_empresa.h),
// so a company is never replaced while a generation or a report uses it, nor
// by two imports at once. It also holds a lock on its temporary directory for
// as long as it lives: Prepara removes the temporary directories of imports
// whose process is gone (killed, so their destructor never ran), which are
// the ones nobody holds.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/env/trava_empresa.h"
#include "platform/error/hresult.h"

namespace qv::suite::importador {

class CInstalacao {
 public:
  // An import takes the company's lock alone everywhere and refuses a
  // company in use; an installation's copy of a company of the shared
  // store (copia_local.h) takes it alone here only, waiting for this
  // installation's generations, and replaces what is there.
  enum class Origem { Importacao, CopiaLocal };
  // `codigo` names the registry key; `pasta` the directory under `base`.
  CInstalacao(std::filesystem::path base, std::string codigo, const std::string& pasta,
              bool substituir, Origem origem = Origem::Importacao);
  ~CInstalacao();
  CInstalacao(const CInstalacao&) = delete;
  CInstalacao& operator=(const CInstalacao&) = delete;

  // Refuses a company in use (QVIMP_E_EM_USO) and an existing company
  // (QVIMP_E_EXISTE) unless replacing; makes the base and the temporary
  // directories, removing what killed imports left in the base.
  [[nodiscard]] HRESULT Prepara(std::string& mensagem);

  const std::filesystem::path& Temporario() const { return temporario_; }
  const std::filesystem::path& Final() const { return final_; }
  // A directory path in the form the registry holds it (code page 1252,
  // ending in "/"), or false when the path has a character the code page
  // lacks.
  static bool ParaRegistro(const std::filesystem::path& caminho, bool barra, std::string& valor);

  // Moves the temporary directory into its place and writes the company's
  // registry key with `valores` (name, value in code page 1252) in one
  // change; then removes the replaced company.
  [[nodiscard]] HRESULT Conclui(const std::vector<std::pair<std::string, std::string>>& valores,
                                std::string& mensagem);

 private:
  // S_OK, QVIMP_E_EXISTE (another import got there first) or QVIMP_E_GRAVACAO.
  [[nodiscard]] HRESULT Move(std::string& mensagem);
  void DesfazMove();
  // Removes the temporary directories of imports whose process is gone, then
  // makes and locks this one's; under the base's lock, so that no import
  // takes another's directory for a leftover before it is locked.
  [[nodiscard]] HRESULT CriaTemporario(std::string& mensagem);

  std::filesystem::path base_, final_, temporario_;
  std::string codigo_;
  bool substituir_;
  Origem origem_;
  bool base_criada_ = false;      // Prepara made the base directory
  bool movido_ = false;           // the new company is at final_
  std::filesystem::path antigo_;  // where the replaced company went; empty if none
  bool concluido_ = false;        // Conclui succeeded: nothing is undone
  CTravaEmpresa trava_;           // the company's lock, held alone
  int fd_temporario_ = -1;        // the temporary directory, locked while this object lives
};

}  // namespace qv::suite::importador
