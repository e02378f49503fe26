// The tax-book blocks of the "Leiaute dos Registros" report: a fixed
// sequence of blocks, one per tax-book file, whatever files exist. The
// register block (EFT100.TXT) gains the CEI line, the services block
// (EFPRE.TXT) the INSS lines, and the taken-services block (EFTOM.TXT)
// appears, only with the session's IN86 variant flag. The two item blocks
// follow the record-length probe of their files: with a four-character CFOP
// every field after it starts one position further on.
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/cp1252.h"
#include "server/core/base_in_mestre.h"
#include "server/core/relatorio.h"
#include "server/generators/taxbook/in_px_escrita_fiscal.h"

namespace {

// The field lines of each block, in UTF-8.
constexpr std::string_view kT009[] = {
    "D|01  | Data de Atualização          | Picture9(08)| 001",
    "D|02  | Código Utilizado             | PictureX(06)| 009",
    "D|03  | Descrição do Código Utilizado| PictureX(45)| 015",
};
// A position is the previous position plus the previous width: 1 + 8 = 9, then 9 + 20 = 29. The
// positions are typed text that nothing recomputes, so a changed width means retyping the
// positions of the lines after it in the same table.
constexpr std::string_view kT014[] = {
    "D|01  | Data de Atualização           | Picture9(08)|001",
    "D|02  | Código Utilizado              | PictureX(20)|009",
    "D|03  | Descrição do Código Utilizado | PictureX(45)|029",
};
constexpr std::string_view kT100Comum[] = {
    "D|01  | Data de Atualização   | Picture9(08) |001",
    "D|02  | Código do Participante| PictureX(14) |009",
    "D|03  | CNPJ/CPF              | PictureX(14) |023",
};
// Continuation used when the IN86 variant flag is zero; the record it describes ends at byte 264
// (257 + 8 - 1).
constexpr std::string_view kT100Sem[] = {
    "D|04  | Inscrição Estadual    | PictureX(14) |037",
    "D|05  | Inscrição Municipal   | PictureX(14) |051",
    "D|06  | Nome ou Razão Social  | PictureX(70) |065",
    "D|07  | Endereço              | PictureX(60) |135",
    "D|08  | Bairro                | PictureX(20) |195",
    "D|09  | Município             | PictureX(20) |215",
    "D|10  | Unidade da Federação  | PictureX(02) |235",
    "D|11  | País                  | PictureX(20) |237",
    "D|12  | CEP                   | PictureX(08) |257",
};
// Continuation used when the variant flag is set. The 12-character CEI at 037 pushes the later
// fields 12 bytes on and their line numbers up by one: Inscrição Estadual goes from 037 to 049,
// CEP from 257 to 269. A field changed here usually has to change in kT100Sem as well, since the
// two lists are kept separately.
constexpr std::string_view kT100Com[] = {
    "D|04  | CEI                   | PictureX(12) |037",
    "D|05  | Inscrição Estadual    | PictureX(14) |049",
    "D|06  | Inscrição Municipal   | PictureX(14) |063",
    "D|07  | Nome ou Razão Social  | PictureX(70) |077",
    "D|08  | Endereço              | PictureX(60) |147",
    "D|09  | Bairro                | PictureX(20) |207",
    "D|10  | Município             | PictureX(20) |227",
    "D|11  | Unidade da Federação  | PictureX(02) |247",
    "D|12  | País                  | PictureX(20) |249",
    "D|13  | CEP                   | PictureX(08) |269",
};
// These positions are literal because neither the variant flag nor the record-length probe touches
// this block. The record described ends at byte 349 (305 + 45 - 1).
constexpr std::string_view kSai[] = {
    "D|01  | Indicador de Movimento                        | PictureX(01)|001",
    "D|02  | Modelo do Documento                           | PictureX(02)|002",
    "D|03  | Série e Subsérie do Documento                 | PictureX(05)|004",
    "D|04  | Número do Documento                           | Picture9(06)|009",
    "D|05  | Data da Emissão do Documento                  | Picture9(08)|015",
    "D|06  | Código do Participante                        | PictureX(14)|023",
    "D|07  | Data de Saída/Entrada                         | PictureX(08)|037",
    "D|08  | Valor Total das Mercadorias                   | PictureX(17)|045",
    "D|09  | Valor Total do Desconto                       | PictureX(17)|062",
    "D|10  | Valor do Frete                                | Picture9(17)|079",
    "D|11  | Valor do Seguro                               | Picture9(17)|096",
    "D|12  | Valor de Outras Despesas                      | Picture9(17)|113",
    "D|13  | Valor Total de IPI                            | Picture9(17)|130",
    "D|14  | Valor Total do ICMS por Substuição Tributária | Picture9(17)|147",
    "D|15  | Valor Total da Nota Fiscal                    | Picture9(17)|164",
    "D|16  | Inscrição Estadual do Substituto Tributário   | PictureX(14)|181",
    "D|17  | Via de Transporte                             | PictureX(15)|195",
    "D|18  | Código do Transportador                       | PictureX(14)|210",
    "D|19  | Quantidade de Volumes                         | Picture9(17)|224",
    "D|20  | Espécie de Volume                             | PictureX(10)|241",
    "D|21  | Peso Bruto                                    | Picture9(17)|251",
    "D|22  | Peso Líquido                                  | Picture9(17)|268",
    "D|23  | Modalidade de Frete                           | PictureX(03)|285",
    "D|24  | Modalidade do Veículo                         | PictureX(15)|288",
    "D|25  | Indicador de Sit. de Cancelamento do Documento| PictureX(01)|303",
    "D|26  | Tipo da Fatura                                | PictureX(01)|304",
    "D|27  | Observação                                    | PictureX(45)|305",
};
constexpr std::string_view kSItens[] = {
    "D|01  | Indicador de Movimento                        | PictureX(01) |001",
    "D|02  | Modelo do Documento                           | PictureX(02) |002",
    "D|03  | Série e Subsérie do Documento                 | PictureX(05) |004",
    "D|04  | Número do Documento                           | Picture9(06) |009",
    "D|05  | Data da Emissão do Documento                  | Picture9(08) |015",
    "D|06  | Numero do Item                                | Picture9(03) |023",
    "D|07  | Código da Mercadoria/Serviço                  | PictureX(20) |026",
    "D|08  | Descrição Complementar                        | PictureX(45) |046",
};
constexpr std::string_view kEnt[] = {
    "D|01  | Modelo do Documento                          | PictureX(02) |001",
    "D|02  | Série e Subsérie do Documento                | PictureX(05) |003",
    "D|03  | Número do Documento                          | Picture9(06) |008",
    "D|04  | Data da Emissão do Documento                 | Picture9(08) |014",
    "D|05  | Código do Participante                       | PictureX(14) |022",
    "D|06  | Data de Saída/Entrada                        | PictureX(08) |036",
    "D|07  | Valor Total das Mercadorias                  | PictureX(17) |044",
    "D|08  | Valor Total do Desconto                      | PictureX(17) |061",
    "D|09  | Valor do Frete                               | Picture9(17) |078",
    "D|10  | Valor do Seguro                              | Picture9(17) |095",
    "D|11  | Valor de Outras Despesas                     | Picture9(17) |112",
    "D|12  | Valor Total de IPI                           | Picture9(17) |129",
    "D|13  | Valor Total do ICMS por Substuição Tributária| Picture9(17) |146",
    "D|14  | Valor Total da Nota Fiscal                   | Picture9(17) |163",
    "D|15  | Inscrição Estadual do Substituto Tributário  | PictureX(14) |180",
    "D|16  | Tipo da Fatura                               | PictureX(01) |194",
    "D|17  | Observação                                   | PictureX(45) |195",
};
// Against kSItens, this start drops the 1-byte movement indicator and adds the 14-byte participant
// code, a net 13 bytes. It therefore ends at byte 103, and the CFOP follows at 104 instead of 091.
constexpr std::string_view kEItens[] = {
    "D|01  | Modelo do Documento                           | PictureX(02) |001",
    "D|02  | Série e Subsérie do Documento                 | PictureX(05) |003",
    "D|03  | Número do Documento                           | Picture9(06) |008",
    "D|04  | Data da Emissão do Documento                  | Picture9(08) |014",
    "D|05  | Código do Participante                        | PictureX(14) |022",
    "D|06  | Numero do Item                                | Picture9(03) |036",
    "D|07  | Código da Mercadoria/Serviço                  | PictureX(20) |039",
    "D|08  | Descrição Complementar                        | PictureX(45) |059",
};
constexpr std::string_view kPreComum[] = {
    "D|01  | Série e Subsérie do Documento                  | PictureX(05) |001",
    "D|02  | Número do Documento                            | Picture9(06) |006",
    "D|03  | Data da Emissão do Documento                   | Picture9(08) |012",
    "D|04  | Código do Participante                         | PictureX(14) |020",
    "D|05  | Valor Total do Serviço                         | Picture9(17) |034",
    "D|06  | Valor Total do Desconto                        | Picture9(17) |051",
    "D|07  | Alíquota do IRRF                               | Picture9(05) |068",
    "D|08  | Base de Cálculo do IRRF                        | Picture9(17) |073",
    "D|09  | Valor do IRRF                                  | Picture9(17) |090",
};
// Without the INSS lines, the cancellation indicator follows the IRRF value directly.
constexpr std::string_view kPreSem[] = {
    "D|10  | Indicador de Situação de Cancelamento do Docto.| PictureX(01) |107",
};
constexpr std::string_view kPreCom[] = {
    "D|10  | Base de Cálculo do INSS                        | Picture9(17) |107",
    "D|11  | Valor do INSS                                  | Picture9(17) |124",
    "D|12  | Indicador de Situação de Cancelamento do Docto.| PictureX(01) |141",
};
// The service items keep fixed positions: this block has no CFOP field, so it is built without the
// probe that the two goods item blocks need.
constexpr std::string_view kPItens[] = {
    "D|01  | Série e Subsérie do Documento                  | PictureX(05) |001",
    "D|02  | Número do Documento                            | Picture9(06) |006",
    "D|03  | Data da Emissão do Documento                   | Picture9(08) |012",
    "D|04  | Número do Item                                 | Picture9(03) |020",
    "D|05  | Código do Serviço                              | PictureX(20) |023",
    "D|06  | Descrição Complementar                         | PictureX(45) |043",
    "D|07  | Valor do Serviço                               | Picture9(17) |088",
    "D|08  | Valor do Desconto do Serviço                   | Picture9(17) |105",
    "D|09  | Alíquota do ISS                                | Picture9(05) |122",
    "D|10  | Base de Cálculo do ISS                         | Picture9(17) |127",
    "D|11  | Valor do ISS                                   | Picture9(17) |144",
};
// Used only when the variant flag is set; the record described ends at byte 215 (199 + 17 - 1).
constexpr std::string_view kTom[] = {
    "D|01  | Código da Conta Analítica                      | PictureX(28) |001",
    "D|02  | Código do Participante                         | PictureX(14) |029",
    "D|03  | Tipo do Documento                              | PictureX(03) |043",
    "D|04  | Número do Documento                            | PictureX(12) |046",
    "D|05  | Data de Emissão do Documento                   | Picture9(08) |058",
    "D|06  | Valor do Documento                             | Picture9(17) |066",
    "D|07  | Código do Serviço                              | PictureX(20) |083",
    "D|08  | Descrição Complementar do Serviço              | PictureX(45) |103",
    "D|09  | Valor do Serviço                               | Picture9(17) |148",
    "D|10  | Valor Material/Equipamento                     | Picture9(17) |165",
    "D|11  | Base de Cálculo do INSS                        | Picture9(17) |182",
    "D|12  | Valor do INSS                                  | Picture9(17) |199",
};
// Export data tied to a document by its model, series, number and date. The first four lines have
// the same widths and positions as the first four of kEnt.
constexpr std::string_view kSExp[] = {
    "D|01  | Modelo do Documento                            | PictureX(02) |001",
    "D|02  | Série e Subsérie do Documento                  | PictureX(05) |003",
    "D|03  | Número do Documento                            | Picture9(06) |008",
    "D|04  | Data de Emissão do Documento                   | Picture9(08) |014",
    "D|05  | Número do Registro de Exportação (RE)          | Picture9(11) |022",
    "D|06  | Número do Despacho de Exportação (DDE)         | Picture9(12) |033",
};
// This table is written differently from the others: no padding inside the columns, a space after
// "Picture", and two-digit positions. It also lists the line end as a field of its own, at 67,
// after the 17 digits that start at 50.
constexpr std::string_view kInv[] = {
    "D|1|Data do Inventário|Picture 9(08)|01",
    "D|2|Código Natureza do Estoque|Picture X(01)|09",
    "D|3|Código do Produto|Picture 9(20)|10",
    "D|4|Unidade de Medida|Picture X(03)|30",
    "D|5|Quantidade do Produto|Picture 9(17)|33",
    "D|6|Custo Total|Picture 9(17)|50",
    "D|7|Final de Linha (Fixo CR/LF)|Picture X(02)|67",
};
// One field line shared by both item blocks. The format must hold exactly one integer conversion,
// which receives the position; the two numbers are the positions in the outgoing and incoming
// files when the CFOP has three characters.
struct LinhaItem {
  std::string_view formato;
  int saidas;
  int entradas;
};
// The two columns differ by 13 throughout, the difference in length between kSItens and kEItens
// (94 and 107, up to 296 and 309). Only positions after the CFOP belong here, because LinhasItens
// adds the shift to every entry.
constexpr LinhaItem kItens10a28[] = {
    {"D|10  | Código da Natureza da Operação                | PictureX(06) |%03d", 94, 107},
    {"D|11  | Classificação Fiscal da Mercadoria            | PictureX(08) |%03d", 100, 113},
    {"D|12  | Quantidade                                    | Picture9(17) |%03d", 108, 121},
    {"D|13  | Unidade                                       | PictureX(03) |%03d", 125, 138},
    {"D|14  | Valor Unitário                                | Picture9(17) |%03d", 128, 141},
    {"D|15  | Valor Total do Item                           | Picture9(17) |%03d", 145, 158},
    {"D|16  | Valor do Desconto do Item                     | Picture9(17) |%03d", 162, 175},
    {"D|17  | Indicador de Tributação do IPI                | PictureX(01) |%03d", 179, 192},
    {"D|18  | Alíquota do IPI                               | Picture9(05) |%03d", 180, 193},
    {"D|19  | Base de Cálculo do IPI                        | Picture9(17) |%03d", 185, 198},
    {"D|20  | Valor do IPI                                  | Picture9(17) |%03d", 202, 215},
    {"D|21  | Situação Tributária Estadual                  | PictureX(03) |%03d", 219, 232},
    {"D|22  | Indicador de Tributação do ICMS               | PictureX(01) |%03d", 222, 235},
    {"D|23  | Alíquota do ICMS                              | Picture9(05) |%03d", 223, 236},
    {"D|24  | Base de Cálculo do ICMS Próprio               | Picture9(17) |%03d", 228, 241},
    {"D|25  | Valor do ICMS Próprio                         | Picture9(17) |%03d", 245, 258},
    {"D|26  | Base de Cálculo do ICMS de Subst. Tributária  | Picture9(17) |%03d", 262, 275},
    {"D|27  | Valor do ICMS por Substituição Tributária     | Picture9(17) |%03d", 279, 292},
    {"D|28  | Indicador de Movimentação Física da Mercadoria| PictureX(01) |%03d", 296, 309},
};

// The number filled in here is the width, not the position: the CFOP starts at 091 whether it has
// three or four characters.
constexpr std::string_view kCfopSaidas =
    "D|09  | Código Fiscal de Operação (CFOP)              | PictureX(%02d) |091";
// Takes the width in the same way, after the longer incoming start: 59 + 45 = 104.
constexpr std::string_view kCfopEntradas =
    "D|09  | Código Fiscal de Operação (CFOP)              | PictureX(%02d) |104";

// Appends to what is already there, so callers can build a block in pieces. The constant tables
// are copied into strings because the finished blocks also hold lines made at run time.
void Acrescenta(std::vector<std::string>& linhas, std::span<const std::string_view> mais) {
  for (std::string_view linha : mais) linhas.emplace_back(linha);
}

// A format line with one number in it.
std::string Formata(std::string_view formato, int numero) {
  // Ample room for the templates above, which stay under 100 bytes even with their accented
  // letters in UTF-8. A template that outgrew it would be cut at 159 bytes by snprintf, not
  // written past the end.
  char texto[160];
  // snprintf needs a NUL-terminated format and a string_view does not promise one, hence the
  // temporary string, which lives until the call returns. The text is interpreted as a format, so
  // a literal percent sign in a template would have to be doubled.
  std::snprintf(texto, sizeof texto, std::string(formato).c_str(), numero);
  return texto;
}

// Lines 01 to 28 of an item block: lines 01 to 08 as they stand, the CFOP
// of 3 + f characters, then lines 10 to 28 at their positions plus f.
std::vector<std::string> LinhasItens(std::span<const std::string_view> primeiras,
                                     std::string_view cfop, bool entradas, int f) {
  std::vector<std::string> linhas;
  Acrescenta(linhas, primeiras);
  linhas.push_back(Formata(cfop, 3 + f));
  for (const LinhaItem& l : kItens10a28) {
    // The format pads to three digits, so 94 prints as 094, like the typed positions of the other
    // tables.
    linhas.push_back(Formata(l.formato, (entradas ? l.entradas : l.saidas) + f));
  }
  // The result has 28 lines: 8 from the opening table, the CFOP, and 19 from kItens10a28.
  return linhas;
}

// Turns one whole table into a block's lines. The array length is deduced from the argument, so a
// line added to a table is picked up without a count to update.
template <size_t N>
std::vector<std::string> Linhas(const std::string_view (&linhas)[N]) {
  std::vector<std::string> todas;
  Acrescenta(todas, linhas);
  return todas;
}

template <size_t N, size_t M>
std::vector<std::string> Linhas(const std::string_view (&comuns)[N],
                                const std::string_view (&proprias)[M]) {
  std::vector<std::string> todas = Linhas(comuns);
  Acrescenta(todas, proprias);
  return todas;
}

}  // namespace

// Builds the whole list afresh on each call, without writing to the report. The flag comes from
// the session held by m_base, not from the m_bVarianteIN86 that GeraArquivos stores. The only
// files looked at are the two item files, and only for their size.
std::vector<CINPXEscritaFiscal::BlocoLeiaute> CINPXEscritaFiscal::Blocos() const {
  // The blocks in their order; each item file is probed before its block.
  const bool variante = m_base.VarianteIN86() != 0;
  // Order matters beyond appearance, since GeraLeiaute numbers the sections by a block's index
  // here. There are 12 blocks with the variant flag set and 11 without it.
  std::vector<BlocoLeiaute> blocos;
  blocos.push_back({"EFT009.TXT", "|Layout do Arquivo de Tabela Código Fiscal de Operação - CFOP|",
                    Linhas(kT009)});
  blocos.push_back({"EFT014.TXT", "|Layout do Arquivo de Tabela Produto|", Linhas(kT014)});
  // Both variants keep the same file name and title; only the lines from 04 on differ.
  blocos.push_back({"EFT100.TXT",
                    "|Layout do Arquivo de Tabela Cadastro de Pessoas Físicas e Jurídicas|",
                    variante ? Linhas(kT100Comum, kT100Com) : Linhas(kT100Comum, kT100Sem)});
  blocos.push_back({"EFSAI.TXT",
                    "|Layout do Arquivo Mestre de Mercadorias/Serviços de Saídas/Entradas "
                    "Emitidas pela própria Empresa|",
                    Linhas(kSai)});
  // The probe supplies f: 1 when the file's size is not a multiple of its base record length, 0
  // when it is or when the file cannot be opened. Ten records of 299 bytes make 2990, which leaves
  // 10 over 298, so f is 1. A missing or empty file gets the three-character layout.
  blocos.push_back(
      {"EFSITENS.TXT",
       "|Layout do Arquivo de Dados dos Itens de Mercadoria Saídas/Entradas "
       "Emitidas pela própria Empresa|",
       LinhasItens(kSItens, kCfopSaidas, false, TamanhoRegistroAlterado(kItensSaidas))});
  blocos.push_back({"EFENT.TXT", "|Layout do Arquivo Mestre de Mercadorias/Serviços de Entradas|",
                    Linhas(kEnt)});
  // The true selects the incoming column of kItens10a28 and has to agree with the kEItens and
  // kCfopEntradas passed beside it. This file is probed separately, against a base of 311, so one
  // item block may show a four-character CFOP while the other shows three.
  blocos.push_back(
      {"EFEITENS.TXT",
       "|Layout do Arquivo de Dados dos Itens de Mercadoria Saídas/Entradas Emitidas por "
       "Terceiros|",
       LinhasItens(kEItens, kCfopEntradas, true, TamanhoRegistroAlterado(kItensEntradas))});
  // The flag is tested twice here, as the title changes along with the lines.
  blocos.push_back({"EFPRE.TXT",
                    variante ? "|Layout do Arquivo de Dados Mestre de Serviço Prestado|"
                             : "|Layout do Arquivo de Dados Mestre de Serviço|",
                    variante ? Linhas(kPreComum, kPreCom) : Linhas(kPreComum, kPreSem)});
  blocos.push_back(
      {"EFPITENS.TXT", "|Layout do Arquivo de Dados dos Itens de Serviço|", Linhas(kPItens)});
  // Leaving this block out moves the two after it down one index: EFSEXP.TXT is at 10 with the
  // flag set and at 9 without it, and its section mark changes accordingly.
  if (variante) {
    blocos.push_back(
        {"EFTOM.TXT", "|Layout do Arquivo de Dados Mestre de Serviço Tomado|", Linhas(kTom)});
  }
  blocos.push_back({"EFSEXP.TXT", "|Layout do Arquivo de Exportação|", Linhas(kSExp)});
  blocos.push_back({"EFINV.TXT", "|Inventário|", Linhas(kInv)});

  return blocos;
}

// The module and the months go only to the preamble; the blocks themselves do not depend on them.
// The order is preamble, header, sections, then Conclui, whose result becomes the result of the
// call.
HRESULT CINPXEscritaFiscal::GeraLeiaute(const std::string& modulo, uint16_t mes_inicial,
                                        uint16_t mes_final, const std::string& relatorio) {
  // The report object and the block list both allocate, so the whole body sits inside the try and
  // running out of memory comes back as a result code.
  try {
    // The preamble; the file list it builds is not used for the blocks.
    CRelatorioIN leiaute(m_base);
    // Compared with S_OK instead of tested for a negative value, because file error codes are
    // positive and still mean failure. On any other result nothing further is written and the code
    // goes back unchanged.
    if (HRESULT hr = leiaute.Preambulo(modulo, mes_inicial, mes_final, 0, relatorio); hr != S_OK) {
      return hr;
    }
    // The header of the layout report.
    leiaute.EscreveCabecalho(TipoRelatorio::kLeiaute);

    // Each file opens a section of its own, as in every other module's
    // layout, so that each page of the report is headed by the file whose
    // fields it shows (the design wrote every block into the first file's
    // section, with a blank row between two).
    const std::vector<BlocoLeiaute> blocos = Blocos();
    // Counts by index because the section mark is made from the block's position in the list.
    for (size_t i = 0; i < blocos.size(); ++i) {
      const BlocoLeiaute& bloco = blocos[i];
      // The mark has to come before the block's first text, so that the heading and the field
      // lines fall inside the new section.
      leiaute.Escreve(MarcaSecao(i));
      leiaute.Escreve("Arquivo: |");
      // Written without conversion, since the file names are plain ASCII and read the same in
      // UTF-8 and CP1252. The title brings its own leading bar, giving "Arquivo:
      // |EFT009.TXT|Layout do Arquivo...".
      leiaute.Escreve(bloco.arquivo);
      leiaute.Linha(qv::text::Utf8ToCp1252(bloco.titulo));
      // An empty row with the same four bars as a field line, so it has the same five columns.
      leiaute.Linha("D||||");
      // The tables are padded by character, but an accented letter takes two bytes in UTF-8. In
      // CP1252 it takes one, so the columns line up only after this conversion.
      for (const std::string& linha : bloco.linhas) leiaute.Linha(qv::text::Utf8ToCp1252(linha));
    }
    // The report closed and put under its name.
    return leiaute.Conclui();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}
