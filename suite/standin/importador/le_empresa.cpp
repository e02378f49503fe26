// The sections empresa, propriedades and usuarios, and the root object.
#include <set>
#include <string>

#include "suite/records_company.h"
#include "suite/standin/importador/le_descricao.h"

namespace qv::suite::importador {

namespace {

// LeModulos matches these exactly, so "cn" is refused. Its refusal message spells out the same
// four codes by hand, so a code added here must be added there too.
constexpr std::string_view kModulos[] = {"CN", "FN", "EF", "CP"};

// Reads both ends of the period, each as a day number and as text. The day numbers are stored; the
// order check uses the texts.
bool LePeriodo(const Json& empresa, CLeitorJson& leitor, EmpresaLida& lida) {
  const Json* periodo = leitor.Campo(empresa, "$.empresa", "periodo", kObrigatorio);
  const std::string caminho = "$.empresa.periodo";
  if (periodo == nullptr || !leitor.Objeto(*periodo, caminho, {"inicio", "fim"}) ||
      !leitor.Data(*periodo, caminho, "inicio", kObrigatorio, lida.inicio.dia, lida.inicio.iso) ||
      !leitor.Data(*periodo, caminho, "fim", kObrigatorio, lida.fim.dia, lida.fim.iso)) {
    return false;
  }
  // Text order equals date order only while Data leaves year, month and day in that order at fixed
  // width: "2023-12-31" sorts before "2024-01-01". Equal dates pass, so a period of one day is
  // accepted.
  if (lida.inicio.iso > lida.fim.iso) {
    return leitor.Recusa(caminho, "início " + lida.inicio.iso + " depois do fim " + lida.fim.iso);
  }
  return true;
}

// Appends the codes in the order listed. The first bad element ends the reading, with the codes
// before it already in lida.modulos.
bool LeModulos(const Json& empresa, CLeitorJson& leitor, EmpresaLida& lida) {
  const Json* modulos = leitor.Campo(empresa, "$.empresa", "modulos", kOpcional);
  const std::string caminho = "$.empresa.modulos";
  // A null here means either an absent optional field or a failed read, and only Falhou tells them
  // apart. Absence is a success that leaves lida.modulos as it was.
  if (modulos == nullptr) return !leitor.Falhou();
  if (!leitor.Lista(*modulos, caminho)) return false;
  for (size_t i = 0; i < modulos->size(); ++i) {
    const Json& modulo = (*modulos)[i];
    const std::string onde = Caminho(caminho, i);
    if (!modulo.is_string()) return leitor.Recusa(onde, "esperava um texto");
    // get_ref throws on a value of another type, so the is_string check has to come first.
    const std::string& codigo = modulo.get_ref<const std::string&>();
    bool conhecido = false;
    for (std::string_view m : kModulos) conhecido = conhecido || m == codigo;
    if (!conhecido) {
      return leitor.Recusa(onde,
                           "módulo " + Citado(codigo) + " desconhecido (use CN, FN, EF ou CP)");
    }
    // A linear scan is enough: repeats are refused, so this loop adds at most the four known
    // codes.
    for (const std::string& anterior : lida.modulos) {
      if (anterior == codigo) return leitor.Recusa(onde, "módulo " + Citado(codigo) + " repetido");
    }
    lida.modulos.push_back(codigo);
  }
  return true;
}

// Flattens the object into one (system, number) pair per right: {"IN": [3, 7]} becomes {"IN", 3}
// and {"IN", 7}. A system may be any two capital letters; it is not checked against kModulos.
bool LeDireitos(const Json& no, const std::string& caminho, CLeitorJson& leitor,
                UsuarioLido& usuario) {
  const Json* direitos = leitor.Campo(no, caminho, "direitos", kOpcional);
  if (direitos == nullptr) return !leitor.Falhou();
  const std::string base = Caminho(caminho, "direitos");
  if (!direitos->is_object()) return leitor.Recusa(base, "esperava um objeto");
  for (const auto& [sistema, lista] : direitos->items()) {
    const std::string onde = Caminho(base, sistema);
    const bool codigo = sistema.size() == 2 && sistema[0] >= 'A' && sistema[0] <= 'Z' &&
                        sistema[1] >= 'A' && sistema[1] <= 'Z';
    if (!codigo) return leitor.Recusa(onde, "sistema deve ter duas letras maiúsculas, como IN");
    if (!leitor.Lista(lista, onde)) return false;
    // Starts afresh for each system, so the same number may stand under two systems but not twice
    // under one.
    std::set<int64_t> vistos;
    for (size_t i = 0; i < lista.size(); ++i) {
      const std::string item = Caminho(onde, i);
      const Json& direito = lista[i];
      if (!direito.is_number_integer()) return leitor.Recusa(item, "esperava um número inteiro");
      // An unsigned value above INT64_MAX would turn negative in the conversion, so it is capped
      // and fails the upper bound below instead. The refusal prints direito.dump(), which still
      // shows the number as given, not the cap.
      const int64_t numero = direito.is_number_unsigned() && direito.get<uint64_t>() > INT64_MAX
                                 ? INT64_MAX
                                 : direito.get<int64_t>();
      if (numero < 1 || numero > INT32_MAX) {
        return leitor.Recusa(item, direito.dump() + " fora do intervalo de 1 a 2147483647");
      }
      if (!vistos.insert(numero).second) {
        return leitor.Recusa(item, "direito " + std::to_string(numero) + " repetido");
      }
      usuario.direitos.push_back({sistema, numero});
    }
  }
  return true;
}

}  // namespace

// Fields are read in a fixed order and the first refusal ends the chain, so that order decides
// which of several errors is reported. On false, empresa may be partly filled.
bool LeEmpresa(const Json& no, CLeitorJson& leitor, EmpresaLida& empresa) {
  const std::string c = "$.empresa";
  if (!leitor.Objeto(no, c,
                     {"codigo", "nome", "local", "cnpj", "inscricao_estadual", "periodo",
                      "numera_lancamentos", "modulos"})) {
    return false;
  }
  // Only the length is limited here. ValidaCodigoEmpresa judges the content, and its motivo
  // becomes the refusal text.
  if (!leitor.Texto(no, c, "codigo", kObrigatorio, Ate(255), empresa.codigo)) return false;
  std::string motivo;
  if (!ValidaCodigoEmpresa(empresa.codigo, motivo)) {
    return leitor.Recusa(Caminho(c, "codigo"), motivo);
  }
  return leitor.Texto(no, c, "nome", kObrigatorio, NaoVazioAte(kMaxNomeEmpresa), empresa.nome) &&
         leitor.Texto(no, c, "local", kOpcional, Ate(kMaxLocalEmpresa), empresa.local) &&
         leitor.Texto(no, c, "cnpj", kOpcional, Ate(kMaxCNPJEmpresa), empresa.cnpj) &&
         leitor.Texto(no, c, "inscricao_estadual", kOpcional, Ate(kMaxInscricaoEmpresa),
                      empresa.inscricao_estadual) &&
         LePeriodo(no, leitor, empresa) &&
         leitor.Logico(no, c, "numera_lancamentos", kOpcional, empresa.numera_lancamentos) &&
         LeModulos(no, leitor, empresa);
}

bool LePropriedades(const Json& no, CLeitorJson& leitor, PropriedadesLidas& p) {
  const std::string c = "$.propriedades";
  if (!leitor.Objeto(
          no, c,
          {"iVersaoSistema", "iSessaoUso", "iCodigoCliente", "iQtdTerminais", "cUsaVPN",
           "cNomeResponsavel", "cCPFResponsavel", "cTelefoneResponsavel", "cFaxResponsavel",
           "cNomeAnalista", "cTelefoneAnalista", "cFaxAnalista", "cEquipamento",
           "cSistemaOperacional", "cEmailResponsavel", "cEmailAnalista", "cMeioFisico"})) {
    return false;
  }
  // Pairs each JSON name with its destination, so one loop applies the same 16-bit range to all
  // four.
  const std::pair<const char*, uint16_t*> inteiros[] = {{"iVersaoSistema", &p.iVersaoSistema},
                                                        {"iSessaoUso", &p.iSessaoUso},
                                                        {"iCodigoCliente", &p.iCodigoCliente},
                                                        {"iQtdTerminais", &p.iQtdTerminais}};
  for (const auto& [nome, destino] : inteiros) {
    // Declared inside the loop so that an absent field cannot inherit the number of the one before
    // it. The range passed to Inteiro makes the narrowing below lossless.
    int64_t valor = 0;
    if (!leitor.Inteiro(no, c, nome, kOpcional, 0, UINT16_MAX, valor)) return false;
    *destino = static_cast<uint16_t>(valor);
  }
  // cUsaVPN is one byte: a number, or a text of one character ("S").
  if (const Json* vpn = leitor.Campo(no, c, "cUsaVPN", kOpcional); vpn != nullptr) {
    if (vpn->is_string()) {
      std::string utf8, cp1252;
      // Required at this point because Campo has already found the field. The non-empty rule is
      // what makes cp1252[0] valid, and the byte is taken from the CP1252 text because a character
      // such as "é" takes two bytes in UTF-8. "S" is stored as 83, the same as the number 83.
      if (!leitor.Texto(no, c, "cUsaVPN", kObrigatorio, NaoVazioAte(1), utf8, &cp1252)) {
        return false;
      }
      p.cUsaVPN = static_cast<uint8_t>(cp1252[0]);
    } else {
      int64_t valor = 0;
      if (!leitor.Inteiro(no, c, "cUsaVPN", kObrigatorio, 0, UINT8_MAX, valor)) return false;
      p.cUsaVPN = static_cast<uint8_t>(valor);
    }
  }
  // textos[i] belongs to kCamposTexto[i], so reordering that table moves the stored texts. Only
  // the CP1252 form is kept; utf8 is discarded.
  for (size_t i = 0; i < std::size(kCamposTexto); ++i) {
    const CampoPropriedade& campo = kCamposTexto[i];
    std::string utf8;
    if (!leitor.Texto(no, c, campo.nome, kOpcional, Ate(campo.largura), utf8, &p.textos[i])) {
      return false;
    }
    // Presence alone sets the flag, even when the text is empty.
    if (campo.complementar && no.contains(campo.nome)) p.complementar = true;
  }
  return true;
}

// A user is appended only after passing every check, so the vector never receives a half-read one.
// Number 0 is accepted.
bool LeUsuarios(const Json& no, CLeitorJson& leitor, std::vector<UsuarioLido>& usuarios) {
  const std::string c = "$.usuarios";
  if (!leitor.Lista(no, c)) return false;
  std::set<int64_t> numeros;
  for (size_t i = 0; i < no.size(); ++i) {
    const Json& item = no[i];
    const std::string onde = Caminho(c, i);
    UsuarioLido usuario;
    int64_t numero = 0;
    if (!leitor.Objeto(item, onde, {"numero", "nome", "direitos"}) ||
        !leitor.Inteiro(item, onde, "numero", kObrigatorio, 0, UINT16_MAX, numero) ||
        !leitor.Texto(item, onde, "nome", kObrigatorio, NaoVazioAte(kMaxNomeUsuario),
                      usuario.nome) ||
        !LeDireitos(item, onde, leitor, usuario)) {
      return false;
    }
    // Checked after the rights, so a bad right is reported before a repeated number.
    if (!numeros.insert(numero).second) {
      return leitor.Recusa(Caminho(onde, "numero"),
                           "usuário " + std::to_string(numero) + " repetido");
    }
    usuario.numero = static_cast<uint16_t>(numero);
    usuarios.push_back(std::move(usuario));
  }
  return true;
}

// Returns null both for an absent section and for one that is not a list; callers must ask Falhou
// to know which, as LeEstoque does.
const Json* Secao(const Json& raiz, const char* nome, CLeitorJson& leitor) {
  const Json* secao = leitor.Campo(raiz, "$", nome, kOpcional);
  if (secao != nullptr && !leitor.Lista(*secao, Caminho("$", nome))) return nullptr;
  return secao;
}

std::optional<CElementos> Elementos(const Json& raiz, const char* nome, CLeitorJson& leitor,
                                    SecoesGuardadas* guardadas) {
  // The section must exist in raiz even when its elements are held in guardadas: without it the
  // result is nullopt and guardadas is not consulted. A stored list takes precedence over the one
  // in raiz.
  const Json* secao = Secao(raiz, nome, leitor);
  if (secao == nullptr) return std::nullopt;
  if (guardadas != nullptr) {
    if (auto it = guardadas->listas.find(std::string_view(nome)); it != guardadas->listas.end()) {
      return CElementos(it->second);
    }
  }
  return CElementos(*secao);
}

// Does nothing for a null pointer or a name not held, so a repeated call is harmless. Afterwards
// Elementos falls back to the value in raiz for that name.
void Libera(SecoesGuardadas* guardadas, std::string_view nome) {
  if (guardadas == nullptr) return;
  if (const auto it = guardadas->listas.find(nome); it != guardadas->listas.end()) {
    guardadas->listas.erase(it);
  }
}

// Only empresa is required. On false, descricao keeps whatever was read before the refusal, so it
// is complete only when this returns true.
bool LeDescricao(const Json& raiz, CLeitorJson& leitor, DescricaoEmpresa& descricao,
                 const CLancamentosEmFluxo* fluxo, SecoesGuardadas* guardadas) {
  if (!raiz.is_object()) return leitor.Recusa("$", "esperava um objeto");
  // All section names are checked before any section is read, so a misspelt one such as "conta" is
  // refused at once, not silently skipped.
  for (const auto& [secao, valor] : raiz.items()) {
    constexpr std::string_view kConhecidas[] = {
        "empresa",         "propriedades",    "usuarios",       "contas",
        "historicos",      "saldos_iniciais", "lancamentos",    "participantes",
        "tipos_documento", "titulos",         "baixas",         "produtos",
        "movimentos",      "inventario",      "escrita_fiscal", "patrimonio"};
    bool conhecida = false;
    for (std::string_view s : kConhecidas) conhecida = conhecida || s == secao;
    if (!conhecida) return leitor.Recusa(Caminho("$", secao), "seção desconhecida");
  }
  const Json* empresa = leitor.Campo(raiz, "$", "empresa", kObrigatorio);
  if (empresa == nullptr || !LeEmpresa(*empresa, leitor, descricao.empresa)) return false;
  if (const Json* p = leitor.Campo(raiz, "$", "propriedades", kOpcional);
      p != nullptr && !LePropriedades(*p, leitor, descricao.propriedades)) {
    return false;
  }
  if (const Json* u = leitor.Campo(raiz, "$", "usuarios", kOpcional);
      u != nullptr && !LeUsuarios(*u, leitor, descricao.usuarios)) {
    return false;
  }
  // Later sections refer to earlier ones: the financial ones to accounts,
  // the inventory ones to document types and participants.
  return LeContabil(raiz, leitor, descricao, fluxo) &&
         LeFinanceiro(raiz, leitor, descricao, guardadas) &&
         LeEstoque(raiz, leitor, descricao, guardadas) && LePX(raiz, leitor, descricao, guardadas);
}

}  // namespace qv::suite::importador
