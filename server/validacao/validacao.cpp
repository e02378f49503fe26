/*
 * Reads the files of a delivery block by block and tallies the outcome per check. Executa obtains
 * the list; LeArquivo splits each file into lines, tests their ends and lengths, and passes the
 * good ones to VerificaCampos and to the cross-file checks, which conclude after the last file.
 * Results gather in m_resultados through two separate calls: Conta counts a line or file, Falha
 * keeps an example. Findings are in code page 1252, hence the conversions of the UTF-8 literals.
 */
#include "server/validacao/validacao.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "common/data/dates.h"
#include "platform/text/cp1252.h"
#include "server/core/base_in_mestre.h"
#include "server/core/relatorio_arquivo_gerado.h"
#include "server/generators/taxbook/in_px_escrita_fiscal.h"
#include "server/validacao/resumos.h"

namespace qv::validacao {
namespace {

// A "line" longer than this is not kept whole: it fails the line check by
// its length, which is still counted.
constexpr size_t kLinhaMaxima = 1 << 16;

// nome is the short name for the summary, texto what the check demands; both are UTF-8.
struct Descricao {
  std::string_view nome;
  std::string_view texto;
};
// Indexed by the value of Verificacao, so the rows must follow the order of the enum; a row moved
// alone would give a check another one's name.
constexpr Descricao kDescricoes[kVerificacoes] = {
    {"arquivos", "cada arquivo da lista está no diretório e pode ser lido"},
    {"linhas",
     "cada linha tem o tamanho do leiaute e termina em CR LF, sem CR, LF ou NUL dentro; "
     "o tamanho do arquivo é um número inteiro de linhas"},
    {"numericos", "os campos 9(n) têm só algarismos"},
    {"datas",
     "as datas são dias reais em DDMMAAAA, as do movimento no mês do arquivo ou no período"},
    {"indicadores", "indicadores de débito/crédito, tipos e naturezas têm as letras permitidas"},
    {"textos", "os textos são do código de página 1252, sem caracteres de controle"},
    {"contas", "as contas dos lançamentos e dos saldos estão no plano e são analíticas"},
    {"historicos", "os históricos padrão dos lançamentos estão na tabela de históricos"},
    {"partidas", "em cada mês, os débitos dos lançamentos somam o mesmo que os créditos"},
    {"saldos",
     "em cada mês e conta, os totais do saldo são as somas dos lançamentos, e saldo "
     "inicial + débitos - créditos = saldo final"},
    {"continuidade", "o saldo inicial de cada mês é o saldo final do mês anterior"},
    {"participantes",
     "os participantes, categorias e tipos de documento citados estão nas tabelas"},
    {"baixas",
     "cada baixa cita um título dos arquivos ou de um período anterior, e as baixas de um "
     "título não passam do seu valor"},
    {"produtos", "os produtos do controle e do inventário estão no arquivo de produtos"},
    {"acompanhamento",
     "os tamanhos e quantidades de registros que o relatório de acompanhamento "
     "imprime são os dos arquivos"},
};

// Bytes that code page 1252 leaves undefined.
bool IndefinidoCp1252(unsigned char c) {
  return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

// True for an empty text as well, which CodigoNumerico relies on for a code left blank.
bool SoAlgarismos(std::string_view v) {
  return std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A code in a 9(n) field: digits from the left, blanks after.
bool CodigoNumerico(std::string_view v) {
  // "123  " is tested as "123"; "  12" fails because its leading blanks are kept; a field of
  // blanks leaves an empty text, which passes.
  const size_t fim = v.find_last_not_of(' ');
  return SoAlgarismos(v.substr(0, fim == std::string_view::npos ? 0 : fim + 1));
}

// substr stops at the end of a short text, which then compares unequal.
bool Comeca(std::string_view texto, std::string_view inicio) {
  return texto.substr(0, inicio.size()) == inicio;
}

// The letters a field of this name may hold in this module; empty for a
// field that is no indicator.
std::string_view LetrasPermitidas(std::string_view modulo, uint16_t versao, const Campo& campo) {
  // The letters of the operation type depend on the module and version. When no case matches, the
  // result is empty and LeArquivo classes the field by its date name or its picture instead.
  const std::string_view nome = campo.nome_utf8;
  if (Comeca(nome, "Indicador de Débito/Crédito")) return "DC";
  if (nome == "Tipo da Conta") return "SA";
  if (nome == "Tipo de Operação" && campo.tamanho == 1) {
    if (modulo == "ES") return "ES";
    if (modulo == "FN" && versao != kVersaoIN68) return "CRPB";
  }
  if (nome == "Natureza do Documento") return "FI";
  if (nome == "Código Natureza do Estoque") return "13";
  return {};
}

// These dates must also fall in the file's month or the period; other date fields need only be
// real days.
bool DataDeMovimento(std::string_view nome) {
  return nome == "Data do Lançamento" || nome == "Data do Saldo Inicial" ||
         nome == "Data do Movimento";
}

// The day number of a DDMMYYYY text, 0 when it is no real day.
uint16_t DiaReal(std::string_view v) {
  // "31042024" splits into 31, 4 and 2024; April ends on the 30th, so the result is 0. Month and
  // year are checked before the calendar functions receive them.
  if (v.size() != 8 || !SoAlgarismos(v)) return 0;
  const auto n = [&](size_t i, size_t k) {
    unsigned r = 0;
    for (size_t j = i; j < i + k; ++j) r = r * 10 + static_cast<unsigned>(v[j] - '0');
    return static_cast<uint16_t>(r);
  };
  const uint16_t dia = n(0, 2), mes = n(2, 2), ano = n(4, 4);
  if (mes < 1 || mes > 12 || dia < 1 || ano < kPrimeiroAnoValido || ano > kUltimoAnoValido) {
    return 0;
  }
  uint16_t ultimo = 0;
  NumeroParaDia(UltimoDiaDoMes(MesParaNumero(mes, ano)), &ultimo);
  return dia <= ultimo ? DiaParaNumero(dia, mes, ano) : 0;
}

// The month a monthly file's name gives (MMYY after the four letters), 0
// for a table file.
uint16_t MesDoNome(std::string_view nome) {
  // "CNCO0125.txt" has 0125 at position 4, so month 1 and year 25. "ESPRODUT" has letters there
  // and gives 0, as does a month outside 1 to 12.
  if (nome.size() < 8 || !SoAlgarismos(nome.substr(4, 4))) return 0;
  const uint16_t mes = static_cast<uint16_t>((nome[4] - '0') * 10 + (nome[5] - '0'));
  const uint16_t aa = static_cast<uint16_t>((nome[6] - '0') * 10 + (nome[7] - '0'));
  if (mes < 1 || mes > 12) return 0;
  return MesParaNumero(mes, aa);
}

// The field holding column `coluna` (from 0); empty past the fields.
std::string CampoDaColuna(const Leiaute* leiaute, size_t coluna) {
  // A field covers inicio up to, but not including, inicio + tamanho: one that starts at 0 with
  // length 4 holds column 3, and column 4 belongs to the next.
  if (leiaute == nullptr) return {};
  for (const Campo& c : leiaute->campos) {
    if (coluna >= c.inicio && coluna < c.inicio + c.tamanho) return c.nome;
  }
  return qv::text::Utf8ToCp1252("Final de Linha (Fixo CR/LF)");
}

// Makes control bytes visible, so a CR reads <0D> and cannot break a report line; other bytes stay
// in code page 1252.
std::string Mostra(std::string_view bytes) {
  std::string texto;
  for (unsigned char c : bytes) {
    if (c < 0x20 || c == 0x7F) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      texto += "<";
      texto += kHex[c >> 4];
      texto += kHex[c & 15];
      texto += ">";
    } else {
      texto += static_cast<char>(c);
    }
  }
  return texto;
}

}  // namespace

// What each field of a file is checked for, decided once per file from the
// field's name and picture (the names are compared as text, too slow to do
// per line), and the days the movement dates may take.
enum class Tipo { kIndicador, kData, kDataMovimento, kCodigo, kNumero, kTexto };

// Filled by LeArquivo and read by VerificaCampos. tipos and letras run parallel to the layout's
// fields and share their index; the day bounds are inclusive. The cached date is mutable because
// the rules are passed as const. It starts empty, which no eight-character date equals, so the
// first date is always computed.
struct CValidacao::RegrasArquivo {
  std::vector<Tipo> tipos;
  std::vector<std::string_view> letras;
  // Makes a minus sign in a numeric field a warning instead of a failure.
  bool financeiro = false;
  bool mes_do_arquivo = false;  // movement dates in the file's month, not the period
  uint16_t primeiro = 0;
  uint16_t ultimo = 0;
  // The last date read and its day number: the lines of a month repeat
  // their dates.
  mutable std::string ultima_data;
  mutable uint16_t ultimo_dia = 0;
};

// There is no range check, so v must be one of the kVerificacoes checks. The view points into a
// constant table and stays valid.
std::string_view NomeVerificacao(Verificacao v) {
  return kDescricoes[static_cast<size_t>(v)].nome;
}
std::string_view DescricaoVerificacao(Verificacao v) {
  return kDescricoes[static_cast<size_t>(v)].texto;
}

// Each result carries its own check, so code that walks m_resultados can name it without the
// index.
CValidacao::CValidacao(CBaseINMestre& base) : m_base(base) {
  for (size_t i = 0; i < kVerificacoes; ++i)
    m_resultados[i].verificacao = static_cast<Verificacao>(i);
}

CValidacao::~CValidacao() = default;

// Warnings do not count, and a check that never applied has no failures and so passes.
bool CValidacao::Aprovada() const {
  return std::all_of(m_resultados.begin(), m_resultados.end(),
                     [](const Resultado& r) { return r.falhas == 0; });
}

// Keeps the example, up to kPrimeiras per check, and leaves r.falhas to Conta. A caller needs both
// calls, and may make several to Falha for one to Conta.
void CValidacao::Falha(Verificacao v, Ocorrencia ocorrencia) {
  Resultado& r = R(v);
  r.aplicada = true;
  if (r.primeiras_falhas.size() < kPrimeiras) r.primeiras_falhas.push_back(std::move(ocorrencia));
}

// Unlike Falha, this one also counts, and the number goes on rising after the list is full.
void CValidacao::Aviso(Verificacao v, Ocorrencia ocorrencia) {
  Resultado& r = R(v);
  ++r.avisos;
  if (r.primeiros_avisos.size() < kPrimeiras) r.primeiros_avisos.push_back(std::move(ocorrencia));
}

// One call stands for one thing examined, a line or a file, however many bad fields it had.
void CValidacao::Conta(Verificacao v, bool falhou) {
  Resultado& r = R(v);
  r.aplicada = true;
  ++r.linhas;
  if (falhou) ++r.falhas;
}

// The order matters: the list and directory, the cross-file checks, the files one by one, then
// Conclui. Files and counts are added to what the object already holds, so use one object per run.
void CValidacao::Executa(const std::string& modulo, uint16_t mes_inicial, uint16_t mes_final,
                         int32_t arquivo_unico,
                         const std::function<void(const std::string&)>& progresso) {
  m_modulo = qv::text::ToUpperCp1252(modulo);
  m_mes_inicial = mes_inicial;
  m_mes_final = mes_final;
  m_unico = arquivo_unico;
  std::vector<std::string> lista;
  if (m_modulo == "EF") {
    // The tax books are the files fiscal.dat lists, name and description.
    CINPXEscritaFiscal escrita(m_base);
    CComBSTR diretorio, arquivos;
    if (escrita.GeraArquivos(m_modulo, mes_inicial, mes_final, diretorio.Receive(),
                             arquivos.Receive(), m_base.VarianteIN86()) == S_OK) {
      m_diretorio = diretorio.ToCp1252();
      const std::string texto = arquivos.ToCp1252();
      size_t inicio = 0;
      // Names and descriptions alternate, separated by CR: of the pieces A.TXT, Livro, B.TXT,
      // Livro the flag keeps the first and the third.
      for (bool nome = true; inicio < texto.size(); nome = !nome) {
        size_t fim = texto.find('\r', inicio);
        if (fim == std::string::npos) fim = texto.size();
        if (nome) lista.push_back(qv::text::ToUpperCp1252(texto.substr(inicio, fim - inicio)));
        inicio = fim + 1;
      }
    }
  } else {
    (void)m_base.MontaListaArquivos(m_modulo, mes_inicial, mes_final, arquivo_unico);
    // Both are taken after MontaListaArquivos has run, as it builds the list for this module and
    // period.
    m_diretorio = m_base.DiretorioArquivosGerados();
    lista = m_base.ArquivosGerados();
  }
  // Must be set before the loop below, because LeArquivo offers each file to these checks.
  m_cruzadas = CruzadasDoModulo(*this, m_modulo, m_base.VersaoIN());

  // Names in the directory, found without regard to case as discovery does.
  std::vector<std::string> no_disco;
  std::error_code erro;
  // With the error code, a directory that cannot be opened gives no entries instead of an
  // exception, and the listed names are then tried as they stand.
  for (const auto& entrada : std::filesystem::directory_iterator(m_diretorio, erro)) {
    no_disco.push_back(entrada.path().filename().string());
  }
  for (const std::string& nome : lista) {
    ArquivoLido arquivo;
    arquivo.nome = nome;
    // The list's spelling is the fallback. A match takes the spelling on disk, which a
    // case-sensitive file system needs to open the file.
    arquivo.nome_no_disco = nome;
    for (const std::string& n : no_disco) {
      if (qv::text::EqualsNoCaseCp1252(n, nome)) arquivo.nome_no_disco = n;
    }
    if (progresso) progresso(arquivo.nome_no_disco);
    Leiaute leiaute;
    std::string motivo;
    // Without a layout the file is still read, with the line length taken from its first line; a
    // failure is recorded as well if a reason was given.
    const bool tem_leiaute = LeiauteDoArquivo(m_base, m_modulo, nome, leiaute, motivo);
    if (!tem_leiaute && !motivo.empty()) {
      Conta(Verificacao::kLinhas, true);
      Falha(Verificacao::kLinhas, {nome, 0, 0, "", "", qv::text::Utf8ToCp1252(motivo)});
    }
    LeArquivo(arquivo, tem_leiaute ? &leiaute : nullptr);
    // Kept even when the file could not be opened; the manifest tells such files apart by
    // presente.
    m_arquivos.push_back(std::move(arquivo));
  }
  for (auto& cruzada : m_cruzadas) cruzada->Conclui();
  if (m_modulo != "EF") FaltasNaLista(lista);
}

void CValidacao::FaltasNaLista(const std::vector<std::string>& lista) {
  // The tables the cross-file checks read.
  const bool in86 = m_base.VersaoIN() != kVersaoIN68;
  // Matched as prefixes, so the extension does not matter. The choice depends on the module and,
  // for CN and FN, on the version.
  std::vector<std::string_view> tabelas;
  if (m_modulo == "CN")
    tabelas = in86 ? std::vector<std::string_view>{"CNPLANO"}
                   : std::vector<std::string_view>{"TBPLANO", "TBHIST"};
  if (m_modulo == "FN")
    tabelas = in86 ? std::vector<std::string_view>{"FNPLANO"}
                   : std::vector<std::string_view>{"TBCATEGO", "TBTIPDOC"};
  if (m_modulo == "ES") tabelas = {"ESPRODUT"};
  for (std::string_view tabela : tabelas) {
    const bool listada = std::any_of(lista.begin(), lista.end(),
                                     [&](const std::string& n) { return Comeca(n, tabela); });
    if (listada) continue;
    Conta(Verificacao::kArquivos, true);
    Falha(Verificacao::kArquivos,
          {std::string(tabela), 0, 0, "", "ausente",
           qv::text::Utf8ToCp1252("a tabela do módulo no diretório ") + m_diretorio});
  }
  // A monthly family (the name's first four letters) with files before and
  // after a month of the period lacks that month's file. Months before a
  // family's first file are not asked for: a company may start its stock
  // or its books in the middle of the period.
  if (m_unico != 0) return;
  // Maps the four-letter prefix to the months seen and to what follows the eighth character.
  // CNCO0125.txt and CNCO0325.txt give CNCO, the months January and March, and ".txt".
  std::map<std::string, std::pair<std::set<uint16_t>, std::string>> familias;
  for (const std::string& nome : lista) {
    const uint16_t mes = MesDoNome(nome);
    // A table file's month 0 lies before the period and drops out here. A name with a month has at
    // least eight characters, as MesDoNome demands, so the substr calls below stay in range.
    if (mes < m_mes_inicial || mes > m_mes_final) continue;
    auto& familia = familias[nome.substr(0, 4)];
    familia.first.insert(mes);
    familia.second = nome.substr(8);
  }
  for (const auto& [prefixo, familia] : familias) {
    const auto& [meses, extensao] = familia;
    // Runs from the first month seen to just before the last, so it finds gaps alone: with January
    // and March present, February is reported. A family is created together with its first month,
    // so begin and rbegin can be dereferenced.
    for (uint16_t mes = *meses.begin(); mes < *meses.rbegin(); ++mes) {
      if (meses.count(mes) != 0) continue;
      const std::string nome = prefixo + FormataMesMMAA(mes) + extensao;
      Conta(Verificacao::kArquivos, true);
      Falha(Verificacao::kArquivos,
            {nome, 0, 0, "", "ausente",
             qv::text::Utf8ToCp1252("o arquivo do mês, entre os dos meses vizinhos")});
    }
  }
}

// Tests one file and fills in its size, record count and digests. A null leiaute leaves the file,
// line and receipt checks. A file that cannot be opened is counted as a failed file, and the
// method returns before presente is set.
void CValidacao::LeArquivo(ArquivoLido& arquivo, const Leiaute* leiaute) {
  const std::string caminho = m_diretorio + arquivo.nome_no_disco;
  std::ifstream entrada(caminho, std::ios::binary);
  ++R(Verificacao::kArquivos).arquivos;
  Conta(Verificacao::kArquivos, !entrada);
  if (!entrada) {
    Falha(Verificacao::kArquivos,
          {arquivo.nome, 0, 0, "", qv::text::Utf8ToCp1252("ausente ou ilegível"),
           qv::text::Utf8ToCp1252("o arquivo da lista no diretório ") + m_diretorio});
    return;
  }
  arquivo.presente = true;
  // Fields are checked for these three modules and only with a layout; VerificaCampos and the
  // cross-file checks depend on this flag.
  const bool campos =
      leiaute != nullptr && (m_modulo == "CN" || m_modulo == "FN" || m_modulo == "ES");
  RegrasArquivo regras;
  if (campos) {
    regras.financeiro = m_modulo == "FN";
    // With a single file the month in the name is ignored and the dates are held to the whole
    // period.
    const uint16_t mes_do_nome = m_unico != 0 ? 0 : MesDoNome(arquivo.nome);
    regras.mes_do_arquivo = mes_do_nome != 0;
    // CNCO0125.txt allows the 1st to the 31st of January; a table or a single file allows the
    // first day of the first month to the last day of the last.
    regras.primeiro = DiaDoMes(1, mes_do_nome != 0 ? mes_do_nome : m_mes_inicial);
    regras.ultimo = UltimoDiaDoMes(mes_do_nome != 0 ? mes_do_nome : m_mes_final);
    for (const Campo& campo : leiaute->campos) {
      const std::string_view letras = LetrasPermitidas(m_modulo, m_base.VersaoIN(), campo);
      // The order decides: letters, then dates, then the picture. A date with a numeric picture
      // would otherwise be tested for digits alone, and 31022025 would pass.
      Tipo tipo = Tipo::kTexto;
      if (!letras.empty()) {
        tipo = Tipo::kIndicador;
      } else if (Comeca(campo.nome_utf8, "Data") && campo.tamanho == 8) {
        tipo = DataDeMovimento(campo.nome_utf8) ? Tipo::kDataMovimento : Tipo::kData;
      } else if (campo.numerico) {
        tipo = Comeca(campo.nome_utf8, "Código") ? Tipo::kCodigo : Tipo::kNumero;
      }
      regras.tipos.push_back(tipo);
      regras.letras.push_back(letras);
    }
  }
  std::vector<Cruzada*> cruzadas;
  if (leiaute != nullptr && campos) {
    for (auto& c : m_cruzadas) {
      // A check that declines the file gets none of its lines and no Fim for it.
      if (c->Inicio(arquivo.nome, *leiaute)) cruzadas.push_back(c.get());
    }
  }
  for (Verificacao v : {Verificacao::kLinhas, Verificacao::kNumericos, Verificacao::kDatas,
                        Verificacao::kIndicadores, Verificacao::kTextos}) {
    // Counts the file once for each check that will look at it.
    if (v == Verificacao::kLinhas || campos) {
      ++R(v).arquivos;
      R(v).aplicada = true;
    }
  }

  // The length without CR LF. A good line measures esperado + 1 when split at the LF, its CR still
  // on, and esperado + 2 on disk.
  size_t esperado = leiaute != nullptr ? leiaute->tamanho_linha : 0;
  Resumos resumos;
  std::string pendente;  // the line read so far, up to kLinhaMaxima
  size_t tamanho_pendente = 0;
  uint64_t numero = 0;

  // Receives a line without its LF but with its CR. linha may be cut at kLinhaMaxima while tamanho
  // is the true length, so lengths are compared through tamanho. At most one line failure is
  // recorded per line.
  const auto linha_lida = [&](std::string_view linha, size_t tamanho) {
    ++numero;
    ++arquivo.registros;
    // A first line of 81 bytes with its CR sets 80 for the rest of the file; the test for 0 keeps
    // the subtraction from wrapping round.
    if (numero == 1 && leiaute == nullptr) esperado = tamanho > 0 ? tamanho - 1 : 0;
    bool ok = true;
    // The test for 0 must come first, as back() on an empty view is undefined. The column reported
    // is that of the LF.
    if (tamanho == 0 || linha.back() != '\r') {
      ok = false;
      Falha(Verificacao::kLinhas, {arquivo.nome, numero, tamanho + 1, "", "LF sem CR", "CR LF"});
    } else if (tamanho != esperado + 1) {
      ok = false;
      Falha(Verificacao::kLinhas,
            {arquivo.nome, numero, 0, "", std::to_string(tamanho + 1) + " bytes",
             std::to_string(esperado + 2) + " bytes com o CR LF"});
    } else {
      // The explicit length 2 is needed because the NUL would otherwise end the literal. LF is not
      // searched for, since the lines were split at it.
      const size_t dentro = linha.substr(0, esperado).find_first_of(std::string_view("\r\0", 2));
      if (dentro != std::string_view::npos) {
        ok = false;
        Falha(Verificacao::kLinhas,
              {arquivo.nome, numero, dentro + 1, CampoDaColuna(leiaute, dentro),
               Mostra(linha.substr(dentro, 1)), "sem CR, LF ou NUL dentro da linha"});
      }
    }
    Conta(Verificacao::kLinhas, !ok);
    // Fields are cut at fixed positions, which hold only in a line of the right length, so a
    // failed line goes no further.
    if (!ok || !campos) return;
    const std::string_view dados = linha.substr(0, esperado);
    VerificaCampos(arquivo.nome, *leiaute, regras, numero, dados);
    for (Cruzada* c : cruzadas) c->Linha(numero, dados);
  };

  const bool lido = LeEmBlocos(entrada, [&](const char* dados, size_t lidos) {
    arquivo.tamanho += lidos;
    if (m_resumos) resumos.Acrescenta(dados, lidos);
    std::string_view resto(dados, lidos);
    while (!resto.empty()) {
      const size_t lf = resto.find('\n');
      // A block may end inside a line, so the parts are joined in pendente: "ABC" ending one block
      // and "DE", CR, LF starting the next give a line of 6 bytes, ABCDE and the CR. Without an
      // LF, parte is the whole rest.
      const std::string_view parte = resto.substr(0, lf);
      tamanho_pendente += parte.size();
      // Past the limit bytes are counted but not stored, so a file without any LF does not fill
      // the memory.
      if (pendente.size() < kLinhaMaxima) {
        pendente.append(parte.substr(0, kLinhaMaxima - pendente.size()));
      }
      if (lf == std::string_view::npos) break;
      linha_lida(pendente, tamanho_pendente);
      pendente.clear();
      tamanho_pendente = 0;
      resto.remove_prefix(lf + 1);
    }
  });
  // Counted for kArquivos in addition to the opening: the file was there but could not be read
  // whole. numero is the last complete line.
  if (!lido) {
    Conta(Verificacao::kArquivos, true);
    Falha(Verificacao::kArquivos,
          {arquivo.nome, numero, 0, "", qv::text::Utf8ToCp1252("erro de leitura"),
           qv::text::Utf8ToCp1252("o arquivo inteiro")});
  }
  if (m_resumos) resumos.Conclui(arquivo.sha256, arquivo.md5);
  // Bytes after the last LF fail as an unfinished line and do not enter arquivo.registros.
  if (tamanho_pendente > 0) {
    Conta(Verificacao::kLinhas, true);
    Falha(Verificacao::kLinhas, {arquivo.nome, numero + 1, tamanho_pendente + 1, "",
                                 qv::text::Utf8ToCp1252("fim do arquivo"), "CR LF"});
  }
  if (esperado > 0 && arquivo.tamanho % (esperado + 2) != 0) {
    Conta(Verificacao::kLinhas, true);
    Falha(Verificacao::kLinhas,
          {arquivo.nome, 0, 0, "", std::to_string(arquivo.tamanho) + " bytes",
           qv::text::Utf8ToCp1252("múltiplo de ") + std::to_string(esperado + 2)});
  }
  for (Cruzada* c : cruzadas) c->Fim();

  // The receipt measures a file by its first line and its size.
  if (arquivo.tamanho > 0) {
    CArquivoGerado gerado;
    ++R(Verificacao::kAcompanhamento).arquivos;
    const bool abriu = gerado.Abre(caminho);
    // CArquivoGerado opens the file again, and its figures must equal those counted here. Its
    // record size includes the CR LF, hence the + 2, and is compared only when esperado is not 0.
    const bool igual = abriu && gerado.Tamanho() == arquivo.tamanho &&
                       gerado.QuantidadeRegistros() == arquivo.registros &&
                       (esperado == 0 || gerado.TamanhoRegistro() == esperado + 2);
    Conta(Verificacao::kAcompanhamento, !igual);
    if (!igual) {
      Falha(Verificacao::kAcompanhamento,
            {arquivo.nome, 0, 0, "",
             abriu ? std::to_string(gerado.QuantidadeRegistros()) + " registros de " +
                         std::to_string(gerado.TamanhoRegistro()) + " bytes"
                   : std::string("ilegível"),
             std::to_string(arquivo.registros) + " linhas de " + std::to_string(esperado + 2) +
                 " bytes"});
    }
  }
}

// Cuts the line at each field's place and tests it by its type; linha must have the layout's
// length. Each bad field leaves an example, but falhou makes the line count once per check: two
// bad dates give two examples and one failure.
void CValidacao::VerificaCampos(const std::string& nome, const Leiaute& leiaute,
                                const RegrasArquivo& regras, uint64_t numero,
                                std::string_view linha) {
  bool falhou[kVerificacoes] = {};
  for (size_t i = 0; i < leiaute.campos.size(); ++i) {
    const Campo& campo = leiaute.campos[i];
    const std::string_view valor = linha.substr(campo.inicio, campo.tamanho);
    const auto falha = [&](Verificacao v, const std::string& esperado) {
      falhou[static_cast<size_t>(v)] = true;
      // Positions are kept from 0 and reported from 1.
      Falha(v, {nome, numero, campo.inicio + 1, campo.nome, Mostra(valor),
                qv::text::Utf8ToCp1252(esperado)});
    };
    switch (regras.tipos[i]) {
      case Tipo::kIndicador:
        // A blank indicator fails too, since none of the permitted sets contains a blank.
        if (valor.size() != 1 || regras.letras[i].find(valor[0]) == std::string_view::npos) {
          std::string esperado = "uma das letras ";
          for (char c : regras.letras[i]) (esperado += c) += ' ';
          falha(Verificacao::kIndicadores, esperado);
        }
        break;
      case Tipo::kData:
      case Tipo::kDataMovimento: {
        // DiaReal runs again only when the text differs from the last date read, whichever date
        // field that came from.
        if (valor != regras.ultima_data) {
          regras.ultima_data.assign(valor);
          regras.ultimo_dia = DiaReal(valor);
        }
        const uint16_t dia = regras.ultimo_dia;
        // Tested first, so that an impossible date gets this message and not the one about the
        // month or period.
        if (dia == 0) {
          falha(Verificacao::kDatas, "um dia real em DDMMAAAA");
        } else if (regras.tipos[i] == Tipo::kDataMovimento &&
                   (dia < regras.primeiro || dia > regras.ultimo)) {
          falha(Verificacao::kDatas,
                regras.mes_do_arquivo ? "um dia do mês do arquivo" : "um dia do período");
        }
        break;
      }
      case Tipo::kCodigo:
      case Tipo::kNumero: {
        // A code may have blanks after its digits, while a number must fill the field: "12  "
        // passes as kCodigo and fails as kNumero.
        const bool codigo = regras.tipos[i] == Tipo::kCodigo;
        if (codigo ? CodigoNumerico(valor) : SoAlgarismos(valor)) break;
        const size_t sinal = valor.find('-');
        // Takes out the first minus and tests the rest: "-0001500" leaves 0001500 and is a
        // warning, while a second minus or a letter still fails.
        if (regras.financeiro && sinal != std::string_view::npos &&
            SoAlgarismos(std::string(valor.substr(0, sinal)) +
                         std::string(valor.substr(sinal + 1)))) {
          Aviso(Verificacao::kNumericos,
                {nome, numero, campo.inicio + 1, campo.nome, Mostra(valor),
                 qv::text::Utf8ToCp1252("valor negativo: o financeiro grava o sinal no campo")});
          break;
        }
        falha(Verificacao::kNumericos,
              codigo ? "algarismos a partir da esquerda, brancos depois" : "só algarismos");
        break;
      }
      case Tipo::kTexto:
        // Stops at the first bad byte, so a field gives one example. The column is that byte's
        // own: a field at position 20 with the bad byte at index 4 reports column 25.
        for (size_t j = 0; j < valor.size(); ++j) {
          const unsigned char c = static_cast<unsigned char>(valor[j]);
          if (c < 0x20 || c == 0x7F || IndefinidoCp1252(c)) {
            falhou[static_cast<size_t>(Verificacao::kTextos)] = true;
            Falha(Verificacao::kTextos,
                  {nome, numero, campo.inicio + j + 1, campo.nome, Mostra(valor.substr(j, 1)),
                   qv::text::Utf8ToCp1252("texto do código de página 1252, sem controles")});
            break;
          }
        }
        break;
    }
  }
  // A line that gets here is counted for all four checks, even if the layout has no field of that
  // kind.
  for (Verificacao v : {Verificacao::kNumericos, Verificacao::kDatas, Verificacao::kIndicadores,
                        Verificacao::kTextos}) {
    Conta(v, falhou[static_cast<size_t>(v)]);
  }
}

}  // namespace qv::validacao
