/*
 * Sets up the module's database connection and loads the grid translations. The constructor
 * configures Database1, hooks its after-connect handler, joins it to Session and reads the role
 * password before it looks for the translation file. Once connected, the handler enables the role,
 * sets the language parameters and selects the company, in that order, and an exception from one
 * step skips the rest.
 */
#include "frame/data_module.h"

#include <cstdlib>
#include <filesystem>

#include "frame/data_base.h"
#include "platform/core/errors.h"
#include "platform/core/format_settings.h"
#include "platform/core/text.h"
#include "platform/db/one_line.h"
#include "platform/io/environment.h"

namespace korva::frame {
namespace {

// The error's text with every occurrence of the secret blotted out.
std::string without_secret(std::string text, const std::string& secret) {
    if (secret.empty()) return text;
    return core::replace_all(text, secret, "****");
}

}  // namespace

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid. Database1AfterConnect later reads its DEFAULT COMPANY entry back from the
// database's parameters.
const std::vector<std::string>& ParametrosPadraoDatabase1() {
    static const std::vector<std::string> lines = {
        "NET PROTOCOL=TNS",          "OPEN MODE=READ/WRITE", "SCHEMA CACHE SIZE=8",
        "LANGDRIVER=BLLT1PT0",       "SQLQRYMODE=SERVER",    "SQLPASSTHRU MODE=SHARED AUTOCOMMIT",
        "SCHEMA CACHE TIME=-1",      "MAX ROWS=-1",          "BATCH COUNT=200",
        "ENABLE SCHEMA CACHE=FALSE", "SCHEMA CACHE DIR=",    "ENABLE BCD=FALSE",
        "ENABLE INTEGERS=FALSE",     "LIST SYNONYMS=NONE",   "ROWSET SIZE=20",
        "BLOBS TO CACHE=6144",       "BLOB SIZE=8192",       "DEFAULT COMPANY=1",
    };
    return lines;
}

double EmpresaPadrao(const std::string& valor) {
    std::string t = core::trim(valor);
    if (t.empty()) return 1;
    // The locale's decimal separator; the thousands separator is not part of a number here.
    char sep = core::format_settings().decimal_separator;
    // With a decimal comma, "2,5" becomes "2.5" for strtod, while "1.000" is turned down and gives
    // 1 instead of being read as one thousand or as one.
    for (char& c : t) {
        if (c == sep)
            c = '.';
        else if (c == '.' || c == ',')
            return 1;
    }
    char* end = nullptr;
    double v = std::strtod(t.c_str(), &end);
    // Both a text without a number and a number with something after it, such as "12a", fall back
    // to 1.
    if (end == t.c_str() || *end != '\0') return 1;
    return v;
}

TDataModule_Library::TDataModule_Library(ui::Component* owner)
    : ui::Component(owner), Database1(kDataBase) {
    set_name("DataModule_Library");
    Database1.driver_name = "ORACLE";
    Database1.login_prompt = false;
    Database1.set_params(ParametrosPadraoDatabase1());
    Database1.after_connect = [this](db::Database& sender) { Database1AfterConnect(sender); };
    Session.add(Database1);
    // An unset variable leaves the optional empty. Construction still succeeds, and the error
    // comes only when the role is to be enabled.
    if (const char* pw = std::getenv("KORVA_ROLE_PASSWORD")) SenhaRoleKorvaUser = pw;
    DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library() {
    // Database1 is declared after Session and is therefore destroyed first, so it leaves the
    // session while both still exist.
    Session.remove(Database1);
}

void TDataModule_Library::before_destruction() {
    if (OnDestroy) OnDestroy(*this);
}

// Translations are optional: an unknown program folder, an absent file or a failed load ends the
// method quietly, and the localizer is not activated.
void TDataModule_Library::DataModuleCreate() {
    std::string path;
    try {
        path = io::Environment().program_folder() + "traducaodevexpress.ini";
    } catch (const std::exception&) {
        return;
    }
    if (!std::filesystem::exists(path)) return;
    if (!cxLocalizer.load_from_file(path)) return;
    cxLocalizer.set_language_index(1);
    cxLocalizer.set_active(true);
}

void HabilitaPapelKorvaUser(db::Session& session, const std::string& database_name,
                            const std::optional<std::string>& senha_papel) {
    if (!senha_papel || senha_papel->empty())
        throw core::Error("A senha do papel KORVA_USER não está configurada.");
    const std::string& senha = *senha_papel;
    // Quoted, as Oracle takes a password with any character but the quote itself.
    if (senha.find('"') != std::string::npos)
        throw core::Error("A senha do papel KORVA_USER contém um caractere inválido.");
    try {
        db::execute(session, database_name,
                    "SET ROLE KORVA_USER IDENTIFIED BY \"" + senha + "\"\n");
    } catch (const db::DatabaseError& e) {
        // The error is rebuilt with its type, SQL state and Oracle code, so callers can still tell
        // failures apart. The password is replaced in all three texts, since the statement that
        // contains it may be quoted in them.
        throw db::DatabaseError(without_secret(e.what(), senha), e.sqlstate(), e.ora_code(),
                                without_secret(e.postgres_message(), senha),
                                without_secret(e.postgres_detail(), senha));
    } catch (const std::exception& e) {
        throw core::Error(without_secret(e.what(), senha));
    }
}

void TDataModule_Library::Database1AfterConnect(db::Database& sender) {
    HabilitaPapelKorvaUser(Session, kDataBase, SenhaRoleKorvaUser);
    db::execute(Session, kDataBase, "BEGIN KORVA.SET_NLS_PARAMETERS; END;\n");
    SetEmpresa(EmpresaPadrao(sender.param_value("DEFAULT COMPANY")));
}

void TDataModule_Library::SetEmpresa(double codigo_empresa) {
    // The company travels as a bound value and is not formatted into the statement, so no decimal
    // separator is involved here.
    db::execute(Session, kDataBase, "BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;\n",
                codigo_empresa);
}

}  // namespace korva::frame
