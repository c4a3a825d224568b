#pragma once
// What one box-label read knows while it runs: the box decoded, the products, the order item
// that takes it, its dates and weights, and what the read has done so far. The station owns one;
// the box-label core clears it at the start of every call, and the steps it calls (checks,
// matching, decision, writer) read and write it there, never a copy.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/date_time.h"

namespace korva::shipping {

// What the box's own questions of the stock checks answered, asked in one round trip.
struct CaixaConsultada {
    std::string caixa;                  // the box they were asked for
    std::optional<double> paralisacao;  // the load's open stoppage
    // The box's shipping record that left no stock behind (Q_NumeroCaixa).
    struct Registro {
        std::string sequencial_pedido, sequencial_romaneio, data_movimentacao, requisicao;
        bool exibir = false;  // older than 10 seconds
    };
    std::optional<Registro> registro;
    // The warehouse of the box's open stock entry.
    struct Almoxarifado {
        double codigo_empresa_caixa = 0, codigo_almoxarifado = 0;
        std::string almoxarifado, cod_terceiro, nome_terceiro;
        bool terceiro = false;
    };
    std::optional<Almoxarifado> almoxarifado;
    double caixas_importadas = 0;         // the order's records from a remittance file
    std::optional<std::string> bloqueio;  // a blocked entry: its history's text (empty: none)
    // The box on a shelf: the oldest validity of its product there, its lowest box and place.
    struct Prateleira {
        bool tem_menor = false;
        core::DateTime data_validade, menor_data_validade;
        std::string caixa, lugar;
    };
    std::optional<Prateleira> prateleira;
    bool exportacao = false;  // the order goes out in an export container
};

struct ContextoLeitura {
    // The box: decoded from the label, with its stock entry's lot and warehouse.
    std::string numero_caixa;
    std::string numero_lote;         // empty without one
    double codigo_almoxarifado = 0;  // 0 without one

    // The products: read (stock entry, EAN or the product's row), shipped (the one read, a
    // composition child or a substitute), and the stock entry's own code (customer label).
    std::string codigo_produto;
    std::string codigo_produto_expedido;
    std::string codigo_produto_etiqueta;

    // The order item that takes the box.
    double sequencial_item_pedido = 0;

    // Dates: production, validity, and the server's today without time.
    core::DateTime data_producao;
    core::DateTime data_validade;
    core::DateTime data_hoje;
    int32_t dias_validade = 0;

    // The product's gross weight and the weight band of the box.
    double peso_bruto_produto = 0;
    double peso_maximo = 0;
    double peso_minimo = 0;
    double peso_limite = 0;

    // What the read has found or done.
    bool sucesso = false;                    // a shipping record or a reversal was written
    bool item_localizado = false;            // the item was found and given to the message box
    bool substituido = false;                // the product shipped replaces the one ordered
    bool prateleira_verificada = false;      // the box sits on a shelf and passed its order check
    bool gravacao_recusada = false;          // the writer found the box or its item taken meanwhile
    bool item_liberado = false;              // a supervisor released the complete item for this box
    bool registro_gravado = false;           // the writer wrote the box's shipping record
    bool gravacao_falhou = false;            // the record's block failed (told, nothing kept)
    std::optional<bool> expedida_no_pedido;  // asked with the hook check, for the course
    std::string expedida_caixa;              // the box it was asked for
    std::optional<CaixaConsultada> consultada;  // the stock checks' questions, asked ahead

    // --- fields of the core's own steps ---

    // Back to the state of a new read.
    void Limpa() { *this = ContextoLeitura{}; }
};

}  // namespace korva::shipping
