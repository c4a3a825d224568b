// The module as the host sees it: the start-up block when the library is loaded, the exported
// entry points, and the units' shutdown when it is unloaded. The start-up also ties the
// subsystems together (registro_modulo.h).
#include <cstdio>
#include <exception>

#include "banking/mapas_json.h"
#include "frame/data_module.h"
#include "frame/library.h"
#include "module/registro_modulo.h"
#include "shipping/loads/ex_f_expedicao_novo.h"

#define KORVA_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

__attribute__((constructor)) void korva_module_load() {
    try {
        korva::frame::IniciaBiblioteca();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korva: start-up failed: %s\n", e.what());
    }
    try {
        korva::banking::IniciarMapasJSON();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korva: boleto API maps not built: %s\n", e.what());
    }
    korva::module::RegistraSubsistemas();
}

__attribute__((destructor)) void korva_module_unload() {
    korva::banking::LiberarMapasJSON();
    try {
        korva::frame::TerminaBiblioteca();
    } catch (...) {
    }
}

}  // namespace

// Only the second argument is used: the host's open database connection (a libpq handle).
KORVA_EXPORT void DBSync(void* /*application*/, void* handle, void* /*reserved*/) {
    korva::frame::DBSync(static_cast<pg_conn*>(handle));
}

// Opens the list of loads: modally (returning when it closes) or not. Reservado is ignored;
// before DBSync or after LibExit there is nothing to open.
KORVA_EXPORT void Ex_F_ExpedicaoNovo(void* /*Reservado*/, bool Modal) {
    using korva::frame::Application;
    using korva::frame::DataModule_Library;
    if (!Application || !DataModule_Library) return;
    korva::shipping::Ex_F_ExpedicaoNovo(*Application, DataModule_Library->Session, Modal);
}

KORVA_EXPORT void LibExit() {
    korva::frame::LibExit();
}
