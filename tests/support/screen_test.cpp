/*
 * Loads the module on a fresh test database as its host would, then gives a screen test the
 * running application, its driver and the module's session. The host owns the libpq connection and
 * lends it through DBSync, so the module is unloaded before that connection closes. Construction
 * order matters: database, host, then the references into the loaded library.
 */
#include "tests/support/screen_test.h"

#include <libpq-fe.h>

#include <stdexcept>

#include "frame/forms/erro.h"
#include "frame/library.h"
#include "platform/ui/qt/qt_backend.h"

namespace korva::test {

ScreenTest::Host::Host(const std::string& conninfo) : conn(PQconnectdb(conninfo.c_str())) {
    if (PQstatus(conn) != CONNECTION_OK) {
        std::string error = PQerrorMessage(conn);
        PQfinish(conn);
        throw std::runtime_error("connect: " + error);
    }
    frame::IniciaBiblioteca();
    try {
        frame::DBSync(conn);
    } catch (...) {
        // No destructor runs for a constructor that throws, so the steps of ~Host are repeated
        // here in the same order.
        frame::LibExit();
        frame::TerminaBiblioteca();
        PQfinish(conn);
        throw;
    }
}

ScreenTest::Host::~Host() {
    frame::LibExit();
    frame::TerminaBiblioteca();
    PQfinish(conn);
}

// The conninfo is built twice because host_ is declared, and so initialised, before
// host_conninfo_.
ScreenTest::ScreenTest(const std::string& template_name, const std::string& user,
                       const std::string& password)
    : db(template_name),
      host_(db.conninfo_as(user, password)),
      host_conninfo_(db.conninfo_as(user, password)),
      app(*frame::Application),
      drv(ui::test_driver(app)),
      data_module(*frame::DataModule_Library),
      session(data_module.Session),
      loaded_components(app.component_count()) {
    app.loop().use_manual_clock();
    // In windows the driver answers every dialog and modal form, and fails on one it did not
    // expect, as it does headless: the same tests hold on both backends.
    if (auto* windowed = dynamic_cast<ui::qt::QtBackend*>(&app.backend()))
        windowed->set_scripted(true);
    drv.on_failure = [](const std::string& text) { ADD_FAILURE() << text; };
}

ScreenTest::~ScreenTest() = default;

int ScreenTest::host_backend_pid() const {
    return PQbackendPID(host_.conn);
}

void ScreenTest::host_reconnects() {
    pg_conn* fresh = PQconnectdb(host_conninfo_.c_str());
    if (PQstatus(fresh) != CONNECTION_OK) {
        std::string error = PQerrorMessage(fresh);
        PQfinish(fresh);
        throw std::runtime_error("connect: " + error);
    }
    // The module is handed the new connection while the old one is still open; only then is the
    // old one closed.
    frame::DBSync(fresh);
    PQfinish(host_.conn);
    host_.conn = fresh;
}

void ScreenTest::expect_error(const std::string& text_part) {
    // text_part is captured by value because the handler runs after this function has returned.
    drv.expect_modal("TF_Erro", [this, text_part](ui::Form& f) {
        auto& erro = static_cast<frame::TF_Erro&>(f);
        EXPECT_NE(erro.Memo1->text().find(text_part), std::string::npos)
            << "the error form shows: " << erro.Memo1->text();
        drv.click(*erro.SpeedButton1);
    });
}

}  // namespace korva::test
