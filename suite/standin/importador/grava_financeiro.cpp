// The financial rows of a company's database: participantes and
// tipos_documento (with their position in the description), titulos (with
// their positions) and baixas (with their numbers and balances).
#include "suite/standin/importador/grava.h"
#include "suite/standin/importador/insercao.h"

namespace qv::suite::importador {

// Writes the four tables in a fixed order, participants and document types before the bills that
// name them and bills before their settlements. The first row that fails ends the whole run with
// false, and the rows before it are not undone here.
bool GravaLinhasFinanceiro(DestinoLinhas& banco, const DescricaoEmpresa& descricao) {
  const FinanceiroLido& f = descricao.financeiro;
  CDatasIso datas;
  CInsercao participante(
      banco,
      "INSERT INTO participantes (chave, ordem, categorias, tipo_pessoa, cnpj, inscricao_estadual, "
      "inscricao_municipal, cei, logradouro, numero, sem_numero, complemento, bairro, cidade, uf, "
      "pais, cep) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, "
      "?17)");
  for (size_t i = 0; i < f.participantes.size(); ++i) {
    const ParticipanteLido& p = f.participantes[i];
    // The chain must supply 17 values in the order of the column list. tipo_pessoa is a single
    // character, made into a one-character text, and sem_numero is stored as 1 or 0.
    if (!participante.Inteiro(p.chave)
             .Inteiro(static_cast<int64_t>(i) + 1)
             .Texto(p.categorias)
             .Texto(std::string(1, p.tipo_pessoa))
             .Texto(p.cnpj)
             .Texto(p.inscricao_estadual)
             .Texto(p.inscricao_municipal)
             .Texto(p.cei)
             .Texto(p.logradouro)
             .Inteiro(p.numero)
             .Inteiro(p.sem_numero ? 1 : 0)
             .Texto(p.complemento)
             .Texto(p.bairro)
             .Texto(p.cidade)
             .Texto(p.uf)
             .Texto(p.pais)
             .Texto(p.cep)
             .Grava()) {
      return false;
    }
  }
  CInsercao tipo(banco,
                 "INSERT INTO tipos_documento (codigo, ordem, nome, serie, modelo_fiscal) "
                 "VALUES (?1, ?2, ?3, ?4, ?5)");
  for (size_t i = 0; i < f.tipos_documento.size(); ++i) {
    const TipoDocumentoLido& t = f.tipos_documento[i];
    if (!tipo.Inteiro(t.codigo)
             .Inteiro(static_cast<int64_t>(i) + 1)
             .Texto(t.nome)
             .Texto(t.serie)
             .Texto(t.modelo_fiscal)
             .Grava()) {
      return false;
    }
  }
  CInsercao titulo(banco,
                   "INSERT INTO titulos (chave, mes, sequencia, tipo, participante, "
                   "tipo_documento, documento, emissao, vencimento, valor, historico, "
                   "complemento) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)");
  // Bills are written by rising chave, through pointers into f.titulos. They get no ordem column,
  // so their place in the description is not kept.
  for (const TituloLido* p : EmOrdem(f.titulos, [](const TituloLido& t) { return t.chave; })) {
    const TituloLido& t = *p;
    // historico is the only key here bound through ChaveOuNulo; participante and tipo_documento
    // are bound as plain integers.
    if (!titulo.Inteiro(t.chave)
             .Inteiro(t.mes)
             .Inteiro(t.sequencia)
             .Texto(std::string(1, t.tipo))
             .Inteiro(t.participante)
             .Inteiro(t.tipo_documento)
             .Texto(t.documento)
             .Texto(datas.De(t.dia_emissao))
             .Texto(datas.De(t.dia_vencimento))
             .Inteiro(t.valor)
             .ChaveOuNulo(t.historico)
             .Texto(t.complemento)
             .Grava()) {
      return false;
    }
  }
  CInsercao baixa(banco,
                  "INSERT INTO baixas (titulo, numero, data, principal, saldo, desconto, juros, "
                  "multa, correcao, abatimento, devolucao, despesas, acrescimos, irrf, retencoes, "
                  "outras_deducoes) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, "
                  "?13, ?14, ?15, ?16)");
  // In the order of the table's key, the bill and the settlement's number,
  // so that each row goes at the end of the table.
  for (const BaixaLida* p :
       EmOrdem(f.baixas, [](const BaixaLida& b) { return uint64_t{b.titulo} << 16 | b.numero; })) {
    // The sort key puts the bill in the high bits and the number in the low 16: bill 3, number 2
    // gives 3 * 65536 + 2 = 196610. The bill is widened to 64 bits before the shift so that its
    // high bits are not lost. The order holds as long as numero stays below 65536.
    const BaixaLida& b = *p;
    // valores[0] is the principal and goes in ?4. The balance is not part of valores and takes ?5,
    // between the principal and the other amounts.
    baixa.Inteiro(b.titulo)
        .Inteiro(b.numero)
        .Texto(datas.De(b.dia))
        .Inteiro(b.valores[0])
        .Inteiro(b.saldo);
    // valores[1] lands in ?6 (desconto) and valores[11] in ?16 (outras_deducoes), so valores needs
    // exactly 12 entries, in the order of the columns.
    for (size_t k = 1; k < b.valores.size(); ++k) baixa.Inteiro(b.valores[k]);
    if (!baixa.Grava()) return false;
  }
  return true;
}

}  // namespace qv::suite::importador
