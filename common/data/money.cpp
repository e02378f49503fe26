// CQVCurrencyEx and the money field functions (see money.h).
#include "common/data/money.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/currency/currency.h"

namespace {

using i128 = __int128;

// Indexed by decimal places 0 to 4.
constexpr int64_t kUnidade[5] = {10000, 1000, 100, 10, 1};
// Half of each unit above. At four places the unit is 1 and the half 0, so rounding there leaves
// the value as it is.
constexpr int64_t kMeiaUnidade[5] = {5000, 500, 50, 5, 0};

// Tested in 128 bits, before the result is narrowed.
bool CabeEm64(i128 v) {
  return v >= std::numeric_limits<int64_t>::min() && v <= std::numeric_limits<int64_t>::max();
}

// Negated as unsigned because the lowest int64_t has no positive counterpart; it gives
// 9223372036854775808.
uint64_t Magnitude(int64_t valor) {
  return valor < 0 ? 0 - static_cast<uint64_t>(valor) : static_cast<uint64_t>(valor);
}

// Integer division drops the remainder toward zero for either sign: -12399 with unit 100 gives
// -12300. The result is never farther from zero than valor, so it can't overflow.
int64_t Trunca(int64_t valor, int64_t unidade) {
  return valor / unidade * unidade;
}

// Mode 0. Where rounding away from zero would leave the 64-bit range (within
// half a unit of its ends) the value is truncated instead.
int64_t ArredondaMeio(int64_t valor, int16_t casas) {
  int64_t unidade = kUnidade[casas];
  // The half takes the value's sign, so the truncating division below rounds away from zero both
  // ways: 10050 gives 10100 and -10050 gives -10100 at two places.
  int64_t meia = valor < 0 ? -kMeiaUnidade[casas] : kMeiaUnidade[casas];
  // The sum needs 128 bits near the ends of the range. The highest value, 9223372036854775807,
  // would round at 0 places to 9223372036854780000, which does not fit, so 9223372036854770000 is
  // returned.
  i128 r = (static_cast<i128>(valor) + meia) / unidade * unidade;
  return CabeEm64(r) ? static_cast<int64_t>(r) : Trunca(valor, unidade);
}

// Mode 2, on the 20 digits of the magnitude, for 2 or 0 places; out of range
// as in mode 0.
int64_t ArredondaPar(int64_t valor, int16_t casas) {
  // Twenty digits and the terminator. Four places must not get here: kept would be 20 and d[kept]
  // the terminator.
  char d[21];
  std::snprintf(d, sizeof d, "%020" PRIu64, Magnitude(valor));
  // The last kept digit sits at position 20 - (4 - places) counting from 1,
  // so d[kept] is the first digit dropped.
  const size_t kept = 20 - static_cast<size_t>(4 - casas);
  const char next = d[kept];
  bool zeros_after = true;
  for (size_t i = kept + 1; i < 20; ++i) zeros_after = zeros_after && d[i] == '0';
  const bool kept_odd = ((d[kept - 1] - '0') % 2) != 0;
  // Up when the dropped part is over half, or exactly half after an odd digit. At two places 10050
  // stays at 10000, 10150 goes to 10200, and 10051 goes to 10100 because a nonzero digit follows
  // the 5.
  const bool up =
      next > '5' || (next == '5' && !zeros_after) || (next == '5' && zeros_after && kept_odd);
  // With the dropped digits zeroed, the number read back is the truncated magnitude; rounding up
  // is then one whole unit more.
  for (size_t i = kept; i < 20; ++i) d[i] = '0';
  uint64_t lido = 0;
  for (size_t i = 0; i < 20; ++i) lido = lido * 10 + static_cast<uint64_t>(d[i] - '0');
  i128 r = static_cast<i128>(lido) + (up ? kUnidade[casas] : 0);
  // The sign returns only after rounding, so -10150 mirrors 10150 and gives -10200.
  if (valor < 0) r = -r;
  return CabeEm64(r) ? static_cast<int64_t>(r) : Trunca(valor, kUnidade[casas]);
}

// Stores a result, or 0 on failure.
HRESULT Resultado(HRESULT hr, CY cy, int64_t& resultado) {
  // Written once, after the computation, so the output may be the same variable that supplied an
  // operand by value, as the member functions do with valor_.
  resultado = SUCCEEDED(hr) ? cy.int64 : 0;
  return hr;
}

// a * b or a / b through decimals, the double operand through VarDecFromR8.
HRESULT PorDecimais(int64_t a, const DECIMAL& b, bool divide, int64_t& resultado) {
  DECIMAL da{}, dr{};
  CY cy{};
  HRESULT hr = VarDecFromCy(CY{a}, &da);
  // Each step runs only if the one before succeeded, so hr keeps the first error, such as the
  // division by zero from VarDecDiv.
  if (SUCCEEDED(hr)) hr = divide ? VarDecDiv(&da, &b, &dr) : VarDecMul(&da, &b, &dr);
  if (SUCCEEDED(hr)) hr = VarCyFromDec(&dr, &cy);
  return Resultado(hr, cy, resultado);
}

HRESULT PorDecimais(int64_t a, double b, bool divide, int64_t& resultado) {
  DECIMAL db{};
  // As a decimal, a factor such as 0.00165 keeps the digits that the four places of a currency
  // value would lose.
  HRESULT hr = VarDecFromR8(b, &db);
  if (FAILED(hr)) return Resultado(hr, CY{}, resultado);
  return PorDecimais(a, db, divide, resultado);
}

}  // namespace

// ---- CQVCurrencyEx ----

CQVCurrencyEx::CQVCurrencyEx() = default;

CQVCurrencyEx::CQVCurrencyEx(double valor) {
  CY cy{};
  // On failure valor_ keeps its initial 0.
  if (SUCCEEDED(VarCyFromR8(valor, &cy))) valor_ = cy.int64;
  Normaliza();
}

CQVCurrencyEx::CQVCurrencyEx(int64_t valor) : valor_(valor) {
  Normaliza();
}

CQVCurrencyEx::CQVCurrencyEx(const CQVCurrencyEx& outro) = default;

CQVCurrencyEx::CQVCurrencyEx(bool duas_casas, bool arredonda, int64_t valor)
    : valor_(valor), casas_(duas_casas ? 2 : 4), modo_(arredonda ? MODO_ARREDONDA : MODO_TRUNCA) {
  Normaliza();
}

// The type of the second argument picks the constructor, and the numbers do not match: true
// selects mode 0, while an int 1 selects mode 1.
CQVCurrencyEx::CQVCurrencyEx(bool duas_casas, int32_t modo, int64_t valor)
    : valor_(valor), casas_(duas_casas ? 2 : 4), modo_(modo) {
  Normaliza();
}

CQVCurrencyEx::~CQVCurrencyEx() = default;

CQVCurrencyEx& CQVCurrencyEx::operator=(const CQVCurrencyEx& outro) = default;

CQVCurrencyEx& CQVCurrencyEx::operator=(int64_t valor) {
  valor_ = valor;
  Normaliza();
  return *this;
}

// Digits lost here do not come back: 12399 in mode 1 becomes 12300 at two places and stays 12300
// when four are selected again.
void CQVCurrencyEx::SetCasasDecimais(int16_t casas) {
  if (casas == 0) {
    casas_ = 0;
  } else if (casas == 1 || casas == 2) {
    casas_ = 2;
  } else {
    casas_ = 4;
    return;  // four places hold every value: nothing to normalize
  }
  Normaliza();
}

void CQVCurrencyEx::SetArredonda(bool arredonda) {
  modo_ = arredonda ? MODO_ARREDONDA : MODO_TRUNCA;
  // Changes the value only if the previous mode was a number that rounds nothing; otherwise it
  // already has the precision of the places.
  Normaliza();
}

void CQVCurrencyEx::SetDuasCasas(bool duas_casas, bool arredonda) {
  // Both settings change before the single rounding. For 12350 in mode 1, SetDuasCasas(true, true)
  // gives 12400, whereas SetCasasDecimais(2) followed by SetArredonda(true) would truncate to
  // 12300 first.
  casas_ = duas_casas ? 2 : 4;
  modo_ = arredonda ? MODO_ARREDONDA : MODO_TRUNCA;
  Normaliza();
}

void CQVCurrencyEx::SetModo(int32_t modo) {
  modo_ = modo;
  Normaliza();
}

void CQVCurrencyEx::Normaliza() {
  // Also keeps casas_ within the bounds of the unit tables.
  if (casas_ < 0 || casas_ > 4) return;  // the setters keep 0, 2 or 4
  switch (modo_) {
    case MODO_ARREDONDA:
      valor_ = ArredondaMeio(valor_, casas_);
      break;
    case MODO_TRUNCA:
      if (casas_ == 2 || casas_ == 0) valor_ = Trunca(valor_, kUnidade[casas_]);
      break;
    case MODO_ARREDONDA_PAR:
      // The test of places is required here, as ArredondaPar can't take four; mode 0 needs none,
      // because its half is 0 there.
      if (casas_ == 2 || casas_ == 0) valor_ = ArredondaPar(valor_, casas_);
      break;
    default:
      break;
  }
}

double CQVCurrencyEx::ValorDouble() const {
  double d = 0;
  (void)VarR8FromCy(CY{valor_}, &d);  // cannot fail with an output
  return d;
}

std::string CQVCurrencyEx::Formata() const {
  std::string numero, texto;
  // The US English text supplies a plain number with a decimal point; this format then sets the
  // comma, the dots between groups of three and the zero before the comma. Under modes 0 to 2 the
  // value already fits casas_, so no digits are left to round.
  NumberFormat formato{static_cast<unsigned>(casas_), 1, 3, ",", ".", 1};
  if (FAILED(VarTextFromCy(CY{valor_}, LCID_ENGLISH_US, &numero)) ||
      FAILED(GetNumberFormatText(numero, formato, &texto)))
    return "Erro";
  return texto;
}

HRESULT CQVCurrencyEx::Soma(const CQVCurrencyEx& outro) {
  // On failure valor_ becomes 0, which Normaliza leaves alone. A later operation starts from that
  // 0 and may succeed, so the returned code is the only sign of the error.
  HRESULT hr = SomaMoeda(valor_, outro.valor_, valor_);
  Normaliza();
  return hr;
}
HRESULT CQVCurrencyEx::Soma(double outro) {
  HRESULT hr = SomaMoeda(valor_, outro, valor_);
  Normaliza();
  return hr;
}
HRESULT CQVCurrencyEx::Subtrai(const CQVCurrencyEx& outro) {
  HRESULT hr = SubtraiMoeda(valor_, outro.valor_, valor_);
  Normaliza();
  return hr;
}
HRESULT CQVCurrencyEx::Subtrai(double outro) {
  HRESULT hr = SubtraiMoeda(valor_, outro, valor_);
  Normaliza();
  return hr;
}
HRESULT CQVCurrencyEx::Multiplica(const CQVCurrencyEx& outro) {
  // The product comes back with four decimals and is then brought to this object's places, so it
  // can be rounded twice.
  HRESULT hr = MultiplicaMoeda(valor_, outro.valor_, valor_);
  Normaliza();
  return hr;
}
HRESULT CQVCurrencyEx::Multiplica(double outro) {
  HRESULT hr = MultiplicaMoeda(valor_, outro, valor_);
  Normaliza();
  return hr;
}
HRESULT CQVCurrencyEx::Divide(const CQVCurrencyEx& outro) {
  HRESULT hr = DivideMoeda(valor_, outro.valor_, valor_);
  Normaliza();
  return hr;
}
HRESULT CQVCurrencyEx::Divide(double outro) {
  HRESULT hr = DivideMoeda(valor_, outro, valor_);
  Normaliza();
  return hr;
}

bool operator==(const CQVCurrencyEx& a, double b) {
  // The double is brought to four decimals first, so a value of 10000 equals 1.00001. A NaN equals
  // nothing.
  return ComparaMoeda(a.valor_, b) == std::partial_ordering::equivalent;
}

std::partial_ordering operator<=>(const CQVCurrencyEx& a, double b) {
  return ComparaMoeda(a.valor_, b);
}

// ---- Arithmetic over raw values ----

HRESULT SomaMoeda(int64_t a, int64_t b, int64_t& resultado) {
  CY cy{};
  return Resultado(VarCyAdd(CY{a}, CY{b}, &cy), cy, resultado);
}

HRESULT SomaMoeda(int64_t a, double b, int64_t& resultado) {
  CY cb{};
  // Rounded to four decimals before the addition: 0.00004 becomes 0 and adds nothing.
  if (HRESULT hr = VarCyFromR8(b, &cb); FAILED(hr)) return Resultado(hr, cb, resultado);
  return SomaMoeda(a, cb.int64, resultado);
}

HRESULT SubtraiMoeda(int64_t a, int64_t b, int64_t& resultado) {
  CY cy{};
  return Resultado(VarCySub(CY{a}, CY{b}, &cy), cy, resultado);
}

HRESULT SubtraiMoeda(int64_t a, double b, int64_t& resultado) {
  CY cb{};
  if (HRESULT hr = VarCyFromR8(b, &cb); FAILED(hr)) return Resultado(hr, cb, resultado);
  return SubtraiMoeda(a, cb.int64, resultado);
}

HRESULT MultiplicaMoeda(int64_t a, int64_t b, int64_t& resultado) {
  CY cy{};
  return Resultado(VarCyMul(CY{a}, CY{b}, &cy), cy, resultado);
}

HRESULT MultiplicaMoeda(int64_t a, double b, int64_t& resultado) {
  return PorDecimais(a, b, false, resultado);
}

HRESULT DivideMoeda(int64_t a, int64_t b, int64_t& resultado) {
  DECIMAL db{};
  (void)VarDecFromCy(CY{b}, &db);  // exact, cannot fail
  // The quotient is computed on decimals and only then brought to four places: 10000 by 30000
  // gives 3333.
  return PorDecimais(a, db, true, resultado);
}

HRESULT DivideMoeda(int64_t a, double b, int64_t& resultado) {
  return PorDecimais(a, b, true, resultado);
}

std::partial_ordering ComparaMoeda(int64_t a, double b) {
  CY cb{};
  if (SUCCEEDED(VarCyFromR8(b, &cb))) return a <=> cb.int64;
  // Must come before the sign test: a NaN is not above 0 and would otherwise be reported as below
  // every value.
  if (b != b) return std::partial_ordering::unordered;  // NaN
  return b > 0 ? std::partial_ordering::less : std::partial_ordering::greater;
}
