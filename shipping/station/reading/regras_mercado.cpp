// Destination-market rules: the carcass behind a box sold for a market must come from a
// quarter weighing, from an admitted origin and Chile classification, with its pH in range,
// its maturation, its age and no disqualifying anomaly.
#include "shipping/station/reading/regras_mercado.h"

#include <string>
#include <vector>

#include "frame/data_base.h"
#include "platform/core/text.h"
#include "platform/db/field.h"
#include "shipping/station/reading/campos_consulta.h"
#include "shipping/station/reading/regras_caixa.h"
#include "shipping/station/reading/regras_mercado_sql.h"
#include "shipping/station/servicos_estacao.h"

namespace korva::shipping {

namespace {

// A number in its shortest form, in the workstation's decimal separator.
std::string curto(double v) {
    // Numbers put into the refusal texts pass through here, so the operator sees limits and
    // carcass values written the same way.
    return core::Value(v).as_text();
}

// The ";" list of classifications holds this one.
bool admite(const std::string& lista, const std::string& classificacao) {
    // Cuts the list at each ";" and trims the piece before comparing, so "1; 2;3" holds "2": the
    // first piece is "1", the next " 2", which trims to a match. The classification itself is
    // compared as it comes, untrimmed.
    size_t inicio = 0;
    // The <= lets the piece after the last ";" have its turn. After that piece inicio is size() +
    // 1, which ends the loop.
    while (inicio <= lista.size()) {
        size_t fim = lista.find(';', inicio);
        if (fim == std::string::npos) fim = lista.size();
        if (core::trim(lista.substr(inicio, fim - inicio)) == classificacao) return true;
        inicio = fim + 1;
    }
    return false;
}

}  // namespace

// The queries take the session from partes and not from p_: they are declared before p_ in the
// class, so p_ is not built yet when they are. Only the body, which runs after all members exist,
// may use p_.
RegrasMercado::RegrasMercado(const PartesCurso& partes, RegrasCaixa& regras,
                             ServicosEstacao& servicos)
    : Q_VerificaDestino(partes.sessao, frame::kDataBase),
      Q_LocalizaRegistroAbate(partes.sessao, frame::kDataBase),
      Q_Procedencia(partes.sessao, frame::kDataBase),
      Q_VerificaPH(partes.sessao, frame::kDataBase),
      Q_VerificaDesclassificacao(partes.sessao, frame::kDataBase),
      p_(partes),
      regras_(regras),
      servicos_(servicos) {
    db::Database& banco = p_.banco;
    PreparaConsulta(Q_VerificaDestino, banco, "Q_VerificaDestino", sql_mercado::kVerificaDestino);
    PreparaConsulta(Q_LocalizaRegistroAbate, banco, "Q_LocalizaRegistroAbate",
                    sql_mercado::kLocalizaRegistroAbate);
    PreparaConsulta(Q_Procedencia, banco, "Q_Procedencia", sql_mercado::kProcedencia);
    PreparaConsulta(Q_VerificaPH, banco, "Q_VerificaPH", sql_mercado::kVerificaPH);
    PreparaConsulta(Q_VerificaDesclassificacao, banco, "Q_VerificaDesclassificacao",
                    sql_mercado::kVerificaDesclassificacao);
}

// The refusals of this class are all built here, so a new check should return through it too and
// keep the same treatment of the scale switch.
Passo RegrasMercado::Recusado(std::string texto, int tamanho) {
    return Passo::Recusado(Recusa::SemDesligar(std::move(texto), tamanho, true));
}

// Runs the checks in a fixed order and returns the first refusal, so the operator is told one
// reason at a time. The market and slaughter queries opened at the top stay open for Procedencia,
// PH and Maturacao, which read them without opening them again; calling those on their own would
// read another box's rows. An item that names no market passes before any query is opened.
Passo RegrasMercado::ValidaDestinoMercado(const LeituraAtual&) {
    const core::Value destino = CampoConsulta(p_.dados.Q_Itens, "ID_DESTINO_ABATE");
    if (destino.is_null()) return Passo::Segue();
    // Asked once and used twice: it chooses which pH rule PH applies, and it forces the
    // disqualification check at the end even when the market does not ask for it.
    const bool ue = servicos_.verifica_habilitado_ue();
    Q_VerificaDestino.reopen({{"ID_DESTINO_ABATE", destino}});
    // Found through the stock entry, so Q_LoteEntrada must already stand on the box being read.
    Q_LocalizaRegistroAbate.reopen(
        {{"ID_LOTE_ENTRADA", CampoConsulta(p_.dados.Q_LoteEntrada, "ID_LOTE_ENTRADA")}});
    if (!TemLinha(Q_LocalizaRegistroAbate))
        return Recusado(
            "A etiqueta lida não foi gerada pela pesagem de Quarteio!\rNão é possível obter dados "
            "necessários para validação de exigências do destino informado no Item do Pedido "
            "!\rEsta etiqueta não pode ser expedida!",
            16);
    // The answer comes back through lote: it stays empty unless the slaughter lot is disqualified
    // for this market, and otherwise holds the text the message shows.
    std::string lote;
    regras_.VerificaDesclassificacaoDestino(
        static_cast<int32_t>(NumeroConsulta(Q_LocalizaRegistroAbate, "ID_LOTE_ABATE")),
        static_cast<int32_t>(destino.as_float()), lote);
    if (!lote.empty())
        return Recusado(
            "Operação não permitida!\rEsta carcaça pertence a um lote desclassificado para o "
            "Mercado de Destino " +
                lote + "!",
            16);
    if (Passo p = Procedencia(destino.as_float()); !p.Continua()) return p;
    const core::Value registro = CampoConsulta(Q_LocalizaRegistroAbate, "ID_REGISTRO_ABATE");
    const bool ph = NumeroConsulta(Q_VerificaDestino, "PH") == 1;
    const bool maturacao = NumeroConsulta(Q_VerificaDestino, "TEMPO_MATURACAO") == 1;
    // One look at the carcass's history serves both checks.
    if (ph || maturacao) Q_VerificaPH.reopen({{"ID_REGISTRO_ABATE", registro}});
    if (ph)
        if (Passo p = PH(ue); !p.Continua()) return p;
    if (maturacao)
        if (Passo p = Maturacao(); !p.Continua()) return p;

    // The carcass's whole age range has to lie inside the market's; overlapping it is not enough.
    // With a market range of 0 to 30, a carcass of 20 to 30 passes, since the limits themselves
    // are allowed, and one of 20 to 36 is refused because 36 > 30.
    if (NumeroConsulta(Q_VerificaDestino, "EXIGENCIA_CRONOLOGIA") == 1) {
        const double minima = NumeroConsulta(Q_LocalizaRegistroAbate, "IDADE_MINIMA");
        const double maxima = NumeroConsulta(Q_LocalizaRegistroAbate, "IDADE_MAXIMA");
        const double de = NumeroConsulta(Q_VerificaDestino, "MES_MININO_CRONOLOGIA");
        const double ate = NumeroConsulta(Q_VerificaDestino, "MES_MAXIMO_CRONOLOGIA");
        if (minima < de || maxima > ate)
            return Recusado("Esta carcaça possui uma cronologia(" + curto(minima) + " - " +
                                curto(maxima) +
                                ") não válida para o Destino informado no Item do Pedido que prevê "
                                "Cronologia de \"" +
                                curto(de) + " à " + curto(ate) +
                                "\". \rO destino informado no Item do Pedido exige que a "
                                "Cronologia seja válida!!",
                            16);
    }
    if (NumeroConsulta(Q_VerificaDestino, "CLASSIFICADO_ABATE") == 1 || ue) {
        Q_VerificaDesclassificacao.reopen(
            {{"ID_REGISTRO_ABATE", registro}, {"ID_DESTINO_ABATE", destino}});
        // Every reason is gathered before refusing, joined as "A, B", so the message shows them
        // all.
        std::string motivos;
        for (Q_VerificaDesclassificacao.first(); !Q_VerificaDesclassificacao.eof();
             Q_VerificaDesclassificacao.next())
            motivos += (motivos.empty() ? "" : ", ") +
                       TextoConsulta(Q_VerificaDesclassificacao, "MOTIVO_DESCLASSIFICACAO");
        // The refusal hangs on a row being there and not on the text gathered, so a
        // disqualification with an empty reason still refuses the box.
        if (!Q_VerificaDesclassificacao.is_empty())
            return Recusado("Esta carcaça foi desclassificada para o Mercado Destino \"" +
                                TextoConsulta(Q_VerificaDestino, "SIGLA") +
                                "\" !\rMotivos: " + motivos,
                            16);
    }
    return Passo::Segue();
}

// Looks up the one setting for this pair of market and carcass origin. A pair that was never set
// up is refused with a pointer to the register, apart from a pair set up as not permitted. The
// Chile classification is looked at only once the origin itself is admitted.
Passo RegrasMercado::Procedencia(double destino) {
    Q_Procedencia.reopen({{"ID_DESTINO_ABATE", destino},
                          {"ID_DESTINO_PROCEDENCIA",
                           CampoConsulta(Q_LocalizaRegistroAbate, "ID_DESTINO_PROCEDENCIA")}});
    if (!TemLinha(Q_Procedencia))
        return Recusado(
            "Não está parametrizado as procedências do Mercado Destino Informado no Item deste "
            "Pedido.\rAcesse o cadastro de \"Destino Abate\" e informe as procedências "
            "permitidas!!!",
            18);
    if (NumeroConsulta(Q_Procedencia, "PERMITIR") == 0)
        return Recusado("O Mercado Destino \"" + TextoConsulta(Q_VerificaDestino, "SIGLA") +
                            "\" - " + TextoConsulta(Q_VerificaDestino, "DESCRICAO") +
                            " da O.V. não permite carcaça habilitada para \"" +
                            TextoConsulta(Q_Procedencia, "SIGLA_PROCEDENCIA") + "\" - " +
                            TextoConsulta(Q_Procedencia, "DESCRICAO_PROCEDENCIA"),
                        16);
    if (NumeroConsulta(Q_Procedencia, "EXIGE_CLASSIFICACAO_CHILE") == 1) {
        // Each half of the carcass has its own classification: banda 1 reads the A field, any
        // other value the B field. The station's banda must therefore belong to the label being
        // read.
        const std::string classificacao =
            TextoConsulta(Q_LocalizaRegistroAbate,
                          p_.estado.banda == 1 ? "CLASSIFICACAO_CHILE_A" : "CLASSIFICACAO_CHILE_B");
        if (!admite(TextoConsulta(Q_Procedencia, "CLASSIFICACOES_PERMITIDAS"), classificacao))
            return Recusado("O Mercado Destino \"" + TextoConsulta(Q_VerificaDestino, "DESCRICAO") +
                                "\" da O.V. não permite a Classificação Chile \"" + classificacao +
                                "\"",
                            16);
    }
    return Passo::Segue();
}

// Without a pH row the carcass was not measured: it fails the check that needs one.
Passo RegrasMercado::PH(bool ue) {
    // Two rules share these rows. With ue set, every measured value must lie within the market's
    // limits; otherwise only the first row's classification counts, as strictly as the market's
    // MODELO_RASTREABILIDADE asks.
    db::Query& ph = Q_VerificaPH;
    if (ue) {
        // Read once, before the loop moves the cursor, so a single pair of limits serves all rows:
        // the matured pair or the plain one.
        const bool maturado = NumeroConsulta(ph, "MATURACAO") == 1;
        const double minimo =
            NumeroConsulta(Q_VerificaDestino, maturado ? "MINIMO_PH_MATURADO" : "MINIMO_PH");
        const double maximo =
            NumeroConsulta(Q_VerificaDestino, maturado ? "LIMITE_PH_MATURADO" : "LIMITE_PH");
        // Shared by both refusals below so that they show the same limits; the value is left blank
        // when there is no measurement to show.
        auto recusa = [&](const std::string& valor) {
            return Recusado("Esta carcaça não está classificada por PH!\rPH Carcaça = " + valor +
                                "\rPH Mercado Destino = " + curto(minimo) + " e " + curto(maximo),
                            16);
        };
        if (!TemLinha(ph)) return recusa("");
        // One row out of range is enough to refuse. With limits 5.4 and 5.9, rows of 5.6 and 5.9
        // pass, while 5.6 and 6.0 are refused on the second. A null value counts as 0 and so fails
        // whenever the minimum is above 0.
        for (ph.first(); !ph.eof(); ph.next()) {
            const core::Value v = CampoConsulta(ph, "VALOR_PH");
            const double valor = v.is_null() ? 0 : v.as_float();
            if (valor < minimo || valor > maximo) return recusa(curto(valor));
        }
        return Passo::Segue();
    }
    const double modelo = NumeroConsulta(Q_VerificaDestino, "MODELO_RASTREABILIDADE");
    ph.first();
    const std::string resultado = TextoConsulta(ph, "RESULTADO_CLASSIFICACAO");
    const bool medida = TemLinha(ph);
    // From model 2 up only "EX" passes, while model 1 turns away just "NE": a carcass marked "NR"
    // passes at 1 and is refused at 2. Below 1 neither test applies, and even a carcass without a
    // pH row goes on.
    if (modelo >= 2 && (!medida || resultado != "EX"))
        return Recusado(
            "Esta carcaça não está classificada como \"EX\" - Exportável na Digitação de PH. \rE "
            "o destino informado no Item do Pedido exige que o PH seja verificado.!!",
            16);
    if (modelo == 1 && (!medida || resultado == "NE"))
        return Recusado(
            "Esta carcaça não está classificada como \"EX\" ou \"NR\" - Exportável ou Não "
            "Exportável na Digitação de PH. \rE o destino informado no Item do Pedido exige que "
            "o PH seja verificado.!!",
            16);
    return Passo::Segue();
}

Passo RegrasMercado::Maturacao() {
    db::Query& ph = Q_VerificaPH;
    // Needed because the rows are shared with PH, whose loop over the values leaves the cursor
    // past the last row when all of them pass.
    ph.first();
    if (!TemLinha(ph) || NumeroConsulta(ph, "MATURACAO") == 0)
        return Recusado(
            "A Carcaça pertence a uma Câmara que NÃO está marcada como Maturada na Digitação de "
            "PH!!\rE o destino informado no Item do Pedido exige o tempo de maturação!",
            16);
    // The hours have to reach the required number, and equality is enough: with 24 required, 24
    // passes and 23.5 is refused.
    const double exigidas = NumeroConsulta(Q_VerificaDestino, "QTDE_TEMPO_MATURACAO");
    const double horas = NumeroConsulta(ph, "HORAS");
    if (horas < exigidas)
        return Recusado(
            "A quantidade de tempo de maturação - " + curto(exigidas) +
                " hora(s) -  é maior que o intervalo entre o fechamento e a abertura da "
                "câmara (" +
                TextoConsulta(ph, "CAMARA") + ") - " + curto(horas) +
                " hora(s) -. \rE o destino informado no Item do Pedido exige que seja "
                "maior ou igual.!!",
            16);
    return Passo::Segue();
}

}  // namespace korva::shipping
