// The box's status bars: the last label read (or pallet) and its order item's quantities. The
// bars run queries of their own, so that a message in mid-read moves no station dataset.
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>

#include "frame/data_base.h"
#include "frame/data_module.h"
#include "frame/library.h"
#include "frame/lookups.h"
#include "platform/core/date_time.h"
#include "platform/core/text.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/mensagem_formulario.h"

namespace korva::shipping {

namespace {

// The pallet with its product (or "Misto") and the weight of its boxes.
constexpr const char* kPallet = R"(SELECT /*PRG #7846*/ PA.ID_PALLET,
       DECODE(PA.TIPO, 'N', PR.CODIGO_PRODUTO, 'Misto') PRODUTO,
       SUM(L.PESO_LIQUIDO) PESO_PALLET
  FROM KORVA_PCP.PALLET PA
  LEFT JOIN KORVA_PCP.LOTE_ENTRADA L ON L.ID_PALLET = PA.ID_PALLET
  LEFT JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = PA.SEQUENCIAL_PRODUTO
 WHERE PA.ID_PALLET = :ID_PALLET
 GROUP BY PA.ID_PALLET, PA.TIPO, PR.CODIGO_PRODUTO)";

// Every named field of the layout of the codes of one length.
constexpr const char* kLayout = R"(SELECT /*PRG #7843*/ I.COLUNA_RELACIONADA, I.POSICAO,
       I.QTD_DIGITOS
  FROM KORVA_PCP.PARAMETRO_CODIGO_BARRAS P
  JOIN KORVA_PCP.ITEM_PARAMETRO_CODIGO_BARRAS I
    ON I.ID_PARAMETRO_CODIGO_BARRAS = P.ID_PARAMETRO_CODIGO_BARRAS
 WHERE P.CAMPO_CHAVE = :CAMPO_CHAVE
   AND I.COLUNA_RELACIONADA IS NOT NULL
 ORDER BY I.ID_ITEM_PARAMETRO_CODIGO_BARRAS)";

// The unshipped stock entry of the box in the company, the latest first.
constexpr const char* kLoteEntrada = R"(SELECT /*PRG #7843*/ PR.CODIGO_PRODUTO,
       LE.PESO_LIQUIDO PESO, NVL(LE.DATA_IMPRESSA, LE.DATA_PRODUCAO) DATA_IMPRESSA
  FROM KORVA_PCP.LOTE_ENTRADA LE
  JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO
 WHERE LE.NUMERO_CAIXA = :NUMERO_CAIXA
   AND LE.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND NVL(LE.EXPEDIDO, 0) = 0
 ORDER BY LE.ID_LOTE_ENTRADA DESC)";

// Products by EAN code.
constexpr const char* kLocalizaProduto = R"(SELECT /*PRG #7843*/ P.CODIGO_PRODUTO,
       P.DIAS_VALIDADE
  FROM KORVA_VEN.PRODUTO P
  JOIN KORVA_VEN.PRODUTO_EAN E ON E.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO
 WHERE E.CODIGO_EAN LIKE :CODIGO_BARRA)";

// Any stock entry of the box, shipped or not.
constexpr const char* kCaixaQualquer = R"(SELECT /*PRG #7843*/ P.CODIGO_PRODUTO,
       L.PESO_LIQUIDO PESO, L.DATA_PRODUCAO
  FROM KORVA_VEN.PRODUTO P
  JOIN KORVA_PCP.LOTE_ENTRADA L ON L.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO
 WHERE L.NUMERO_CAIXA = :NUMERO_CAIXA)";

// Text to the database and back is not affected by these two formats: they shape what the panels
// display, for the pallet path and the box path alike.
constexpr const char* kFormatoPeso = ",0.000";
constexpr const char* kFormatoData = "dd/mm/yyyy";

// Every query here runs on the library module's session, so that module must exist before a bar is
// filled.
db::Session& sessao() {
    return frame::DataModule_Library->Session;
}

// Characters from the 1-based position p, n of them; nothing past the end.
std::string copia(const std::string& s, int p, int n) {
    // A column missing from the layout arrives as 0, 0: the position becomes 1, and the zero count
    // then gives an empty text on the next line.
    if (p < 1) p = 1;
    // The size test comes before substr, which throws when the start lies beyond the end. A count
    // that runs over the end is just cut: copia("12345", 4, 5) gives "45".
    if (n <= 0 || static_cast<size_t>(p) > s.size()) return {};
    return s.substr(static_cast<size_t>(p - 1), static_cast<size_t>(n));
}

// An integer written with digits only (and a sign); nothing otherwise.
std::optional<long long> inteiro(const std::string& s) {
    // Empty text is refused here, which also makes the look at the first character below valid.
    if (s.empty()) return std::nullopt;
    size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    // A sign alone is no number, and more than 18 digits are refused, so the conversion below
    // cannot overflow 64 bits.
    if (i == s.size() || s.size() - i > 18) return std::nullopt;
    for (size_t k = i; k < s.size(); ++k)
        if (s[k] < '0' || s[k] > '9') return std::nullopt;
    return std::strtoll(s.c_str(), nullptr, 10);
}

// Where a field sits in the label's text: a 1-based start and a count of characters, as copia
// takes them.
struct CampoLayout {
    int posicao = 0;
    int qtd_digitos = 0;
};

// The fields of the layout of codes of length L, by column; a column missing reads as 0, 0.
class Layout {
public:
    // Reads the whole layout once, with the label's length as its key, so the later lookups cost
    // no query. A length without a layout leaves the map empty, and each field then reads as
    // missing.
    explicit Layout(size_t comprimento) {
        db::Query q(sessao(), frame::kDataBase);
        q.sql().set_text(kLayout);
        q.param_by_name("CAMPO_CHAVE").set_as_integer(static_cast<int64_t>(comprimento));
        q.open();
        for (; !q.eof(); q.next()) {
            // Names are stored in upper case, so the lookups must ask for them in upper case too.
            std::string coluna = core::upper(q.field_by_name("COLUNA_RELACIONADA").as_string());
            // When a column is listed twice the first row counts, which by the query's order is
            // the one with the lowest item id.
            if (campos_.count(coluna)) continue;
            campos_[coluna] = {static_cast<int>(q.field_by_name("POSICAO").as_integer()),
                               static_cast<int>(q.field_by_name("QTD_DIGITOS").as_integer())};
        }
    }
    bool tem(const std::string& coluna) const { return campos_.count(coluna) > 0; }
    // Looks up with find because the map's own operator[] would insert the missing column, after
    // which tem would wrongly report it as present.
    CampoLayout operator[](const std::string& coluna) const {
        auto it = campos_.find(coluna);
        return it == campos_.end() ? CampoLayout{} : it->second;
    }
    // With a field at position 3 and 5 digits, "AB01234C" gives "01234"; a missing column gives an
    // empty text.
    std::string texto(const std::string& t, const std::string& coluna) const {
        CampoLayout c = (*this)[coluna];
        return copia(t, c.posicao, c.qtd_digitos);
    }

private:
    std::map<std::string, CampoLayout> campos_;
};

// The box as one of the bars' queries found it.
struct CaixaBarra {
    std::string codigo_produto;
    double peso = 0;
    core::DateTime data;
};

// Opens the query and copies its first row, so the SQL's own order decides which box wins. The
// parameters must be set beforehand, and the query must return CODIGO_PRODUTO, PESO and the date
// column named by the caller.
std::optional<CaixaBarra> primeira(db::Query& q, const char* coluna_data) {
    q.open();
    if (q.is_empty()) return std::nullopt;
    return CaixaBarra{q.field_by_name("CODIGO_PRODUTO").as_string(),
                      q.field_by_name("PESO").as_float(),
                      q.field_by_name(coluna_data).as_date_time()};
}

// The pattern goes into a LIKE, so the caller places the % itself. When several products match,
// the first row returned is taken, and the query sets no order among them.
std::optional<std::string> produto_por_ean(const std::string& padrao) {
    db::Query q(sessao(), frame::kDataBase);
    q.sql().set_text(kLocalizaProduto);
    q.param_by_name("CODIGO_BARRA").set_as_string(padrao);
    q.open();
    if (q.is_empty()) return std::nullopt;
    return q.field_by_name("CODIGO_PRODUTO").as_string();
}

// Without a format the number is shown in its plain text form, as happens before any item has
// supplied one.
std::string quantidade(const std::string& formato, double valor) {
    if (formato.empty()) return core::Value(valor).as_text();
    return db::format_float(formato, valor);
}

}  // namespace

// Rewrites all four panels in one go, so no text of an earlier label stays beside the new one. The
// bar must already have its four panels, which the form's constructor adds.
void TF_MensagemExpedicaoNovo::barra_produto(const std::string& codigo, const std::string& produto,
                                             const std::string& peso, const std::string& data) {
    BarProduto->panels[0].text = " Código : " + codigo;
    BarProduto->panels[1].text = " Produto : " + produto;
    BarProduto->panels[2].text = " Peso : " + peso;
    BarProduto->panels[3].text = " Data : " + data;
}

void TF_MensagemExpedicaoNovo::AtualizaBarrasMensagem(const std::string& texto) {
    TF_ExpedicaoNovoDetalhe* estacao = F_ExpedicaoNovoDetalhe;
    db::Database* banco = sessao().find_database(frame::kDataBase);
    if (banco == nullptr || !banco->connected()) {
        // Without the database the bars show what the station holds.
        barra_produto(core::trim(texto), "", "", "");
        barra_quantidade();
        return;
    }
    // Without a station the label is treated as a box, as it is when the pallet option is off.
    if (estacao && estacao->cbLeituraDePallets->checked())
        barras_pallet(texto);
    else
        barras_caixa(texto);
    barra_quantidade();
}

void TF_MensagemExpedicaoNovo::barras_pallet(const std::string& texto) {
    // Cleared first, so a text that is no number, or a pallet that is not found, returns with an
    // empty bar.
    barra_produto("", "", "", "");
    try {
        // Both "P123" and "123" look for pallet 123; only a capital P in first place is dropped.
        std::string numero = !texto.empty() && texto[0] == 'P' ? texto.substr(1) : texto;
        std::optional<long long> id = inteiro(numero);
        if (!id) return;
        db::Query q(sessao(), frame::kDataBase);
        q.sql().set_text(kPallet);
        q.param_by_name("ID_PALLET").set_as_integer(*id);
        q.open();
        if (q.is_empty()) return;
        // The date shown is the server's current one, as the query brings none for the pallet.
        barra_produto(q.field_by_name("ID_PALLET").as_string(),
                      q.field_by_name("PRODUTO").as_string(),
                      db::format_float(kFormatoPeso, q.field_by_name("PESO_PALLET").as_float()),
                      frame::DataHoraServidor(sessao()).format(kFormatoData));
    } catch (...) {
        barra_produto("", "", "", "");
    }
}

void TF_MensagemExpedicaoNovo::barras_caixa(const std::string& texto) {
    const std::string t = core::trim(texto);
    Layout layout(texto.size());

    // Code: the box number followed by the factory code.
    CampoLayout caixa = layout["NUMERO_CAIXA"];
    // With the box number at position 3 with 8 digits and a factory code of 2, ten characters are
    // cut from position 3. The factory code's own position is not used: it is taken to follow
    // directly.
    int n = caixa.qtd_digitos;
    if (layout.tem("CODIGO_FABRICA")) n += layout["CODIGO_FABRICA"].qtd_digitos;
    const std::string codigo = copia(t, caixa.posicao, n);
    const std::string numero_caixa = core::trim(codigo);

    // The box in stock, in the company the station's box lookup last had.
    std::optional<CaixaBarra> lote;
    if (!texto.empty()) {
        db::Query q(sessao(), frame::kDataBase);
        q.sql().set_text(kLoteEntrada);
        q.param_by_name("NUMERO_CAIXA").set_as_string(numero_caixa);
        if (TF_ExpedicaoNovoDetalhe* estacao = F_ExpedicaoNovoDetalhe)
            q.param_by_name("CODIGO_EMPRESA")
                .set_value(estacao->Q_LoteEntrada.param_by_name("CODIGO_EMPRESA").value());
        // The printed date is asked for by its alias, under which the query already falls back to
        // the production date.
        lote = primeira(q, "DATA_IMPRESSA");
    }

    // Product: the box's, else by the label's EAN, else from any box of that number.
    std::string produto;
    // Filled only when the box is not in stock and the label has no EAN; the weight and date steps
    // below use it as their last source.
    std::optional<CaixaBarra> reserva;
    if (lote) {
        produto = lote->codigo_produto;
    } else {
        const std::string ean = layout.texto(t, "EAN13");
        if (!ean.empty()) {
            // Tried first as the ending of a registered code, then as its beginning; the second
            // query runs only when the first finds nothing.
            std::optional<std::string> achado = produto_por_ean("%" + ean);
            if (!achado) achado = produto_por_ean(ean + "%");
            produto = achado.value_or("");
        } else {
            // A failure in this last lookup leaves the product empty and lets the weight and date
            // still be worked out from the label.
            try {
                db::Query q(sessao(), frame::kDataBase);
                q.sql().set_text(kCaixaQualquer);
                q.param_by_name("NUMERO_CAIXA").set_as_string(numero_caixa);
                reserva = primeira(q, "DATA_PRODUCAO");
            } catch (...) {
                reserva.reset();
            }
            if (reserva) produto = reserva->codigo_produto;
        }
    }

    std::string peso;
    try {
        double valor = 0;
        if (lote) {
            valor = lote->peso;
        } else {
            // Two decimals hold when the layout names no NUMERO_DECIMAIS; when it does but the
            // label's digits cannot be read, none are assumed. A weight field of "012345" gives
            // 123.45 with 2 decimals and 12.345 with 3.
            int decimais = 2;
            if (layout["NUMERO_DECIMAIS"].posicao != 0)
                decimais =
                    static_cast<int>(inteiro(layout.texto(t, "NUMERO_DECIMAIS")).value_or(0));
            if (!t.empty()) {
                // The leading zero turns an empty weight field into 0 instead of a failure. Any
                // character other than a digit still fails, and the handler below then shows a
                // zero weight.
                std::optional<long long> digitos = inteiro("0" + layout.texto(t, "PESO_LIQUIDO"));
                if (!digitos) throw std::invalid_argument("peso");
                valor = static_cast<double>(*digitos) / std::pow(10.0, decimais);
            }
            // A zero on the label gives way to the weight of the box found by number, if that one
            // has any.
            if (valor == 0 && reserva && reserva->peso != 0) valor = reserva->peso;
        }
        peso = db::format_float(kFormatoPeso, valor);
    } catch (...) {
        peso = db::format_float(kFormatoPeso, 0);
    }

    std::string data;
    try {
        core::DateTime dia;
        if (lote) {
            dia = lote->data;
        } else if (int q = layout["DATA_PRODUCAO"].posicao; q != 0) {
            // Takes the two characters at an offset from the date's start, an unreadable pair
            // counting as 1. The label holds year, month and day, so "240315" is put together as
            // "15/3/24" for the parser.
            auto parte = [&](int desloca) {
                return std::to_string(inteiro(copia(t, q + desloca, 2)).value_or(1));
            };
            dia = core::DateTime::parse(parte(4) + "/" + parte(2) + "/" + parte(0));
        } else {
            // With no date on the label, the date of the box found by number is used, else the
            // server's current one.
            dia = reserva ? reserva->data : frame::DataHoraServidor(sessao());
        }
        data = dia.format(kFormatoData);
    } catch (...) {
        // An impossible date, such as month 13, ends here when the parser refuses it: the panel
        // keeps the slashes with blanks between them.
        data = "  /  /    ";
    }

    barra_produto(codigo, produto, peso, data);
}

// Takes the values last stored through SetaDadosMensagem and runs no query, which is why it also
// works with the database disconnected.
void TF_MensagemExpedicaoNovo::barra_quantidade() {
    const DadosMensagem& d = DadosMensagemAtual();
    BarQuantidade->panels[0].text =
        " Quantia Pedida : " + quantidade(d.formato_quantidade, d.quantidade_pedida);
    BarQuantidade->panels[1].text =
        " Quantia Expedida : " + quantidade(d.formato_quantidade, d.quantidade_expedida);
    BarQuantidade->panels[2].text =
        " Quantia Mínima : " + quantidade(d.formato_quantidade, d.quantidade_minima);
    BarQuantidade->panels[3].text =
        " Quantia Máxima : " + quantidade(d.formato_quantidade, d.quantidade_maxima);
}

}  // namespace korva::shipping
