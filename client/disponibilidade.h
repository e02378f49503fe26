// Which menu commands the operator may use: a rule per command over the open
// company's modules, the operator's rights and whether the company came from
// the command line. The frame asks for every command's state whenever the
// menus are about to show.
//
//   EstadoDisponibilidade e;            // nothing open, no rights
//   ComandoHabilitado(e, ID_ABRIR_EMPRESA) == true
//   ComandoHabilitado(e, ID_PROPRIEDADES) == false   // right IN-1 missing
//
// Pure functions; any thread.
#pragma once

namespace velin68 {

struct EstadoDisponibilidade {
  bool empresa_linha_comando = false;  // the company came with switch E
  bool empresa_aberta = false;
  bool modulo_cn = false;   // accounting data ("CN")
  bool modulo_fn = false;   // financial data ("FN")
  bool modulo_ef = false;   // PX Fiscal data ("EF")
  bool modulo_cp = false;   // PX Patrimonial data ("CP")
  bool direito_in[4] = {};  // rights 1 to 4 of system "IN"
  bool direito_df2 = false;
  bool direito_df3 = false;
};

// Whether `comando` is enabled. Commands the rules do not name (Sair, the
// bars, help, about) are always enabled.
bool ComandoHabilitado(const EstadoDisponibilidade& estado, int comando);

}  // namespace velin68
