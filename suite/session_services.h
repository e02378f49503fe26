// The user-rights service and the session service: who the operator is, which
// rights of a system (two letters, "IN", "DF" ...) the operator holds, and the
// session numbers handed out to the users of a company. Interfaces of outside
// COM servers; the comment after each operation is its slot (QueryInterface =
// 0), placeholders keep the numbering (slots.h).
//
// The client opens the rights service with Abre, reads the user (LeUsuario),
// then for each system loads its rights (CarregaDireitos) and asks for each
// right number (TemDireito). The session service is opened with the company
// (Abre) and then hands out a number (AbreSessao) or ends one
// (EncerraSessao).
//
// Every operation returns S_OK or a failure (suite_results.h, hresult.h). One
// thread at a time per object.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"
#include "suite/records_company.h"
#include "suite/slots.h"
#include "suite/suite_ids.h"

#pragma pack(push, 1)

// What the rights service is opened with: the company and the operator's
// session (0 while the operator holds none yet).
struct _REG_ABREDIREITOSPS {
  char cEmpresa[32];  // 0: company code, NUL-terminated
  uint16_t iUsuario;  // 32
  int32_t lSessao;    // 34
};

// The key of one system's rights of one user. The caller leaves the reserved
// byte as it happens to be.
struct _REG_CHAVEDIREITOPS {
  uint16_t iUsuario;  // 0
  char cSistema[3];   // 2: two letters and a NUL
  uint8_t reservado;  // 5
};

// The work buffer CarregaDireitos fills: the key it was given and one bit per
// right number 1 to 1200 (right n is bit (n - 1) % 8 of byte (n - 1) / 8 of
// the map). The client never reads it.
struct _REG_DIREITOSPS {
  uint16_t iUsuario;  // 0
  char cSistema[3];   // 2
  uint8_t reservado;  // 5: zero
  uint8_t mapa[150];  // 6
};

#pragma pack(pop)

static_assert(sizeof(_REG_ABREDIREITOSPS) == 38);
static_assert(offsetof(_REG_ABREDIREITOSPS, iUsuario) == 32);
static_assert(offsetof(_REG_ABREDIREITOSPS, lSessao) == 34);
static_assert(sizeof(_REG_CHAVEDIREITOPS) == 6);
static_assert(offsetof(_REG_CHAVEDIREITOPS, cSistema) == 2);
static_assert(sizeof(_REG_DIREITOSPS) == 156);
static_assert(offsetof(_REG_DIREITOSPS, mapa) == 6);

// The highest right number the work buffer maps.
inline constexpr int32_t kMaxDireitoMapa = 8 * static_cast<int32_t>(sizeof(_REG_DIREITOSPS::mapa));

// User-rights service.
class IQVDF_Direitos : public IUnknown {
 public:
  // Opens the service for the record's company.
  virtual HRESULT Abre(_REG_ABREDIREITOSPS abertura) = 0;  // slot 3
  // Fills the whole record of user `usuario`; `opcao` is 0.
  // QVDB_E_NAO_ENCONTRADO for a user the company does not know.
  virtual HRESULT LeUsuario(uint16_t usuario, _REG_USUARIOPS* registro,
                            int32_t opcao) = 0;  // slot 4

  // clang-format off
  QV_SLOT_RESERVADO(05); QV_SLOT_RESERVADO(06); QV_SLOT_RESERVADO(07); QV_SLOT_RESERVADO(08);
  QV_SLOT_RESERVADO(09);
  // clang-format on

  // Loads the rights of the key's user in the key's system into `trabalho`
  // (156 bytes, may be null). QVDB_E_NAO_ENCONTRADO for an unknown user,
  // E_INVALIDARG for a system that is not two letters.
  virtual HRESULT CarregaDireitos(_REG_CHAVEDIREITOPS chave, _REG_DIREITOSPS* trabalho) = 0;  // 10

  // clang-format off
  QV_SLOT_RESERVADO(11);
  // clang-format on

  // *tem = 1 when the key's user holds right `direito` of the key's system,
  // else 0 (also for an unknown user or system: nobody holds a right the
  // company never gave).
  virtual HRESULT TemDireito(_REG_CHAVEDIREITOPS chave, int32_t direito,
                             int32_t* tem) = 0;  // slot 12

 protected:
  ~IQVDF_Direitos() = default;
};

// Session service. Session numbers are 1 and up, never handed out twice in a
// company.
class IQVDF_Sessao : public IUnknown {
 public:
  virtual HRESULT Abre(BSTR empresa) = 0;  // slot 3

  // clang-format off
  QV_SLOT_RESERVADO(04);
  // clang-format on

  // A new session of `usuario` into *sessao (0 on failure).
  // QVDB_E_NAO_ENCONTRADO for a user the company does not know.
  virtual HRESULT AbreSessao(uint16_t usuario, int32_t* sessao) = 0;  // slot 5
  // Ends session `sessao`: S_OK, S_FALSE when it had already ended,
  // QVDB_E_NAO_ENCONTRADO for a number never handed out.
  virtual HRESULT EncerraSessao(int32_t sessao) = 0;  // slot 6

 protected:
  ~IQVDF_Sessao() = default;
};
