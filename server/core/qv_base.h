// CQVBase: the suite's base of server objects, the session context every
// server object carries (system, company, user, session number, company
// directory).
//
// The fields are set by the derived object's Inicializa and read by the
// generators through the object they are given. One object belongs to one
// COM object and is used by one thread at a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class CQVBase {
 public:
  CQVBase() = default;
  virtual ~CQVBase() = default;
  CQVBase(const CQVBase&) = delete;
  CQVBase& operator=(const CQVBase&) = delete;

  // The system code ("IN" here), which names the registry value holding the
  // company directory; empty before Inicializa.
  const std::string& Sistema() const { return m_sSistema; }
  int32_t NumeroSessao() const { return m_lNumeroSessao; }
  uint16_t Usuario() const { return m_iUsuario; }
  // Code page 1252, as Inicializa received it.
  const std::string& Empresa() const { return m_sEmpresa; }
  // Empty, or ending in "/".
  const std::string& Diretorio() const { return m_sDiretorio; }

 protected:
  std::string m_sSistema;
  int32_t m_lNumeroSessao = 0;
  uint16_t m_iUsuario = 0;
  std::string m_sEmpresa;
  std::string m_sDiretorio;  // empty until a company directory is read
};
