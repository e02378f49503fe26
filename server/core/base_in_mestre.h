// CBaseINMestre: the server core object behind one QVIN_Mestre object. It
// holds the session state that Inicializa sets (company, user, session,
// company directory, version code and the IN86 variant flag), the
// responsible-party properties, and the scratch state of the report writers
// (the generated-file list, its directory and the tax-book descriptions).
// Every interface method is forwarded here and routed by module code and
// version code to the writer of CRotasIN, an interface: the core sits below
// the generators and never names one.
//
// Results: 0 success; a positive file error code (common/files/file_codes.h);
// a negative HRESULT handed through from a writer or a service. Module codes
// are compared exactly (case-sensitive) in the routing.
//
// The generators hold a pointer to this object and read the state through
// it. One object is used by one thread at a time (its COM object's lock).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/com/bstr.h"
#include "platform/error/hresult.h"
#include "server/core/arq_propriedades_in68.h"
#include "server/core/qv_base.h"
#include "server/core/rotas_in.h"
#include "server/interface/iqvin_mestre.h"

inline constexpr uint16_t kVersaoIN68 = 68;
inline constexpr uint16_t kVersaoIN86 = 86;
// Accepted by Inicializa: version 86 with the IN86 variant flag (the register
// file with CEI, the extra tax-book layout lines).
inline constexpr uint16_t kVersaoIN86Variante = 87;

class CBaseINMestre : public CQVBase {
 public:
  // `rotas` outlives the object: lavro's are CRotasLavro (server/com), a
  // test's its own.
  explicit CBaseINMestre(CRotasIN& rotas);

  // --- The interface methods (the COM object converts the BSTRs it is given).

  // Sets the session; replaces the whole state. Always 0: a company the
  // registry does not know, or a code that cannot name a company key (see
  // common/env/company_code.h), leaves the company directory empty.
  HRESULT Inicializa(std::string_view empresa, uint16_t usuario, int32_t sessao,
                     uint16_t versao_in);
  // The properties; E_POINTER for a null record.
  HRESULT Le(_REG_IN_MESTREPS* registro);
  HRESULT GravaPropriedade(const _REG_PROPRIEDADEPS* registro);
  // GeraArquivos passes branch 0, GeraArquivos86 its iFilial. For a module
  // and version without a generator the outs are left untouched and the
  // result is 0; E_POINTER when a generator would get a null out.
  HRESULT GeraArquivos(uint16_t filial, const std::string& modulo, uint16_t mes_inicial,
                       uint16_t mes_final, BSTR* diretorio, BSTR* arquivos, int32_t arquivo_unico);
  HRESULT GeraAcompanhamento(const std::string& modulo, uint16_t mes_inicial, uint16_t mes_final,
                             const std::string& relatorio, int32_t arquivo_unico);
  HRESULT GeraDump(const std::string& modulo, uint16_t mes_inicial, uint16_t mes_final,
                   const std::string& relatorio, int32_t arquivo_unico);
  HRESULT GeraLeiaute(const std::string& modulo, uint16_t mes_inicial, uint16_t mes_final,
                      const std::string& relatorio, int32_t arquivo_unico);
  // Discovery over all modules; the outs receive new strings the caller
  // frees. 0, or E_POINTER / E_OUTOFMEMORY.
  HRESULT BuscaNomeArquivos(BSTR* diretorio, BSTR* nomes);
  // The company directory (empty before Inicializa). 0, or E_POINTER /
  // E_OUTOFMEMORY.
  HRESULT PegaCaminho(BSTR* caminho);

  // --- File discovery and the generated-file list (descoberta.cpp).

  // The files of a module ("CN", "FN", "ES", "PT", "EF", or "X" for all of
  // them) in the company directory, each name followed by a carriage return,
  // sorted without regard to case within each mask. Never fails; with no
  // company directory nothing is searched.
  void BuscaArquivos(std::string_view modulo, std::string& diretorio, std::string& nomes) const;
  // Rebuilds the generated-file list, its directory and the description list
  // for an upper-case module code and a period: table files first, then the
  // monthly files month by month (or, with the single-file flag, the files
  // of the first month's year). 1 when done; 0 when the year cannot be
  // formed (the list then holds the table files only); the failure, below
  // 0, of a tax-book list that was refused (the list is then empty).
  int MontaListaArquivos(const std::string& modulo, uint16_t mes_inicial, uint16_t mes_final,
                         int32_t arquivo_unico);
  // The receipt's description of a file family; empty for an unknown name.
  std::string DescricaoArquivo(std::string_view nome) const;
  // The description fiscal.dat gives a tax-book file; empty when it lists no
  // such name or cannot be read.
  std::string DescricaoEscritaFiscal(std::string_view nome) const;

  // --- State read by the writers.

  uint16_t VersaoIN() const { return m_iVersaoIN; }
  int32_t VarianteIN86() const { return m_bVarianteIN86; }
  const std::vector<std::string>& ArquivosGerados() const { return m_ArquivosGerados; }
  const std::string& DiretorioArquivosGerados() const { return m_sDiretorioArquivosGerados; }
  const std::vector<std::string>& Descricoes() const { return m_Descricoes; }
  CArqPropriedadesIN68& Propriedades() { return m_Propriedades; }

 private:
  // Before Inicializa, or for a company the registry does not know, there is
  // no directory to work in: every file operation then answers
  // QVARQ_FILENOTFOUND, as for a missing file, rather than resolving its
  // names against whatever directory the process runs in.
  bool SemDiretorio() const { return m_sDiretorio.empty(); }

  CRotasIN& m_rotas;

  // Scratch state of the report writers, rebuilt by MontaListaArquivos.
  std::vector<std::string> m_ArquivosGerados;  // upper case
  std::string m_sDiretorioArquivosGerados;
  std::vector<std::string> m_Descricoes;  // parallel to the tax-book names of the list
  // The tax-book descriptions of the list as fiscal.dat spells them, by the
  // upper-case name; the first of a name counts.
  std::unordered_map<std::string, std::string> m_DescricaoPorNome;

  CArqPropriedadesIN68 m_Propriedades;  // paths set by Inicializa
  uint16_t m_iVersaoIN = kVersaoIN68;
  int32_t m_bVarianteIN86 = 0;  // 1 only after Inicializa received 87
};
