// The command numbers of the desktop client, kept as the data of every menu
// action, and the tables that say what each generation and report command
// sends to the server.
//
// Constants and tables only; any thread.
#pragma once

#include <cstdint>
#include <span>

namespace velin68 {

// Arquivo
inline constexpr int ID_ABRIR_EMPRESA = 32771;
inline constexpr int ID_FECHAR_EMPRESA = 32772;
inline constexpr int ID_PROPRIEDADES = 32775;
inline constexpr int ID_APP_EXIT = 57665;
// Exibir
inline constexpr int ID_BARRA_FERRAMENTAS = 32781;
inline constexpr int ID_VIEW_STATUS_BAR = 59393;
inline constexpr int ID_ARQUIVOS_GERADOS = 32790;
// Cadastros
inline constexpr int ID_CADASTRO_USUARIOS = 32801;
inline constexpr int ID_CADASTRO_EMPRESA = 32802;
// Movimento > Gerar Arquivos
inline constexpr int ID_GERAR_CONTABILIDADE = 32792;
inline constexpr int ID_GERAR_FINANCEIRO = 32793;
inline constexpr int ID_GERAR_PX_FISCAL = 32803;
inline constexpr int ID_GERAR_PX_PATRIMONIAL = 32807;
inline constexpr int ID_VALIDAR_ARQUIVOS = 32811;  // the files of a period, checked
// Relatórios
inline constexpr int ID_ACOMPANHAMENTO_CONTABILIDADE = 32795;
inline constexpr int ID_ACOMPANHAMENTO_FINANCEIRO = 32796;
inline constexpr int ID_ACOMPANHAMENTO_PX_FISCAL = 32805;
inline constexpr int ID_ACOMPANHAMENTO_PX_PATRIMONIAL = 32808;
inline constexpr int ID_DUMP_CONTABILIDADE = 32797;
inline constexpr int ID_DUMP_FINANCEIRO = 32798;
inline constexpr int ID_DUMP_PX_FISCAL = 32804;
inline constexpr int ID_DUMP_PX_PATRIMONIAL = 32809;
inline constexpr int ID_LEIAUTE_CONTABILIDADE = 32799;
inline constexpr int ID_LEIAUTE_FINANCEIRO = 32800;
inline constexpr int ID_LEIAUTE_PX_FISCAL = 32806;
inline constexpr int ID_LEIAUTE_PX_PATRIMONIAL = 32810;
// Ajuda
inline constexpr int ID_AJUDA_VELORA = 57670;
inline constexpr int ID_CONTEUDO_INDICE = 57666;
inline constexpr int ID_APP_ABOUT = 57664;

// The product whose data a command works on; it selects the availability
// flag (the fixed-asset product's flag is the one of code "CP").
enum class Produto { kContabilidade, kFinanceiro, kPXFiscal, kPXPatrimonial };

enum class MetodoRelatorio { kAcompanhamento, kDump, kLeiaute };

// One report command: what it asks of lavro and how a failure is reported.
struct ComandoRelatorio {
  int comando;
  Produto produto;
  const char* modulo;  // module code sent to lavro ("PT" for PX Patrimonial)
  MetodoRelatorio metodo;
  const char* titulo;     // caption of the report dialog, UTF-8
  int32_t identificador;  // call site reported on failure
  int32_t mensagem;       // message number reported on failure
};

std::span<const ComandoRelatorio> ComandosRelatorio();
// The row of a report command; null for any other command.
const ComandoRelatorio* BuscaComandoRelatorio(int comando);

}  // namespace velin68
