/*
 * Looks up postal codes in the web service and copies what it finds into the ERP's city and
 * postal-code tables. Consulta is the path both ways of searching end in: it checks the form of
 * the code, calls the service, fills Dados and has SincronizaTabelas store what is missing.
 * Pesquisa shows the screen, where the locate button loads the service's matches into CDS, and
 * hands the code of the current row to Consulta. Dados carries the result between these steps, so
 * it must be filled before SincronizaTabelas runs.
 */
#include "integration/cep.h"

#include "frame/data_base.h"
#include "frame/data_module.h"
#include "frame/library.h"
#include "frame/lookups.h"
#include "integration/cadastro.h"
#include "platform/core/errors.h"
#include "platform/db/field.h"
#include "platform/db/one_line.h"
#include "platform/db/oracle/errors.h"
#include "platform/ui/builder.h"
#include "platform/ui/label.h"
#include "platform/ui/menu_item.h"

namespace korva::integration {

namespace {

ui::Edit* Maiusculas(ui::Form& f, const std::string& nome, ui::Bounds b) {
    auto* e = ui::add<ui::Edit>(f, nome, b);
    e->set_char_case(ui::CharCase::Upper);
    return e;
}

// Oracle reports a violated unique constraint as ORA-00001; SincronizaTabelas needs to tell that
// case from other database failures.
bool DuplicaChave(const db::DatabaseError& e) {
    return e.ora_code() == 1;
}

}  // namespace

TF_CEP::TF_CEP(ui::Component* owner) : frame::TF_Single_Form5(owner) {
    set_name("F_CEP");
    set_caption("Pesquisa CEP");
    set_position(ui::FormPosition::ScreenCenter);
    set_bounds(0, 0, 640, 460);
    set_key_preview(true);

    ui::add<ui::Label>(*this, "LUf", {10, 50, 30, 13}, "UF");
    edtUf = Maiusculas(*this, "edtUf", {10, 66, 40, 21});
    ui::add<ui::Label>(*this, "LMunic", {60, 50, 100, 13}, "Município");
    edtMunic = Maiusculas(*this, "edtMunic", {60, 66, 200, 21});
    ui::add<ui::Label>(*this, "LEnd", {10, 92, 100, 13}, "Endereço");
    edtEnd = Maiusculas(*this, "edtEnd", {10, 108, 250, 21});
    ui::add<ui::Label>(*this, "LBairro", {270, 92, 100, 13}, "Bairro");
    edtBairro = Maiusculas(*this, "edtBairro", {270, 108, 200, 21});
    ui::add<ui::Label>(*this, "LLimite", {480, 92, 120, 13}, "Limitar ao máximo");
    spnLimite = ui::add<ui::SpinEdit>(*this, "spnLimite", {480, 108, 60, 21});
    spnLimite->set_value(30);

    B_Localiza = ui::add<ui::Button>(*this, "B_Localiza", {550, 106, 80, 25}, "&Localizar");
    B_Localiza->on_click = [this](ui::Component& s) { B_LocalizaClick(s); };
    B_OK = ui::add<ui::Button>(*this, "B_OK", {460, 420, 80, 25}, "&OK");
    B_OK->on_click = [this](ui::Component& s) { B_OKClick(s); };
    B_Cancela = ui::add<ui::Button>(*this, "B_Cancela", {550, 420, 80, 25}, "&Cancela");
    B_Cancela->on_click = [this](ui::Component& s) { B_CancelaClick(s); };

    // The dataset is created before the grid is bound to it, so the view has its five fields from
    // the start, with no rows until a search is made.
    CDS.name = "CDS";
    CriaCDS();
    DS.set_dataset(&CDS);
    cxGrid1 = ui::add<ui::Grid>(*this, "cxGrid1", {10, 140, 620, 270});
    cxGrid1DBTableView1 = ui::make<ui::TableView>(this, cxGrid1);
    cxGrid1DBTableView1->set_name("cxGrid1DBTableView1");
    cxGrid1DBTableView1->set_data_source(&DS);
    cxGrid1DBTableView1->editing = false;
    for (const char* campo : {"Cep", "Endereco", "Bairro", "Municipio", "Uf"}) {
        ui::TableColumn& c =
            cxGrid1DBTableView1->create_column(std::string("cxGrid1DBTableView1") + campo);
        c.field_name = campo;
        c.caption = campo;
    }
    cxGrid1DBTableView1->on_dbl_click = [this](ui::Component&) { B_OK->click(); };

    PopupMenu1 = ui::make<ui::PopupMenu>(this);
    PopupMenu1->set_name("PopupMenu1");
    const auto item = [this](const char* nome, const char* caption, const char* atalho,
                             ui::Button* botao) {
        // The button pointer is captured by value because the parameter is gone by the time the
        // item is clicked.
        ui::add_item(*PopupMenu1, nome, caption, atalho)->on_click = [botao](ui::Component&) {
            botao->click();
        };
    };
    item("Localizar1", "&Localizar", "F3", B_Localiza);
    item("OK1", "OK", "Enter", B_OK);
    item("Cancela1", "Cancela", "Esc", B_Cancela);
    cxGrid1->site().set_popup_menu(PopupMenu1);

    Q_Cidade.name = "Q_Cidade";
    Q_Cidade.sql().add("SELECT ID_CIDADE FROM KORVA_FIN.CIDADE");
    Q_Cidade.sql().add(" WHERE UF = :UF AND DESCRICAO = :DESCRICAO");
    Q_CEP.name = "Q_CEP";
    Q_CEP.sql().add("SELECT CEP FROM KORVA_FIN.CEP WHERE CEP = :CEP");
}

db::Session& TF_CEP::sessao() const {
    if (!frame::DataModule_Library) throw core::Error("Database Data_Base is not connected");
    return frame::DataModule_Library->Session;
}

// Closing and clearing first lets one method both build the empty dataset and discard an earlier
// search; without the clear, each search would add the five definitions again. Cep has room for
// nine characters, the length of "00000-000".
void TF_CEP::CriaCDS() {
    CDS.close();
    CDS.field_defs.clear();
    CDS.add_field_def("Cep", db::DataType::String, 9);
    CDS.add_field_def("Endereco", db::DataType::String, 100);
    CDS.add_field_def("Bairro", db::DataType::String, 100);
    CDS.add_field_def("Municipio", db::DataType::String, 100);
    CDS.add_field_def("Uf", db::DataType::String, 2);
    CDS.create_dataset();
}

void TF_CEP::Inicializa() {
    Dados = TDadosCEP{};
}

// The values come from the database session, so the library data module must exist: without it
// sessao raises, which Consulta turns into 9 and B_LocalizaClick lets through.
std::string TF_CEP::pInfo() {
    return db::query_value<std::string>(
               sessao(), frame::kDataBase,
               "SELECT 'SERVIDOR: ' || SYS_CONTEXT('USERENV', 'SERVER_HOST') || "
               "' ESTACAO: ' || SYS_CONTEXT('USERENV', 'HOST') || "
               "' BANCO: ' || SYS_CONTEXT('USERENV', 'DB_NAME') || "
               "' USUARIO SO: ' || SYS_CONTEXT('USERENV', 'OS_USER') || "
               "' USUARIO BD: ' || USER FROM DUAL")
        .value_or("");
}

int TF_CEP::Consulta(const std::string& pCEP) {
    // The check covers the length and the hyphen, not whether the rest are digits. A rejected code
    // returns before Inicializa, so Dados keeps the previous lookup.
    if (pCEP.size() != 9 || pCEP[5] != '-') return -1;
    try {
        Inicializa();
        // The service is given the code without its hyphen: "12345-678" splits into "12345" and
        // "678" and is sent as "12345678".
        const std::string digitos = pCEP.substr(0, 5) + pCEP.substr(6);
        const CepStructArray lista =
            GetISDMCep(Configuracao)->ConsultaCep(Configuracao.chave, digitos, pInfo());
        if (lista.empty()) return -1;
        const CepStruct& c = lista.front();
        Dados.CodigoMunicipio = c.cod_munic;
        Dados.CEP = FormataCEP(c.cep);
        Dados.Endereco = c.endereco;
        Dados.UF = c.uf;
        Dados.Municipio = c.nome_munic;
        Dados.Bairro = c.bairro;
        SincronizaTabelas();
        return 0;
    } catch (const std::exception&) {
        // Dados may already be filled here, when the service answered but storing failed, so
        // callers must go by the return code and not by Dados.
        return 9;
    }
}

void TF_CEP::SincronizaTabelas() {
    db::Session& s = sessao();
    // Looks for the city by state and name and, when found, puts its key in Dados. It runs up to
    // twice: before the insert and again after a duplicate key.
    const auto cidade = [&] {
        Q_Cidade.set_database(&s.database(frame::kDataBase));
        Q_Cidade.close();
        Q_Cidade.param_by_name("UF").set_as_string(Dados.UF);
        Q_Cidade.param_by_name("DESCRICAO").set_as_string(Dados.Municipio);
        Q_Cidade.open();
        const bool achou = !Q_Cidade.eof();
        if (achou) Dados.IDCidade = Q_Cidade.field_by_name("ID_CIDADE").as_float();
        Q_Cidade.close();
        return achou;
    };
    if (!cidade()) {
        Dados.IDCidade = frame::ProximoSequencial(s, "KORVA_FIN.SQ_CIDADE");
        // Another station may store the same city at the same moment: the unique key on
        // state and name keeps one, and this one takes its key.
        try {
            // The values go to the distinct names in order of appearance: :ID_CIDADE occurs twice
            // but takes one value, so CODIGO gets the same number as the key.
            db::execute(s, frame::kDataBase,
                        "INSERT INTO KORVA_FIN.CIDADE (ID_CIDADE, CODIGO, DESCRICAO, UF, "
                        "CODIGO_MUNICIPIO_IBGE) VALUES (:ID_CIDADE, :ID_CIDADE, :DESCRICAO, :UF, "
                        "TO_NUMBER(:CODIGO_MUNICIPIO_IBGE))",
                        Dados.IDCidade, Dados.Municipio, Dados.UF, Dados.CodigoMunicipio);
        } catch (const db::DatabaseError& e) {
            // The second search runs only for a duplicate key. If it still finds no city there is
            // no key to take, and the error goes on to the caller.
            if (!DuplicaChave(e) || !cidade()) throw;
        }
    }

    Q_CEP.set_database(&s.database(frame::kDataBase));
    Q_CEP.close();
    Q_CEP.param_by_name("CEP").set_as_string(Dados.CEP);
    Q_CEP.open();
    const bool tem = !Q_CEP.eof();
    Q_CEP.close();
    // A postal code already stored is left as it is, even when the service gives another street or
    // district.
    if (tem) return;
    try {
        db::execute(s, frame::kDataBase,
                    "INSERT INTO KORVA_FIN.CEP (CEP, LOGRADOURO, CODIGO_CIDADE, BAIRRO) "
                    "VALUES (:CEP, :LOGRADOURO, :CODIGO_CIDADE, :BAIRRO)",
                    Dados.CEP, Dados.Endereco, Dados.IDCidade, Dados.Bairro);
    } catch (const db::DatabaseError& e) {
        // A duplicate means the code was stored after the query above, so the row is there and
        // nothing is left to do.
        if (!DuplicaChave(e)) throw;
    }
}

int TF_CEP::Pesquisa() {
    if (show_modal() != ui::ModalResult::Ok) return -2;
    // Without a current row the empty text fails Consulta's length check and gives -1.
    return Consulta(CDS.active() && !CDS.eof() ? CDS.field_by_name("Cep").as_string() : "");
}

void TF_CEP::B_LocalizaClick(ui::Component&) {
    // The service is asked before CriaCDS empties the grid, so a failure, which is raised from
    // here, leaves the earlier results in place.
    const CepStructArray lista =
        GetISDMCep(Configuracao)
            ->ConsultaEndereco(Configuracao.chave, edtEnd->text(), edtBairro->text(),
                               edtMunic->text(), edtUf->text(),
                               static_cast<int32_t>(spnLimite->value()), pInfo());
    CriaCDS();
    for (const CepStruct& c : lista) {
        CDS.append();
        CDS.field_by_name("Cep").set_as_string(FormataCEP(c.cep));
        CDS.field_by_name("Endereco").set_as_string(c.endereco);
        CDS.field_by_name("Bairro").set_as_string(c.bairro);
        CDS.field_by_name("Municipio").set_as_string(c.nome_munic);
        CDS.field_by_name("Uf").set_as_string(c.uf);
        CDS.post();
    }
    // Appending leaves the last row current; moving to the first makes it the one OK takes when
    // the user picks no other.
    CDS.first();
    cxGrid1->site().set_focus();
}

void TF_CEP::B_OKClick(ui::Component&) {
    set_modal_result(ui::ModalResult::Ok);
}

void TF_CEP::B_CancelaClick(ui::Component&) {
    set_modal_result(ui::ModalResult::Cancel);
}

}  // namespace korva::integration
