#pragma once
// The library's spine: the module-wide references, the start-up block, the host's connection
// handshake and the unload.
#include <exception>
#include <string>

struct pg_conn;

namespace korva::ui {
class Application;
class Component;
}  // namespace korva::ui

namespace korva::frame {

class TDataModule_Library;
class TF_Erro;

// Module-wide references: set by the start-up block, cleared by LibExit.
extern ui::Application* Application;
extern TF_Erro* F_Erro;
extern TDataModule_Library* DataModule_Library;

// The start-up block: creates the application object, the shared objects in their order and
// sets the short date format to "dd/mm/yyyy". Runs once when the library is loaded.
void IniciaBiblioteca();

// The host hands over its open connection: unhandled exceptions go to the module's handler,
// Database1 adopts the handle, takes the host's parameters from the session table and the
// language follows LANGUAGE. Nothing is caught: a failure reaches the host. After LibExit it
// does nothing.
void DBSync(pg_conn* handle);

// Frees the shared objects, each reference cleared before its object goes; a second call does
// nothing.
void LibExit();

// The units' shutdown: frees the application object (after LibExit).
void TerminaBiblioteca();

// Reads the host's "*BDE*" rows of KORVA.KORVA_SESSION in n_value order as "KEY=value" lines
// (every "*BDE*" taken out of the name) and deletes them; no commit of its own.
std::string LerParametrosSessaoHost(TDataModule_Library& dm);

// LANGUAGE as an integer; 1 when missing or not an integer.
int IdiomaParametro(const std::string& valor);

// The handler of unhandled exceptions that DBSync installs: the error form's Translate (a
// plain error dialog once the form is gone).
void TrataExcecao(ui::Component& sender, const std::exception& e);

}  // namespace korva::frame
