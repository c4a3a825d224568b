/*
 * Checks the customers of a load's orders against the tax register and leaves the verdict in
 * bloqueado, sMsg and qtdeNaoConsultado. gerenciaConsultaClienteSefaz shows the form only when the
 * load has something to ask; activating the form starts the run, which hands each row of one query
 * to consulta_cliente. That step looks up, records and prints, and an ordinary error in one order
 * does not stop the others. Lookups go through the global F_SEFAZ, which FormCreate sets, so it
 * must have run first. validarPedidosSemConsulta is a separate gate: a permission, then a login.
 */
#include "shipping/loads/consulta_cliente_sefaz.h"

#include <cinttypes>
#include <cstdio>

#include "frame/data_base.h"
#include "frame/lookups.h"
#include "integration/sefaz.h"
#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/db/database.h"
#include "platform/db/one_line.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "platform/ui/builder.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/test_driver.h"
#include "shipping/loads/expedicao_login.h"
#include "shipping/loads/inicio_sql.h"

namespace korva::shipping {

namespace {

namespace sqli = sql_inicio;

constexpr const char* kBorda =
    "+--------+-------------------------------+-----------------+------------+";
constexpr const char* kCabecalho =
    "| PEDIDO | CLIENTE                       | SITUAÇÃO SEFAZ  |  BLOQUEADO |";
// These cells complete a line begun with the order and customer, so each must keep the widths of
// the last two columns of the border: 17 and 12 characters, counted as characters and not as
// bytes.
constexpr const char* kHabilitado = " HABILITADO      |     NÃO    |";
constexpr const char* kBloqueado = " BLOQUEADO       |     SIM    |";
constexpr const char* kIsento = " ISENTO          |     NÃO    |";
constexpr const char* kNaoConsultado = " NAO CONSULTADO  |     NÃO    |";
constexpr const char* kNaoConsultadoBloqueado = " NAO CONSULTADO  |     SIM    |";
constexpr const char* kErro = "***ERRO NA CONSULTA A SEFAZ***";
constexpr const char* kHistoricoAutomatico = "Consulta Automática Sefaz";
constexpr const char* kHistoricoSemConexao =
    "Não foi possível efetuar a consulta na Sefaz no momento da Expedição por problemas com "
    "conexão na Internet.";

// Pads with spaces on the left, not with zeros: 123 becomes five spaces and "123". A number longer
// than eight digits is not cut and pushes the columns to the right.
std::string oito_digitos(const core::Value& v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%8" PRId64, db::value_as<int64_t>(v));
    return buf;
}

// What a lookup's result makes of a customer's line.
struct Desfecho {
    // Text of the occurrence recorded for the customer.
    const char* historico;
    bool bloqueia;  // writes a block row and blocks the load
    // Letter written to the order: H, B or N.
    const char* situacao;
    const char* celula;
    ui::Color cor;
    // Adds the order to qtdeNaoConsultado; no outcome sets it together with bloqueia.
    bool nao_consultado;
};

// Needs the code and the reply of the same call, because -1 alone is ambiguous: with a
// SituacaoRetorno it counts as exempt, without one as not consulted. Codes other than 0, 1 and -1
// also end as not consulted, which does not block the load.
Desfecho desfecho(int resultado, const integration::TXMLCadastro& cadastro) {
    switch (resultado) {
        case 0:
            return {kHistoricoAutomatico, false, "H", kHabilitado, ui::colors::green, false};
        case 1:
            return {kHistoricoAutomatico, true, "B", kBloqueado, ui::colors::red, false};
        case -1:
            // A register's reply that says nothing usable is an exemption; no reply at all (the
            // manager unreachable, an error reply, no parameters) was no lookup.
            if (!cadastro.SituacaoRetorno.empty())
                return {kHistoricoAutomatico, false, "H", kIsento, ui::colors::green, false};
            break;
        default:
            break;
    }
    return {kHistoricoSemConexao, false, "N", kNaoConsultado, ui::colors::black, true};
}

}  // namespace

TF_ExpedicaoNovoConsultaClienteSefaz::TF_ExpedicaoNovoConsultaClienteSefaz(ui::Component* owner,
                                                                           db::Session& session)
    : TF_Single_Form5(owner), session_(session) {
    set_name("F_ExpedicaoNovoConsultaClienteSefaz");
    set_caption("Consulta Cliente Sefaz");
    set_border_style(ui::BorderStyle::Single);
    set_bounds(0, 0, 640, 420);
    lblConsultandoRomaneio = ui::add<ui::Label>(*this, "lblConsultandoRomaneio", {8, 40, 400, 13},
                                                "Consultando Romaneio...");
    barraProgressoConsulta =
        ui::add<ui::ProgressBar>(*this, "barraProgressoConsulta", {8, 58, 616, 17});
    // One step per order, to match a range that runs up to the number of orders.
    barraProgressoConsulta->step = 1;
    redtResultado = ui::add<ui::RichEdit>(*this, "redtResultado", {8, 82, 616, 300});
    redtResultado->set_read_only(true);
    redtResultado->word_wrap = false;
    ui::Font f = redtResultado->font();
    f.name = "Lucida Console";  // fixed width, so that the table's columns line up
    redtResultado->set_font(f);
    // The run hangs on activation, which can happen more than once per showing; consultado_
    // filters out the repeats.
    on_activate = [this](ui::Component& s) { executaConsultaSefaz(s); };
}

db::Database& TF_ExpedicaoNovoConsultaClienteSefaz::banco() const {
    return session_.database(frame::kDataBase);
}

void TF_ExpedicaoNovoConsultaClienteSefaz::FormCreate(ui::Component& sender) {
    TF_Single_Form5::FormCreate(sender);
    // Owned by this form but reached through the global, which consulta_cliente uses without a
    // null check.
    integration::F_SEFAZ = ui::make<integration::TF_SEFAZ>(this);
}

void TF_ExpedicaoNovoConsultaClienteSefaz::FormDestroy(ui::Component& sender) {
    TF_Single_Form5::FormDestroy(sender);
    integration::TF_SEFAZ* sefaz = integration::F_SEFAZ;
    // The global is cleared before the object is freed, so that nothing can reach a destroyed
    // object through it.
    integration::F_SEFAZ = nullptr;
    if (sefaz) ui::Component::free(sefaz);
}

void TF_ExpedicaoNovoConsultaClienteSefaz::FormShow(ui::Component& sender) {
    TF_Single_Form5::FormShow(sender);
    // Lets the next activation run again, so one form object can serve several loads.
    consultado_ = false;
    LimpaConsulta();
}

// The caller reads the results after this returns. With nothing to ask the form is not shown and
// the run does not happen, so bloqueado and qtdeNaoConsultado are reset here; otherwise they would
// still tell of the previous load.
void TF_ExpedicaoNovoConsultaClienteSefaz::gerenciaConsultaClienteSefaz(
    const core::Value& romaneio) {
    romaneioConsulta = romaneio;
    if (RomaneioPossuiConsultaSefaz()) {
        show_modal();
        return;
    }
    bloqueado = false;
    qtdeNaoConsultado = 0;
}

bool TF_ExpedicaoNovoConsultaClienteSefaz::RomaneioPossuiConsultaSefaz() {
    // No row counts as 0, that is, nothing to ask.
    return db::query_value<double>(banco(), sqli::kPossuiConsulta, romaneioConsulta).value_or(0) >
           0;
}

void TF_ExpedicaoNovoConsultaClienteSefaz::executaConsultaSefaz(ui::Component&) {
    // Once per showing: coming back to the dialog does not ask the register again.
    if (consultado_) return;
    // Set before the run, not after: the run processes messages, and another activation arriving
    // then would start a second one inside the first.
    consultado_ = true;
    ConsultaSefazRomaneio();
}

void TF_ExpedicaoNovoConsultaClienteSefaz::LimpaConsulta() {
    barraProgressoConsulta->set_position(0);
    lblConsultandoRomaneio->set_caption("");
    redtResultado->clear_lines();
}

void TF_ExpedicaoNovoConsultaClienteSefaz::AdicionaLinhaResultado(const std::string& linha,
                                                                  ui::Color cor) {
    redtResultado->add_line(linha, cor);
}

std::string TF_ExpedicaoNovoConsultaClienteSefaz::TipoBloqueioCliente(
    const core::Value& codigo_cliente) {
    // A customer with no row gets "N", which lets the check go on, as only "B" stops it.
    return db::query_value<std::string>(banco(), sqli::kTipoBloqueio, codigo_cliente).value_or("N");
}

void TF_ExpedicaoNovoConsultaClienteSefaz::GravaOcorrenciaCliente(const core::Value& codigo_cliente,
                                                                  const std::string& cgc,
                                                                  const std::string& historico,
                                                                  const std::string& xml) {
    // Both stay default values when there was no reply to keep, so the occurrence is recorded
    // without a file. Otherwise the file is named after the tax number followed by day, month and
    // year.
    core::Value arquivo, nome_arquivo;
    if (!xml.empty()) {
        arquivo = core::Value(xml);
        nome_arquivo = core::Value(
            cgc + frame::DataHoraServidorAproximada(session_).format("ddmmyyyy") + ".xml");
    }
    db::execute(banco(), sqli::kOcorrencia, codigo_cliente, historico, arquivo, nome_arquivo);
}

void TF_ExpedicaoNovoConsultaClienteSefaz::GravaHistoricoBloqueio(
    const core::Value& codigo_cliente) {
    db::execute(banco(), sqli::kHistoricoBloqueio, codigo_cliente);
}

void TF_ExpedicaoNovoConsultaClienteSefaz::AtualizaSituacaoSefazPedido(
    const core::Value& pedido, int tipo_consulta, const std::string& situacao) {
    // The kind of order selects which statement is run; a kind other than 1 or 2 writes nothing.
    if (tipo_consulta == 1) db::execute(banco(), sqli::kSituacaoExpedicao, situacao, pedido);
    if (tipo_consulta == 2) db::execute(banco(), sqli::kSituacaoRemessa, situacao, pedido);
}

void TF_ExpedicaoNovoConsultaClienteSefaz::ConsultaSefazRomaneio() {
    // A fresh result.
    bloqueado = false;
    qtdeNaoConsultado = 0;
    sMsg.clear();
    // The load's orders to ask about.
    db::Query q(session_, frame::kDataBase);
    for (const auto& l : sqli::kPedidosConsulta)
        q.sql().add(l);
    q.param_by_name("SEQUENCIAL_ROMANEIO").set_value(romaneioConsulta);
    q.open();
    // The results were reset just above, so an empty load ends as not blocked and with nothing
    // left unconsulted.
    if (q.eof()) {
        redtResultado->clear_lines();
        redtResultado->set_text("NÃO EXISTEM PEDIDOS PARA CONSULTAR");
        return;
    }
    // The progress bar.
    barraProgressoConsulta->set_range(0, static_cast<int>(q["TOTAL"].as_integer()));
    lblConsultandoRomaneio->set_caption("Consultando o Romaneio... " +
                                        std::to_string(db::value_as<int64_t>(romaneioConsulta)));
    // Lets the form paint its caption and bar before the lookups hold up this thread.
    app().process_messages();
    // The result's header.
    AdicionaLinhaResultado(kBorda, ui::colors::black);
    AdicionaLinhaResultado(kCabecalho, ui::colors::black);
    AdicionaLinhaResultado(kBorda, ui::colors::black);
    // One line an order.
    for (; !q.eof(); q.next()) {
        barraProgressoConsulta->step_it();
        // The left half of the table line; consulta_cliente adds the cells that fit the outcome.
        const std::string prefixo = "|" + oito_digitos(q["SEQUENCIAL_PEDIDO"].value()) + "|" +
                                    oito_digitos(q["CODIGO_CLIENTE"].value()) + "-" +
                                    q["NOME_FANTASIA"].as_string() + "|";
        consulta_cliente(q, prefixo);
    }
    // The result's foot.
    AdicionaLinhaResultado(kBorda, ui::colors::black);
}

// Settles one order by the cheapest test that decides it: a customer already blocked here is not
// looked up, one whose TIPO_PESSOA is not "J" is taken as enabled, and only the rest go to the
// register.
void TF_ExpedicaoNovoConsultaClienteSefaz::consulta_cliente(db::Query& q,
                                                            const std::string& prefixo) {
    const core::Value pedido = q["SEQUENCIAL_PEDIDO"].value();
    const core::Value cliente = q["CODIGO_CLIENTE"].value();
    const int tipo = static_cast<int>(q["TIPO_CONSULTA"].as_integer());
    // Collects the blocked customers' codes, parted by a carriage return: 15 and then 27 give
    // "15\r27". It runs once per order, so a customer with two blocked orders is listed twice.
    auto bloqueia = [&] {
        bloqueado = true;
        if (!sMsg.empty()) sMsg += "\r";
        sMsg += q["CODIGO_CLIENTE"].as_string();
    };
    bool contado = false;
    try {
        if (TipoBloqueioCliente(cliente) == "B") {
            AdicionaLinhaResultado(prefixo + kNaoConsultadoBloqueado, ui::colors::red);
            bloqueia();
            return;
        }
        if (q["TIPO_PESSOA"].as_string() != "J") {
            AtualizaSituacaoSefazPedido(pedido, tipo, "H");
            AdicionaLinhaResultado(prefixo + kHabilitado, ui::colors::green);
            return;
        }
        const std::string cgc = q["CGC"].as_string();
        const int resultado = integration::F_SEFAZ->ConsultaCNPJ(q["CODIGO_EMPRESA"].as_float(),
                                                                 cgc, q["UF"].as_string());
        const Desfecho d = desfecho(resultado, integration::F_SEFAZ->XMLCadastro);
        // A customer the register reports as not enabled stays blocked whatever its writes do.
        if (d.bloqueia) bloqueia();
        if (d.nao_consultado) ++qtdeNaoConsultado;
        // Noted before the writes, so that the handler below knows the order has already been
        // accounted for. If the register answers 1 and a write then throws, bloqueado stays true
        // and qtdeNaoConsultado is left alone; if it answers 0 and a write throws, the order
        // counts as not consulted.
        contado = d.bloqueia || d.nao_consultado;
        // Copied before the writes, which then do not depend on the shared lookup object.
        const std::string xml = integration::F_SEFAZ->XMLCadastro.XML;
        db::run_unit(banco(), [&] {
            GravaOcorrenciaCliente(cliente, cgc, d.historico, xml);
            if (d.bloqueia) GravaHistoricoBloqueio(cliente);
            AtualizaSituacaoSefazPedido(pedido, tipo, d.situacao);
        });
        // Added only after the writes have succeeded; when one fails, the error line takes its
        // place.
        AdicionaLinhaResultado(prefixo + d.celula, d.cor);
    } catch (const ui::UnexpectedInteraction&) {
        // This type derives from std::logic_error, so without its own handler the next one would
        // swallow it and a test would go on as if nothing had happened.
        throw;
    } catch (const std::exception&) {
        AdicionaLinhaResultado(kErro, ui::colors::red);
        if (contado) return;
        // A customer whose check failed was not checked: the caller asks before it lets the
        // load go.
        ++qtdeNaoConsultado;
        // A second failure is dropped on purpose: the order is already counted, and the remaining
        // orders still have to be checked.
        try {
            AtualizaSituacaoSefazPedido(pedido, tipo, "N");
        } catch (const ui::UnexpectedInteraction&) {
            throw;
        } catch (const std::exception&) {
        }
    }
}

bool TF_ExpedicaoNovoConsultaClienteSefaz::validarPedidosSemConsulta() {
    const std::string usuario = core::trim(frame::UsuarioBanco(session_));
    // Only the value 1 grants the permission; no row at all refuses it as well.
    if (db::query_value<double>(banco(), sqli::kLiberaSemSintegra, usuario).value_or(0) != 1) {
        ui::message_dlg(app(), "Usuário sem permissão para Liberar Romaneio",
                        ui::DialogType::Warning, ui::mb_ok);
        core::abort_silently();
    }
    // Stays false unless the login form reports a connection, so closing it without one refuses
    // the release.
    bool conectou = false;
    auto login = ui::make_owned<TF_ExpedicaoLogin>(this, session_);
    F_ExpedicaoLogin = login.get();
    // Clears the global on every way out, an exception from the modal form included, so that it is
    // not left pointing at a destroyed login.
    struct Limpa {
        ~Limpa() { F_ExpedicaoLogin = nullptr; }
    } limpa;
    // Ownership of the login passes to show_modal, so Conectou is read in the callback, while the
    // form still exists, and not after the call.
    ui::show_modal(std::move(login),
                   [&](TF_ExpedicaoLogin& d, ui::ModalResult) { conectou = d.Conectou; });
    return conectou;
}

}  // namespace korva::shipping
