#include "frame/library.h"

#include <cstdlib>

#include "frame/data_base.h"
#include "frame/data_module.h"
#include "frame/forms/erro.h"
#include "frame/search/pesquisa_global.h"
#include "frame/search/pesquisa_global2.h"
#include "frame/search/pesquisa_global5.h"
#include "frame/search/pesquisa_global5_report.h"
#include "platform/core/format_settings.h"
#include "platform/core/text.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qt/qt_runtime.h"
#include "platform/ui/text_backend.h"

namespace korva::frame {

ui::Application* Application = nullptr;
TF_Erro* F_Erro = nullptr;
TDataModule_Library* DataModule_Library = nullptr;

namespace {

// Copies the reference, clears it, then frees the object: whatever runs while the object goes
// sees an empty reference.
template <class T>
void libera(T*& ref) {
    T* obj = ref;
    ref = nullptr;
    if (obj) ui::Component::free(obj);
}

// The application on the backend KORVA_UI asks for: windows, text, or the headless one.
ui::Application* nova_aplicacao() {
    switch (ui::ui_choice_from_environment()) {
        case ui::UiChoice::Window: {
            auto* app = new ui::Application(
                [](core::EventLoop& loop) { return ui::qt::make_windowed_backend(loop); });
            // The windows go at exit before Qt's process-wide objects do; the module's unload
            // comes after those.
            static const bool at_exit = std::atexit([] { TerminaBiblioteca(); }) == 0;
            (void)at_exit;
            return app;
        }
        case ui::UiChoice::Text:
            return new ui::Application(std::make_unique<ui::TextBackend>());
        case ui::UiChoice::Headless:
            break;
    }
    return new ui::Application();
}

}  // namespace

void IniciaBiblioteca() {
    if (!Application) Application = nova_aplicacao();
    // The shared search dialogs and the error form come first, in this order.
    F_PesquisaGlobal = ui::make<TF_PesquisaGlobal>(Application);
    F_PesquisaGlobal2 = ui::make<TF_PesquisaGlobal2>(Application);
    F_PesquisaGlobal5 = ui::make<TF_PesquisaGlobal5>(Application);
    F_PesquisaGlobal5Report = ui::make<TF_PesquisaGlobal5Report>(Application);
    F_Erro = ui::make<TF_Erro>(Application);
    DataModule_Library = ui::make<TDataModule_Library>(Application);
    core::FormatSettings& fs = core::format_settings();
    fs.short_date_format = "dd/mm/yyyy";
    fs.date_separator = '/';
}

void TrataExcecao(ui::Component& sender, const std::exception& e) {
    if (F_Erro) {
        F_Erro->Translate(sender, e);
        return;
    }
    ui::Application* app = sender.application();
    if (!app) app = Application;
    if (app) ui::message_dlg(*app, e.what(), ui::DialogType::Error, ui::mb_ok);
}

int IdiomaParametro(const std::string& valor) {
    if (valor.empty()) return 1;
    size_t i = 0;
    if (valor[0] == '+' || valor[0] == '-') i = 1;
    if (i == valor.size()) return 1;
    for (size_t k = i; k < valor.size(); ++k)
        if (valor[k] < '0' || valor[k] > '9') return 1;
    if (valor.size() - i > 9) return 1;
    return std::atoi(valor.c_str());
}

std::string LerParametrosSessaoHost(TDataModule_Library& dm) {
    std::string lines;
    {
        db::Query q(dm.Session, kDataBase);
        q.sql().add("select * from korva.korva_session where name like '*BDE*%' order by n_value");
        q.open();
        bool first = true;
        for (; !q.eof(); q.next()) {
            std::string key = core::replace_all(q.field_by_name("name").as_string(), "*BDE*", "");
            if (!first) lines += "\n";
            lines += key + "=" + q.field_by_name("c_value").as_string();
            first = false;
        }
    }
    db::Query d(dm.Session, kDataBase);
    d.sql().add("delete korva.korva_session where name like '*BDE*%'");
    d.execute();
    return lines;
}

void DBSync(pg_conn* handle) {
    // After LibExit there is no data module to attach: a late call does nothing.
    if (!Application || !DataModule_Library) return;
    Application->on_exception = TrataExcecao;
    db::Database& database = DataModule_Library->Database1;
    database.close_datasets();
    database.close();
    database.adopt_handle(handle);
    std::string params = LerParametrosSessaoHost(*DataModule_Library);
    database.drop_handle();
    database.set_params_text(params);
    database.adopt_handle(handle);
    int idioma = IdiomaParametro(database.param_value("LANGUAGE"));
    DataModule_Library->siLangDispatcher_Main.set_active_language(idioma);
}

void LibExit() {
    // The shared dialogs go first, in the order they were made.
    libera(F_PesquisaGlobal);
    libera(F_PesquisaGlobal2);
    libera(F_PesquisaGlobal5);
    libera(F_PesquisaGlobal5Report);
    libera(F_Erro);
    libera(DataModule_Library);
    // The grid localizer of this platform keeps no state beyond the data module: no shutdown
    // call of its own follows.
}

void TerminaBiblioteca() {
    libera(F_Erro);
    libera(DataModule_Library);
    ui::Application* app = Application;
    Application = nullptr;
    if (app) ui::Component::free(app);
}

}  // namespace korva::frame
