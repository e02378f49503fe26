// velin68: the desktop client of the fiscal-file server.
//
//   velin68 [--home DIR]                  asks for the company
//   velin68 [--home DIR] -EDEMO -U1 -L7   opens company DEMO for user 1, session 7
#include "client/janela_principal.h"

int main(int argc, char** argv) {
  return velin68::ExecutaVelin68(argc, argv);
}
