#pragma once
// The fixture of a screen's test: a fresh ERP database; the module loaded on it as the host
// loads it (start-up block, then DBSync on a connection of the host's own), so that the
// screen's queries on "Data_Base" run through the module's session; the headless application
// with its test driver on a manual clock, verified at tear-down.
#include <string>

#include <gtest/gtest.h>

#include "frame/data_module.h"
#include "platform/db/database.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "tests/support/erp_database.h"

struct pg_conn;

namespace korva::test {

class ScreenTest : public ::testing::Test {
protected:
    // template_name as for ErpDatabase; the host logs in as user/password.
    explicit ScreenTest(const std::string& template_name = "korva_tpl_demo",
                        const std::string& user = "korva", const std::string& password = "korva");
    ~ScreenTest() override;
    void TearDown() override { drv.verify(); }
    // The error form will show a message holding text_part; the user presses its OK.
    void expect_error(const std::string& text_part);
    // The host's session on the server (its backend's process id).
    int host_backend_pid() const;
    // The host connects again, as it does after losing its session, and hands the module the
    // new session (DBSync); the old connection is closed.
    void host_reconnects();

    ErpDatabase db;

private:
    // The host's side: its connection, the module loaded on it and unloaded at the end.
    struct Host {
        Host(const std::string& conninfo);
        ~Host();
        Host(const Host&) = delete;
        Host& operator=(const Host&) = delete;
        pg_conn* conn;
    } host_;
    std::string host_conninfo_;

protected:
    ui::Application& app;
    ui::TestDriver& drv;
    frame::TDataModule_Library& data_module;
    db::Session& session;  // the module's session, where "Data_Base" is
    // What the module made at load (shared dialogs, error form, data module): screens under
    // test count their own components on top of it.
    const int loaded_components;
};

}  // namespace korva::test
