/*
 * Holds the main window's menu as one constant table and hands it out as a read-only span. Each
 * row carries its own place in the menu, as a top-level title and a submenu title, so the tree is
 * spelled out by repetition and not by nesting. Rows of the same menu and submenu stand next to
 * each other, and their order is the order on screen.
 */
#include "client/menus.h"

#include "client/comandos.h"

namespace velin68 {
namespace {

// The "&" marks the letter that opens the menu from the keyboard. The six top-level titles use A,
// X, C, M, R and U; a new title needs a letter not yet taken.
constexpr char kArquivo[] = "&Arquivo";
constexpr char kExibir[] = "E&xibir";
constexpr char kCadastros[] = "&Cadastros";
constexpr char kMovimento[] = "&Movimento";
constexpr char kRelatorios[] = "&Relatórios";
constexpr char kAjuda[] = "Aj&uda";
// Submenu titles need distinct letters only within their own parent: G stands alone under
// Movimento, while A, D and L share Relatórios.
constexpr char kGerar[] = "&Gerar Arquivos";
constexpr char kAcompanhamento[] = "&Acompanhamento";
constexpr char kDump[] = "&Dump";
constexpr char kLeiaute[] = "&Leiaute";
// Fills the submenu column of separator rows. The nullptr text is what marks the separator, so
// code walking the table must test texto before using it as a string.
constexpr char kSeparador[] = "";

// Texts repeat between submenus ("&Financeiro..." appears in four), so only the command number
// tells such items apart. Separators carry command 0.
constexpr ItemMenu kItens[] = {
    {kArquivo, "", "&Abrir Empresa...", ID_ABRIR_EMPRESA, "Abre outra empresa\nAbrir Empresa"},
    {kArquivo, "", "&Fechar Empresa", ID_FECHAR_EMPRESA,
     "Fecha a empresa atualmente aberta\nFechar Empresa"},
    {kArquivo, kSeparador, nullptr, 0, ""},
    {kArquivo, "", "&Propriedades", ID_PROPRIEDADES,
     "Exibe as propriedades do módulo\nPropriedades"},
    {kArquivo, kSeparador, nullptr, 0, ""},
    {kArquivo, "", "Sai&r", ID_APP_EXIT, "Sai do aplicativo\nSair"},
    {kExibir, "", "Barra de &Ferramentas", ID_BARRA_FERRAMENTAS,
     "Mostra ou oculta a barra de ferramentas Padrão\nAlternar barra de ferramentas"},
    {kExibir, "", "Barra de &Status", ID_VIEW_STATUS_BAR,
     "Mostra ou oculta a barra de status\nAlternar barra de status"},
    {kExibir, kSeparador, nullptr, 0, ""},
    {kExibir, "", "&Arquivos Gerados", ID_ARQUIVOS_GERADOS, ""},
    {kCadastros, "", "&Usuários...", ID_CADASTRO_USUARIOS, ""},
    {kCadastros, "", "&Empresa/Filiais...", ID_CADASTRO_EMPRESA, ""},
    {kMovimento, kGerar, "&Contabilidade...", ID_GERAR_CONTABILIDADE, ""},
    {kMovimento, kGerar, "&Financeiro...", ID_GERAR_FINANCEIRO, ""},
    {kMovimento, kGerar, "PX Fiscal...", ID_GERAR_PX_FISCAL, ""},
    {kMovimento, kGerar, "PX Patrimonial ...", ID_GERAR_PX_PATRIMONIAL, ""},
    {kMovimento, kGerar, "&Validar Arquivos...", ID_VALIDAR_ARQUIVOS,
     "Confere os arquivos do período contra os leiautes e entre si\nValidar Arquivos"},
    {kRelatorios, kAcompanhamento, "&Contabilidade...", ID_ACOMPANHAMENTO_CONTABILIDADE, ""},
    {kRelatorios, kAcompanhamento, "&Financeiro...", ID_ACOMPANHAMENTO_FINANCEIRO, ""},
    {kRelatorios, kAcompanhamento, "PX Fiscal...", ID_ACOMPANHAMENTO_PX_FISCAL, ""},
    {kRelatorios, kAcompanhamento, "PX Patrimonial ...", ID_ACOMPANHAMENTO_PX_PATRIMONIAL, ""},
    {kRelatorios, kDump, "&Contabilidade...", ID_DUMP_CONTABILIDADE, ""},
    {kRelatorios, kDump, "&Financeiro...", ID_DUMP_FINANCEIRO, ""},
    {kRelatorios, kDump, "PX Fiscal...", ID_DUMP_PX_FISCAL, ""},
    {kRelatorios, kDump, "PX Patrimonial ...", ID_DUMP_PX_PATRIMONIAL, ""},
    {kRelatorios, kLeiaute, "&Contabilidade...", ID_LEIAUTE_CONTABILIDADE, ""},
    {kRelatorios, kLeiaute, "&Financeiro...", ID_LEIAUTE_FINANCEIRO, ""},
    {kRelatorios, kLeiaute, "&PX Fiscal...", ID_LEIAUTE_PX_FISCAL, ""},
    {kRelatorios, kLeiaute, "PX Patrimonial ...", ID_LEIAUTE_PX_PATRIMONIAL, ""},
    {kAjuda, "", "Aj&uda do Velora", ID_AJUDA_VELORA, "Exibe tópicos da ajuda\nTópicos da Ajuda"},
    {kAjuda, "", "&Conteúdo e Índice", ID_CONTEUDO_INDICE, "Exibe o índice da ajuda\nÍndice"},
    {kAjuda, kSeparador, nullptr, 0, ""},
    {kAjuda, "", "Sobre &Velora IN68", ID_APP_ABOUT,
     "Exibe informações do programa, versão e direitos autorais\nSobre"},
};

}  // namespace

// The span takes its length from the array, so a new row needs no count changed. The table has
// static storage, so the span stays valid for the whole run.
std::span<const ItemMenu> ItensMenu() {
  return kItens;
}

}  // namespace velin68
