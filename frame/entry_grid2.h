#pragma once
// The base of browse screens: a list of records from a query, with buttons to create, change,
// delete, filter, print and leave. The user's rights decide which buttons work; the filter
// dialog and title clicks rewrite the list's statement; the printed listing is built from the
// grid's columns.
#include <string>

#include "frame/forms/toolbar_strip.h"
#include "platform/ui/form.h"

namespace korva::db {
class Query;
class Session;
}  // namespace korva::db
namespace korva::ui {
class BandedTableView;
class Column;
class DBGrid;
class MenuItem;
class PopupMenu;
class SpeedButton;
class TableView;
}  // namespace korva::ui

namespace korva::frame {

class TF_EntryGrid2 : public ui::Form, public ToolbarStrip {
public:
    // session: where the rights are read and rows reloaded ("Data_Base").
    TF_EntryGrid2(ui::Component* owner, db::Session& session);
    std::string class_name() const override { return "TF_EntryGrid2"; }

    std::string SQL_INICIAL_Filtro;
    std::string ULTIMO_CRITERIO_Filtro;
    std::string ULTIMO_ORDER_BY_Filtro;
    std::string ULTIMA_CONDICAO_EXTRA;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    db::Query* MainTableFiltro = nullptr;
    ui::DBGrid* Grid = nullptr;
    ui::TableView* cxGridTV = nullptr;
    ui::BandedTableView* cxGridBandTV = nullptr;
    db::Query* MainTable = nullptr;

    ui::SpeedButton* B_Novo;
    ui::SpeedButton* B_Altera;
    ui::SpeedButton* B_Exclui;
    ui::SpeedButton* B_Filtro;
    ui::SpeedButton* B_Print;
    ui::SpeedButton* B_Sair;
    ui::PopupMenu* PopupMenu1;
    ui::MenuItem* Novo1;
    ui::MenuItem* Altera1;
    ui::MenuItem* Exclui1;
    ui::MenuItem* Filtro1;
    ui::MenuItem* Imprime1;
    ui::MenuItem* Sair1;
    ui::MenuItem* Permissoes1;

    void SetMaintableFiltro(db::Query* Query) { MainTableFiltro = Query; }
    const std::string& GetCriterioFiltro() const { return ULTIMO_CRITERIO_Filtro; }
    const std::string& GetSQLPrincipal() const { return SQL_INICIAL_Filtro; }

    // Reloads the current row of MainTable from the database by its key column, without
    // writing anything; a row that no longer exists changes nothing.
    void AtualizaValueFields(const std::string& pChaveUnica);

    // Applies the last filter with the extra condition, without showing the filter dialog.
    void AplicaFiltro(const std::string& Condicao);

    // A DB grid's title click: orders by the column, ascending then descending.
    void OnCliqueTitulo(ui::Column& Column);

    virtual void FormCreate(ui::Component& Sender);
    virtual void FormShow(ui::Component& Sender);
    virtual void FormDestroy(ui::Component& Sender);
    virtual void FormKeyPress(ui::Component& Sender, char32_t& Key);
    virtual void B_AlteraClick(ui::Component& Sender);
    virtual void B_ExcluiClick(ui::Component& Sender);
    // The filter dialog rewrites MainTableFiltro's statement; cancelling changes nothing.
    virtual void B_FiltroClick(ui::Component& Sender);
    virtual void B_PrintClick(ui::Component& Sender);
    virtual void B_SairClick(ui::Component& Sender);
    virtual void Novo1Click(ui::Component& Sender);
    virtual void Altera1Click(ui::Component& Sender);
    virtual void Exclui1Click(ui::Component& Sender);
    virtual void Filtro1Click(ui::Component& Sender);
    virtual void Imprime1Click(ui::Component& Sender);
    virtual void Sair1Click(ui::Component& Sender);

protected:
    db::Session& session() const { return session_; }

private:
    // The filter dialog shown (or only checked, with the extra condition given) and its
    // statement applied when it differs from the current one.
    void filtra(bool oculto, const std::string& condicao);
    db::Session& session_;
};

// Told by the shared title-click routine after it reordered a grid's query: the browse screen
// whose filtered query that is keeps the order for its next filter.
void OrdemPorTituloAplicada(ui::DBGrid& grid, db::Query& query, const std::string& campo);

}  // namespace korva::frame
