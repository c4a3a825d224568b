/*
 * Gives the station the list form's data through the global F_ExpedicaoNovo, testing it on each
 * call so that callers need not know whether the list exists: without it a field comes back null
 * and a text empty. Dataset fields share one helper, which also wants an open dataset with a row.
 * ListaAbertaAgora and ReabreLista form a pair: the first notes which datasets are open and the
 * current load, the second restores that state after they were closed.
 */
#include "shipping/station/lista_estacao.h"

#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/radio_group.h"
#include "shipping/loads/ex_f_expedicao_novo.h"
#include "shipping/loads/u_expedicao_novo.h"

namespace korva::shipping {

namespace {

// Takes the dataset as a member pointer, so the form is tested before the dataset is reached. A
// closed or empty dataset, an unknown field name and a null field all give the same null value.
core::Value campo(db::Query TF_ExpedicaoNovo::*dataset, const char* nome) {
    if (F_ExpedicaoNovo == nullptr) return {};
    db::Query& q = F_ExpedicaoNovo->*dataset;
    if (!q.active() || q.is_empty()) return {};
    db::Field* f = q.find_field(nome);
    return f != nullptr ? f->value() : core::Value();
}

}  // namespace

core::Value CampoRomaneio(const char* nome) {
    return campo(&TF_ExpedicaoNovo::Q_Romaneio, nome);
}

core::Value CampoEmpresaLista(const char* nome) {
    return campo(&TF_ExpedicaoNovo::Q_Empresa, nome);
}

core::Value CampoParametrosLista(const char* nome) {
    return campo(&TF_ExpedicaoNovo::Q_Parametros, nome);
}

core::Value CampoParametroBalancaLista(const char* nome) {
    return campo(&TF_ExpedicaoNovo::Q_ParametroBalanca, nome);
}

bool ParametrosListaCarregados() {
    return F_ExpedicaoNovo != nullptr && F_ExpedicaoNovo->Q_Parametros.active() &&
           !F_ExpedicaoNovo->Q_Parametros.is_empty();
}

// -1 stands for no list or no group, the same index a radio group gives when nothing is chosen.
int EspecieEmbarqueLista() {
    if (F_ExpedicaoNovo == nullptr || F_ExpedicaoNovo->rdgEspecieEmbarque == nullptr) return -1;
    return F_ExpedicaoNovo->rdgEspecieEmbarque->item_index();
}

core::Value ChaveEmpresaLista() {
    if (F_ExpedicaoNovo == nullptr || F_ExpedicaoNovo->combo_empresas == nullptr) return {};
    return F_ExpedicaoNovo->combo_empresas->key_value();
}

// Points into the form itself, so a write through it changes the list's port. Test it for null and
// do not keep it beyond the form's life.
std::string* PortaImpressoraLista() {
    return F_ExpedicaoNovo == nullptr ? nullptr : &F_ExpedicaoNovo->porta_impressora;
}

// The company chosen in the combo wins; the company dataset's current row counts only while
// nothing is chosen.
double EmpresaDaLista() {
    const core::Value chave = ChaveEmpresaLista();
    if (!chave.is_null()) return chave.as_float();
    return NumeroCampo(CampoEmpresaLista("CODIGO_EMPRESA"));
}

bool ImprimePesoBrutoRomaneio() {
    return NumeroCampo(CampoParametrosLista("IMPRIME_PESO_BRUTO_ROMANEIO")) == 1;
}

int VersaoControleEstoque() {
    return F_ExpedicaoNovo != nullptr ? F_ExpedicaoNovo->versao_controle_estoque : 0;
}

bool PesaPorArquivo() {
    return F_ExpedicaoNovo != nullptr && !F_ExpedicaoNovo->arquivo_balanca.empty();
}

std::string ArquivoBalancaLista() {
    return F_ExpedicaoNovo != nullptr ? F_ExpedicaoNovo->arquivo_balanca : std::string();
}

bool ValidaCapacidadeCarga() {
    return F_ExpedicaoNovo != nullptr && F_ExpedicaoNovo->utilizaValidacaoCapacidadeCarga;
}

bool PossuiPesagemCadastradaLista() {
    return F_ExpedicaoNovo != nullptr && F_ExpedicaoNovo->possuiPesagemCadastrada();
}

bool PossuiLiberacaoCargaMaximaLista() {
    return F_ExpedicaoNovo != nullptr && F_ExpedicaoNovo->possuiLiberacaoCargaMaxima();
}

bool LiberacaoCargaMaximaLista() {
    return F_ExpedicaoNovo != nullptr && F_ExpedicaoNovo->liberacaoCargaMaxima();
}

// Must be called before the datasets are closed, since the load's key is read from the current
// row.
ListaAberta ListaAbertaAgora() {
    ListaAberta a;
    if (F_ExpedicaoNovo == nullptr) return a;
    a.romaneio = F_ExpedicaoNovo->Q_Romaneio.active();
    a.empresa = F_ExpedicaoNovo->Q_Empresa.active();
    a.parametros = F_ExpedicaoNovo->Q_Parametros.active();
    a.parametro_balanca = F_ExpedicaoNovo->Q_ParametroBalanca.active();
    a.sequencial_romaneio = CampoRomaneio("SEQUENCIAL_ROMANEIO");
    return a;
}

// Opens only what was open then and is closed now, so a dataset still open keeps its row.
void ReabreLista(const ListaAberta& a) {
    if (F_ExpedicaoNovo == nullptr) return;
    TF_ExpedicaoNovo& lista = *F_ExpedicaoNovo;
    if (a.empresa && !lista.Q_Empresa.active()) lista.Q_Empresa.open();
    if (a.parametros && !lista.Q_Parametros.active()) lista.Q_Parametros.open();
    if (a.parametro_balanca && !lista.Q_ParametroBalanca.active()) lista.Q_ParametroBalanca.open();
    if (a.romaneio && !lista.Q_Romaneio.active()) {
        lista.Q_Romaneio.open();
        // Opening puts the cursor at the start, so the load noted before is looked up again; a
        // null key means there was no row to return to.
        if (!a.sequencial_romaneio.is_null())
            lista.Q_Romaneio.locate("SEQUENCIAL_ROMANEIO", a.sequencial_romaneio);
    }
}

}  // namespace korva::shipping
