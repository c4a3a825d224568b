#pragma once
// What every label built from a layout's records and fields shares: the layout's queries, the
// composer (MontarCampoEtiqueta) that turns each field into one padded column of the label
// statement, and the line writer that turns each row of that statement into label lines.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/date_time.h"
#include "platform/core/value.h"

#include "platform/db/query.h"
#include "platform/db/together.h"

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

// Writes the rows of a composed label statement as lines: consecutive columns whose names
// agree up to their first "_" (one layout record) make one line, trimmed. `coluna`, when
// given, may change the line text after each column is added.
void EscreveLinhasEtiqueta(db::Query& composta,
                           const std::function<void(const std::string&)>& linha,
                           const std::function<void(std::string&)>& coluna = {});

// A text as an SQL string literal.
std::string LiteralSql(const std::string& texto);

// The values a box label's data query is bound with.
struct DadosEtiqueta {
    std::string numero_caixa;
    core::Value data_producao, data_validade;
    double peso = 0, numero_lote = 0, quantidade = 0, codigo_produto = 0;
    double tara_embalagem = 0, tara_caixa = 0, peso_bruto = 0, peso_liquido = 0;
    double sequencial_produto = 0;
    // The session's company when it was asked already (with the product's layout).
    std::optional<double> empresa;
    std::string cliente, codigo_fabrica;
    int produto_similar = 0;
    double sequencial_produto_similar = 0;
    // Bound only where the label asks for them.
    std::optional<core::DateTime> data_impressa;
    std::optional<double> sequencial_pedido;
    double ordem_carregamento = 0;
};

class ComposicaoEtiqueta {
public:
    explicit ComposicaoEtiqueta(TF_ExpedicaoNovoDetalhe& estacao);

    // Appends the current field of Q_Campos to TempSQL, typed by the column of Q_SQL it names.
    // A variable field's CONTEUDO must be a column name and TAMANHO a whole number from 1 to
    // 4000 (they are pasted into the statement), else it raises and nothing runs.
    void MontarCampoEtiqueta();
    // Every field of the layout composed, then the statement completed around `dados` (the
    // query that supplied the types): `vazio` starts the statement when no column was
    // composed (nullptr: the columns' tail is appended anyway).
    void ComporEtiqueta(double id_layout, const std::string& dados, const char* vazio);

    // The box label's data query (Q_CarneComOsso's text) in Q_SQL, bound and opened.
    void AbreDados(const DadosEtiqueta& d);
    // The statement composed around it into Q_SQL2 (TempSQL holds it meanwhile).
    void ComporDados(double id_layout, const char* vazio);
    // Q_SQL2 bound from Q_SQL's row and `d`, opened; its lines.
    std::vector<std::string> LinhasDados(const DadosEtiqueta& d);

    // The product's layout (Q_Layout): when it is not active, the message with `verbo`
    // ("encontra-se " or "encontrasse ") and false. `junto`, when given, is answered in the
    // same request.
    bool LayoutAtivo(const std::string& codigo_produto, const char* verbo,
                     db::LineQuery* junto = nullptr);
    // The similar-product flag for the product and the current order (Q_Verifica).
    int ProdutoSimilar(const std::string& codigo_produto);
    // The production line's factory code; empty after its message when it has none.
    std::string CodigoFabrica();

    db::Query Q_Layout;
    db::Query Q_Arquivos;
    db::Query Q_Campos;
    db::Query Q_Verifica;
    db::Query Q_SQL;
    db::Query Q_SQL2;
    db::Query Q_UltimaEtiqueta;

private:
    TF_ExpedicaoNovoDetalhe& e_;
    double empresa_ = 0;  // the company the data query was bound with
};

}  // namespace korva::shipping
