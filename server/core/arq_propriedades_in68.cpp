/*
 * Moves the responsible-party data between two fixed-size files and the caller's records by way of
 * two byte images held in the object. A read loads both images from disk and then unpacks them. A
 * write loads them too, lays the caller's texts over an unpacked record, packs that record back
 * and stores both images. One table of offsets and widths drives unpacking, overlay and packing,
 * so the directions agree. Failures travel as codes, and the first one ends the operation.
 */
#include "server/core/arq_propriedades_in68.h"

#include <cstddef>
#include <cstring>

#include "common/files/file_codes.h"

namespace {

// Where each text field of _REG_IN_MESTREPS lies in the two file images.
struct Campo {
  size_t no_registro;  // offset in _REG_IN_MESTREPS
  size_t largura_registro;
  bool complementar;  // InMestreCpl.dat rather than InMestre.dat
  size_t no_arquivo;  // offset in the file's record
  size_t largura_arquivo;
};

// The record side comes from the struct itself, so a changed member width is picked up here; the
// file side is spelled out, as the files keep their own layout.
#define QV_CAMPO(nome, complementar, no_arquivo, largura)                                       \
  Campo {                                                                                       \
    offsetof(_REG_IN_MESTREPS, nome), sizeof(_REG_IN_MESTREPS::nome), complementar, no_arquivo, \
        largura                                                                                 \
  }

// File offsets run without gaps, each being the one before plus its width: 9 + 40 = 49, and so on
// to 229 + 20 = 249, where the reserved tail starts. The second file ends at 100 + 20 = 120, its
// whole size. An entry must stay inside its image, because the copies do not check against the
// image size.
constexpr Campo kCampos[] = {
    QV_CAMPO(cNomeResponsavel, false, 9, 40),      QV_CAMPO(cCPFResponsavel, false, 49, 20),
    QV_CAMPO(cTelefoneResponsavel, false, 69, 20), QV_CAMPO(cFaxResponsavel, false, 89, 20),
    QV_CAMPO(cNomeAnalista, false, 109, 40),       QV_CAMPO(cTelefoneAnalista, false, 149, 20),
    QV_CAMPO(cFaxAnalista, false, 169, 20),        QV_CAMPO(cEquipamento, false, 189, 40),
    QV_CAMPO(cSistemaOperacional, false, 229, 20), QV_CAMPO(cEmailResponsavel, true, 0, 50),
    QV_CAMPO(cEmailAnalista, true, 50, 50),        QV_CAMPO(cMeioFisico, true, 100, 20),
};

#undef QV_CAMPO

// GravaPropriedade reads _REG_PROPRIEDADEPS at the offsets of
// _REG_IN_MESTREPS less its nine leading bytes.
static_assert(offsetof(_REG_PROPRIEDADEPS, cCPFResponsavel) + 9 ==
              offsetof(_REG_IN_MESTREPS, cCPFResponsavel));
// A width changed in one struct alone, anywhere before cMeioFisico, shifts this last offset and
// stops the build.
static_assert(offsetof(_REG_PROPRIEDADEPS, cMeioFisico) + 9 ==
              offsetof(_REG_IN_MESTREPS, cMeioFisico));

// The text at `origem` up to its terminator, at most `maximo` bytes, into a
// field of `largura` bytes, zero-padded; never more than the field holds.
void CopiaTexto(unsigned char* destino, size_t largura, const unsigned char* origem,
                size_t maximo) {
  // Between a 42-byte record field and a 40-byte file field the limit is 40 both ways: packing 42
  // letters keeps 40 without a terminator, and unpacking those 40 leaves two zero bytes after
  // them.
  const size_t limite = maximo < largura ? maximo : largura;
  size_t n = 0;
  while (n < limite && origem[n] != 0) ++n;
  std::memcpy(destino, origem, n);
  std::memset(destino + n, 0, largura - n);
}

uint16_t Le16(const unsigned char* p) {
  // Built byte by byte, so the host's byte order and alignment do not matter: bytes 02 01 give
  // 0x0102.
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

void Grava16(unsigned char* p, uint16_t valor) {
  p[0] = static_cast<unsigned char>(valor & 0xFF);
  p[1] = static_cast<unsigned char>(valor >> 8);
}

}  // namespace

CArqPropriedadesIN68::CArqPropriedadesIN68() {
  // Zeroed images unpack to zero numbers and empty texts, so CopiaParaRegistro has defined input
  // even before the first read.
  std::memset(m_RegPrincipal, 0, sizeof m_RegPrincipal);
  std::memset(m_RegComplementar, 0, sizeof m_RegComplementar);
}

int32_t CArqPropriedadesIN68::CopiaParaRegistro(_REG_IN_MESTREPS* registro) const {
  registro->iVersaoSistema = Le16(m_RegPrincipal + 0);
  registro->iSessaoUso = Le16(m_RegPrincipal + 2);
  registro->iCodigoCliente = Le16(m_RegPrincipal + 4);
  registro->iQtdTerminais = Le16(m_RegPrincipal + 6);
  registro->cUsaVPN = m_RegPrincipal[8];
  auto* bytes = reinterpret_cast<unsigned char*>(registro);
  for (const Campo& c : kCampos) {
    const unsigned char* imagem = c.complementar ? m_RegComplementar : m_RegPrincipal;
    // The scan is bounded by the file width: a full field has no terminator, and reading on would
    // take in the next field.
    CopiaTexto(bytes + c.no_registro, c.largura_registro, imagem + c.no_arquivo, c.largura_arquivo);
  }
  return QVARQ_OK;
}

int32_t CArqPropriedadesIN68::CopiaDeRegistro(_REG_IN_MESTREPS registro) {
  Grava16(m_RegPrincipal + 0, registro.iVersaoSistema);
  Grava16(m_RegPrincipal + 2, registro.iSessaoUso);
  Grava16(m_RegPrincipal + 4, registro.iCodigoCliente);
  Grava16(m_RegPrincipal + 6, registro.iQtdTerminais);
  m_RegPrincipal[8] = registro.cUsaVPN;
  const auto* bytes = reinterpret_cast<const unsigned char*>(&registro);
  for (const Campo& c : kCampos) {
    unsigned char* imagem = c.complementar ? m_RegComplementar : m_RegPrincipal;
    // No table entry reaches bytes 249-311, which is how the reserved tail survives the packing.
    CopiaTexto(imagem + c.no_arquivo, c.largura_arquivo, bytes + c.no_registro, c.largura_registro);
  }
  return QVARQ_OK;
}

int32_t CArqPropriedadesIN68::LeImagem(CQVArqEx& arquivo, const std::string& caminho,
                                       int32_t tamanho, bool cria, unsigned char* imagem) {
  int32_t codigo = arquivo.Abre(caminho, 'L', tamanho, cria, true);
  if (codigo == QVARQ_OK) {
    // Another program may have changed the file since this object's last
    // read: the read goes to the file, not to what the buffer kept.
    arquivo.EsvaziaBuffer();
    std::memset(imagem, 0, static_cast<size_t>(tamanho));
    codigo = arquivo.LeRegistro(0, imagem);
  }
  // Runs on every path, also after a failed open or read. The close result is returned only when
  // everything before it succeeded, so it cannot hide the first error.
  const int32_t fechou = arquivo.Fecha();
  return codigo != QVARQ_OK ? codigo : fechou;
}

int32_t CArqPropriedadesIN68::GravaImagem(CQVArqEx& arquivo, const std::string& caminho,
                                          int32_t tamanho, const unsigned char* imagem) {
  int32_t codigo = arquivo.Abre(caminho, 'G', tamanho, false, true);
  if (codigo == QVARQ_OK) codigo = arquivo.GravaInicio(imagem, static_cast<size_t>(tamanho));
  const int32_t fechou = arquivo.Fecha();
  return codigo != QVARQ_OK ? codigo : fechou;
}

// The main file goes first: when it is missing, the call ends before the second open, which may
// create InMestreCpl.dat. If the second read fails, m_RegPrincipal already holds the new content.
int32_t CArqPropriedadesIN68::LeArquivos() {
  if (int32_t codigo =
          LeImagem(m_ArqPrincipal, m_sCaminho, kTamanhoInMestre, false, m_RegPrincipal);
      codigo != QVARQ_OK) {
    return codigo;
  }
  return LeImagem(m_ArqComplementar, m_sCaminhoComplementar, kTamanhoInMestreCpl, true,
                  m_RegComplementar);
}

int32_t CArqPropriedadesIN68::GravaArquivos() {
  if (int32_t codigo = GravaImagem(m_ArqPrincipal, m_sCaminho, kTamanhoInMestre, m_RegPrincipal);
      codigo != QVARQ_OK) {
    return codigo;
  }
  return GravaImagem(m_ArqComplementar, m_sCaminhoComplementar, kTamanhoInMestreCpl,
                     m_RegComplementar);
}

int32_t CArqPropriedadesIN68::Le(_REG_IN_MESTREPS* registro) {
  if (int32_t codigo = LeArquivos(); codigo != QVARQ_OK) return codigo;
  return CopiaParaRegistro(registro);
}

// The read comes first because the caller supplies neither bytes 0-8 nor the tail; without it the
// write would store whatever the images last held.
int32_t CArqPropriedadesIN68::GravaPropriedade(const _REG_PROPRIEDADEPS& propriedades) {
  if (int32_t codigo = LeArquivos(); codigo != QVARQ_OK) return codigo;

  // The five leading fields keep the values just read.
  _REG_IN_MESTREPS local{};
  (void)CopiaParaRegistro(&local);

  // The caller's twelve fields lie in the same order and widths from offset
  // 0 of _REG_PROPRIEDADEPS as from cNomeResponsavel of _REG_IN_MESTREPS.
  const auto* origem = reinterpret_cast<const unsigned char*>(&propriedades);
  auto* destino = reinterpret_cast<unsigned char*>(&local);
  constexpr size_t kInicio = offsetof(_REG_IN_MESTREPS, cNomeResponsavel);
  for (const Campo& c : kCampos) {
    // Subtracting kInicio turns an offset in local into one in propriedades, so cNomeResponsavel
    // falls at 0. Both widths are the record's; the cut to the file width happens later, in
    // CopiaDeRegistro.
    CopiaTexto(destino + c.no_registro, c.largura_registro, origem + (c.no_registro - kInicio),
               c.largura_registro);
  }

  (void)CopiaDeRegistro(local);
  return GravaArquivos();
}
