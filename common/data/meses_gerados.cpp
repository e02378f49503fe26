/*
 * Searches the period from its last month backwards, so the first month found in a name is the
 * answer.
 */
#include "common/data/meses_gerados.h"

#include "common/data/dates.h"

uint16_t UltimoMesGerado(const std::vector<std::string>& nomes, uint16_t inicial, uint16_t final) {
  // With `inicial` 0, the zero test keeps `--mes` from wrapping to 65535.
  for (uint16_t mes = final; mes >= inicial && mes != 0; --mes) {
    const std::string marca = FormataMesMMAA(mes) + ".";
    for (const std::string& nome : nomes) {
      // The mark just before the extension, after the file's prefix.
      const size_t ponto = nome.rfind('.');
      if (ponto != std::string::npos && ponto >= 4 && nome.compare(ponto - 4, 5, marca) == 0) {
        return mes;
      }
    }
  }
  return 0;
}
