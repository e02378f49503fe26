// CArqPropriedadesIN68: the responsible-party properties of a company, kept
// in two record files of the company directory, and their exchange with the
// records of IQVIN_Mestre.
//
//   InMestre.dat     one 312-byte record: bytes 0-8 written elsewhere (four
//                    16-bit values, one byte), nine text fields from 9 to
//                    248, a reserved tail 249-311; bytes 0-8 and the tail are
//                    carried unchanged by every write
//   InMestreCpl.dat  one 120-byte record: two e-mails, the physical medium
//
// Text fields are code page 1252, left-aligned and padded with zero bytes; a
// text that fills its field has no terminator. Every Le and GravaPropriedade
// reads both files afresh; no file stays open between calls. This system
// never creates InMestre.dat; a missing InMestreCpl.dat is created with one
// zero record (and listed in the directory's control file).
//
// Results: 0 or a file error code (common/files/file_codes.h). The object
// lives inside one CBaseINMestre and is used by one thread at a time.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "common/files/qv_arq_ex.h"
#include "server/interface/iqvin_mestre.h"

inline constexpr int32_t kTamanhoInMestre = 312;
inline constexpr int32_t kTamanhoInMestreCpl = 120;

class CArqPropriedadesIN68 {
 public:
  CArqPropriedadesIN68();
  virtual ~CArqPropriedadesIN68() = default;
  CArqPropriedadesIN68(const CArqPropriedadesIN68&) = delete;
  CArqPropriedadesIN68& operator=(const CArqPropriedadesIN68&) = delete;

  // Fills the record from the in-memory images. Returns 0.
  virtual int32_t CopiaParaRegistro(_REG_IN_MESTREPS* registro) const;
  // Sets the in-memory images from the record (the reserved tail stays).
  // Returns 0.
  virtual int32_t CopiaDeRegistro(_REG_IN_MESTREPS registro);

  // The full paths of InMestre.dat and InMestreCpl.dat (Inicializa).
  void DefineCaminho(std::string caminho) { m_sCaminho = std::move(caminho); }
  void DefineCaminhoComplementar(std::string caminho) {
    m_sCaminhoComplementar = std::move(caminho);
  }
  const std::string& Caminho() const { return m_sCaminho; }
  const std::string& CaminhoComplementar() const { return m_sCaminhoComplementar; }

  // Reads both files into the images: 0 or the first failing code.
  [[nodiscard]] int32_t LeArquivos();
  // Writes both images at the start of their files (which must exist): 0 or
  // the first failing code. When the second write fails the first file keeps
  // its new content.
  [[nodiscard]] int32_t GravaArquivos();

  // Reads both files and fills the caller's record; on failure the record is
  // left as it was.
  [[nodiscard]] int32_t Le(_REG_IN_MESTREPS* registro);
  // Reads both files, replaces the twelve text fields with the caller's and
  // writes both files. Nothing is written when the read fails.
  [[nodiscard]] int32_t GravaPropriedade(const _REG_PROPRIEDADEPS& propriedades);

 private:
  // Opens one file, reads record 0 into `imagem` (zeroed first, so that a
  // short file never leaves bytes of an earlier read) and closes it.
  static int32_t LeImagem(CQVArqEx& arquivo, const std::string& caminho, int32_t tamanho, bool cria,
                          unsigned char* imagem);
  static int32_t GravaImagem(CQVArqEx& arquivo, const std::string& caminho, int32_t tamanho,
                             const unsigned char* imagem);

  unsigned char m_RegPrincipal[kTamanhoInMestre];        // image of InMestre.dat, record 0
  unsigned char m_RegComplementar[kTamanhoInMestreCpl];  // image of InMestreCpl.dat, record 0
  std::string m_sCaminho;
  CQVArqEx m_ArqPrincipal;
  CQVArqEx m_ArqComplementar;
  std::string m_sCaminhoComplementar;
};
