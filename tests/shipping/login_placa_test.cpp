// The dispatch password over a real second connection, and the truck plate's open entry
// weighing.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/builder.h"
#include "tests/shipping/inicio_fixture.h"

namespace korva::shipping {
namespace {

using teste::kCarga;

// Opens the dispatch password dialog and the truck plate dialog as modal windows and checks the
// result fields they hold on closing. login() and procura() follow one path: the user's input is
// arranged first, show_modal() then runs the dialog, and its closing callback copies the results
// into locals of the helper. The arranged input must also close the dialog, since the helpers
// return only after that. Login outcomes depend on what is typed, while the plate outcomes depend
// on rows that the test inserts beforehand.
class LoginExpedicaoTest : public teste::InicioTest {
protected:
    // Shows the dialog and runs the script in it; Conectou once it closed.
    bool login(std::function<void(TF_ExpedicaoLogin&)> script) {
        bool conectou = false;
        // The cast is unchecked and rests on the form name given here, so name and type have to
        // change together.
        drv.expect_modal("TF_ExpedicaoLogin",
                         [script](ui::Form& f) { script(static_cast<TF_ExpedicaoLogin&>(f)); });
        ui::show_modal(ui::make_owned<TF_ExpedicaoLogin>(&app, session),
                       [&](TF_ExpedicaoLogin& d, ui::ModalResult) {
                           conectou = d.Conectou;
                           if (conectou) {
                               // A name typed as "supervisor" must also come out in capitals,
                               // because the case table below sends it through here.
                               EXPECT_EQ(d.Current_User, "SUPERVISOR");
                           }
                       });
        return conectou;
    }
    // A refused password: the dialog open for another try, the focus on the password, all of it
    // selected.
    static void outra_tentativa(TF_ExpedicaoLogin& d) {
        EXPECT_FALSE(d.Conectou);
        EXPECT_TRUE(d.visible()) << "open for another try";
        EXPECT_EQ(d.active_control(), d.Senha);
        EXPECT_EQ(d.Senha->sel_start(), 0);
        EXPECT_EQ(d.Senha->sel_length(), d.Senha->length());
    }
};

TEST_F(LoginExpedicaoTest, AnEmptyPasswordNeverConnectsAndLeavingItDoesNotClickOk) {
    EXPECT_FALSE(login([this](TF_ExpedicaoLogin& d) {
        EXPECT_EQ(d.Usuario->text(), "SUPERVISOR");
        EXPECT_EQ(d.active_control(), d.Senha);
        drv.focus(*d.Usuario);  // leaving the empty password asks nothing
        // Queued after the focus move, so this answer belongs to the click on OK and not to
        // leaving the field.
        drv.expect_dialog(ui::ModalResult::Ok, frame::kSenhaNaoConfere);
        drv.click(*d.B_OK);
        EXPECT_TRUE(d.visible()) << "stays open for another try";
        drv.press(d, ui::keys::escape);
    }));
}

TEST_F(LoginExpedicaoTest, WrongThenRightConnectsAndCancelAfterAWrongOneDoesNot) {
    EXPECT_TRUE(login([this](TF_ExpedicaoLogin& d) {
        drv.type(d, "errada");
        drv.expect_dialog(ui::ModalResult::Ok, frame::kSenhaNaoConfere);
        drv.focus(*d.Usuario);  // leaving a typed password checks it
        EXPECT_FALSE(d.Conectou);
        // The focus was on its way to Usuario; the refusal brings it back to the password.
        EXPECT_EQ(d.active_control(), d.Senha);
        d.Senha->set_text("");
        drv.type_into(*d.Senha, senha);
        drv.click(*d.B_OK);
    }));
    EXPECT_FALSE(login([this](TF_ExpedicaoLogin& d) {
        drv.type(d, "errada");
        drv.expect_dialog(ui::ModalResult::Ok, frame::kSenhaNaoConfere);
        drv.click(*d.B_OK);
        drv.click(*d.B_Cancela);
    }));
}

// A refused password, of the session's user or typed under another user's name, comes back
// selected: the password typed next replaces it.
TEST_F(LoginExpedicaoTest, ARefusedPasswordIsSelectedAndTheOneTypedNextReplacesIt) {
    EXPECT_TRUE(login([this](TF_ExpedicaoLogin& d) {
        drv.type(d, "errada");
        drv.expect_dialog(ui::ModalResult::Ok, frame::kSenhaNaoConfere);
        drv.press(d, ui::keys::enter);
        outra_tentativa(d);
        // Sent to the form rather than to the field, so it reaches the password through the focus
        // that the refusal left there.
        drv.type(d, senha);
        drv.press(d, ui::keys::enter);
    }));
    EXPECT_FALSE(login([this](TF_ExpedicaoLogin& d) {
        drv.type_into(*d.Usuario, "OPERADOR");
        drv.focus(*d.Senha);
        drv.type(d, "operador");
        drv.expect_dialog(ui::ModalResult::Ok, frame::kSenhaNaoConfere);
        drv.press(d, ui::keys::enter);
        outra_tentativa(d);
        drv.type(d, "x");
        // One mask character proves the replacement: had "operador" stayed, its eight letters plus
        // the x would show nine.
        EXPECT_EQ(d.Senha->display_text(), "*");
        drv.press(d, ui::keys::escape);
    }));
}

TEST_F(LoginExpedicaoTest, OnlyTheSessionUsersOwnPasswordAsTypedConnects) {
    struct Caso {
        const char* usuario;
        std::string senha;
        bool conecta;
    };
    const std::vector<Caso> casos = {
        {"SUPERVISOR", "Sup3r-Visor", true},   // mixed case, as typed
        {"supervisor", "Sup3r-Visor", true},   // the user's name knows no case
        {"SUPERVISOR", "sup3r-visor", false},  // the password does
        {"OPERADOR", "operador", false},       // another user's right password
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.usuario) + " " + c.senha);
        EXPECT_EQ(login([&](TF_ExpedicaoLogin& d) {
                      drv.type_into(*d.Usuario, c.usuario);
                      drv.focus(*d.Senha);
                      drv.type(d, c.senha);
                      // A refusal keeps the dialog open, so the refused cases need the message
                      // answered and then Cancel; after a right password OK alone closes it.
                      if (!c.conecta) {
                          drv.expect_dialog(ui::ModalResult::Ok, frame::kSenhaNaoConfere);
                          drv.click(*d.B_OK);
                          drv.click(*d.B_Cancela);
                          return;
                      }
                      drv.click(*d.B_OK);
                  }),
                  c.conecta);
    }
}

class PlacaExpedicaoTest : public teste::InicioTest {
protected:
    struct Achado {
        bool pesagem_ok;
        // Empty when the dialog left it null, which matches the empty `achada` of a case where
        // none is found.
        std::string id_pesagem;
        bool cancelou;
    };
    Achado procura(const std::string& texto, bool cancela = false) {
        Achado a{};
        placa(texto, cancela);
        auto d = ui::make_owned<TF_ExpedicaoPlaca>(&app, session);
        // The load is set before the dialog shows. The case of plate AAE 1A11 counts on kCarga
        // being load 7201, the one the test links to weighing 15.
        d->sequencial_romaneio = core::Value(int64_t{kCarga});
        ui::show_modal(std::move(d), [&](TF_ExpedicaoPlaca& p, ui::ModalResult) {
            a = {p.pesagem_ok, p.id_pesagem.is_null() ? "" : p.id_pesagem.as_text(), p.cancelou};
        });
        return a;
    }
};

TEST_F(PlacaExpedicaoTest, OnlyAnOpenEntryWeighingOfTheLastWeekIsFoundTheOlderFirst) {
    // Rows 11 to 14 and 16 each miss by one condition. Row 15 carries a gross weight of 0 and a
    // null cancelado, and still counts as open and not cancelled. Rows 17 and 18 share a plate a
    // day apart; 19 and 20 share plate and creation time, since localtimestamp does not move
    // within a statement, which leaves the number to decide.
    db.exec(
        "INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa, id_pesagem) VALUES "
        "(7299, 1, 16);"
        "UPDATE korva_ven.romaneio SET id_pesagem = 15 WHERE sequencial_romaneio = 7201;"
        "INSERT INTO korva_pec.pesagem (id_pesagem, codigo_empresa, tara, peso_bruto, cancelado, "
        "data_criacao, placa) VALUES "
        "(11, 1, 5000, NULL, 0, localtimestamp - interval '8 days', 'AAA 1A11'),"
        "(12, 1, 5000, NULL, 1, localtimestamp - interval '1 day', 'AAB 1A11'),"
        "(13, 1, 0, NULL, 0, localtimestamp - interval '1 day', 'AAC 1A11'),"
        "(14, 1, 5000, 18000, 0, localtimestamp - interval '1 day', 'AAD 1A11'),"
        "(15, 1, 5000, 0, NULL, localtimestamp - interval '1 day', 'AAE 1A11'),"
        "(16, 1, 5000, NULL, 0, localtimestamp - interval '1 day', 'AAF 1A11'),"
        "(17, 1, 5000, NULL, 0, localtimestamp - interval '2 days', 'AAG 1A11'),"
        "(18, 1, 5000, NULL, 0, localtimestamp - interval '1 day', 'AAG 1A11'),"
        "(19, 1, 5000, NULL, 0, date_trunc('hour', localtimestamp) - interval '3 days', "
        "'AAH 1A11'),"
        "(20, 1, 5000, NULL, 0, date_trunc('hour', localtimestamp) - interval '3 days', "
        "'AAH 1A11');");
    struct Caso {
        const char* placa;
        const char* achada;  // empty: none
    };
    const std::vector<Caso> casos = {
        {"AAA 1A11", ""},    // 8 days old
        {"AAB 1A11", ""},    // cancelled
        {"AAC 1A11", ""},    // no tare
        {"AAD 1A11", ""},    // gross weight taken
        {"AAE 1A11", "15"},  // linked to this load
        {"AAF 1A11", ""},    // linked to another load
        {"AAG 1A11", "17"},  // the older of two
        {"AAH 1A11", "20"},  // created together: the higher number
        {"ZZZ 9Z99", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.placa);
        const Achado a = procura(c.placa);
        // Tests the first character: "" starts with the terminator and expects no weighing, "15"
        // starts with '1' and expects one.
        EXPECT_EQ(a.pesagem_ok, *c.achada != 0);
        EXPECT_EQ(a.id_pesagem, c.achada);
        EXPECT_FALSE(a.cancelou);
    }
    // This plate found weighing 17 in the loop above, so the missing result here comes from
    // cancelling alone.
    const Achado cancelado = procura("AAG 1A11", true);
    EXPECT_FALSE(cancelado.pesagem_ok);
    EXPECT_TRUE(cancelado.cancelou);
}

}  // namespace
}  // namespace korva::shipping
