// The module as the host sees it: the start-up block when the library is loaded, the exported
// entry points, and the units' shutdown when it is unloaded.
#include <cstdio>
#include <exception>

#include "banking/mapas_json.h"
#include "frame/library.h"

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

KORVA_EXPORT void LibExit() {
    korva::frame::LibExit();
}
