/*
 * Turns bills, settlements, accounts and participants into the fixed-width records of the IN68 and
 * IN86 financial files. The IN68 lines are built by appending, so the order and width of the
 * pieces decide where each field lands. The IN86 records are filled by position, counted from 1,
 * and a field can be written without moving its neighbours. Both styles lean on the same padding
 * and character-removal helpers, and every record closes with CR LF, which counts in its length.
 * The positions must agree with the layout tables of the report.
 */
#include "server/generators/financial/linhas_financeiro.h"

#include <algorithm>

#include "common/data/dates.h"
#include "common/data/digits.h"
#include "common/data/history.h"
#include "common/data/money.h"

namespace qv::financeiro {

namespace {

constexpr std::string_view kFimDeLinha = "\r\n";
// The buffer a history is expanded into.
constexpr size_t kTamanhoHistoricoExpandido = 512;

}  // namespace

// Pads on the right but never cuts: a text longer than the width comes back whole. In an appended
// line that would shift every later field, so the caller must pass a text that fits or limit the
// copy itself.
std::string Esquerda(std::string_view texto, size_t largura) {
  std::string campo(texto);
  if (campo.size() < largura) campo.append(largura - campo.size(), ' ');
  return campo;
}

// Pads on the left and, like Esquerda, leaves a longer text uncut. An empty text gives a field of
// spaces.
std::string Direita(std::string_view texto, size_t largura) {
  std::string campo;
  if (texto.size() < largura) campo.assign(largura - texto.size(), ' ');
  campo += texto;
  return campo;
}

// Drops every character found in remover and keeps the order of the rest: "12.345.678/0001-90"
// without "/.-" becomes "12345678000190", which just fills a field of 14.
std::string SemCaracteres(std::string_view texto, std::string_view remover) {
  std::string limpo;
  limpo.reserve(texto.size());
  for (char c : texto) {
    if (remover.find(c) == std::string_view::npos) limpo += c;
  }
  return limpo;
}

// ---- IN68 ----

std::string NumeroArquivamento(uint16_t data_entrada, int32_t sequencia) {
  // "%07d" of the sequence, written without a formatted print per title: the
  // sign, then the digits zero-filled to seven characters in all.
  std::string numero = FormataMesMMAA(MesDoDia(data_entrada));
  numero += '-';
  size_t largura = 7;
  // The minus sign takes one of the seven places, so -12 gives "-000012".
  if (sequencia < 0) {
    numero += '-';
    largura = 6;
  }
  // The negation is done in unsigned arithmetic because the lowest int32_t has no positive
  // counterpart; it yields 2147483648 without signed overflow.
  const uint32_t magnitude =
      sequencia < 0 ? 0u - static_cast<uint32_t>(sequencia) : static_cast<uint32_t>(sequencia);
  char digitos[20];
  // The call fills digitos and returns the length before append reads the buffer. Sequence 42 of
  // April 2025 gives "0425-0000042", the 12 characters of the field at 99.
  numero.append(digitos, EscreveZerosEDigitos(digitos, magnitude, largura));
  return numero;
}

// The caller's string is cleared and refilled, so one buffer can serve a whole run of bills.
// campos.titulo must not be null. The numbers at the line ends are the starting positions and hold
// only while every piece keeps its width.
void MontaLinhaFNCF(const TituloIN68& campos, std::string& linha) {
  const tagREG_RECPAGPS& t = *campos.titulo;
  const bool receber = t.cTipo == kTituloReceber;
  const std::string entrada = FormataDiaDDMMAAAA(t.iDataEntrada);
  char centavos[kLarguraMaximaCentavos];
  const std::string_view valor(centavos, CampoCentavos(t.cyValor, centavos));
  std::string tipo_documento(campos.codigo_tipo_doc);
  // Code "1" becomes "001"; the field at 46 has three places and nothing after it realigns the
  // line.
  if (tipo_documento.size() < 3) tipo_documento.insert(0, 3 - tipo_documento.size(), '0');

  linha.clear();
  linha += receber ? "01" : "02";                                 // 1
  linha += Esquerda(SemCaracteres(campos.cnpj, "/.-"), 14);       // 3
  linha += entrada;                                               // 17
  linha += "000";                                                 // 25
  linha += valor;                                                 // 28
  linha += receber ? 'D' : 'C';                                   // 45
  linha += tipo_documento;                                        // 46
  linha += Esquerda(Texto(t.cDocumento), 12);                     // 49
  linha += "     ";                                               // 61
  linha += entrada;                                               // 66
  linha += FormataDiaDDMMAAAA(t.iDataVencimento);                 // 74
  linha += valor;                                                 // 82
  linha += NumeroArquivamento(t.iDataEntrada, campos.sequencia);  // 99
  linha += kFimDeLinha;                                           // 111
}

// The codes 01 and 02 are those MontaLinhaFNCF writes at position 1 for receivable bills and for
// the others, so the two must change together.
std::string LinhasTBCatego() {
  return Esquerda("01Cliente", 20) + std::string(kFimDeLinha) + Esquerda("02Fornecedor", 20) +
         std::string(kFimDeLinha);
}

void MontaLinhaTBTipDoc(std::string_view codigo, std::string_view nome, std::string& linha) {
  linha.assign(codigo);
  linha += Esquerda(nome, 52);
  linha += kFimDeLinha;
}

// ---- IN86 ----

std::string CampoValorIN86(int64_t valor) {
  // Truncated toward zero to two decimals by the currency layer.
  const int64_t centavos = CQVCurrencyEx(true, CQVCurrencyEx::MODO_TRUNCA, valor).Valor();
  // Without the comma the text reads as cents: "1234,56" becomes "123456", then eleven zeros in
  // front fill the 17 places.
  std::string texto = SemCaracteres(FormataMoedaCurta(centavos), ",");
  if (texto.size() < 17) texto.insert(0, 17 - texto.size(), '0');
  return texto;
}

// Starts from the principal, adds the kSomam values and subtracts the kSubtraem ones: principal
// 100, interest 5 and discount 3 give 102. The first step that fails returns its code, and valor
// is written only after all have succeeded.
HRESULT ValorDaBaixa(const _REG_BAIXAPS& baixa, int64_t& valor) {
  static constexpr IndiceValorBaixa kSomam[] = {kBaixaJuros, kBaixaMulta, kBaixaCorrecao,
                                                kBaixaDespesas, kBaixaAcrescimos};
  static constexpr IndiceValorBaixa kSubtraem[] = {kBaixaDesconto,  kBaixaAbatimento,
                                                   kBaixaDevolucao, kBaixaIRRF,
                                                   kBaixaRetencoes, kBaixaOutrasDeducoes};
  int64_t soma = baixa.cyValores[kBaixaPrincipal];
  for (IndiceValorBaixa k : kSomam) {
    if (HRESULT hr = SomaMoeda(soma, baixa.cyValores[k], soma); FAILED(hr)) return hr;
  }
  for (IndiceValorBaixa k : kSubtraem) {
    if (HRESULT hr = SubtraiMoeda(soma, baixa.cyValores[k], soma); FAILED(hr)) return hr;
  }
  valor = soma;
  return S_OK;
}

std::string HistoricoFNFI(bool tem_codigo, std::string_view modelo, std::string complemento) {
  // Spaces are returned at once only when both code and complement are missing; a code with an
  // empty complement still has its model expanded.
  if (!tem_codigo && complemento.empty()) return std::string(kLarguraHistorico, ' ');
  // Removing CR first lets a CR LF in the complement end up as one space instead of two.
  std::erase(complemento, '\r');
  // A string_view need not end in NUL, and the expansion takes C strings, hence the copy.
  const std::string molde(modelo);
  char expandido[kTamanhoHistoricoExpandido] = {};
  ExpandeHistorico(molde.c_str(), complemento.c_str(), expandido, sizeof expandido);
  std::string historico(expandido, strnlen(expandido, sizeof expandido));
  // A line end would split the fixed record into two lines of the file.
  std::replace(historico.begin(), historico.end(), '\n', ' ');
  // The complement has lost its CRs by now; this catches those that come from the model.
  std::replace(historico.begin(), historico.end(), '\r', ' ');
  // The cut has to come before Esquerda, which only pads.
  if (historico.size() > kLarguraHistorico) historico.resize(kLarguraHistorico);
  return Esquerda(historico, kLarguraHistorico);
}

void MontaFNPlano(std::string_view hoje, const _RegContaPS& conta, const _RegContaPS& superior,
                  RegistroFNPlano& registro) {
  // Types T and G are written as S, and any other type as A.
  const bool sintetica = conta.cTipo == 'T' || conta.cTipo == 'G';
  registro.Poe(1, 8, Direita(hoje, 8));
  registro.Poe(9, 28, Esquerda(Texto(conta.cCodigo), 28));
  registro.Poe(37, 1, sintetica ? "S" : "A");
  registro.Poe(38, 28, Esquerda(Texto(superior.cCodigo), 28));
  registro.Poe(66, 45, Esquerda(Texto(conta.cNome), 45));
  registro.Poe(111, 2, kFimDeLinha);
}

// Formats each day once and then serves it from textos_, since many lines repeat the same dates.
// The view points into the stored text, so it must not outlive this object.
std::string_view CDatas::DDMMAAAA(uint16_t dia) {
  auto [texto, novo] = textos_.try_emplace(dia);
  if (novo) texto->second = FormataDiaDDMMAAAA(dia);
  return texto->second;
}

void MontaFNFI(const LinhaFNFI& campos, CDatas& datas, RegistroFNFI& registro) {
  const tagREG_RECPAGPS& t = *campos.titulo;
  // The participant's code goes into both the 28-place field and the 14-place field that follows
  // it.
  registro.PoeEsquerda(1, 28, campos.participante);
  registro.PoeEsquerda(29, 14, campos.participante);
  registro.Poe(43, 8, datas.DDMMAAAA(campos.data));
  registro.PoeEsquerda(51, kLarguraHistorico, campos.historico);
  registro.Poe(101, 17, CampoValorIN86(campos.valor));
  registro.Poe(118, 1, std::string_view(&campos.operacao, 1));
  registro.PoeEsquerda(119, 3, campos.tipo_documento);
  registro.PoeEsquerda(122, 12, Texto(t.cDocumento));
  // Unlike campos.valor, this value arrives already formatted as text for the 17 places.
  registro.Poe(134, 17, campos.valor_titulo);
  registro.Poe(151, 8, datas.DDMMAAAA(t.iDataEntrada));
  registro.Poe(159, 8, datas.DDMMAAAA(t.iDataVencimento));
  registro.PoeEsquerda(167, 12, "");
  registro.Poe(179, 2, kFimDeLinha);
}

// Joins street, number and complement, adding a separator only when something stands before it:
// "Rua A", 120 and "Sala 3" give "Rua A, 120 Sala 3". The S flag wins over any number, and a
// number 0 without it is left out.
std::string Endereco(const DadosParticipante& dados) {
  std::string endereco(Texto(dados.cLogradouro));
  if (dados.cSemNumero == 'S') {
    if (!endereco.empty()) endereco += ", ";
    endereco += "S/N";
  } else if (dados.lNumero != 0) {
    if (!endereco.empty()) endereco += ", ";
    endereco += std::to_string(dados.lNumero);
  }
  if (const std::string_view complemento = Texto(dados.cComplemento); !complemento.empty()) {
    if (!endereco.empty()) endereco += ' ';
    endereco += complemento;
  }
  return endereco;
}

void MontaLinhaParticipante(std::string_view hoje, const DadosParticipante& dados, bool com_cei,
                            std::string& linha) {
  const size_t tamanho = com_cei ? kTamanhoFNCFRT : kTamanhoFNPessoa;
  // The line starts as NULs, so the fields below must cover every byte; each text is padded to its
  // full width before poe copies it.
  linha.assign(tamanho, '\0');
  auto poe = [&linha](size_t inicio, size_t largura, const std::string& texto) {
    // The copy stops at the field's width, which cuts long names and addresses here instead of
    // letting them run into the next field.
    std::memcpy(linha.data() + inicio - 1, texto.data(), std::min(texto.size(), largura));
  };
  std::string cnpj = SemCaracteres(Texto(dados.cCNPJ), "./- ");
  // Three spaces in front of the 11 digits of a CPF align it to the right in the 14 places of a
  // CNPJ.
  if (dados.cTipoPessoa == kPessoaFisica) cnpj.insert(0, "   ");
  // With the CEI every field after the CNPJ/CPF lies 12 positions further.
  const size_t d = com_cei ? 12 : 0;
  poe(1, 8, Direita(hoje, 8));
  poe(9, 14, Esquerda(Texto(dados.cCodigo), 14));
  poe(23, 14, Esquerda(cnpj, 14));
  if (com_cei) poe(37, 12, Esquerda(Texto(dados.cCEI), 12));
  poe(37 + d, 14, Esquerda(SemCaracteres(Texto(dados.cInscricaoEstadual), ".- "), 14));
  poe(51 + d, 14, Esquerda(SemCaracteres(Texto(dados.cInscricaoMunicipal), ".- "), 14));
  poe(65 + d, 70, Esquerda(Texto(dados.cNome), 70));
  poe(135 + d, 60, Esquerda(Endereco(dados), 60));
  poe(195 + d, 20, Esquerda(Texto(dados.cBairro), 20));
  poe(215 + d, 20, Esquerda(Texto(dados.cCidade), 20));
  poe(235 + d, 2, Direita(Texto(dados.cUF), 2));
  poe(237 + d, 20, Esquerda(Texto(dados.cPais), 20));
  poe(257 + d, 8, Esquerda(SemCaracteres(Texto(dados.cCEP), ".- "), 8));
  poe(265 + d, 2, std::string(kFimDeLinha));
}

}  // namespace qv::financeiro
