#include "common/env/qv_exception.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "common/env/messages.h"
#include "common/env/products.h"
#include "platform/text/cp1252.h"
#include "platform/ui/message_box.h"

namespace {

// The operating system's text for an error number; empty when it has none.
std::string TextoDoSistema(int32_t erro) {
  char buffer[256];
  const char* texto = strerror_r(erro, buffer, sizeof buffer);  // GNU form
  if (texto == nullptr || std::strncmp(texto, "Unknown error", 13) == 0) return "";
  return texto;
}

}  // namespace

CQVException::CQVException(int32_t message_number, int32_t product_row, int32_t system_error)
    : message_number_(message_number), product_row_(product_row), system_error_(system_error) {}

CQVException::CQVException(std::string text, int32_t product_row, int32_t system_error)
    : message_number_(0),
      product_row_(product_row),
      system_error_(system_error),
      text_(std::move(text)) {}

std::string CQVException::MessageText() const {
  if (!text_.empty()) return text_;
  return TextoMensagem(message_number_, product_row_);
}

bool CQVException::GetErrorMessage(char* buffer, size_t size) const {
  if (buffer == nullptr || size == 0) return false;
  const std::string texto = MessageText();
  const size_t n = texto.size() < size - 1 ? texto.size() : size - 1;
  std::memcpy(buffer, texto.data(), n);
  buffer[n] = '\0';
  return true;
}

int CQVException::ReportError(unsigned style) const {
  // 1. The caption is the name of the exception's product.
  const std::string caption = ProdutoNome(product_row_);

  // 2. The message, or the fallback with its number.
  std::string texto = MessageText();
  if (texto.empty()) {
    static const std::string kDesconhecido =
        qv::text::Utf8ToCp1252("Erro desconhecido encontrado. Código (");
    texto = kDesconhecido + std::to_string(message_number_) + ")";
  }

  // 3. The attached operating-system error, when the system can name it.
  if (system_error_ != 0) {
    const std::string sistema = TextoDoSistema(system_error_);
    if (!sistema.empty()) {
      texto += "\nErro do SO: " + std::to_string(system_error_) + " - " + sistema;
    }
  }

  // 4. The exclamation icon unless the caller chose one.
  if ((style & qv::ui::MB_ICONMASK) == 0) style |= qv::ui::MB_ICONEXCLAMATION;
  return qv::ui::MessageBox(texto, caption, style);
}
