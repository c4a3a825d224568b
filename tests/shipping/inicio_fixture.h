#pragma once
// The list of loads ready to start a dispatch: a load released for dispatch with one order of a
// company customer, the session user's password checked over a real second connection, the
// station opened by the module's own registration, and the taxpayer register behind the fake
// document manager.
#include <functional>
#include <string>

#include "module/registro_modulo.h"
#include "platform/ui/mask_edit.h"
#include "platform/ui/speed_button.h"
#include "shipping/loads/abertura_estacao_lista.h"
#include "shipping/loads/ex_f_expedicao_novo.h"
#include "shipping/loads/expedicao_login.h"
#include "shipping/loads/expedicao_placa.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "tests/peers/fake_cadastro.h"
#include "tests/platform-io/pty_pair.h"
#include "tests/shipping/lista_romaneios_fixture.h"

namespace korva::shipping::teste {

inline constexpr int kCarga = 7201;
inline constexpr int kPedido = 72011;

class InicioTest : public ListaRomaneiosTest {
protected:
    explicit InicioTest(const std::string& user = "supervisor",
                        const std::string& password = "Sup3r-Visor")
        : ListaRomaneiosTest(user, password), senha(password) {
        data_module.Database1.set_param_value("SERVER NAME", db.conninfo());
        data_module.Database1.set_param_value("USER NAME", user);
        data_module.Database1.set_param_value("PASSWORD", password);
        data_module.SenhaRoleKorvaUser = "segredo";
        module::RegistraSubsistemas();
        db.exec(romaneio({kCarga}) + pedido(kPedido, kCarga, false) +
                "UPDATE korva_ven.romaneio SET expedido = 1;"
                "INSERT INTO korva_ven.entidade (id_entidade, nome) VALUES (1, 'Mercado');"
                "INSERT INTO korva_fin.cliente (codigo_cliente, cgc, uf, nome_fantasia, "
                "tipo_pessoa, id_entidade) VALUES (100, '11222333000181', 'SP', "
                "'Mercado Central', 'J', 1);"
                "UPDATE korva_ven.pedido SET codigo_cliente = 100;"
                "INSERT INTO korva_nfe.parametros (codigo_empresa, edoc_host, edoc_porta, "
                "edoc_grupo, edoc_usuario, edoc_senha, mensageiro) VALUES (1, '127.0.0.1', '" +
                std::to_string(manager.port()) +
                "', 'grupo1', 'edoc', 'x', 'M');"
                // The dock's serial reader is plugged in, so the station opens without a word.
                "UPDATE korva_pcp.parametro_balanca SET porta_leitor = '" +
                leitor.path() + "', paridade_leitor = 'Nenhum' WHERE estacao = 'DOCA01';");
    }
    ~InicioTest() override {
        RegistraAberturaEstacao(nullptr);
        F_ExpedicaoNovo = nullptr;
    }

    // The list open on the load, as the station reads it.
    TF_ExpedicaoNovo& lista_em(int carga = kCarga) {
        abre();
        F_ExpedicaoNovo = tela.get();
        vai_para(carga);
        return *tela;
    }
    // "&Detalhes" on the current load.
    void detalhes() { drv.click(*tela->b_contar); }

    // The dispatch password, typed right, wrong, or left with Esc.
    void senha_expedicao(bool certa = true, bool cancela = false) {
        drv.expect_modal("TF_ExpedicaoLogin", [this, certa, cancela](ui::Form& f) {
            auto& d = static_cast<TF_ExpedicaoLogin&>(f);
            if (cancela) {
                drv.press(f, ui::keys::escape);
                return;
            }
            drv.type(f, certa ? senha : "errada");
            if (!certa) {
                drv.expect_dialog(ui::ModalResult::Ok, frame::kSenhaNaoConfere);
                drv.click(*d.B_OK);
                drv.press(f, ui::keys::escape);
                return;
            }
            drv.click(*d.B_OK);
        });
    }
    // The truck's plate typed and confirmed with Enter, or the dialog cancelled.
    void placa(const std::string& texto, bool cancela = false) {
        drv.expect_modal("TF_ExpedicaoPlaca", [this, texto, cancela](ui::Form& f) {
            auto& d = static_cast<TF_ExpedicaoPlaca&>(f);
            if (cancela) {
                drv.click(*d.B_Cancela);
                return;
            }
            d.MaskEdit1->set_text("");
            drv.type_into(*d.MaskEdit1, texto);
            drv.press(f, ui::keys::enter);
        });
    }
    // The station shown modally over the list, left at once.
    void estacao(bool* mostrada = nullptr) {
        drv.expect_modal("TF_ExpedicaoNovoDetalhe", [this, mostrada](ui::Form& f) {
            if (mostrada) *mostrada = true;
            drv.click(*static_cast<TF_ExpedicaoNovoDetalhe&>(f).B_Sair);
        });
    }
    std::string valor(const std::string& sql) const { return db.scalar(sql); }
    std::string log_inicio(int carga = kCarga) const {
        return db.scalar(
            "SELECT coalesce(string_agg(to_char(data_inicio, 'YYYY-MM-DD HH24:MI') || ' ' || "
            "usuario_inicio, ','), '') FROM korva_ven.romaneio_log WHERE sequencial_romaneio = " +
            std::to_string(carga));
    }

    io::testing::PtyPair leitor;
    peers::FakeManager manager;
    std::string senha;
};

}  // namespace korva::shipping::teste
