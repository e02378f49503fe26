// The lines of the financial files.
//
// IN68 lines are built as text, field after field; a field longer than its
// width is written whole (the importer refuses every text that would be):
//   FNCF (112)      1 category | 3 CNPJ/CPF | 17 entry date | 25 "000" |
//                   28 amount | 45 D/C | 46 document type | 49 document |
//                   61 series | 66 issue date | 74 due date | 82 amount |
//                   99 archive number | 111 CR LF
//   TBCatego (22)   1 code | 3 name | 21 CR LF
//   TBTipDoc (57)   1 code | 4 name | 56 CR LF
//
// IN86 lines are fixed records built in a zero-filled buffer, each field
// formatted and then cut to its width:
//   FNPlano (112)   1 date | 9 code | 37 type | 38 superior code | 66 name |
//                   111 CR LF
//   FNFI (180)      1 participant | 29 participant | 43 date | 51 history |
//                   101 amount | 118 operation | 119 document type |
//                   122 document | 134 bill amount | 151 issue date |
//                   159 due date | 167 archive (blank) | 179 CR LF
//   FNPessoa (266)  1 date | 9 code | 23 CNPJ/CPF | 37 state reg. |
//                   51 municipal reg. | 65 name | 135 address | 195 district |
//                   215 city | 235 state | 237 country | 257 CEP | 265 CR LF
//   FNCFRT (278)    the same with the CEI (12) at 37, every later field 12
//                   further on
//
// Internal to server/generators/financial. Pure functions; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/error/hresult.h"
#include "server/generators/registro_fixo.h"
#include "suite/records_accounting.h"
#include "suite/records_financial.h"
#include "suite/tamblo/cfrt_dados.h"

namespace qv::financeiro {

inline constexpr size_t kTamanhoFNPlano = 112;
inline constexpr size_t kTamanhoFNFI = 180;
inline constexpr size_t kTamanhoFNPessoa = 266;
inline constexpr size_t kTamanhoFNCFRT = 278;
inline constexpr size_t kLarguraHistorico = 50;

using qv::gerador::RegistroFixo;
using RegistroFNPlano = RegistroFixo<kTamanhoFNPlano>;
using RegistroFNFI = RegistroFixo<kTamanhoFNFI>;

// The text of a NUL-terminated field of N bytes.
template <size_t N>
std::string_view Texto(const char (&campo)[N]) {
  return std::string_view(campo, strnlen(campo, N));
}

// "%-Ns": the text, then blanks up to at least `largura` characters.
std::string Esquerda(std::string_view texto, size_t largura);
// "%Ns": blanks up to at least `largura` characters, then the text.
std::string Direita(std::string_view texto, size_t largura);
// The text without any of the characters of `remover`.
std::string SemCaracteres(std::string_view texto, std::string_view remover);

// ---- IN68 ----

// What one FNCF line is made of, as the services answered it.
struct TituloIN68 {
  const tagREG_RECPAGPS* titulo;
  std::string_view cnpj;             // the register's CNPJ/CPF, punctuated or not
  std::string_view codigo_tipo_doc;  // the document type's code text
  int32_t sequencia;                 // the position's sequence number
};
// The FNCF line of a bill, replacing `linha`.
void MontaLinhaFNCF(const TituloIN68& campos, std::string& linha);
// The archive number: MMYY of the entry month, "-", the sequence zero-filled
// to at least 7 digits ("0100-0000042").
std::string NumeroArquivamento(uint16_t data_entrada, int32_t sequencia);
// The two lines of TBCatego.dat.
std::string LinhasTBCatego();
// One line of TBTipDoc.dat: the code as received, the name to 52, CR LF.
void MontaLinhaTBTipDoc(std::string_view codigo, std::string_view nome, std::string& linha);

// ---- IN86 ----

// The 17-character amount field of the IN86 files: the value truncated to
// centavos, as FormataMoedaCurta writes it ("12,34", "-12,50"), without the
// comma, right-aligned and zero-filled: 12.3456 gives 00000000000001234,
// -12.50 gives 000000000000-1250.
std::string CampoValorIN86(int64_t valor);

// The settled amount: slots 1 + 4 + 5 + 6 + 9 + 10 - 3 - 7 - 8 - 11 - 12 - 13
// in currency arithmetic. S_OK, or the currency layer's overflow.
[[nodiscard]] HRESULT ValorDaBaixa(const _REG_BAIXAPS& baixa, int64_t& valor);

// The history field of a bill line: blanks when there is neither a code
// nor a complement; otherwise the template expanded with the complement
// (its carriage returns removed), every line end left in it a blank,
// left-justified and cut at 50.
std::string HistoricoFNFI(bool tem_codigo, std::string_view modelo, std::string complemento);

// The line of one account of the chart.
void MontaFNPlano(std::string_view hoje, const _RegContaPS& conta, const _RegContaPS& superior,
                  RegistroFNPlano& registro);

// The DDMMYYYY texts of the days a run writes, each formatted once: a year
// of bills names a few hundred days many thousand times.
class CDatas {
 public:
  std::string_view DDMMAAAA(uint16_t dia);

 private:
  std::unordered_map<uint16_t, std::string> textos_;
};

// What both kinds of FNFI line share: participant code, date, history,
// amount, operation, and the bill's document, amount and dates.
struct LinhaFNFI {
  std::string_view participante;
  uint16_t data;
  std::string_view historico;  // the 50 positions (bill) or empty (settlement)
  int64_t valor;
  char operacao;
  std::string_view tipo_documento;
  const tagREG_RECPAGPS* titulo;
  std::string_view valor_titulo;  // CampoValorIN86 of the bill's amount
};
void MontaFNFI(const LinhaFNFI& campos, CDatas& datas, RegistroFNFI& registro);

// The address field's text: street, ", S/N" or ", number", " complement".
std::string Endereco(const DadosParticipante& dados);
// The participants-file line, of kTamanhoFNCFRT bytes with the CEI or
// kTamanhoFNPessoa without, replacing `linha`.
void MontaLinhaParticipante(std::string_view hoje, const DadosParticipante& dados, bool com_cei,
                            std::string& linha);

}  // namespace qv::financeiro
