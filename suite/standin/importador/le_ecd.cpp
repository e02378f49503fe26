/*
 * Turns one or more ECD text files, one pipe-delimited register per line, into a DescricaoEmpresa:
 * company, chart of accounts, histories, opening balances and entries. LeECD builds one
 * CLeitorECD, which cuts each file into lines, splits each line into fields and hands it to the
 * method of its register. State grows in two layers: counts, periods and declared totals start
 * afresh with each file, while chart, histories and running balances carry over, so the files must
 * come in date order. Each file is checked against its own totals when it ends, and links that
 * need the whole chart or history table are resolved after the last file. The first refusal stops
 * the import with a message naming file and line.
 */
#include "suite/standin/importador/le_ecd.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "common/data/dates.h"
#include "suite/records_accounting.h"
#include "suite/records_company.h"
#include "suite/standin/importador/escreve_descricao.h"
#include "suite/standin/importador/importa_empresa.h"
#include "suite/standin/importador/leitor_json.h"
#include "suite/standin/importador/texto_json.h"
#include "suite/suite_results.h"

namespace qv::suite::importador {

namespace {

// The layout version read (field LECD of 0000) and the fields of each
// register the import reads, by the manual's names.
constexpr std::string_view kLeiaute = "9.00";

// A register code with its field names in file order. The position of a name is the index the
// readers use in campos_, and the name itself is what a refusal quotes, so both uses break if a
// field is inserted or dropped.
struct Leiaute {
  std::string_view registro;
  std::vector<std::string_view> campos;
};

// Built once and kept for the whole run, so leiaute_ can point at an element without owning it.
// Campos() indexes this list with the numeric value of Registro, and R0000 takes element 0
// directly: the order here and in the enum must stay the same.
const std::vector<Leiaute>& Leiautes() {
  static const std::vector<Leiaute> leiautes = {
      {"0000",
       {"REG",
        "LECD",
        "DT_INI",
        "DT_FIN",
        "NOME",
        "CNPJ",
        "UF",
        "IE",
        "COD_MUN",
        "IM",
        "IND_SIT_ESP",
        "IND_SIT_INI_PER",
        "IND_NIRE",
        "IND_FIN_ESC",
        "COD_HASH_SUB",
        "IND_GRANDE_PORTE",
        "TIP_ECD",
        "COD_SCP",
        "IDENT_MF",
        "IND_ESC_CONS",
        "IND_CENTRALIZADA",
        "IND_MUDANC_PC",
        "COD_PLAN_REF"}},
      {"I010", {"REG", "IND_ESC", "COD_VER_LC"}},
      {"I020", {"REG", "REG_COD", "NUM_AD", "CAMPO", "DESCRICAO", "TIPO"}},
      {"I030",
       {"REG", "DNRC_ABERT", "NUM_ORD", "NAT_LIVR", "QTD_LIN", "NOME", "NIRE", "CNPJ", "DT_ARQ",
        "DT_ARQ_CONV", "DESC_MUN", "DT_EX_SOCIAL"}},
      {"I050", {"REG", "DT_ALT", "COD_NAT", "IND_CTA", "NIVEL", "COD_CTA", "COD_CTA_SUP", "CTA"}},
      {"I075", {"REG", "COD_HIST", "DESCR_HIST"}},
      {"I150", {"REG", "DT_INI", "DT_FIN"}},
      {"I155",
       {"REG", "COD_CTA", "COD_CCUS", "VL_SLD_INI", "IND_DC_INI", "VL_DEB", "VL_CRED", "VL_SLD_FIN",
        "IND_DC_FIN"}},
      {"I200", {"REG", "NUM_LCTO", "DT_LCTO", "VL_LCTO", "IND_LCTO", "DT_LCTO_EXT"}},
      {"I250",
       {"REG", "COD_CTA", "COD_CCUS", "VL_DC", "IND_DC", "NUM_ARQ", "COD_HIST_PAD", "HIST",
        "COD_PART"}},
      {"9900", {"REG", "REG_BLC", "QTD_REG_BLC"}},
      {"9999", {"REG", "QTD_LIN"}},
  };
  return leiautes;
}

// The registers read, in the order of Leiautes().
enum class Registro {
  k0000,
  kI010,
  kI020,
  kI030,
  kI050,
  kI075,
  kI150,
  kI155,
  kI200,
  kI250,
  k9900,
  k9999,
  // Has no row in Leiautes(), so it must stay last and never reach Campos(); Linha returns before
  // that.
  kOutro
};

// A register code of four characters as one number, for the counts.
uint32_t Codigo(std::string_view reg) {
  // Four bytes fill the 32 bits exactly: "I050" gives 0x49303530. A longer code would push its
  // first characters out, so the callers check the length of 4 first.
  uint32_t c = 0;
  for (const char ch : reg) c = (c << 8) | static_cast<unsigned char>(ch);
  return c;
}

// The inverse of Codigo. The view points into a buffer that the next call on the same thread
// overwrites, so a caller must copy the text before asking for another name, as the refusals do
// through DeLatin1.
std::string_view Nome(uint32_t codigo) {
  static thread_local char texto[4];
  // The lowest byte is the last character, so the text is filled from the end.
  for (int k = 3; k >= 0; --k, codigo >>= 8) texto[k] = static_cast<char>(codigo & 0xFF);
  return {texto, 4};
}

// ISO 8859-1 is the first 256 code points of Unicode: each byte is the
// character of its value.
void DeLatin1(std::string_view latin1, std::string& utf8) {
  // Clearing keeps the room of the string, which lets the texts of successive partidas reuse the
  // same memory.
  utf8.clear();
  for (const char c : latin1) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      utf8.push_back(c);
    } else {
      // Two UTF-8 bytes are enough for 0x80 to 0xFF. The byte 0xE9 (é) gives 0xC0 | 3 = 0xC3 and
      // then 0x80 | 0x29 = 0xA9.
      utf8.push_back(static_cast<char>(0xC0 | (b >> 6)));
      utf8.push_back(static_cast<char>(0x80 | (b & 0x3F)));
    }
  }
}
std::string DeLatin1(std::string_view latin1) {
  std::string utf8;
  DeLatin1(latin1, utf8);
  return utf8;
}

// A field of the file as a message quotes it: in UTF-8, between double
// quotes, at most kCitacaoMaxima characters.
std::string Cita(std::string_view latin1) {
  return Citado(DeLatin1(latin1));
}

// "1234,56" of a value in ten-thousandths (the decimals the value has, at
// least two), as the files write it.
std::string Dinheiro(int64_t valor) {
  const bool negativo = valor < 0;
  // Negated as unsigned, because the lowest int64_t has no positive counterpart in its own type.
  const uint64_t v = negativo ? 0 - static_cast<uint64_t>(valor) : static_cast<uint64_t>(valor);
  std::string texto = std::to_string(v / 10000) + ",";
  char casas[5];
  // The leading zeros matter: 10500 is 1 and 0500 ten-thousandths, shown as "1,05".
  std::snprintf(casas, sizeof casas, "%04u", static_cast<unsigned>(v % 10000));
  // Zeros are dropped from the right down to two decimals: 15000 is "1,5000" and becomes "1,50",
  // while 12345 stays "1,2345".
  std::string_view d(casas, 4);
  while (d.size() > 2 && d.back() == '0') d.remove_suffix(1);
  return (negativo ? "-" : "") + texto + std::string(d);
}

// A balance with its side, as I155 writes it: "1234,56 D".
std::string Saldo(int64_t valor) {
  // The sign becomes the letter: balances are held with debit positive and credit negative, so
  // -700000 reads "70,00 C". Zero is given the side D.
  return Dinheiro(valor < 0 ? -valor : valor) + (valor < 0 ? " C" : " D");
}

std::string DataDDMMAAAA(uint16_t dia) {
  return FormataDia(dia, true);
}

// The sums of one account in one period: what its I155 lines say (summed
// over their cost centres) and what its partidas add up to.
struct SomaPeriodo {
  // Opening and final balances carry a sign, debit positive and credit negative; the debit and
  // credit totals are plain sums without one.
  int64_t inicial = 0, debitos = 0, creditos = 0, final = 0;
  int64_t partidas_d = 0, partidas_c = 0;
  size_t linha = 0;  // of its first I155; 0: none
};

// One I150 of the current file. Its map is filled from both sides, by the I155 lines and by the
// I250 lines, and ConfereSaldos compares the two once the file has ended.
struct Periodo {
  uint16_t inicio = 0, fim = 0;
  size_t linha = 0;                                  // of its I150
  std::unordered_map<uint32_t, SomaPeriodo> contas;  // account index -> its sums
};

// What the chart keeps of an account beside its ContaLida.
struct ContaECD {
  // Compared when the same account appears again, so that an older line cannot replace a newer
  // name.
  uint16_t alteracao = 0;  // DT_ALT of the name kept
  std::string superior;    // COD_CTA_SUP
  // Kept as text because a missing parent is only refused in Conclui, when arquivo_ and linha_
  // already belong to the last file.
  std::string onde;        // "LIVRO.txt, linha 9" of its first I050
};

struct HistoricoECD {
  std::string codigo;  // COD_HIST as written
  std::string texto;   // UTF-8
};

// Zero is a valid index into historicos_ecd_, so the absence of a standard history needs a value
// of its own.
constexpr uint32_t kSemHistorico = UINT32_MAX;

// One debit or credit line (I250) of the open entry. The objects are reused from entry to entry,
// so RI250 has to set every field again, padrao included.
struct Partida {
  uint32_t conta = 0;  // index in descricao.contas
  int64_t valor = 0;
  bool debito = false;
  std::string historico;            // UTF-8
  uint32_t padrao = kSemHistorico;  // index in historicos_ecd_ of a COD_HIST_PAD alone
};

// Together with equal_to<>, lets find() take a string_view field as it stands in the line, with no
// std::string made for each account looked up.
struct TransparenteHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using IndicePorCodigo =
    std::unordered_map<std::string, uint32_t, TransparenteHash, std::equal_to<>>;

// Reads the files for one import and is then spent: chart, histories, running balances and the
// count of entries are not reset. The bool methods answer false after storing the message in
// erro_, and their callers pass the false upwards at once, so the first refusal is the one
// reported.
class CLeitorECD {
 public:
  CLeitorECD(const OpcoesECD& opcoes, DescricaoEmpresa& d, ResumoECD& resumo, CProgresso& progresso)
      : opcoes_(opcoes), d_(d), resumo_(resumo), progresso_(progresso) {}

  // Opens every file once before reading any, so that a missing last file is reported before the
  // work on the others. After a failure the description and the summary keep what was read up to
  // there; only S_OK means they are complete.
  HRESULT Le(std::string& mensagem) {
    size_t total = 0;
    for (const std::string& caminho : opcoes_.arquivos) {
      CArquivoJson arquivo;
      if (!arquivo.Abre(caminho)) {
        mensagem = "não foi possível ler " + caminho + ": " + MotivoDeNaoLer(caminho);
        return QVIMP_E_ARQUIVO;
      }
      total += arquivo.Tamanho();
    }
    // No entry takes fewer bytes than an I250 line of empty fields: the
    // room is an upper bound, taken from the system only as it fills.
    constexpr size_t kMenorPartida = 20;
    // Sized from the bytes of all the files together: 2,000,000 bytes reserve room for 100,000
    // entries.
    d_.lancamentos.reserve(total / kMenorPartida);
    for (size_t i = 0; i < opcoes_.arquivos.size(); ++i) {
      arquivo_ = opcoes_.arquivos[i];
      if (HRESULT hr = LeArquivo(i, mensagem); FAILED(hr)) return hr;
    }
    // Parents and history numbers wait until here because a later file may still add accounts and
    // histories.
    if (!Conclui()) {
      mensagem = erro_;
      return QVIMP_E_DADOS;
    }
    resumo_.arquivos = opcoes_.arquivos.size();
    return S_OK;
  }

 private:
  // ---- reading lines -------------------------------------------------

  HRESULT LeArquivo(size_t indice, std::string& mensagem) {
    CArquivoJson arquivo;
    if (!arquivo.Abre(arquivo_)) {
      mensagem = "não foi possível ler " + arquivo_ + ": " + MotivoDeNaoLer(arquivo_);
      return QVIMP_E_ARQUIVO;
    }
    const std::string passo = "lendo " + arquivo_;
    progresso_.Passo(passo.c_str());
    primeiro_arquivo_ = indice == 0;
    IniciaArquivo();
    std::string resto;  // a line begun in the previous piece
    bool ok = true;
    while (ok && (arquivo.pos_ != arquivo.fim_ || arquivo.Enche())) {
      const size_t n = static_cast<size_t>(arquivo.fim_ - arquivo.pos_);
      const char* fim = static_cast<const char*>(std::memchr(arquivo.pos_, '\n', n));
      if (fim == nullptr) {
        // No line end in the rest of this piece: the text is copied before the next Enche() puts
        // other bytes in the buffer. A very long line may pass here several times.
        resto.append(arquivo.pos_, n);
        arquivo.pos_ = arquivo.fim_;
        continue;
      }
      std::string_view linha(arquivo.pos_, static_cast<size_t>(fim - arquivo.pos_));
      // Moved past the line end before the line is handled, so the next turn starts at the
      // following line.
      arquivo.pos_ = fim + 1;
      if (!resto.empty()) {
        resto.append(linha);
        ok = Linha(resto);
        resto.clear();
      } else {
        ok = Linha(linha);
      }
    }
    // Tested before the end-of-file checks, so that a read error is not reported as a truncated
    // file.
    if (arquivo.Falhou()) {
      mensagem = "não foi possível ler " + arquivo_ + ": erro de leitura";
      return QVIMP_E_ARQUIVO;
    }
    // The last line may lack its line end; it is then still waiting in `resto`.
    if (ok && !resto.empty()) ok = Linha(resto);
    if (ok) ok = TerminaArquivo();
    if (!ok) {
      mensagem = erro_;
      return QVIMP_E_DADOS;
    }
    return S_OK;
  }

  // Handles one line: strips the end, splits the fields, counts the register, closes the open
  // entry when the line is not one of its partidas, checks the field count and calls the
  // register's method. The fields are views into `linha`, valid only until this returns, so the
  // methods copy what they keep.
  bool Linha(std::string_view linha) {
    // Counted before any check, so that a refusal names this line and the first line is number 1.
    ++linha_;
    progresso_.Registro();
    if (!linha.empty() && linha.back() == '\r') linha.remove_suffix(1);
    // Even an empty line after 9999 is refused. It follows that in an accepted file the 9999 is
    // the last line and linha_ its number.
    if (fim_do_arquivo_) {
      return RecusaLinha("linha depois do registro 9999, que encerra o arquivo");
    }
    // The closing bar is what makes each find() below succeed, and the minimum of two characters
    // guarantees at least one field, so campos_[0] exists.
    if (linha.size() < 2 || linha.front() != '|' || linha.back() != '|') {
      return RecusaLinha("a linha deve começar e terminar com \"|\"");
    }
    campos_.clear();
    size_t inicio = 1;
    // "|I010|G|" gives "I010" and "G": after the second bar is found at position 7, inicio is 8,
    // the length of the line, and the loop ends. Two bars in a row give an empty field.
    while (inicio < linha.size()) {
      const size_t fim = linha.find('|', inicio);
      campos_.push_back(linha.substr(inicio, fim - inicio));
      inicio = fim + 1;
    }
    const std::string_view reg = campos_[0];
    if (reg.size() != 4) return RecusaLinha("registro " + Cita(reg) + " inválido");
    reg_ = reg;
    // Registers that are not imported are counted too, since the 9900 lines must account for them
    // in TerminaArquivo.
    ++contagem_[Codigo(reg)];
    if (linha_ == 1 && reg != "0000") {
      return RecusaLinha("o arquivo deve começar pelo registro 0000");
    }
    const Registro r = Qual(reg);
    // An I200 does not say how many partidas follow, so any other register ends the entry. This
    // comes before the new line is handled: an I200 would overwrite the entry still waiting to be
    // checked and stored.
    if (r != Registro::kI250 && lancamento_aberto_ && !FechaLancamento()) return false;
    if (r == Registro::kOutro) {
      ++resumo_.ignorados[DeLatin1(reg)];
      return true;
    }
    // Past this point the methods may index campos_ up to the size of their layout. The register
    // 0000 makes the same check itself, after looking at the version.
    if (r != Registro::k0000 && !Campos(r)) return false;
    switch (r) {
      case Registro::k0000:
        return R0000();
      case Registro::kI010:
        return RI010();
      case Registro::kI020:
        return RI020();
      case Registro::kI030:
        return RI030();
      case Registro::kI050:
        return RI050();
      case Registro::kI075:
        return RI075();
      case Registro::kI150:
        return RI150();
      case Registro::kI155:
        return RI155();
      case Registro::kI200:
        return RI200();
      case Registro::kI250:
        return RI250();
      case Registro::k9900:
        return R9900();
      case Registro::k9999:
        return R9999();
      case Registro::kOutro:
        break;
    }
    return true;
  }

  // The two registers of the entries are tested before the table is walked, since this runs for
  // every line.
  static Registro Qual(std::string_view reg) {
    if (reg == "I250") return Registro::kI250;
    if (reg == "I200") return Registro::kI200;
    static const std::pair<std::string_view, Registro> lidos[] = {
        {"0000", Registro::k0000}, {"I010", Registro::kI010}, {"I020", Registro::kI020},
        {"I030", Registro::kI030}, {"I050", Registro::kI050}, {"I075", Registro::kI075},
        {"I150", Registro::kI150}, {"I155", Registro::kI155}, {"9900", Registro::k9900},
        {"9999", Registro::k9999}};
    for (const auto& [nome, registro] : lidos) {
      if (nome == reg) return registro;
    }
    return Registro::kOutro;
  }

  // The field count of the register's layout.
  // The layout's fields, then the additional fields the file's I020 lines
  // declared for the register (the values in functional currency, for
  // one): those come last and are not read.
  bool Campos(Registro r) {
    // Set before the count is checked, because Recusa() takes the field names from it.
    leiaute_ = &Leiautes()[static_cast<size_t>(r)];
    const auto adicional = adicionais_.find(Codigo(reg_));
    const size_t adicionais = adicional != adicionais_.end() ? adicional->second : 0;
    // With two fields declared by I020, an I155 must have 9 + 2 = 11 fields. The count must match
    // exactly; a shorter or longer line is refused.
    if (campos_.size() == leiaute_->campos.size() + adicionais) return true;
    std::string declarados;
    if (adicionais > 0) {
      declarados = " e o arquivo lhe declara " + std::to_string(adicionais) +
                   (adicionais == 1 ? " campo adicional (I020)" : " campos adicionais (I020)");
    }
    return RecusaLinha("registro " + DeLatin1(reg_) + " com " + std::to_string(campos_.size()) +
                       " campos; o leiaute " + std::string(kLeiaute) + " tem " +
                       std::to_string(leiaute_->campos.size()) + declarados);
  }

  // ---- refusals -------------------------------------------------------

  std::string Onde() const { return arquivo_ + ", linha " + std::to_string(linha_); }
  std::string Onde(size_t linha) const { return arquivo_ + ", linha " + std::to_string(linha); }

  bool RecusaLinha(const std::string& motivo) {
    erro_ = Onde() + ": " + motivo;
    return false;
  }
  // The field `i` of the current register.
  bool Recusa(size_t i, const std::string& motivo) {
    return RecusaEm(Onde(), reg_, leiaute_->campos[i], motivo);
  }
  // Takes place, register and field from the caller, for refusals about an earlier line, when
  // reg_, leiaute_ and linha_ already describe another one.
  bool RecusaEm(const std::string& onde, std::string_view reg, std::string_view campo,
                const std::string& motivo) {
    erro_ = onde + ", registro " + DeLatin1(reg) + ", campo " + std::string(campo) + ": " + motivo;
    return false;
  }

  // ---- fields ---------------------------------------------------------

  // DDMMAAAA -> day number.
  bool Data(size_t i, uint16_t& dia) {
    const std::string_view t = campos_[i];
    const auto digitos = [&t] {
      return std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (t.size() != 8 || !digitos()) {
      return Recusa(i, "data " + Cita(t) + " não está na forma DDMMAAAA");
    }
    // The eight digits are regrouped as year, month and day, so that LeDataIso decides whether the
    // day exists.
    const std::string iso = std::string(t.substr(4, 4)) + "-" + std::string(t.substr(2, 2)) + "-" +
                            std::string(t.substr(0, 2));
    if (!LeDataIso(iso, dia, motivo_)) {
      return Recusa(i, "data " + Cita(t) + " inválida (" + motivo_ + ")");
    }
    return true;
  }
  // An empty field passes; a filled one must still be a good date, though its value is dropped.
  bool DataOpcional(size_t i) {
    uint16_t dia = 0;
    return campos_[i].empty() || Data(i, dia);
  }

  // Digits, a comma and at most two decimals, no sign, no thousands
  // separator -> ten-thousandths.
  bool Valor(size_t i, int64_t& valor) {
    const std::string_view t = campos_[i];
    const auto recusa = [&] {
      return Recusa(i, "valor " + Cita(t) +
                           " inválido: algarismos, vírgula decimal e até duas casas, sem "
                           "sinal nem separador de milhar");
    };
    // Without a comma the whole field is the integer part: "1234" is accepted and gives 12340000.
    // "12," is refused for its empty decimals and "1.234,56" for the point.
    const size_t virgula = t.find(',');
    const std::string_view inteira = t.substr(0, virgula);
    const std::string_view casas =
        virgula == std::string_view::npos ? std::string_view() : t.substr(virgula + 1);
    if (inteira.empty() || inteira.size() > 15 ||
        (virgula != std::string_view::npos && (casas.empty() || casas.size() > 2))) {
      return recusa();
    }
    int64_t v = 0;
    for (const char c : inteira) {
      if (c < '0' || c > '9') return recusa();
      v = v * 10 + (c - '0');
    }
    int64_t fracao = 0;
    // Runs over four places whatever was written, filling with zeros: "1234,5" makes fracao 5000
    // and the value 12345000.
    for (size_t k = 0; k < 4; ++k) {
      const char c = k < casas.size() ? casas[k] : '0';
      if (c < '0' || c > '9') return recusa();
      fracao = fracao * 10 + (c - '0');
    }
    valor = v * 10000 + fracao;
    return true;
  }

  // D or C.
  bool Lado(size_t i, bool& debito) {
    const std::string_view t = campos_[i];
    if (t != "D" && t != "C") {
      return Recusa(i, "indicador " + Cita(t) + " deve ser D (débito) ou C (crédito)");
    }
    debito = t == "D";
    return true;
  }

  // A text of ISO 8859-1 -> UTF-8, checked against `regra` (the room of its
  // record field); with --cortar a longer text is cut at that room.
  bool Texto(size_t i, const RegraTexto& regra, std::string& utf8, bool cortavel = true) {
    std::string_view t = campos_[i];
    // Measured on the ISO 8859-1 bytes, where one byte is one character. After the conversion
    // "São" would count four bytes for its three characters.
    if (t.size() > regra.limite) {
      if (!opcoes_.cortar || !cortavel) {
        return Recusa(i, "texto de " + std::to_string(t.size()) + " caracteres; o campo tem " +
                             std::to_string(regra.limite) +
                             (cortavel ? " (--cortar o corta nessa largura)" : ""));
      }
      // Each cut is recorded with its place, so that the summary can list the texts that lost
      // characters.
      resumo_.cortes.push_back(Onde() + ", registro " + DeLatin1(reg_) + ", campo " +
                               std::string(leiaute_->campos[i]) + ": " + std::to_string(t.size()) +
                               " caracteres cortados em " + std::to_string(regra.limite));
      t = t.substr(0, regra.limite);
    }
    DeLatin1(t, utf8);
    if (!ValidaTexto(utf8, regra, cp1252_, motivo_)) return Recusa(i, motivo_);
    return true;
  }

  // An account of the chart, by its code in field `i`.
  bool Conta(size_t i, uint32_t& indice, const char* uso) {
    // Searched by the bytes as they stand in the file, the same form RI050 used as key. The
    // account must have appeared in an I050 before this line, in this file or an earlier one.
    const auto it = contas_.find(campos_[i]);
    if (it == contas_.end()) {
      return Recusa(i, "conta " + Cita(campos_[i]) + " não está no plano de contas (I050)");
    }
    indice = it->second;
    // Only analytic accounts hold balances and entries; `uso` ends the message with what the
    // caller was trying to do.
    if (d_.contas[indice].tipo == "T") {
      return Recusa(i, "conta " + Cita(campos_[i]) + " é sintética e " + uso);
    }
    return true;
  }

  void CentroDeCusto(size_t i) {
    if (!campos_[i].empty()) ++resumo_.centros_de_custo;
  }

  // ---- registers ------------------------------------------------------

  void IniciaArquivo() {
    linha_ = 0;
    fim_do_arquivo_ = false;
    contagem_.clear();
    declarados_.clear();
    adicionais_.clear();
    periodos_.clear();
    linhas_declaradas_ = 0;
  }

  // Sets the period of the file and, from the first file, the company. Later files must belong to
  // the same CNPJ and start on the day after the previous one ends; they only move the end of the
  // company's period forward.
  bool R0000() {
    static const Leiaute& l = Leiautes()[0];
    leiaute_ = &l;
    if (linha_ != 1) return RecusaLinha("registro 0000 fora da primeira linha");
    // Looked at before the field count, so that a file of another layout is refused for its
    // version and not for a number of fields. The size test is needed because Campos() has not run
    // yet.
    if (campos_.size() >= 2 && campos_[1] != kLeiaute) {
      return Recusa(1,
                    "leiaute " + Cita(campos_[1]) + "; lê-se o leiaute " + std::string(kLeiaute));
    }
    if (!Campos(Registro::k0000)) return false;
    uint16_t inicio = 0, fim = 0;
    if (!Data(2, inicio) || !Data(3, fim)) return false;
    if (inicio > fim) return Recusa(3, "fim antes do início " + DataDDMMAAAA(inicio));
    const std::string_view cnpj = campos_[5];
    if (cnpj.size() != 14 ||
        !std::all_of(cnpj.begin(), cnpj.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return Recusa(5, "CNPJ " + Cita(cnpj) + " deve ter 14 algarismos");
    }
    const std::string_view uf = campos_[6];
    if (uf.size() != 2 || uf[0] < 'A' || uf[0] > 'Z' || uf[1] < 'A' || uf[1] > 'Z') {
      return Recusa(6, "UF " + Cita(uf) + " deve ter duas letras maiúsculas");
    }
    // Both texts are checked in every file, though only the first file's are kept.
    std::string nome, ie;
    if (!Texto(4, NaoVazioAte(kMaxNomeEmpresa), nome) || !Texto(7, Ate(kMaxInscricaoEmpresa), ie)) {
      return false;
    }
    periodo_inicio_ = inicio;
    periodo_fim_ = fim;
    if (primeiro_arquivo_) {
      // Copied into a string of its own, since the field dies with the line and the later files
      // are compared with it.
      cnpj_ = cnpj;
      EmpresaLida& e = d_.empresa;
      e.nome = nome;
      e.inscricao_estadual = ie;
      e.cnpj = std::string(cnpj.substr(0, 2)) + "." + std::string(cnpj.substr(2, 3)) + "." +
               std::string(cnpj.substr(5, 3)) + "/" + std::string(cnpj.substr(8, 4)) + "-" +
               std::string(cnpj.substr(12, 2));
      e.inicio = {inicio, DataIso(inicio)};
      e.fim = {fim, DataIso(fim)};
      e.numera_lancamentos = true;
      e.modulos = {"CN"};
      std::string motivo;
      e.codigo = opcoes_.codigo.empty() ? "E" + std::string(cnpj) : opcoes_.codigo;
      // The message names no line, because the code may come from the options and not from the
      // file.
      if (!ValidaCodigoEmpresa(e.codigo, motivo)) {
        erro_ = "código da empresa \"" + e.codigo + "\": " + motivo;
        return false;
      }
      return true;
    }
    if (cnpj != cnpj_) {
      return Recusa(
          5, "CNPJ " + DeLatin1(cnpj) + " de outra empresa: o primeiro arquivo é do " + cnpj_);
    }
    // Day numbers are consecutive: if the last file ended on 31 December, this one must start on 1
    // January. An earlier start is called an overlap, a later one a gap.
    const uint16_t esperado = static_cast<uint16_t>(d_.empresa.fim.dia + 1);
    if (inicio != esperado) {
      return Recusa(2, std::string(inicio < esperado ? "períodos sobrepostos"
                                                     : "lacuna entre os "
                                                       "períodos") +
                           ": o arquivo começa em " + DataDDMMAAAA(inicio) +
                           " e o anterior termina em " + DataDDMMAAAA(d_.empresa.fim.dia));
    }
    d_.empresa.fim = {fim, DataIso(fim)};
    return true;
  }

  // Accepts only the two forms that hold the company's whole journal; auxiliary books are refused
  // with a hint of which file to import.
  bool RI010() {
    const std::string_view forma = campos_[1];
    if (forma == "G" || forma == "R") return true;
    if (forma == "A" || forma == "B" || forma == "Z") {
      return Recusa(1, "livro auxiliar (IND_ESC " + Cita(forma) +
                           "): importe o arquivo do livro Diário da empresa (G, Diário "
                           "geral, ou R, Diário com escrituração resumida)");
    }
    return Recusa(1, "forma de escrituração " + Cita(forma) + " desconhecida");
  }

  // A field added at the end of another register's lines. The registers
  // that may take them (I050 to I355) come after the I020 lines.
  bool RI020() {
    const std::string_view registro = campos_[1];
    if (registro.size() != 4) return Recusa(1, "registro " + Cita(registro) + " inválido");
    if (registro == "I020" || Qual(registro) == Registro::k0000) {
      return Recusa(1, "o registro " + Cita(registro) + " não leva campos adicionais");
    }
    // Lines already read were accepted with the shorter field count, so a later declaration would
    // leave the two groups under different rules.
    if (contagem_.contains(Codigo(registro))) {
      return Recusa(1, "campo adicional do registro " + DeLatin1(registro) +
                           " declarado depois de linhas desse registro");
    }
    // One I020 line declares one field, so repeated lines for the same register add up.
    ++adicionais_[Codigo(registro)];
    ++resumo_.adicionais[DeLatin1(registro)];
    return true;
  }

  bool RI030() {
    std::string local;
    if (!Texto(10, Ate(kMaxLocalEmpresa), local)) return false;
    if (primeiro_arquivo_) d_.empresa.local = local;
    return true;
  }

  // Adds an account to the chart, or updates the name of one already there. contas_, d_.contas,
  // info_contas_ and saldo_corrente_ grow together here, and the index of an account is the same
  // in all of them.
  bool RI050() {
    uint16_t alteracao = 0;
    std::string codigo, nome;
    // The code may not be cut even with --cortar: two long codes could become equal, and the
    // references to them are searched by the full code.
    if (!Data(1, alteracao) || !Texto(5, NaoVazioAte(kMaxCodigoConta), codigo, false) ||
        !Texto(7, NaoVazioAte(kMaxNomeConta), nome)) {
      return false;
    }
    const std::string_view indicador = campos_[3];
    if (indicador != "S" && indicador != "A") {
      return Recusa(3, "indicador " + Cita(indicador) + " deve ser S (sintética) ou A (analítica)");
    }
    const auto [it, nova] =
        contas_.emplace(std::string(campos_[5]), static_cast<uint32_t>(d_.contas.size()));
    if (!nova) {
      // The same account again: the name of the later change counts.
      ContaECD& info = info_contas_[it->second];
      // Only a strictly later date changes the name; with equal dates the first one stays. Type,
      // parent and place also stay those of the first line.
      if (alteracao > info.alteracao) {
        info.alteracao = alteracao;
        d_.contas[it->second].nome = nome;
      }
      return true;
    }
    if (d_.contas.size() >= kMaxChaveConta) return Recusa(5, "contas demais");
    ContaLida conta;
    // Index plus one, so that 0 is left to mean no account in a parent or on one side of an entry.
    conta.chave = static_cast<uint32_t>(d_.contas.size() + 1);
    conta.codigo = std::move(codigo);
    conta.nome = std::move(nome);
    conta.tipo = indicador == "S" ? "T" : "A";
    d_.contas.push_back(std::move(conta));
    info_contas_.push_back({alteracao, std::string(campos_[6]), Onde()});
    saldo_corrente_.push_back(0);
    return true;
  }

  // The first text of a code is the one kept; a repetition, usual when each file brings the table
  // again, is checked and then passed over.
  bool RI075() {
    const std::string_view codigo = campos_[1];
    if (codigo.empty()) return Recusa(1, "código vazio");
    std::string texto;
    if (!Texto(2, Ate(kMaxTextoHistorico), texto)) return false;
    if (historicos_.emplace(std::string(codigo), historicos_ecd_.size()).second) {
      historicos_ecd_.push_back({std::string(codigo), std::move(texto)});
    }
    return true;
  }

  // Periods must follow one another without gap or overlap, the first starting with the file. With
  // the check of the last end in TerminaArquivo, they cover the file exactly.
  bool RI150() {
    Periodo p;
    if (!Data(1, p.inicio) || !Data(2, p.fim)) return false;
    if (p.inicio > p.fim) return Recusa(2, "fim antes do início " + DataDDMMAAAA(p.inicio));
    const uint16_t esperado =
        periodos_.empty() ? periodo_inicio_ : static_cast<uint16_t>(periodos_.back().fim + 1);
    if (p.inicio != esperado) {
      return Recusa(1, std::string(p.inicio < esperado ? "períodos sobrepostos" : "lacuna") +
                           ": o período começa em " + DataDDMMAAAA(p.inicio) + "; esperava " +
                           DataDDMMAAAA(esperado));
    }
    if (p.fim > periodo_fim_) {
      return Recusa(2, "período além do fim do arquivo " + DataDDMMAAAA(periodo_fim_));
    }
    p.linha = linha_;
    periodos_.push_back(std::move(p));
    return true;
  }

  bool RI155() {
    if (periodos_.empty()) return RecusaLinha("registro I155 antes de um registro I150");
    uint32_t conta = 0;
    int64_t inicial = 0, debitos = 0, creditos = 0, final = 0;
    bool d_inicial = false, d_final = false;
    if (!Conta(1, conta, "não tem saldos") || !Valor(3, inicial) || !Lado(4, d_inicial) ||
        !Valor(5, debitos) || !Valor(6, creditos) || !Valor(7, final) || !Lado(8, d_final)) {
      return false;
    }
    CentroDeCusto(2);
    // An I155 belongs to the latest I150 read. An account split over cost centres has several
    // lines, which are added into one sum.
    SomaPeriodo& s = periodos_.back().contas[conta];
    if (s.linha == 0) s.linha = linha_;
    // Two lines of 100,00 D and 30,00 C leave 1000000 - 300000 = 700000, a balance of 70,00 D.
    s.inicial += d_inicial ? inicial : -inicial;
    s.final += d_final ? final : -final;
    s.debitos += debitos;
    s.creditos += creditos;
    return true;
  }

  // Opens an entry and checks its heading; the partidas come in the I250 lines after it, and
  // FechaLancamento stores it when they end.
  bool RI200() {
    ++posicao_lancamento_;
    lancamento_ = {};
    lancamento_.linha = linha_;
    uint16_t dia = 0;
    if (!Data(2, dia) || !Valor(3, lancamento_.valor) || !DataOpcional(5)) return false;
    const std::string_view indicador = campos_[4];
    if (indicador != "N" && indicador != "E" && indicador != "X") {
      return Recusa(4, "indicador " + Cita(indicador) +
                           " deve ser N (normal), E (encerramento) ou X (extemporâneo)");
    }
    if (dia < periodo_inicio_ || dia > periodo_fim_) {
      return Recusa(2, "data " + DataDDMMAAAA(dia) + " fora do período do arquivo");
    }
    // The period of the previous entry is tried first, and the list is searched only when the date
    // falls outside it. The size test also covers an index left over from a file with more
    // periods.
    if (periodo_atual_ >= periodos_.size() || dia < periodos_[periodo_atual_].inicio ||
        dia > periodos_[periodo_atual_].fim) {
      // The size of the list serves as "not found". A file without I150 lines therefore refuses
      // its first entry here.
      periodo_atual_ = periodos_.size();
      for (size_t k = 0; k < periodos_.size(); ++k) {
        if (dia >= periodos_[k].inicio && dia <= periodos_[k].fim) periodo_atual_ = k;
      }
      if (periodo_atual_ == periodos_.size()) {
        return Recusa(2, "data " + DataDDMMAAAA(dia) + " fora dos períodos dos registros I150");
      }
    }
    lancamento_.dia = dia;
    // NUM_LCTO where it is an integer of the entry numbers' range, else
    // the entry's place among the I200 lines of all the files.
    lancamento_.numero = static_cast<int64_t>(posicao_lancamento_);
    const std::string_view numero = campos_[1];
    const bool sinal = !numero.empty() && numero[0] == '-';
    const std::string_view digitos = numero.substr(sinal ? 1 : 0);
    // Ten digits hold every number of the int32_t range and cannot overflow int64_t. "000123"
    // gives 123; "4000000000" is out of range, and "A-12" is no number, so both fall back to the
    // entry's place.
    if (!digitos.empty() && digitos.size() <= 10 &&
        std::all_of(digitos.begin(), digitos.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      int64_t n = 0;
      for (const char c : digitos) n = n * 10 + (c - '0');
      if (sinal) n = -n;
      if (n >= INT32_MIN && n <= INT32_MAX) lancamento_.numero = n;
    }
    // Only the fallback can be this large, since a number taken from the field was tested just
    // above.
    if (lancamento_.numero > INT32_MAX) return Recusa(1, "lançamentos demais");
    lancamento_aberto_ = true;
    npartidas_ = 0;
    return true;
  }

  bool RI250() {
    if (!lancamento_aberto_) return RecusaLinha("registro I250 fora de um lançamento (I200)");
    // Grows only when an entry has more partidas than any before it; otherwise an old object is
    // overwritten.
    if (npartidas_ == partidas_.size()) partidas_.emplace_back();
    Partida& p = partidas_[npartidas_];
    if (!Conta(1, p.conta, "não recebe lançamentos") || !Valor(3, p.valor) || !Lado(4, p.debito) ||
        !Texto(7, Ate(kMaxComplemento), p.historico)) {
      return false;
    }
    if (!Padrao(p)) return false;
    CentroDeCusto(2);
    ++npartidas_;
    ++resumo_.partidas;
    // periodo_atual_ still belongs to this entry, because any line other than an I250 would have
    // closed it. An account without an I155 gets a new sum here with linha 0, which ConfereSaldos
    // refuses.
    SomaPeriodo& s = periodos_[periodo_atual_].contas[p.conta];
    (p.debito ? s.partidas_d : s.partidas_c) += p.valor;
    return true;
  }

  // The standard history (COD_HIST_PAD) of the partida `p`, whose HIST was
  // read. Alone, it is the entry's history: the files carry its code, and
  // the IN86 memo its text. Beside a HIST the text counts as it is written
  // (exporters write there the whole history, the standard one expanded),
  // and the code is only checked.
  bool Padrao(Partida& p) {
    // Needed on every partida: the object may still carry the history of an earlier entry.
    p.padrao = kSemHistorico;
    const std::string_view codigo = campos_[6];
    if (codigo.empty()) return true;
    const auto it = historicos_.find(codigo);
    if (it == historicos_.end()) {
      return Recusa(6, "histórico " + Cita(codigo) + " não está na tabela de históricos (I075)");
    }
    if (p.historico.empty()) p.padrao = it->second;
    return true;
  }

  // Checks that the finished entry balances and turns it into one or more LancamentoLido. It runs
  // while the next register is already the current line, so its refusals name the I200 by the
  // stored line number.
  bool FechaLancamento() {
    lancamento_aberto_ = false;
    // Made only for a refusal: this runs for every entry.
    const auto onde = [this] { return Onde(lancamento_.linha); };
    if (npartidas_ == 0) {
      erro_ = onde() + ", registro I200: lançamento sem partidas (I250)";
      return false;
    }
    int64_t debitos = 0, creditos = 0;
    for (size_t k = 0; k < npartidas_; ++k) {
      (partidas_[k].debito ? debitos : creditos) += partidas_[k].valor;
    }
    // Debits, credits and the value in the I200 must all be the same amount, so an entry that
    // balances within itself but differs from its heading is refused too.
    if (debitos != creditos || debitos != lancamento_.valor) {
      return RecusaEm(onde(), "I200", "VL_LCTO",
                      "lançamento de " + Dinheiro(lancamento_.valor) + " com partidas (I250) de " +
                          Dinheiro(debitos) + " a débito e " + Dinheiro(creditos) + " a crédito");
    }
    const auto novo = [&](uint32_t debito, uint32_t credito, const Partida& p) {
      LancamentoLido l;
      l.chave = static_cast<uint32_t>(d_.lancamentos.size() + 1);
      l.numero = static_cast<int32_t>(lancamento_.numero);
      l.dia = lancamento_.dia;
      l.valor = p.valor;
      l.debito = debito;
      l.credito = credito;
      // The partida's string is reused by the next entry, so the text goes into d_.textos and the
      // entry keeps only a pointer and a length.
      const std::string_view texto = d_.textos.Guarda(p.historico);
      l.complemento = texto.data();
      l.tamanho_complemento = static_cast<uint16_t>(texto.size());
      // Noted before the push_back, while the size of the list is still the index this entry will
      // have. The final history number is not known until Conclui.
      if (p.padrao != kSemHistorico) padroes_.emplace_back(d_.lancamentos.size(), p.padrao);
      d_.lancamentos.push_back(l);
    };
    // Keys run from 1 and must fit in 32 bits. Counting one new entry per partida covers the worst
    // case.
    if (d_.lancamentos.size() + npartidas_ > UINT32_MAX) {
      erro_ = onde() + ", registro I200: lançamentos demais";
      return false;
    }
    // Both elements exist even for an entry of one partida, since partidas_ starts with two and
    // never shrinks; the second is only trusted when npartidas_ is 2.
    const Partida& a = partidas_[0];
    const Partida& b = partidas_[1];
    // One debit against one credit becomes a single entry with both accounts, carrying the history
    // of the first partida.
    if (npartidas_ == 2 && a.debito != b.debito && a.valor == b.valor) {
      // The account keys are the chart's indexes plus one.
      const uint32_t debito = (a.debito ? a.conta : b.conta) + 1;
      const uint32_t credito = (a.debito ? b.conta : a.conta) + 1;
      novo(debito, credito, a);
      return true;
    }
    // Any other shape gives one entry per partida, with 0 on the side it lacks. 100,00 D against
    // 60,00 C and 40,00 C makes three entries, which share number and day.
    for (size_t k = 0; k < npartidas_; ++k) {
      const Partida& p = partidas_[k];
      novo(p.debito ? p.conta + 1 : 0, p.debito ? 0 : p.conta + 1, p);
    }
    return true;
  }

  bool R9900() {
    const std::string_view reg = campos_[1];
    if (reg.size() != 4) return Recusa(1, "registro " + Cita(reg) + " inválido");
    size_t quantos = 0;
    if (!Quantidade(2, quantos)) return false;
    // Only noted here: the lines of a register can be compared with the count once the file has
    // ended.
    declarados_.push_back({Codigo(reg), quantos, linha_});
    return true;
  }

  bool R9999() {
    if (!Quantidade(1, linhas_declaradas_)) return false;
    fim_do_arquivo_ = true;
    linha_9999_ = linha_;
    return true;
  }

  bool Quantidade(size_t i, size_t& n) {
    const std::string_view t = campos_[i];
    if (t.empty() || t.size() > 12 ||
        !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return Recusa(i, "quantidade " + Cita(t) + " inválida");
    }
    // Twelve digits at most, so the sum stays far below the limit of a 64-bit size_t.
    n = 0;
    for (const char c : t) n = n * 10 + static_cast<size_t>(c - '0');
    return true;
  }

  // ---- the end of a file and of all files ----------------------------

  bool TerminaArquivo() {
    if (!fim_do_arquivo_) {
      erro_ = arquivo_ + ": o arquivo termina na linha " + std::to_string(linha_) +
              " sem o registro 9999 (arquivo truncado?)";
      return false;
    }
    if (linhas_declaradas_ != linha_) {
      return RecusaEm(Onde(linha_9999_), "9999", "QTD_LIN",
                      "o arquivo tem " + std::to_string(linha_) + " linhas e o registro diz " +
                          std::to_string(linhas_declaradas_) + " (arquivo truncado?)");
    }
    std::unordered_map<uint32_t, bool> vistos;
    for (const auto& [reg, quantos, linha] : declarados_) {
      vistos[reg] = true;
      const auto it = contagem_.find(reg);
      // A 9900 may declare zero lines of a register the file does not have.
      const size_t lidos = it == contagem_.end() ? 0 : it->second;
      if (lidos != quantos) {
        return RecusaEm(Onde(linha), "9900", "QTD_REG_BLC",
                        "o arquivo tem " + std::to_string(lidos) + " registros " +
                            DeLatin1(Nome(reg)) + " e o registro diz " + std::to_string(quantos) +
                            " (arquivo truncado?)");
      }
    }
    // The opposite direction: a register present in the file but absent from the 9900 lines is
    // refused as well.
    for (const auto& [reg, lidos] : contagem_) {
      if (!vistos.contains(reg)) {
        erro_ = arquivo_ + ": nenhum registro 9900 conta os " + std::to_string(lidos) +
                " registros " + DeLatin1(Nome(reg));
        return false;
      }
    }
    // Without periods there is nothing to compare, and such a file cannot have brought entries
    // either.
    if (!periodos_.empty() && periodos_.back().fim != periodo_fim_) {
      return RecusaEm(Onde(periodos_.back().linha), "I150", "DT_FIN",
                      "os períodos terminam em " + DataDDMMAAAA(periodos_.back().fim) +
                          " e o arquivo em " + DataDDMMAAAA(periodo_fim_));
    }
    return ConfereSaldos();
  }

  // Each account's I155 of each period against its partidas, and the
  // initial balance of a period against the final balance before it.
  bool ConfereSaldos() {
    for (size_t k = 0; k < periodos_.size(); ++k) {
      Periodo& p = periodos_[k];
      std::vector<std::pair<uint32_t, SomaPeriodo*>> contas;
      contas.reserve(p.contas.size());
      for (auto& [conta, soma] : p.contas) contas.emplace_back(conta, &soma);
      // In the order of the I155 lines; accounts without one after them.
      std::sort(contas.begin(), contas.end(), [](const auto& a, const auto& b) {
        const size_t la = a.second->linha == 0 ? SIZE_MAX : a.second->linha;
        const size_t lb = b.second->linha == 0 ? SIZE_MAX : b.second->linha;
        return la != lb ? la < lb : a.first < b.first;
      });
      const std::string periodo =
          "período de " + DataDDMMAAAA(p.inicio) + " a " + DataDDMMAAAA(p.fim);
      // Only the first period of the first file opens the books. Its balances become the opening
      // balances; every later one must continue from the period before, across files too.
      const bool abertura = primeiro_arquivo_ && k == 0;
      for (const auto& [conta, s] : contas) {
        const std::string nome = "conta " + d_.contas[conta].codigo + ", " + periodo + ": ";
        if (s->linha == 0) {
          return RecusaEm(Onde(p.linha), "I150", "DT_INI",
                          nome + "partidas (I250) de " + Dinheiro(s->partidas_d) + " a débito e " +
                              Dinheiro(s->partidas_c) + " a crédito sem registro I155 da conta");
        }
        const std::string onde = Onde(s->linha);
        if (s->debitos != s->partidas_d) {
          return RecusaEm(onde, "I155", "VL_DEB",
                          nome + "débitos de " + Dinheiro(s->debitos) +
                              ", mas as partidas (I250) somam " + Dinheiro(s->partidas_d));
        }
        if (s->creditos != s->partidas_c) {
          return RecusaEm(onde, "I155", "VL_CRED",
                          nome + "créditos de " + Dinheiro(s->creditos) +
                              ", mas as partidas (I250) somam " + Dinheiro(s->partidas_c));
        }
        // In signed values, 100,00 D opening plus 50,00 debits less 30,00 credits must end at
        // 120,00 D.
        if (s->final != s->inicial + s->debitos - s->creditos) {
          return RecusaEm(onde, "I155", "VL_SLD_FIN",
                          nome + "saldo final " + Saldo(s->final) + ", mas o inicial mais os " +
                              "débitos menos os créditos dá " +
                              Saldo(s->inicial + s->debitos - s->creditos));
        }
        if (abertura) {
          // The key is the index plus one, and accounts opening at zero are left out.
          if (s->inicial != 0) d_.saldos_iniciais.push_back({conta + 1, s->inicial});
        } else if (s->inicial != saldo_corrente_[conta]) {
          return RecusaEm(onde, "I155", "VL_SLD_INI",
                          nome + "saldo inicial " + Saldo(s->inicial) +
                              ", mas o período anterior termina com " +
                              Saldo(saldo_corrente_[conta]));
        }
      }
      // An account with no lines in this period is not touched and keeps its last final balance
      // for a later comparison.
      for (const auto& [conta, s] : contas) saldo_corrente_[conta] = s->final;
      // The entries of this period were all read: its sums are not needed.
      p.contas = {};
    }
    return true;
  }

  // Resolves what had to wait for all the files: the parent of each account, the number of each
  // history and the histories of the entries that point to one.
  bool Conclui() {
    // The parents, now that the whole chart was read.
    for (size_t i = 0; i < d_.contas.size(); ++i) {
      const ContaECD& info = info_contas_[i];
      if (info.superior.empty()) continue;
      const auto it = contas_.find(info.superior);
      if (it == contas_.end()) {
        return RecusaEm(info.onde, "I050", "COD_CTA_SUP",
                        "conta superior " + Cita(info.superior) + " não está no plano de contas");
      }
      // Parents are stored as keys, hence the index plus one; an account without a parent is
      // skipped above and keeps its default.
      d_.contas[i].pai = it->second + 1;
    }
    // History codes of digits keep their value; the others follow the
    // highest of those, in the order they appeared.
    std::vector<bool> usado(size_t{UINT16_MAX} + 1);
    std::vector<uint16_t> numero(historicos_ecd_.size());
    uint32_t maior = 0;
    for (size_t i = 0; i < historicos_ecd_.size(); ++i) {
      const std::string& c = historicos_ecd_[i].codigo;
      if (c.size() > 10 ||
          !std::all_of(c.begin(), c.end(), [](char x) { return x >= '0' && x <= '9'; })) {
        continue;
      }
      // Cannot fail: RI075 refuses an empty code, and the test above leaves at most ten digits.
      const uint64_t v = std::stoull(c);
      if (v < 1 || v > UINT16_MAX || usado[v]) continue;
      usado[v] = true;
      numero[i] = static_cast<uint16_t>(v);
      maior = std::max(maior, static_cast<uint32_t>(v));
    }
    for (size_t i = 0; i < historicos_ecd_.size(); ++i) {
      if (numero[i] != 0) continue;
      // With 7 and 10 taken, "ABC" gets 11; the free numbers below are not used. If 65535 is
      // already taken, the next code is refused.
      if (++maior > UINT16_MAX) {
        erro_ = "históricos (I075) demais: o código " + Cita(historicos_ecd_[i].codigo) +
                " não cabe nos números de 1 a 65535";
        return false;
      }
      numero[i] = static_cast<uint16_t>(maior);
      resumo_.renumerados.emplace_back(DeLatin1(historicos_ecd_[i].codigo), numero[i]);
    }
    for (size_t i = 0; i < historicos_ecd_.size(); ++i) {
      // The text is moved out, so historicos_ecd_ holds only its codes afterwards.
      d_.historicos.push_back({numero[i], std::move(historicos_ecd_[i].texto)});
    }
    for (const auto& [lancamento, historico] : padroes_) {
      // The indexes noted by FechaLancamento turn into the final numbers, which is why this
      // follows both passes.
      d_.lancamentos[lancamento].historico = numero[historico];
    }
    return true;
  }

  struct Lancamento {
    size_t linha = 0;  // of its I200
    // Wider than the int32_t of the stored entry, so that a place beyond that range can be held
    // until RI200 refuses it.
    int64_t numero = 0;
    int64_t valor = 0;
    uint16_t dia = 0;
  };
  // The line number is kept so that a wrong count found at the end of the file can point back to
  // its 9900.
  struct Declarado {
    uint32_t registro;
    size_t quantos;
    size_t linha;
  };

  const OpcoesECD& opcoes_;
  DescricaoEmpresa& d_;
  ResumoECD& resumo_;
  CProgresso& progresso_;
  std::string erro_, motivo_, cp1252_;

  // The file being read.
  std::string arquivo_;
  bool primeiro_arquivo_ = true;
  size_t linha_ = 0;
  bool fim_do_arquivo_ = false;  // its 9999 was read
  size_t linhas_declaradas_ = 0, linha_9999_ = 0;
  uint16_t periodo_inicio_ = 0, periodo_fim_ = 0;
  std::unordered_map<uint32_t, size_t> contagem_;    // register -> its lines
  std::unordered_map<uint32_t, size_t> adicionais_;  // register -> its fields declared by I020
  std::vector<Declarado> declarados_;                // the 9900 lines
  std::vector<Periodo> periodos_;                    // its I150 lines, in order
  size_t periodo_atual_ = 0;                         // of the open entry

  // The line being read.
  std::vector<std::string_view> campos_;
  // Like campos_, a view into the line being handled, not to be used once Linha has returned.
  std::string_view reg_;
  const Leiaute* leiaute_ = nullptr;

  // The entry being read: its partidas are the first npartidas_ (the
  // strings keep their room from one entry to the next).
  bool lancamento_aberto_ = false;
  Lancamento lancamento_;
  std::vector<Partida> partidas_ = std::vector<Partida>(2);
  size_t npartidas_ = 0;
  size_t posicao_lancamento_ = 0;  // I200 lines of all files so far

  // Across the files.
  std::string cnpj_;
  IndicePorCodigo contas_;               // COD_CTA -> index in d_.contas
  std::vector<ContaECD> info_contas_;    // beside d_.contas
  std::vector<int64_t> saldo_corrente_;  // each account's final balance of the last period
  IndicePorCodigo historicos_;           // COD_HIST -> index in historicos_ecd_
  std::vector<HistoricoECD> historicos_ecd_;
  // Entries whose history is a standard history alone: (index in
  // d_.lancamentos, index in historicos_ecd_), numbered when the table is.
  std::vector<std::pair<size_t, uint32_t>> padroes_;
};

}  // namespace

// Begins with "; " because it continues a sentence written by the caller. Parts with nothing to
// report are left out, and the cut texts come last, each on a line of its own.
std::string ResumoECD::Texto() const {
  std::string texto = "; " + std::to_string(partidas) +
                      (partidas == 1 ? " partida lida de " : " partidas lidas de ") +
                      std::to_string(arquivos) + (arquivos == 1 ? " arquivo ECD" : " arquivos ECD");
  // " I155 (6), I250 (2)" of a count per register.
  const auto por_registro = [&texto](const std::map<std::string, size_t>& contagens) {
    bool primeiro = true;
    for (const auto& [reg, n] : contagens) {
      texto += (primeiro ? " " : ", ") + reg + " (" + std::to_string(n) + ")";
      primeiro = false;
    }
  };
  if (!ignorados.empty()) {
    texto += "; registros não usados:";
    por_registro(ignorados);
  }
  if (!adicionais.empty()) {
    texto += "; campos adicionais (I020) não levados:";
    por_registro(adicionais);
  }
  if (centros_de_custo > 0) {
    texto += "; " + std::to_string(centros_de_custo) +
             " registros com centro de custo (COD_CCUS), que não é levado";
  }
  if (!renumerados.empty()) {
    texto += "; históricos renumerados:";
    bool primeiro = true;
    for (const auto& [codigo, numero] : renumerados) {
      texto +=
          std::string(primeiro ? " " : ", ") + "\"" + codigo + "\" -> " + std::to_string(numero);
      primeiro = false;
    }
  }
  if (!cortes.empty()) {
    texto += "; " + std::to_string(cortes.size()) +
             (cortes.size() == 1 ? " texto cortado:" : " textos cortados:");
    for (const std::string& corte : cortes) texto += "\n  " + corte;
  }
  return texto;
}

// The description must arrive without accounts or entries, because keys and indexes are taken from
// the sizes of its lists. The files are read in the order given, so they must be listed by period;
// one out of order is refused as a gap or an overlap.
HRESULT LeECD(const OpcoesECD& opcoes, DescricaoEmpresa& descricao, ResumoECD& resumo,
              std::string& mensagem, CProgresso& progresso) {
  if (opcoes.arquivos.empty()) {
    mensagem = "nenhum arquivo ECD";
    return QVIMP_E_DADOS;
  }
  CLeitorECD leitor(opcoes, descricao, resumo, progresso);
  return leitor.Le(mensagem);
}

}  // namespace qv::suite::importador
