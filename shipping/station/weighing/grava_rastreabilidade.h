#pragma once
// The new-box statement (Q_GravaRastreabilidade): a weighed box's stock entry, with its quarter
// cuts where due, and the cancelling of the composed box it replaces.
#include <string>

#include "platform/core/date_time.h"
#include "platform/core/value.h"

namespace korva::db {
class Database;
}

namespace korva::shipping {

struct ParametrosRastreabilidade {
    double sequencial_produto = 0;
    bool PRODUTO_COMPOSTO = false;
    core::Value ID_LOTE_ENTRADA_COMPOSTO;  // null: no origin entry
    std::string especie_movimento_composicao, tipo_movimento_composicao, numero_caixa_composicao;
    double peso_composicao = 0, id_parametro_lote_composicao = 0, quantidade_composicao = 0;
    double codigo_almoxarifado_composicao = 0;
    core::Value id_linha_producao_composicao;
    bool PRODUTO_SEM_COD_BARRA = false;
    bool INSERE_QUARTEIO = false;
    double id_quarteio = 0;
    core::Value codigo_almoxarifado, id_endereco_almoxarifado;
    core::Value id_carcaca_pesagem, id_registro_abate, banda, tipo_peca;
    double peso = 0, tara = 0;
    core::Value id_linha_producao;
    std::string forma_pesagem;
    core::Value sequencial_pedido;
    core::Value historico_estoque;
    std::string nome_terminal;
    double id_lote_entrada = 0;
    std::string numero_caixa;
    core::Value tipo_movimento;
    std::string especie_movimento = "PED";
    core::DateTime data_validade;
    double quantidade = 0;
    int tipo_embalagem = 1;
    double tara_total = 0, tara_embalagem = 0, tara_caixa = 0;
    int reimpressao = 0, producao = 1, reprocessamento = 0;
    core::Value id_idioma;
    core::DateTime data_impressa;
    core::Value codigo_sif;
    bool grava_data_abate = false;
    core::Value data_abate;
    core::Value codigo_empresa;  // the load's company
};

// Reads the product's rule that every traceability label be read (E), then runs the branch's
// statements as one block, committing nothing: the caller runs it as a unit of work. Raises
// the database's error; then nothing of it was written.
void Q_GravaRastreabilidade(db::Database& banco, const ParametrosRastreabilidade& p);

}  // namespace korva::shipping
