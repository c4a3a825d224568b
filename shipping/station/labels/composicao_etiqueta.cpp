/*
 * Builds the SQL statement that produces a label's text, runs it and cuts its rows into lines. The
 * box's data query is opened first, because its column types decide how each layout field is
 * formatted. The fields then become padded columns in the station's TempSQL, with the same data
 * query as the FROM part, and the result is bound from the row already open. So AbreDados,
 * ComporDados and LinhasDados must run in that order, and TempSQL must be empty when composing
 * starts.
 */
#include "shipping/station/labels/composicao_etiqueta.h"

#include <cmath>

#include "frame/data_base.h"
#include "frame/lookups.h"
#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/db/field.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/labels/etiquetas_sql.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/mensagem_expedicao_novo.h"
#include "shipping/station/servicos_estacao.h"

namespace korva::shipping {

namespace {

void prepara(db::Query& q, const char* nome, const char* sql) {
    q.name = nome;
    q.sql().set_text(sql);
}

// Accepts an ASCII letter or underscore, then letters, digits, "$" and "#", up to 128 characters.
// A double quote cannot pass, so the name cannot end the quoted identifier it is placed in.
bool identificador(const std::string& s) {
    if (s.empty() || s.size() > 128) return false;
    const auto letra = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    };
    if (!letra(s[0])) return false;
    for (char c : s)
        if (!letra(c) && !(c >= '0' && c <= '9') && c != '$' && c != '#') return false;
    return true;
}

// TAMANHO as the whole number it must be.
std::string tamanho_campo(db::Field& campo) {
    const core::Value v = campo.value();
    // A null size becomes 0 and is refused by the range test below.
    const double t = v.is_null() ? 0 : v.as_float();
    // Written as a negated range so that NaN is refused as well; 20.5 fails the second test
    // because its floor is 20.
    if (!(t >= 1 && t <= 4000) || std::floor(t) != t)
        throw core::Error("Tamanho inválido no campo do layout: " + v.as_text());
    return std::to_string(static_cast<int>(t));
}

enum class Forma { Numero, Data, Texto, Nenhuma };

// A type that gives Nenhuma puts no column into the label.
Forma forma_de(db::DataType tipo) {
    using db::DataType;
    switch (tipo) {
        case DataType::SmallInt:
        case DataType::Integer:
        case DataType::Float:
        case DataType::LargeInt:
            return Forma::Numero;
        case DataType::Date:
        case DataType::DateTime:
            return Forma::Data;
        case DataType::String:
        case DataType::FixedChar:
            return Forma::Texto;
        default:
            return Forma::Nenhuma;
    }
}

// Drops blanks and control characters at both ends. The unsigned comparison keeps bytes above
// 0x7F, which would be negative in a signed char and be cut off as if they were blanks.
std::string sem_bordas(const std::string& s) {
    size_t i = 0, f = s.size();
    while (i < f && static_cast<unsigned char>(s[i]) <= ' ')
        ++i;
    while (f > i && static_cast<unsigned char>(s[f - 1]) <= ' ')
        --f;
    return s.substr(i, f - i);
}

// "X10_2" gives "X10"; a name without "_" is its own key, since substr then takes it whole.
std::string chave_coluna(const std::string& nome) {
    return nome.substr(0, nome.find('_'));
}

}  // namespace

// Inner quotes are doubled, so D'OESTE becomes 'D''OESTE' and stays one literal.
std::string LiteralSql(const std::string& texto) {
    std::string out = "'";
    for (char c : texto) {
        out.push_back(c);
        if (c == '\'') out.push_back('\'');
    }
    return out + "'";
}

// One row can give several lines: columns X10_1, X10_2 and X20_1 give one line from the first two
// and another from the third.
void EscreveLinhasEtiqueta(db::Query& composta,
                           const std::function<void(const std::string&)>& linha,
                           const std::function<void(std::string&)>& coluna) {
    composta.first();
    while (!composta.eof()) {
        std::string texto;
        std::string chave;
        for (size_t i = 0; i < composta.field_count(); ++i) {
            db::Field& f = composta.field(i);
            const std::string k = chave_coluna(f.field_name());
            // A changed key closes the line gathered so far; the first column is exempt, or each
            // row would begin with an empty line.
            if (i > 0 && k != chave) {
                linha(sem_bordas(texto));
                texto.clear();
            }
            chave = k;
            texto += f.as_string();
            // The callback gets the whole line up to this column, not just the column's own text,
            // and what it changes carries on into the next columns.
            if (coluna) coluna(texto);
        }
        // The row's last line has no following key to close it, so it is written here.
        linha(sem_bordas(texto));
        composta.next();
    }
}

ComposicaoEtiqueta::ComposicaoEtiqueta(TF_ExpedicaoNovoDetalhe& estacao)
    : Q_Layout(estacao.Sessao(), frame::kDataBase),
      Q_Arquivos(estacao.Sessao(), frame::kDataBase),
      Q_Campos(estacao.Sessao(), frame::kDataBase),
      Q_Verifica(estacao.Sessao(), frame::kDataBase),
      Q_SQL(estacao.Sessao(), frame::kDataBase),
      Q_SQL2(estacao.Sessao(), frame::kDataBase),
      Q_UltimaEtiqueta(estacao.Sessao(), frame::kDataBase),
      e_(estacao) {
    prepara(Q_Layout, "Q_Layout", sql_etiquetas::kLayout);
    prepara(Q_Arquivos, "Q_Arquivos", sql_etiquetas::kArquivos);
    prepara(Q_Campos, "Q_Campos", sql_etiquetas::kCampos);
    prepara(Q_Verifica, "Q_Verifica", sql_etiquetas::kVerifica);
    prepara(Q_UltimaEtiqueta, "Q_UltimaEtiqueta", sql_etiquetas::kUltimaEtiqueta);
    // These two get only a name: AbreDados and ComporDados set their text for each label.
    Q_SQL.name = "Q_SQL";
    Q_SQL2.name = "Q_SQL2";
}

// TIPO "V" takes the value from a column of the data query; any other type prints CONTEUDO itself.
// A fixed "CX" of size 5 and order 1 becomes RPAD('CX', 5) AS X1. RPAD also cuts longer values, so
// each column keeps its width.
void ComposicaoEtiqueta::MontarCampoEtiqueta() {
    std::string& sql = e_.estado.TempSQL;
    const std::string conteudo = Q_Campos.field_by_name("CONTEUDO").as_string();
    const std::string alias = " AS X" + Q_Campos.field_by_name("ORDEM_REGISTRO").as_string();
    // Empty TempSQL marks the first column. Text left from another label would make this one
    // continue that statement instead of starting its own.
    const std::string inicio = sql.empty() ? "SELECT /*PRG #7843*/ " : ", ";
    if (Q_Campos.field_by_name("TIPO").as_string() != "V") {
        const std::string tamanho = tamanho_campo(Q_Campos.field_by_name("TAMANHO"));
        sql += (sql.empty() ? inicio : "\r, ") + "RPAD(" + LiteralSql(conteudo) + ", " + tamanho +
               ")" + alias;
        return;
    }
    // Checked before it is pasted, because a column name cannot be a bound parameter.
    if (!identificador(conteudo))
        throw core::Error("Conteúdo inválido no campo do layout: " + conteudo);
    const std::string tamanho = tamanho_campo(Q_Campos.field_by_name("TAMANHO"));
    // A quoted name is case-sensitive in Oracle, so CONTEUDO must match the column's case exactly.
    const std::string coluna = "\"" + conteudo + "\"";
    const std::string formato = LiteralSql(Q_Campos.field_by_name("FORMATO").as_string());
    // The type is read from Q_SQL's columns, which is why the data query comes before the
    // composing.
    switch (forma_de(Q_SQL.field_by_name(conteudo).data_type())) {
        case Forma::Numero:
            // Decimal comma and thousands dot are fixed here, whatever the session's settings:
            // 12.5 with format 990D00 gives "12,50". TRIM takes away the leading blanks TO_CHAR
            // leaves, so the padding falls on the right only.
            sql += inicio + "RPAD(TRIM(TO_CHAR(" + coluna + ", " + formato +
                   ", 'NLS_NUMERIC_CHARACTERS='',.''')), " + tamanho + ")" + alias;
            break;
        case Forma::Data:
            sql +=
                inicio + "RPAD(TO_CHAR(" + coluna + " , " + formato + "), " + tamanho + ")" + alias;
            break;
        case Forma::Texto:
            sql += inicio + "RPAD(" + coluna + ", " + tamanho + ")" + alias;
            break;
        case Forma::Nenhuma:
            break;
    }
}

void ComposicaoEtiqueta::ComporEtiqueta(double id_layout, const std::string& dados,
                                        const char* vazio) {
    Q_Campos.reopen({{"ID_LAYOUT_EXP", id_layout}});
    for (Q_Campos.first(); !Q_Campos.eof(); Q_Campos.next())
        MontarCampoEtiqueta();
    std::string& sql = e_.estado.TempSQL;
    // With no column composed, `vazio` supplies the SELECT and the opening parenthesis, and only
    // the query and the closing one are added.
    if (sql.empty() && vazio != nullptr)
        sql = std::string(vazio) + dados + ")";
    else
        sql += "   FROM (" + dados + ")";
}

namespace {

// Query texts differ in the parameters they use, so each of these helpers binds a value only where
// the text names it.
void numero(db::Query& q, const char* nome, double v) {
    if (ExisteParametro(q, nome)) q.param_by_name(nome).set_as_float(v);
}
void texto(db::Query& q, const char* nome, const std::string& v) {
    if (ExisteParametro(q, nome)) q.param_by_name(nome).set_as_string(v);
}
void data(db::Query& q, const char* nome, const core::Value& v) {
    if (!ExisteParametro(q, nome)) return;
    db::Param& p = q.param_by_name(nome);
    // A null date is bound as null and not converted.
    if (v.is_null())
        p.clear();
    else
        p.set_as_date_time(v.as_date_time());
}

// What both runs bind alike.
void comuns(db::Query& q, const DadosEtiqueta& d, double empresa) {
    numero(q, "CODIGO_EMPRESA", empresa);
    numero(q, "TARA_EMBALAGEM", d.tara_embalagem);
    numero(q, "PESO_BRUTO", d.peso_bruto);
    numero(q, "PESO_LIQUIDO", d.peso_liquido);
    texto(q, "CODIGO_FABRICA", d.codigo_fabrica);
    if (ExisteParametro(q, "PRODUTO_SIMILAR")) {
        numero(q, "PRODUTO_SIMILAR", d.produto_similar);
        numero(q, "SEQUENCIAL_PRODUTO_SIMILAR", d.sequencial_produto_similar);
    }
    // The optional values are bound only when the caller filled them in; otherwise the parameter
    // is left as it is.
    if (d.data_impressa) data(q, "DATA_IMPRESSA", core::Value(*d.data_impressa));
    if (d.sequencial_pedido) numero(q, "SEQUENCIAL_PEDIDO", *d.sequencial_pedido);
    numero(q, "ORDEM_CARREGAMENTO", d.ordem_carregamento);
}

}  // namespace

void ComposicaoEtiqueta::AbreDados(const DadosEtiqueta& d) {
    db::Query& q = Q_SQL;
    q.close();
    // The text is taken afresh from the station's query, the same text ComporDados later wraps.
    q.sql().set_text(e_.Q_CarneComOsso.sql().text());
    texto(q, "NUMERO_CAIXA", d.numero_caixa);
    data(q, "DATA_PRODUCAO", d.data_producao);
    data(q, "DATA_VALIDADE", d.data_validade);
    numero(q, "PESO", d.peso);
    numero(q, "NUMERO_LOTE", d.numero_lote);
    numero(q, "QUANTIDADE", d.quantidade);
    numero(q, "CODIGO_PRODUTO", d.codigo_produto);
    numero(q, "TARA_CAIXA", d.tara_caixa);
    numero(q, "SEQUENCIAL_PRODUTO", d.sequencial_produto);
    texto(q, "CLIENTE", d.cliente);
    // The company is kept so that LinhasDados binds the second run with the same one, without
    // asking the session again.
    empresa_ = d.empresa ? *d.empresa : frame::EmpresaAtual(e_.Sessao()).as_float();
    comuns(q, d, empresa_);
    q.open();
}

void ComposicaoEtiqueta::ComporDados(double id_layout, const char* vazio) {
    // Cleared first, because MontarCampoEtiqueta starts a new SELECT only on an empty text.
    e_.estado.TempSQL.clear();
    ComporEtiqueta(id_layout, e_.Q_CarneComOsso.sql().text(), vazio);
    Q_SQL2.close();
    Q_SQL2.sql().set_text(e_.estado.TempSQL);
}

// The composed statement contains the data query, so its parameters need binding again. The box's
// own values come from Q_SQL's current row, and the tares, weights and codes shared by both runs
// come from `d`.
std::vector<std::string> ComposicaoEtiqueta::LinhasDados(const DadosEtiqueta& d) {
    db::Query& q = Q_SQL2;
    const auto coluna = [&](const char* nome) { return Q_SQL.field_by_name(nome).value(); };
    // The number is the ETIQUETA column as the first run returned it, not the one in `d`.
    texto(q, "NUMERO_CAIXA", coluna("ETIQUETA").as_text());
    data(q, "DATA_PRODUCAO", coluna("DATA_PRODUCAO"));
    data(q, "DATA_VALIDADE", coluna("DATA_VALIDADE"));
    for (const char* nome :
         {"PESO", "NUMERO_LOTE", "QUANTIDADE", "SEQUENCIAL_PRODUTO", "TARA_CAIXA"})
        numero(q, nome, NumeroCampo(coluna(nome)));
    numero(q, "CODIGO_PRODUTO", Q_SQL.field_by_name("CODIGO_PRODUTO").as_float());
    texto(q, "CLIENTE", coluna("CLIENTE").as_text());
    comuns(q, d, empresa_);
    q.open();
    std::vector<std::string> linhas;
    EscreveLinhasEtiqueta(q, [&](const std::string& l) { linhas.push_back(l); });
    // Reached only on success; if something above raises, clearing TempSQL is left to the caller.
    e_.estado.TempSQL.clear();
    return linhas;
}

bool ComposicaoEtiqueta::LayoutAtivo(const std::string& codigo_produto, const char* verbo,
                                     db::LineQuery* junto) {
    if (junto == nullptr) {
        Q_Layout.reopen({{"CODIGO_PRODUTO", codigo_produto}});
    } else {
        Q_Layout.close();
        Q_Layout.param_by_name("CODIGO_PRODUTO").set_value(core::Value(codigo_produto));
        db::open_together({&Q_Layout, junto});
    }
    // A product without a layout counts as inactive too; its message then shows an empty number.
    const bool ativo =
        !Q_Layout.is_empty() && Q_Layout.field_by_name("LAYOUT_ATIVO").as_float() != 0;
    if (ativo) return true;
    const std::string id =
        Q_Layout.is_empty() ? std::string() : Q_Layout.field_by_name("ID_LAYOUT_EXP").as_string();
    MensagemAviso("O Layout (" + id + ") parametrizado no Material, " + verbo +
                      "\"Inativo\", alterar o Layout no cadastro de Materiais!",
                  20, true, false);
    return false;
}

int ComposicaoEtiqueta::ProdutoSimilar(const std::string& codigo_produto) {
    // Unless the sales parameters are loaded and turn traceability labels on, the flag is 0 and
    // Q_Verifica is not asked.
    if (NumeroCampo(e_.Q_Parametro_Venda.active() && !e_.Q_Parametro_Venda.is_empty()
                        ? e_.Q_Parametro_Venda.field_by_name("UTILIZA_ETIQUETA_RAST").value()
                        : core::Value()) != 1)
        return 0;
    Q_Verifica.reopen(
        {{"SEQUENCIAL_PEDIDO", e_.Q_Pedidos.field_by_name("SEQUENCIAL_PEDIDO").value()},
         {"CODIGO_PRODUTO", codigo_produto}});
    // The flag is 1 when the order shows a quantity of 0 for this product.
    return Q_Verifica.field_by_name("QUANTIDADE").as_float() == 0 ? 1 : 0;
}

// A line query that is closed or empty is treated like a line without a code: the user gets the
// message, with no line description, and the caller gets an empty string to test.
std::string ComposicaoEtiqueta::CodigoFabrica() {
    db::Query& linha = e_.Q_LinhaProducao;
    const bool tem = linha.active() && !linha.is_empty();
    const std::string codigo = tem ? linha.field_by_name("CODIGO_FABRICA").as_string() : "";
    if (!codigo.empty()) return codigo;
    MensagemAviso(
        "\r\nÉ necessário parametrizar o Código de Fábrica no Cadastro de Linha de Produção "
        "(Linha: " +
            (tem ? linha.field_by_name("DESCRICAO").as_string() : std::string()) + ")! ",
        20, true, false);
    return "";
}

}  // namespace korva::shipping
