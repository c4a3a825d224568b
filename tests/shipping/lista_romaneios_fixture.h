#pragma once
// The list of loads on a database of its own, shared by the list's tests: loads and orders made
// on the spot, the list opened on them, its rows and colours; the approval login over a real
// second connection and the integration endpoint as a fake peer.
#include <cstdlib>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/date_time.h"
#include "platform/ui/builder.h"
#include "platform/ui/db_grid.h"
#include "shipping/loads/u_expedicao_novo.h"
#include "tests/support/screen_test.h"
#include "tests/support/temp_dir.h"

namespace korva::shipping::teste {

struct Carga {
    int seq;
    int empresa = 1;
    std::string data = "current_date + time '08:00'";
    std::string situacao = "A";
    std::string local = "L";
    std::string lacre = "NULL";
    std::string pesagem = "NULL";
    std::string mestre = "NULL";
};

inline std::string romaneio(const Carga& c) {
    return "INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa, data, "
           "situacao_romaneio, local_expedicao, numero_lacre, id_pesagem, "
           "sequencial_romaneio_mestre) VALUES (" +
           std::to_string(c.seq) + ", " + std::to_string(c.empresa) + ", " + c.data + ", '" +
           c.situacao + "', '" + c.local + "', " + c.lacre + ", " + c.pesagem + ", " + c.mestre +
           ");";
}

// An order of the load with one item, shipped or not, and that many boxes.
inline std::string pedido(int seq_pedido, int seq_romaneio, bool expedido, int caixas = 0,
                          const std::string& situacao = "A", const std::string& sintegra = "NULL") {
    std::string p = std::to_string(seq_pedido);
    std::string sql =
        "INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, "
        "codigo_empresa, situacao, situacao_sintegra, expedido) VALUES (" +
        p + ", " + std::to_string(seq_romaneio) + ", 1, '" + situacao + "', " + sintegra + ", " +
        (expedido ? "1" : "0") + ");" +
        "INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, "
        "sequencial_pedido, expedido) VALUES (" +
        p + "1, " + p + ", " + (expedido ? "1" : "0") + ");";
    for (int i = 0; i < caixas; ++i)
        sql +=
            "INSERT INTO korva_ven.item_pedido_lote (id_item_pedido_lote, "
            "sequencial_item_pedido, peso) VALUES (" +
            p + std::to_string(i) + ", " + p + "1, 10);";
    return sql;
}

class ListaRomaneiosTest : public test::ScreenTest {
protected:
    // The host logs in as user/password.
    explicit ListaRomaneiosTest(const std::string& user = "korva",
                                const std::string& password = "korva")
        : ScreenTest("korva_tpl", user, password) {
        setenv("TMPDIR", temp.path().c_str(), 1);
        setenv("ClientName", "DOCA01", 1);
        db.exec(
            "INSERT INTO korva_fis.empresa (codigo_empresa, razao_social) VALUES "
            "(1, 'Matriz'), (2, 'Filial');"
            "INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES ('KORVA', 1), "
            "('SUPERVISOR', 1);"
            "INSERT INTO korva.config_korva (forma_faturamento, versao_controle_estoque, "
            "utiliza_validacao_carga_exped) VALUES ('R', 1, 0);"
            "INSERT INTO korva_ven.parametros (codigo_empresa, ativar_controle_pallet) "
            "VALUES (1, 1);"
            "INSERT INTO korva_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, "
            "estacao, tipo_leitor, porta_leitor, porta_impressora_1) "
            "VALUES (1, 1, 'DOCA01', 'S', 'COM2', 'LPT2');");
        data_module.SetEmpresa(1);
    }
    ~ListaRomaneiosTest() override {
        unsetenv("TMPDIR");
        unsetenv("ClientName");
    }

    TF_ExpedicaoNovo& abre() {
        tela.reset(ui::make<TF_ExpedicaoNovo>(&app, session));
        tela->show();
        return *tela;
    }
    // The loads listed, by number, with their state.
    std::map<int, std::string> listados() {
        std::map<int, std::string> out;
        db::Query& q = tela->Q_Romaneio;
        if (!q.active()) return out;
        for (q.first(); !q.eof(); q.next())
            out[static_cast<int>(q["SEQUENCIAL_ROMANEIO"].as_integer())] =
                q["SITUACAO"].as_string();
        return out;
    }
    // The text colour of each listed load's row, as the grid draws it.
    std::map<int, ui::Color> cores() {
        std::map<int, ui::Color> out;
        db::Query& q = tela->Q_Romaneio;
        auto cells = tela->DBGrid1->draw();
        for (const auto& c : cells) {
            if (c.column != 1) continue;
            out[std::stoi(c.text)] = c.font_color;
        }
        (void)q;
        return out;
    }
    void vai_para(int romaneio) {
        ASSERT_TRUE(tela->Q_Romaneio.locate("SEQUENCIAL_ROMANEIO", core::Value(int64_t{romaneio})))
            << romaneio;
    }

    test::TempDir temp;
    ui::Owned<TF_ExpedicaoNovo> tela;
};

}  // namespace korva::shipping::teste
