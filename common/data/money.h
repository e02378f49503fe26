// Money: CQVCurrencyEx, the library's currency value with its decimal places
// and rounding mode, and the field functions that turn currency values into
// the text of the fixed-width fiscal files.
//
// A currency value is a signed 64-bit count of ten-thousandths (1.00 is
// 10000, -0.5 is -5000), the form in which every data service returns
// amounts. Money fields carry cents, truncated (never rounded) from the four
// decimals; their sign normally goes in a separate "D"/"C" indicator.
//
//   CampoCentavos(12399)            == "00000000000000123"
//   CampoCentavosDC(-12345600)      == {"00000000000123456", 'C'}
//   FormataMoeda(12345678, 2)       == "1.234,56"
//   FormataMoedaCurta(123450)       == "12,345"
//   ValorCampo17(12345600)          == "00000000000123456"
//   CodigoComDigito(123)            == "1237"
//   CQVCurrencyEx(true, true, int64_t{10050}).Valor() == 10100   (1.005 -> 1.01)
//
// Text is code page 1252 (only ASCII occurs). Everything here is
// re-entrant; a CQVCurrencyEx object is used by one thread at a time.
#pragma once

#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/error/hresult.h"

namespace money_detail {
template <typename T>
concept OutroInteiro = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, int64_t>;
}  // namespace money_detail

class CQVCurrencyEx {
 public:
  // Rounding modes.
  static constexpr int32_t MODO_ARREDONDA = 0;      // half away from zero
  static constexpr int32_t MODO_TRUNCA = 1;         // toward zero (the default)
  static constexpr int32_t MODO_ARREDONDA_PAR = 2;  // half to even

  // Value 0, 4 decimal places, mode 1.
  CQVCurrencyEx();
  // Through VarCyFromR8 (rounded half to even to four decimals); a double
  // outside the currency range gives 0.
  explicit CQVCurrencyEx(double valor);
  // A raw currency value.
  explicit CQVCurrencyEx(int64_t valor);
  // Any other integer type: a raw value too, so CQVCurrencyEx(5) is not
  // ambiguous between int64_t and double.
  template <money_detail::OutroInteiro T>
  explicit CQVCurrencyEx(T valor) : CQVCurrencyEx(static_cast<int64_t>(valor)) {}
  // Copies the value, the decimal places and the mode.
  CQVCurrencyEx(const CQVCurrencyEx& outro);
  // duas_casas: 2 decimal places, else 4; arredonda: mode 0, else mode 1.
  CQVCurrencyEx(bool duas_casas, bool arredonda, int64_t valor);
  CQVCurrencyEx(bool duas_casas, int32_t modo, int64_t valor);
  virtual ~CQVCurrencyEx();

  // Copies the value, the decimal places and the mode.
  CQVCurrencyEx& operator=(const CQVCurrencyEx& outro);
  // A new raw value, normalized to this object's places and mode.
  CQVCurrencyEx& operator=(int64_t valor);

  // 0 selects 0 places, 1 or 2 select 2, anything else selects 4.
  void SetCasasDecimais(int16_t casas);
  // Mode 0 when set, mode 1 when clear.
  void SetArredonda(bool arredonda);
  void SetDuasCasas(bool duas_casas, bool arredonda);
  // 0, 1 or 2; another number is kept and rounds nothing.
  void SetModo(int32_t modo);

  // Brings the value to the precision of the places under the mode.
  void Normaliza();

  int64_t Valor() const { return valor_; }
  double ValorDouble() const;  // VarR8FromCy
  int16_t CasasDecimais() const { return casas_; }
  bool ZeroCasas() const { return casas_ == 0; }
  bool DuasCasas() const { return casas_ == 2; }
  bool QuatroCasas() const { return casas_ == 4; }
  bool Arredonda() const { return modo_ == MODO_ARREDONDA; }
  int32_t Modo() const { return modo_; }

  // Brazilian display text with this object's decimal places: "1.234,56",
  // "-0,50"; "Erro" when the conversion fails.
  std::string Formata() const;

  // In-place arithmetic, the result normalized to this object's places and
  // mode. A failure (overflow, division by zero, a double outside the
  // currency range) leaves the value 0 and returns the platform's error.
  [[nodiscard]] HRESULT Soma(const CQVCurrencyEx& outro);
  [[nodiscard]] HRESULT Soma(double outro);
  [[nodiscard]] HRESULT Subtrai(const CQVCurrencyEx& outro);
  [[nodiscard]] HRESULT Subtrai(double outro);
  [[nodiscard]] HRESULT Multiplica(const CQVCurrencyEx& outro);
  [[nodiscard]] HRESULT Multiplica(double outro);
  [[nodiscard]] HRESULT Divide(const CQVCurrencyEx& outro);
  [[nodiscard]] HRESULT Divide(double outro);

  // Signed 64-bit comparison of the values; places and modes do not take part.
  friend bool operator==(const CQVCurrencyEx& a, const CQVCurrencyEx& b) {
    return a.valor_ == b.valor_;
  }
  friend std::strong_ordering operator<=>(const CQVCurrencyEx& a, const CQVCurrencyEx& b) {
    return a.valor_ <=> b.valor_;
  }
  // Against a double converted as CQVCurrencyEx(double); see ComparaMoeda.
  friend bool operator==(const CQVCurrencyEx& a, double b);
  friend std::partial_ordering operator<=>(const CQVCurrencyEx& a, double b);

 private:
  int64_t valor_ = 0;           // the currency value; always normalized
  int16_t casas_ = 4;           // 0, 2 or 4
  int32_t modo_ = MODO_TRUNCA;  // 0, 1 or 2 (another number rounds nothing)
};

// Arithmetic over raw currency values: the result, or 0 with the platform's
// error. Currency with currency: VarCyAdd, VarCySub, VarCyMul; division
// through decimals (VarDecFromCy, VarDecDiv, VarCyFromDec). Currency with a
// double: the double first becomes a currency value (VarCyFromR8) for add and
// subtract, a decimal (VarDecFromR8) for multiply and divide.
[[nodiscard]] HRESULT SomaMoeda(int64_t a, int64_t b, int64_t& resultado);
[[nodiscard]] HRESULT SomaMoeda(int64_t a, double b, int64_t& resultado);
[[nodiscard]] HRESULT SubtraiMoeda(int64_t a, int64_t b, int64_t& resultado);
[[nodiscard]] HRESULT SubtraiMoeda(int64_t a, double b, int64_t& resultado);
[[nodiscard]] HRESULT MultiplicaMoeda(int64_t a, int64_t b, int64_t& resultado);
[[nodiscard]] HRESULT MultiplicaMoeda(int64_t a, double b, int64_t& resultado);
[[nodiscard]] HRESULT DivideMoeda(int64_t a, int64_t b, int64_t& resultado);
[[nodiscard]] HRESULT DivideMoeda(int64_t a, double b, int64_t& resultado);

// A currency value against a double, the double converted as
// CQVCurrencyEx(double). A double beyond the currency range is above or below
// every value by its sign; a NaN is unordered (equal to nothing).
std::partial_ordering ComparaMoeda(int64_t a, double b);

// Cents field: valor div 100 (truncated toward zero) as a signed decimal
// zero-filled to 17 characters: "00000000000000123"; -0.50 gives
// "-0000000000000050". Every digit of the 64-bit quotient is kept.
std::string CampoCentavos(int64_t valor);
// The longest cents field: the sign and the seventeen digits of the lowest
// values.
inline constexpr size_t kLarguraMaximaCentavos = 18;
// The same field written into `campo` (room for kLarguraMaximaCentavos
// characters, not terminated); returns its length, 17 or 18.
size_t CampoCentavos(int64_t valor, char* campo);
// The same field appended to `texto`.
void AcrescentaCentavos(std::string& texto, int64_t valor);

// The debit/credit indicator rule of balances and running totals: above
// zero, 'D'; zero or below, 'C'.
char IndicadorDC(int64_t valor);

struct CampoDC {
  std::string centavos;  // CampoCentavos of the magnitude
  char indicador;        // 'D' or 'C'
};
// The cents field of the magnitude and its indicator: +0.01 gives
// {"00000000000000001", 'D'}, 0 gives seventeen zeros and 'C'.
CampoDC CampoCentavosDC(int64_t valor);

// Room for DigitosMoeda's longest text (19 digits) and its terminator.
inline constexpr size_t TAMANHO_DIGITOS_MOEDA = 20;

// The magnitude as decimal digits with exactly four implied decimals: 12.5
// gives "125000", 0.5 gives "05000", 0 gives "00000". Writes into buffer,
// terminated, when size holds the digits and the terminator; otherwise
// writes an empty text (when size > 0) and returns false.
bool DigitosMoeda(int64_t valor, char* buffer, size_t size);
std::string DigitosMoeda(int64_t valor);

// Brazilian display text with c decimals, truncated: 1234.5678 with c = 2
// gives "1.234,56"; 0.5 gives "0,50" (c = 2) and "0" (c = 0). At most eight
// decimals are written (the four held and four zeros).
std::string FormataMoeda(int64_t valor, int c);

// Integer part, a comma and two to four decimals, no thousands separator:
// "12,50", "12,345", "1234,5678", "0,00", "-0,25".
std::string FormataMoedaCurta(int64_t valor);

// 17 digits with two implied decimals, zero-filled: 1234.56 gives
// "00000000000123456". The field has no sign: a negative value is written as
// its magnitude, the indicator carries the sign.
inline constexpr size_t kLarguraCampo17 = 17;
std::string ValorCampo17(int64_t valor);
// The same 17 digits written to `campo` (17 bytes, no terminator).
void ValorCampo17(int64_t valor, char* campo);

// The code in decimal followed by its check digit: 1 gives "15", 1234 gives
// "12347"; a five-digit code gives six characters.
std::string CodigoComDigito(uint16_t codigo);

// Packs 2n characters of texto into n bytes, two a byte, the first in the
// high nibble. A blank, the end of the text (its length or a NUL) and every
// position after it give 10; any other character its low four bits ("0"-"9",
// "-" 13, "." 14, "/" 15). bytes must hold n bytes.
void CompactaDigitos(std::string_view texto, unsigned char* bytes, size_t n);

// Unpacks n bytes into 2n characters: 0-9 "0"-"9", 13 "-", 14 ".", 15 "/",
// 10 a NUL (end of text), 11 and 12 "?" (no character packs to them but
// their own low bits). The buffer version writes all 2n characters and a
// terminator and needs size >= 2n + 1, else it writes an empty text (when
// size > 0) and returns false. The string version returns the text up to the
// first NUL.
bool ExpandeDigitos(const unsigned char* bytes, size_t n, char* texto, size_t size);
std::string ExpandeDigitos(const unsigned char* bytes, size_t n);
