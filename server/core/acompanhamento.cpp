/*
 * Turns constant form tables into the text of a report, one section per listed file that opens.
 * Gera gathers the properties, the company record and the list, then collects one file's figures
 * at a time in a Valores and hands it to EscreveSecao, which walks a table and asks Valor for what
 * goes in each slot. The tables are UTF-8 literals converted to code page 1252 on first use, while
 * record fields pass through as raw bytes. The order in Gera matters: Preambulo must succeed
 * before the header is written and the list is read.
 */
#include "server/core/acompanhamento.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "platform/text/cp1252.h"
#include "server/core/base_in_mestre.h"
#include "server/core/relatorio.h"
#include "server/core/relatorio_arquivo_gerado.h"

namespace {

// The value a line of the form prints after its text.
enum class Campo {
  // Stands for an empty slot: Valor gives an empty text for it, so a line may use no value, one or
  // two.
  kNenhum,
  kCNPJ,
  kInscricao,
  kRazaoSocial,
  kNomeArquivo,
  kDescricao,
  kQuantidade,
  kTamanhoRegistro,
  kTamanhoArquivo,
  kMeioFisico,
  kEquipamento,
  kSistemaOperacional,
  kNomeResponsavel,
  kCPFResponsavel,
  kTelefoneResponsavel,
  kFaxResponsavel,
  kEmailResponsavel,
  kNomeAnalista,
  kTelefoneAnalista,
  kFaxAnalista,
  kEmailAnalista,
};

// One line of a form (UTF-8): text, value, text, value; written `vezes`
// times in a row.
struct Modelo {
  std::string_view texto;
  Campo campo = Campo::kNenhum;
  std::string_view texto2 = {};
  Campo campo2 = Campo::kNenhum;
  // Counts printed lines, not table entries: the 34 entries of kSecaoIN86 print 43 lines because
  // the box's middle row has 10 here.
  int vezes = 1;
};

using enum Campo;

constexpr std::string_view kVazia = "D|||";
constexpr std::string_view kAssinatura = "D||Assinatura:|_____________________";
constexpr std::string_view kCaixaBorda =
    "D||+---------------------------+|   +---------------------------+";
constexpr std::string_view kCaixaMeio =
    "D||I                           I|   I                           I";

// The CNPJ form (version 86): 43 lines.
constexpr Modelo kSecaoIN86[] = {
    {"D||C.N.P.J: ", kCNPJ, "|Inscrição Estadual: ", kInscricao},
    {"D||Razão Social: |", kRazaoSocial},
    {"D||Nome do Arquivo: |", kNomeArquivo},
    {"D||Descrição do Arquivo: |", kDescricao},
    {"D||Quantidade de registros:|", kQuantidade},
    {"D||Tamanho do registro:|", kTamanhoRegistro},
    {"D||Tamanho do arquivo (bytes):|", kTamanhoArquivo},
    {"D||Meio físico de entrega:|", kMeioFisico},
    {"D||Equipamento utilizado:|", kEquipamento},
    {"D||Sistema operacional:|", kSistemaOperacional},
    {"D||Dump dos 30 primeiros registros:|______ páginas "},
    {"D||Dump dos 30 últimos registros:|______ páginas"},
    {"D||Layout do registro:|01 página"},
    {kVazia},
    {"D||Contribuinte/Responsável ou Preposto:|"},
    {"D||Nome:|", kNomeResponsavel},
    {"D||C.P.F.:|", kCPFResponsavel},
    {"D||Telefone:|", kTelefoneResponsavel},
    {"D||Fax:|", kFaxResponsavel},
    {"D||E-mail:|", kEmailResponsavel},
    {kAssinatura},
    {kVazia},
    {"D||Responsável técnico pela geração do arquivo:|"},
    {"D||Nome:|", kNomeAnalista},
    {"D||Telefone:|", kTelefoneAnalista},
    {"D||Fax:|", kFaxAnalista},
    {"D||E-mail:|", kEmailAnalista},
    {kAssinatura},
    {kVazia},
    {"D|| Carimbo padronizado do CNPJ   |   Responsável pela recepção  "},
    {kVazia},
    {kCaixaBorda},
    {.texto = kCaixaMeio, .vezes = 10},
    {kCaixaBorda},
};

// The CGC form (version 68): 47 lines.
constexpr Modelo kSecaoIN68[] = {
    {"D||C.G.C.: ", kCNPJ, "|Inscrição Estadual: ", kInscricao},
    {"D||Razão Social: |", kRazaoSocial},
    {"D||Nome do Arquivo: |", kNomeArquivo},
    {"D||Meio de Armazenamento:|Fita Magnética: ( ) 1600 BPI   ( ) 6250 BPI "},
    {"D|||Disco Flexível: ( ) 3 1/2\"   ( ) 5 1/4\"  "},
    {"D|||Transmissão: ( ) Remota (à distância)   ( ) Direta (via cabo)    "},
    {"D||Codificação:|( ) EBCDIC   (X) ASCII"},
    {"D||Tamanho do registro:|", kTamanhoRegistro},
    {"D||Tamanho do bloco:|", kTamanhoRegistro},
    {"D||Fator de bloco:|01"},
    {"D||Equipamento utilizado:|", kEquipamento},
    {"D||Sistema operacional:|", kSistemaOperacional},
    {"D||Dump dos 30 primeiros registros:|______ páginas "},
    {"D||Dump dos 30 últimos registros:|______ páginas"},
    {"D||Layout do registro:|01 página"},
    {"D||Nome do campo totalizador:|"},
    {"D||Total do campo totalizador:|"},
    {"D||Quantidade de volumes:|1"},
    {"D||Quantidade de registros:|", kQuantidade},
    {kVazia},
    {"D||Funcionário da empresa, responsável pelas informações contidas no arquivo:|"},
    {"D||Nome:|", kNomeResponsavel},
    {"D||C.P.F.:|", kCPFResponsavel},
    {"D||Telefone:|", kTelefoneResponsavel},
    {"D||Fax:|", kFaxResponsavel},
    {kAssinatura},
    {kVazia},
    {"D||Analista responsável pelo sistema que gerou o arquivo:|"},
    {"D||Nome:|", kNomeAnalista},
    {"D||Telefone:|", kTelefoneAnalista},
    {"D||Fax:|", kFaxAnalista},
    {kAssinatura},
    {kVazia},
    {"D|| Carimbo padronizado do CGC             |   Responsável pela recepção  "},
    {kVazia},
    {kCaixaBorda},
    {.texto = kCaixaMeio, .vezes = 10},
    {kCaixaBorda},
};

// Begins with the second bar of the line, since the section marker written before it supplies the
// start: "D|" for the first file gives "D||Local, Data: |".
constexpr std::string_view kLocalData = "|Local, Data: |";

// A form line with its texts in code page 1252.
struct LinhaForm {
  // Owns its text, unlike Modelo, because the converted bytes exist nowhere else.
  std::string texto;
  Campo campo;
  std::string texto2;
  Campo campo2;
  int vezes;
};

// N is deduced from the table, so lines can be added to or removed from a form without a count to
// keep in step. Entries keep their order, which is the order of printing.
template <size_t N>
std::vector<LinhaForm> EmCp1252(const Modelo (&modelos)[N]) {
  std::vector<LinhaForm> linhas;
  for (const Modelo& m : modelos) {
    linhas.push_back({qv::text::Utf8ToCp1252(m.texto), m.campo, qv::text::Utf8ToCp1252(m.texto2),
                      m.campo2, m.vezes});
  }
  return linhas;
}

// The static local is converted on the first call and kept until the process ends, so the
// reference stays valid and later reports pay no conversion. C++ makes that first initialisation
// safe between threads.
const std::vector<LinhaForm>& SecaoIN86() {
  static const std::vector<LinhaForm> linhas = EmCp1252(kSecaoIN86);
  return linhas;
}

// Built once in the same way. In this form the block size slot prints the record length again,
// which agrees with its fixed block factor of 01.
const std::vector<LinhaForm>& SecaoIN68() {
  static const std::vector<LinhaForm> linhas = EmCp1252(kSecaoIN68);
  return linhas;
}

// A text field of a record: up to its first NUL, or all of its bytes.
template <size_t N>
std::string_view Texto(const char (&campo)[N]) {
  // The bound N matters because a full field has no terminator: a 20-byte medium with 20
  // characters gives length 20 and reading stops there. The view points into the record, so it
  // must not outlive it.
  return {campo, strnlen(campo, N)};
}

// What the form of one file prints.
struct Valores {
  // The first four members are references to data held by Gera, the writer and the base's list, so
  // a Valores is only good within one turn of the loop.
  const _REG_IN_MESTREPS& propriedades;
  const _REG_EMPRESAPS& empresa;
  const std::string& nome_empresa;
  const std::string& nome_arquivo;
  // Stays empty unless the version 86 form is printed, the one with a slot for it.
  std::string descricao;
  uint64_t quantidade = 0;
  uint64_t tamanho_registro = 0;
  uint64_t tamanho = 0;
};

// Returns a copy of the bytes with no conversion, since record texts are already in code page
// 1252; converting them again would spoil accented letters. Numbers print as plain decimal digits
// without separators.
std::string Valor(const Valores& v, Campo campo) {
  const _REG_IN_MESTREPS& p = v.propriedades;
  switch (campo) {
    case kNenhum:
      return {};
    case kCNPJ:
      return std::string(Texto(v.empresa.cCNPJ));
    case kInscricao:
      return std::string(Texto(v.empresa.cInscricaoEstadual));
    case kRazaoSocial:
      return v.nome_empresa;
    case kNomeArquivo:
      return v.nome_arquivo;
    case kDescricao:
      return v.descricao;
    case kQuantidade:
      return std::to_string(v.quantidade);
    case kTamanhoRegistro:
      return std::to_string(v.tamanho_registro);
    case kTamanhoArquivo:
      return std::to_string(v.tamanho);
    case kMeioFisico:
      return std::string(Texto(p.cMeioFisico));
    case kEquipamento:
      return std::string(Texto(p.cEquipamento));
    case kSistemaOperacional:
      return std::string(Texto(p.cSistemaOperacional));
    case kNomeResponsavel:
      return std::string(Texto(p.cNomeResponsavel));
    case kCPFResponsavel:
      return std::string(Texto(p.cCPFResponsavel));
    case kTelefoneResponsavel:
      return std::string(Texto(p.cTelefoneResponsavel));
    case kFaxResponsavel:
      return std::string(Texto(p.cFaxResponsavel));
    case kEmailResponsavel:
      return std::string(Texto(p.cEmailResponsavel));
    case kNomeAnalista:
      return std::string(Texto(p.cNomeAnalista));
    case kTelefoneAnalista:
      return std::string(Texto(p.cTelefoneAnalista));
    case kFaxAnalista:
      return std::string(Texto(p.cFaxAnalista));
    case kEmailAnalista:
      return std::string(Texto(p.cEmailAnalista));
  }
  // Reached only by a value outside the enumerators. With no default case above, a compiler can
  // still warn when a new Campo has no case.
  return {};
}

// Each printed line is text, value, text, value, then the line end: "D||C.N.P.J: ", the CNPJ,
// "|Inscrição Estadual: ", the registration. Unused slots write empty texts, so one loop serves
// every line shape.
void EscreveSecao(CRelatorioIN& relatorio, const std::vector<LinhaForm>& secao,
                  const Valores& valores) {
  for (const LinhaForm& linha : secao) {
    for (int i = 0; i < linha.vezes; ++i) {
      relatorio.Escreve(linha.texto);
      relatorio.Escreve(Valor(valores, linha.campo));
      relatorio.Escreve(linha.texto2);
      relatorio.Escreve(Valor(valores, linha.campo2));
      relatorio.FimDeLinha();
    }
  }
}

}  // namespace

// Failures up to Preambulo return at once. After that a file that will not open only loses its
// section, and the final result is that of Conclui.
HRESULT CINAcompanhamento::Gera(const std::string& modulo, uint16_t mes_inicial, uint16_t mes_final,
                                const std::string& relatorio, int32_t arquivo_unico) {
  // A name that cannot be used ends the call before anything is read.
  if (HRESULT hr = ValidaNomeRelatorio(relatorio); hr != S_OK) return hr;

  // 1. The properties; unreadable ones print as empty texts.
  _REG_IN_MESTREPS propriedades{};
  (void)m_base.Le(&propriedades);

  // 2. The company, the list, the report file and its header.
  _REG_EMPRESAPS empresa{};
  CRelatorioIN saida(m_base);
  // Fills empresa, which the sections read later, and is the only step given the period and the
  // single-file flag. The list must therefore be fetched after it.
  if (HRESULT hr =
          saida.Preambulo(modulo, mes_inicial, mes_final, arquivo_unico, relatorio, &empresa);
      hr != S_OK) {
    return hr;
  }
  // Written before the loop, so a period without files still yields a report holding the header
  // alone.
  saida.EscreveCabecalho(TipoRelatorio::kAcompanhamento);

  // 3. One section per readable, non-empty file.
  const std::vector<std::string>& lista = m_base.ArquivosGerados();
  const uint16_t versao = m_base.VersaoIN();
  for (size_t p = 0; p < lista.size(); ++p) {
    // Joined without a separator, so the directory text must already end in one.
    const std::string caminho = m_base.DiretorioArquivosGerados() + lista[p];
    CArquivoGerado arquivo;
    if (!arquivo.Abre(caminho)) continue;
    // The figures are copied while the file is open. The name is a reference into the list, so
    // nothing in this loop may rebuild that list.
    Valores valores{propriedades,
                    empresa,
                    saida.NomeEmpresa(),
                    lista[p],
                    {},
                    arquivo.QuantidadeRegistros(),
                    arquivo.TamanhoRegistro(),
                    arquivo.Tamanho()};
    arquivo.Fecha();

    // Takes the list index, so a skipped file still uses up its marker: if file 0 does not open,
    // the first section printed starts with "D\" from index 1, not "D|".
    saida.Escreve(MarcaSecao(p));
    saida.Escreve(kLocalData);
    saida.Escreve(Texto(empresa.cLocal));
    saida.Escreve(", ");
    // Works from the path, not from the object closed above. The line ends day first, as in "São
    // Paulo, 05/03/2015".
    saida.Escreve(DataModificacao(caminho));
    saida.FimDeLinha();

    // The description is looked up only here because the version 68 table has no slot for it. A
    // version matching neither branch keeps just the line already written.
    if (versao == kVersaoIN86) {
      valores.descricao = m_base.DescricaoArquivo(lista[p]);
      EscreveSecao(saida, SecaoIN86(), valores);
    } else if (versao == kVersaoIN68) {
      EscreveSecao(saida, SecaoIN68(), valores);
    }
  }

  // The report closed and put under its name.
  return saida.Conclui();
}
