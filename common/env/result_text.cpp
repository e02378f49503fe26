/*
 * Turns a numeric result into one line of Portuguese text for people. Constant tables pair codes
 * with UTF-8 meanings, and a lookup that misses answers nullptr or an empty string.
 * DescreveResultado ties them together: positive numbers are looked up as file codes, while the
 * rest try the file code they may carry, the suite's table, the other fixed codes and the service
 * range, and end at the platform's HRESULT texts. No state is kept between calls.
 */
#include "common/env/result_text.h"

#include <cstdio>

#include "common/files/file_codes.h"
#include "platform/com/hresult_text.h"
#include "platform/text/cp1252.h"

namespace {

struct Significado {
  int32_t codigo;
  const char* texto;  // UTF-8
};

// A row here also claims 0x80040000 plus its number, which DescreveResultado checks ahead of the
// other tables: a file code numbered 0x1001 would hide the suite's 0x80041001.
constexpr Significado kCodigosArquivo[] = {
    {QVARQ_BADSEEK, "posicionamento inválido no arquivo"},
    {QVARQ_ENDOFFILE, "fim de arquivo: registro ou posição além do fim"},
    {QVARQ_HARDIO, "erro de entrada e saída do dispositivo"},
    {QVARQ_FILENOTFOUND, "arquivo não encontrado"},
    {QVARQ_BADPATH, "caminho inválido"},
    {QVARQ_TOOMANYOPENFILES, "arquivos abertos demais"},
    {QVARQ_ACCESSDENIED, "acesso negado"},
    {QVARQ_READONLY, "acesso negado: o arquivo é somente leitura"},
    {QVARQ_INVALIDFILE, "identificador de arquivo inválido"},
    {QVARQ_DIRECTORYFULL, "diretório cheio"},
    {QVARQ_SHARINGVIOLATION, "arquivo em uso por outro programa"},
    {QVARQ_LOCKVIOLATION, "violação de bloqueio do arquivo"},
    {QVARQ_DISKFULL, "disco cheio"},
    {QVARQ_GENERIC, "falha no arquivo, ou arquivo ocupado após todas as tentativas"},
    {QVARQ_INVALIDREQUEST, "pedido inválido: caminho vazio, modo ou posicionamento desconhecido"},
    {QVARQ_REGISTRY, "chave ou valor do registro inacessível"},
};

// The suite's own results (suite/suite_results.h).
constexpr Significado kCodigosSuite[] = {
    {static_cast<int32_t>(0x80041001u),
     "empresa não cadastrada (sem chave no registro ou sem o valor \"Banco\")"},
    {static_cast<int32_t>(0x80041002u), "o banco de dados da empresa não pôde ser aberto ou lido"},
    {static_cast<int32_t>(0x80041003u),
     "o banco de dados da empresa foi gravado por outra versão do conjunto"},
    {static_cast<int32_t>(0x80041004u), "serviço usado antes de ser aberto"},
    {static_cast<int32_t>(0x80041005u), "nenhum registro tem a chave ou o código pedido"},
    {static_cast<int32_t>(0x80041006u), "o arquivo do registro não pôde ser lido"},
    {static_cast<int32_t>(0x80041101u), "a descrição JSON da empresa não pôde ser lida"},
    {static_cast<int32_t>(0x80041102u), "a descrição da empresa foi recusada"},
    {static_cast<int32_t>(0x80041103u), "a empresa já existe (use --substituir)"},
    {static_cast<int32_t>(0x80041104u), "a empresa não pôde ser gravada; nada dela ficou"},
    {static_cast<int32_t>(0x80041105u),
     "a empresa está em uso (uma geração, um relatório ou outra importação); nada mudou"},
    {static_cast<int32_t>(0x80041201u), "o serviço do PX não conseguiu gravar os arquivos"},
};

// The system's own negative results that come from no service.
constexpr Significado kCodigosProprios[] = {
    {static_cast<int32_t>(0x80040301u),
     "um lançamento ou saldo cita uma conta que o plano de contas não tem"},
    {static_cast<int32_t>(0x80040310u),
     "uma quantidade ou um custo do estoque não cabe no seu campo: quantidade com mais de "
     "três casas decimais, ou valor negativo"},
    {static_cast<int32_t>(0x80040320u),
     "o índice fiscal.dat da escrita fiscal lista mais arquivos do que cabem numa resposta do "
     "servidor (veja o registro de eventos)"},
    {static_cast<int32_t>(0x80040330u),
     "geração interrompida pelo usuário no fim de um mês: os arquivos dos meses já gravados "
     "estão completos e os meses seguintes não foram gerados"},
};

// Some generators answer a fixed code of this range when a data service of
// the suite cannot be created.
constexpr uint32_t kPrimeiroCodigoServico = 0x8004023Du;
constexpr uint32_t kUltimoCodigoServico = 0x80040268u;

}  // namespace

// The pointer leads to a literal, valid for the program's life and not to be freed. The text is
// still UTF-8; DescreveResultado converts it.
const char* TextoResultadoSuite(int32_t resultado) {
  for (const Significado& s : kCodigosSuite) {
    if (s.codigo == resultado) return s.texto;
  }
  return nullptr;
}

// The empty string doubles as the membership test in DescreveResultado, so a row with an empty
// text would count as unknown.
std::string TextoCodigoArquivo(int32_t codigo) {
  for (const Significado& s : kCodigosArquivo) {
    if (s.codigo == codigo) return qv::text::Utf8ToCp1252(s.texto);
  }
  return "";
}

std::string DescreveResultado(int32_t resultado) {
  // The longest prefix, "-2147483648 (0x80000000): ", takes 26 characters plus the terminator.
  char numero[48];
  std::snprintf(numero, sizeof numero, "%d (0x%08X): ", resultado,
                static_cast<uint32_t>(resultado));
  const uint32_t bits = static_cast<uint32_t>(resultado);
  // Zero is not caught here: it matches no table or range below and ends at the HRESULT texts.
  if (resultado > 0) {
    const std::string texto = TextoCodigoArquivo(resultado);
    return numero + (texto.empty() ? std::string("resultado desconhecido") : texto);
  }
  // A file error that a module passes on with the facility bits is the same
  // fault, told in the same words as the file error itself.
  if ((bits & 0xFFFF0000u) == kFileCodeFacilityBits) {
    // 0x80043F08 leaves 0x3F08, which is 16136. The recursive call gets a positive number, so it
    // returns from the branch above and goes no deeper, and its prefix shows 16136 instead of the
    // HRESULT. Low words that are no file code, such as 0x1001 of 0x80041001, fall through to the
    // checks below.
    const auto codigo = static_cast<int32_t>(bits & 0xFFFFu);
    if (!TextoCodigoArquivo(codigo).empty()) return DescreveResultado(codigo);
  }
  if (const char* suite = TextoResultadoSuite(resultado); suite != nullptr) {
    return numero + qv::text::Utf8ToCp1252(suite);
  }
  for (const Significado& s : kCodigosProprios) {
    if (s.codigo == resultado) return numero + qv::text::Utf8ToCp1252(s.texto);
  }
  if (bits >= kPrimeiroCodigoServico && bits <= kUltimoCodigoServico) {
    return numero + qv::text::Utf8ToCp1252(
                        "um serviço de dados do conjunto não pôde ser criado "
                        "(veja o registro de eventos)");
  }
  // A result without a symbolic name shows the message alone, with no comma before it. The message
  // is joined as it comes, while the table texts are converted from UTF-8 first.
  const std::string nome(qv::com::HResultName(resultado));
  const std::string mensagem = qv::com::HResultMessage(resultado);
  return numero + (nome.empty() ? mensagem : nome + ", " + mensagem);
}
