#pragma once
// The module's data module: the database component "Data_Base" through which every query of
// the module reaches the host's session, the translation dispatcher and the grid localizer.
#include <functional>
#include <optional>
#include <string>

#include "platform/db/database.h"
#include "platform/i18n/dispatcher.h"
#include "platform/i18n/grid_localizer.h"
#include "platform/ui/component.h"

namespace korva::frame {

class TDataModule_Library : public ui::Component {
public:
    // Runs DataModuleCreate.
    explicit TDataModule_Library(ui::Component* owner);
    ~TDataModule_Library() override;
    std::string class_name() const override { return "TDataModule_Library"; }

    // The session the module's queries name their database in ("Default").
    db::Session Session;
    // "Data_Base", driver "ORACLE", no login prompt; its after-connect handler is
    // Database1AfterConnect.
    db::Database Database1;
    i18n::Dispatcher siLangDispatcher_Main;
    i18n::GridLocalizer cxLocalizer;

    // The password of the role KORVA_USER: a setting (environment variable
    // KORVA_ROLE_PASSWORD) with no built-in value; never logged, never in an error text.
    std::optional<std::string> SenhaRoleKorvaUser;

    // Runs while the data module is being freed.
    std::function<void(TDataModule_Library&)> OnDestroy;

    // Loads "traducaodevexpress.ini" beside the host program into the localizer, when it is
    // there.
    void DataModuleCreate();
    // Enables the role, sets the national-language parameters and selects the company of the
    // parameter DEFAULT COMPANY (1 when missing or not a number); the first failure stops.
    void Database1AfterConnect(db::Database& sender);
    // Selects the session's company.
    void SetEmpresa(double codigo_empresa);

protected:
    void before_destruction() override;
};

// The design-time parameter list of Database1 (the Oracle driver's settings and
// DEFAULT COMPANY=1).
const std::vector<std::string>& ParametrosPadraoDatabase1();

// Runs "SET ROLE KORVA_USER IDENTIFIED BY" with the role's password on the named database of
// the session; raises when the setting is missing. The password never shows in an error.
void HabilitaPapelKorvaUser(db::Session& session, const std::string& database_name,
                            const std::optional<std::string>& senha_papel);

// The value of DEFAULT COMPANY read as a number in the locale's notation; 1 when missing or
// not a number.
double EmpresaPadrao(const std::string& valor);

}  // namespace korva::frame
