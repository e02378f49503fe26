#include "common/files/control_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <thread>

#include "common/files/file_codes.h"
#include "common/files/qv_arq_ex.h"
#include "platform/text/cp1252.h"

namespace qv::arq {

namespace {

constexpr size_t kBytesRegistro = kTamanhoRegistroControle;
constexpr size_t kNomeMaximoCQVarq = 30;
constexpr std::chrono::milliseconds kPausaControleOcupado{50};

using Registro = std::array<char, kBytesRegistro>;

// The control file's own record file, with the opening rule of the class
// that consults it.
class ArquivoControle : public CQVArqEx {
 public:
  explicit ArquivoControle(bool testa_somente_leitura) {
    m_bTestaSomenteLeitura = testa_somente_leitura;
  }
};

// The text of a stored record: up to its first NUL, at most 32 bytes.
std::string_view TextoDoRegistro(const Registro& registro) {
  const auto fim = std::find(registro.begin(), registro.end(), '\0');
  return std::string_view(registro.data(), static_cast<size_t>(fim - registro.begin()));
}

bool Coincide(const Registro& registro, const RegraControle& regra) {
  const std::string_view texto = TextoDoRegistro(registro);
  if (regra.compara_maiusculas) return qv::text::ToUpperCp1252(texto) == regra.registro;
  return texto == regra.registro;
}

}  // namespace

RegraControle RegraCQVArqEx(std::string_view nome_maiusculo) {
  RegraControle regra;
  regra.registro = std::string(nome_maiusculo.substr(0, kBytesRegistro));
  regra.cortado = nome_maiusculo.size() > kBytesRegistro;
  return regra;
}

RegraControle RegraCQVarq(std::string_view nome_maiusculo) {
  RegraControle regra;
  regra.registro = std::string(nome_maiusculo.substr(0, kNomeMaximoCQVarq));
  regra.cortado = nome_maiusculo.size() > kNomeMaximoCQVarq;
  regra.compara_maiusculas = true;
  regra.testa_somente_leitura = false;
  return regra;
}

int32_t ConsultaArquivoControle(const std::string& diretorio, const RegraControle& regra) {
  if (regra.cortado) return QVARQ_INVALIDREQUEST;
  const std::string caminho = diretorio + kArquivoControle;
  ArquivoControle controle(regra.testa_somente_leitura);

  // 1. Open it to write; a busy control file gets one more try.
  int32_t codigo = controle.Abre(caminho, 'G', kTamanhoRegistroControle, false, true);
  if (codigo == QVARQ_SHARINGVIOLATION) {
    std::this_thread::sleep_for(kPausaControleOcupado);
    codigo = controle.Abre(caminho, 'G', kTamanhoRegistroControle, false, true);
  }

  // 2. A missing control file is created with its zero record.
  if (codigo == QVARQ_FILENOTFOUND) {
    codigo = controle.Abre(caminho, 'C', kTamanhoRegistroControle, true, true);
    if (codigo > 0) return codigo;
    const Registro zeros{};
    codigo = controle.GravaInicio(zeros.data(), zeros.size());
    const int32_t fechou = controle.Fecha();
    if (codigo > 0) return codigo;
    if (fechou > 0) return fechou;
    codigo = controle.Abre(caminho, 'G', kTamanhoRegistroControle, true, false);
  }

  // A control file that cannot be opened or made ends the creation.
  if (codigo > 0) return codigo;

  // 3. Every record, until the end of the file.
  controle.EsvaziaBuffer();
  int64_t lidos = 0;
  for (;; ++lidos) {
    Registro registro{};  // a last, partial record is read NUL-padded
    codigo = controle.LeRegistro(lidos, registro.data());
    if (codigo == QVARQ_ENDOFFILE) break;
    if (codigo > 0) {
      (void)controle.Fecha();
      return codigo;
    }
    if (Coincide(registro, regra)) {
      (void)controle.Fecha();
      return QVARQ_FILENOTFOUND;
    }
  }

  // 4. The name goes at the end, as the record after the last one read.
  Registro novo{};
  std::memcpy(novo.data(), regra.registro.data(), std::min(regra.registro.size(), novo.size()));
  int64_t numero = lidos;
  codigo = controle.GravaRegistro(novo.data(), numero, novo.size());
  if (codigo > 0) return codigo;
  (void)controle.Fecha();
  controle.EsvaziaBuffer();
  return QVARQ_OK;
}

}  // namespace qv::arq
