/*
 * Loads a workstation's device parameters with a single query over its own row, one of its scale
 * items and that item's scale model. The column lists at the top say which table wins for each
 * value, and monta_sql turns them into the SELECT. CarregaParametrizacaoPeriferico binds and runs
 * it, then copies the first row into a plain struct through small conversion helpers, the parity
 * and flow-control texts becoming enums. Columns are read back by name, so a new parameter needs
 * both an entry in a list and an assignment in the loader.
 */
#include "peripherals/parametrizacao_periferico.h"

#include "frame/data_base.h"
#include "platform/core/text.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

namespace korva::peripherals {
namespace {

// Columns where the scale item's value wins over the workstation's when it is not null.
constexpr const char* kItemOuEstacao[] = {
    "ARMAZENA_BUFFER",
    "PORTA",
    "SLEEP",
    "CARACTER_ESTAB",
    "CARACTER_ZERADA",
    "MASCARA_STRING_PESO",
    "UTILIZA_ESTABILIZACAO_BALANCA",
    "TAMANHO_STRING",
    "NUMERO_DECIMAIS",
    "INICIO_STRING",
    "FIM_STRING",
    "POSICOES_PESO",
    "POSICOES_ESTAB",
    "QUANTIDADE_VERIFICACAO_PESO",
    "VARIACAO_VERIFICACAO_PESO",
    "BITS_SEGUNDOS",
    "BITS_DADOS",
    "BITS_PARADA",
    "PARIDADE",
    "CONTROLE_FLUXO",
    "INTERVALO_PESO",
};

// Columns where the scale item's value wins over the scale model's.
constexpr const char* kItemOuModelo[] = {
    "FORMA_ENVIO_PESO",
    "POSICAO_INICIO_SEQ_PESAGEM",
    "TAMANHO_SEQ_PESAGEM",
};

// Columns of the workstation row alone.
constexpr const char* kEstacao[] = {
    "UTILIZA_ESTABILIZACAO_BALANCAO",
    "PORTA_LEITOR",
    "TIPO_LEITOR",
    "STRING_INICIO_LEITOR",
    "STRING_FIM_LEITOR",
    "BITS_SEGUNDOS_LEITOR",
    "BITS_DADOS_LEITOR",
    "BITS_PARADA_LEITOR",
    "PARIDADE_LEITOR",
    "CONTROLE_FLUXO_LEITOR",
    "ENVIAR_FEEDBACK_LEITOR_SERIAL",
    "ATIVA_LEITOR_2",
    "PORTA_LEITOR_2",
    "TIPO_LEITOR_2",
    "STRING_INICIO_LEITOR_2",
    "STRING_FIM_LEITOR_2",
    "BITS_SEGUNDOS_LEITOR_2",
    "BITS_DADOS_LEITOR_2",
    "BITS_PARADA_LEITOR_2",
    "PARIDADE_LEITOR_2",
    "CONTROLE_FLUXO_LEITOR_2",
    "ENV_FEEDBACK_LEITOR_SERIAL_2",
    "PORTA_LEITOR_PH",
    "TIPO_LEITOR_PH",
    "BITS_SEGUNDOS_LEITOR_PH",
    "BITS_DADOS_LEITOR_PH",
    "BITS_PARADA_LEITOR_PH",
    "PARIDADE_LEITOR_PH",
    "CONTROLE_FLUXO_LEITOR_PH",
    "UTILIZA_LEITOR_PH",
    "STRING_INICIO_LEITOR_PH",
    "STRING_FIM_LEITOR_PH",
    "TAMANHO_MEDICAO_PH",
    "POSICAO_INICIO_MEDICAO_PH",
    "NUMERO_DECIMAIS_MEDICAO_PH",
    "USA_SPOOL_IMPRESSAO_ETIQUETA",
    "TERMINAL_SEM_PORTA_SERIAL",
    "UTILIZA_RFID",
    "EQUIP_CLAS_CONFIRMACAO_AUTO",
    "EQUIP_CLAS_CARC_INI_STR",
    "EQUIP_CLAS_CARC_FIM_STR",
    "EQUIP_CLAS_PORTA",
    "EQUIP_CLAS_BITS_SEGUNDOS",
    "EQUIP_CLAS_BITS_DADOS",
    "EQUIP_CLAS_BITS_PARADA",
    "EQUIP_CLAS_PARIDADE",
    "EQUIP_CLAS_CONTROLE_FLUXO",
    "EQUIP_CLAS_INICIO_TOUCINHO",
    "EQUIP_CLAS_TAMANHO_TOUCINHO",
    "EQUIP_CLAS_INICIO_LOMBO",
    "EQUIP_CLAS_TAMANHO_LOMBO",
    "EQUIP_CLAS_INICIO_PCM",
    "EQUIP_CLAS_TAMANHO_PCM",
    "TROCAR_PROD_BALANCA_ZERADA",
    "PORTA_IMPRESSORA_1",
    "PORTA_IMPRESSORA_2",
    "TERMINAL_DIF",
    "ID_PARAMETRO_BALANCA",
};

// Columns of the scale item alone.
constexpr const char* kItem[] = {
    "COMANDO_LEITURA_BALANCA", "PROTOCOLO_CAPTURA_PESO",    "COMUNICACAO", "IP", "IP_PORTA",
    "DETECTAR_PORTA_SERIAL",   "ID_PARAMETRO_BALANCA_ITEM",
};

// Writes the statement one line at a time, each list giving its own kind of column. The three
// parameters NOME_ESTACAO, CODIGO_EMPRESA and ITEM_BALANCA appear in both forms of the WHERE, so
// the caller binds them the same way either way.
void monta_sql(db::Query& q, bool item_escolhido) {
    auto& sql = q.sql();
    sql.add("SELECT /*ROTINASBALANCA*/");
    // PORTA, for instance, becomes "NVL(PBI.PORTA, P.PORTA) PORTA,". The alias repeats the plain
    // column name because the loader looks fields up by it.
    for (const char* c : kItemOuEstacao)
        sql.add("  NVL(PBI." + std::string(c) + ", P." + c + ") " + c + ",");
    // With no scale model joined, the name comes from the workstation's BALANCA and the routine is
    // 'G'.
    sql.add("  NVL(B.NOME_MODELO_BALANCA, P.BALANCA) NOME_MODELO_BALANCA,");
    sql.add("  NVL(B.ROTINA, 'G') ROTINA,");
    sql.add("  NVL(PBI.TAMANHO_BUFFER,0) TAMANHO_BUFFER,");
    for (const char* c : kItemOuModelo)
        sql.add("  NVL(PBI." + std::string(c) + ", B." + c + ") " + c + ",");
    for (const char* c : kEstacao)
        sql.add("  P." + std::string(c) + ",");
    // This list closes the SELECT, so its last entry takes no comma. A list added after it would
    // need the comma rule moved along with it.
    for (size_t i = 0; i < std::size(kItem); ++i)
        sql.add("  PBI." + std::string(kItem[i]) + (i + 1 < std::size(kItem) ? "," : ""));
    sql.add("FROM KORVA_PCP.PARAMETRO_BALANCA P");
    // Outer joins keep a workstation that has no scale item: PBI and B are then all null and the
    // NVL fallbacks supply the values.
    sql.add("LEFT JOIN KORVA_PCP.PARAMETRO_BALANCA_ITEM PBI");
    sql.add("  ON PBI.ID_PARAMETRO_BALANCA = P.ID_PARAMETRO_BALANCA");
    sql.add("LEFT JOIN KORVA_PCP.BALANCA B ON B.ID_BALANCA = PBI.ID_BALANCA");
    sql.add("WHERE P.ESTACAO = :NOME_ESTACAO");
    sql.add("  AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA");
    // A condition on PBI rejects the null row of the outer join, so an item that does not belong
    // to this workstation and company finds nothing.
    if (item_escolhido)
        sql.add("  AND PBI.ID_PARAMETRO_BALANCA_ITEM = :ITEM_BALANCA");
    else {
        // The null test lets through a workstation without items, as well as an item whose PADRAO
        // was left empty. If every item has some other value, such as 0, no row comes back.
        sql.add("  AND (PBI.PADRAO = 1 OR PBI.PADRAO IS NULL)");
        // True for any non-null value, so it filters nothing; it keeps the parameter in the
        // statement, since the loader sets ITEM_BALANCA in both cases. The value bound here is 0.
        sql.add(" AND :ITEM_BALANCA = :ITEM_BALANCA");
    }
}

// Gives the whole first character, or an empty string for empty input.
std::string primeiro_caractere(const std::string& s) {
    if (s.empty()) return {};
    // One character, which in UTF-8 may be more than one byte.
    size_t n = 1;
    // Bytes of the form 10xxxxxx continue a character. For "ÍX" the bytes are C3 8D 58: 8D
    // continues, 58 does not, so n ends at 2 and both bytes of "Í" are returned.
    while (n < s.size() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
        ++n;
    return s.substr(0, n);
}

}  // namespace

// The comparison needs the accent: "ÍMPAR" is odd parity, while "IMPAR" falls through to ppEspaco.
// Empty text gives ppEspaco too, which differs from the struct's default of ppNenhum.
TParidadePeriferico ParidadeDoTexto(std::string_view texto) {
    std::string t = core::upper(texto);
    if (t == "NENHUM") return ppNenhum;
    if (t == "PAR") return ppPar;
    if (t == "ÍMPAR") return ppImpar;
    if (t == "MARCA") return ppMarca;
    return ppEspaco;
}

// Here the fallback equals the struct's default, so unknown or empty text means no flow control.
TControleFluxo ControleFluxoDoTexto(std::string_view texto) {
    std::string t = core::upper(texto);
    if (t == "HARDWARE") return cfHardware;
    if (t == "SOFTWARE") return cfSoftware;
    return cfNenhum;
}

// Any item_balanca other than 0 selects the query for that exact item; 0 selects the default one.
// Only the first row returned is used, and the query sets no order.
TParametrizacaoPeriferico CarregaParametrizacaoPeriferico(db::Session& session,
                                                          int32_t codigo_empresa,
                                                          const std::string& nome_estacao,
                                                          int32_t item_balanca) {
    TParametrizacaoPeriferico p;
    db::Query q(session, frame::kDataBase);
    monta_sql(q, item_balanca != 0);
    q.param_by_name("NOME_ESTACAO").set_as_string(nome_estacao);
    q.param_by_name("CODIGO_EMPRESA").set_as_integer(codigo_empresa);
    q.param_by_name("ITEM_BALANCA").set_as_integer(item_balanca);
    q.open();
    // No row leaves each field at its struct default, with Parametrizado false; callers must test
    // it before relying on the rest.
    if (q.eof()) return p;

    // The helpers capture the query by reference and read its current row, so they are valid only
    // while q is open on that row.
    auto texto = [&](const char* c) { return q.field_by_name(c).as_string(); };
    auto maiusculo = [&](const char* c) { return core::upper(texto(c)); };
    auto i32 = [&](const char* c) { return static_cast<int32_t>(q.field_by_name(c).as_integer()); };
    // Narrows to 16 bits, so the column must hold values from -32768 to 32767.
    auto i16 = [&](const char* c) { return static_cast<int16_t>(q.field_by_name(c).as_integer()); };
    auto real = [&](const char* c) { return q.field_by_name(c).as_float(); };
    // Only 1 counts as true; 0, 2 or any other number is false.
    auto flag = [&](const char* c) { return q.field_by_name(c).as_integer() == 1; };
    auto paridade = [&](const char* c) { return ParidadeDoTexto(texto(c)); };
    auto fluxo = [&](const char* c) { return ControleFluxoDoTexto(texto(c)); };

    p.Parametrizado = true;
    p.ArmazenaBuffer = flag("ARMAZENA_BUFFER");
    // Model, routine and port names are stored upper-cased, so code comparing them must use
    // upper-case text.
    p.Balanca = maiusculo("NOME_MODELO_BALANCA");
    p.TipoRotinaBalanca = maiusculo("ROTINA");
    p.PortaComunicacao = maiusculo("PORTA");
    p.TempoEspera = i32("SLEEP");
    p.CaracterEstab = primeiro_caractere(texto("CARACTER_ESTAB"));
    p.CaracterOsc = primeiro_caractere(texto("CARACTER_ZERADA"));
    p.MascaraStringPeso = texto("MASCARA_STRING_PESO");
    p.UtilizaEstabilizacaoBalanca = i32("UTILIZA_ESTABILIZACAO_BALANCA");
    // One letter away from the column above, but a different one: it comes from the workstation
    // row alone, whereas the scale item can override UTILIZA_ESTABILIZACAO_BALANCA.
    p.UtilizaEstabilizacaoBalancao = i32("UTILIZA_ESTABILIZACAO_BALANCAO");
    p.TamanhoBuffer = i32("TAMANHO_BUFFER");
    p.TamanhoString = i32("TAMANHO_STRING");
    p.NumeroDecimais = i32("NUMERO_DECIMAIS");
    // The scale's start and end marks are numbers, unlike those of the readers below, which are
    // kept as text.
    p.CaracterInicio = i32("INICIO_STRING");
    p.CaracterFim = i32("FIM_STRING");
    p.PosicoesInicioPeso = i32("POSICOES_PESO");
    p.PosicoesInicioEstab = i32("POSICOES_ESTAB");
    p.QuantidadeVerificacaoPeso = i32("QUANTIDADE_VERIFICACAO_PESO");
    p.VariacaoVerificacaoPeso = static_cast<double>(i32("VARIACAO_VERIFICACAO_PESO"));
    p.BitsSegundos = i32("BITS_SEGUNDOS");
    p.BitsDados = i32("BITS_DADOS");
    // Read as a real number because serial ports also allow 1.5 stop bits.
    p.BitsParada = real("BITS_PARADA");
    p.Paridade = paridade("PARIDADE");
    p.ControleFluxo = fluxo("CONTROLE_FLUXO");
    p.IntervaloPeso = i32("INTERVALO_PESO");

    // The first reader has serial settings of its own. Its port is upper-cased like the scale's,
    // but its type and its start and end strings keep the case in which they are stored.
    p.PortaComunicacaoLeitor = maiusculo("PORTA_LEITOR");
    p.TipoLeitor = texto("TIPO_LEITOR");
    p.StringInicioLeitor = texto("STRING_INICIO_LEITOR");
    p.StringFimLeitor = texto("STRING_FIM_LEITOR");
    p.BitsSegundosLeitor = i32("BITS_SEGUNDOS_LEITOR");
    p.BitsDadosLeitor = i32("BITS_DADOS_LEITOR");
    p.BitsParadaLeitor = real("BITS_PARADA_LEITOR");
    p.ParidadeLeitor = paridade("PARIDADE_LEITOR");
    p.ControleFluxoLeitor = fluxo("CONTROLE_FLUXO_LEITOR");
    p.EnviarFeedBackLeitorSerial = i32("ENVIAR_FEEDBACK_LEITOR_SERIAL");

    // These three come from the scale item or, when it has none, from the scale model; the
    // workstation row has no say in them.
    p.FormaEnvioPeso = i32("FORMA_ENVIO_PESO");
    p.PosicaoInicioIndicadorPesagem = i32("POSICAO_INICIO_SEQ_PESAGEM");
    p.TamanhoIndicadorPesagem = i32("TAMANHO_SEQ_PESAGEM");

    p.AtivaLeitor2 = i32("ATIVA_LEITOR_2");
    p.PortaComunicacaoLeitor2 = maiusculo("PORTA_LEITOR_2");
    p.TipoLeitor2 = texto("TIPO_LEITOR_2");
    p.StringInicioLeitor2 = texto("STRING_INICIO_LEITOR_2");
    p.StringFimLeitor2 = texto("STRING_FIM_LEITOR_2");
    p.BitsSegundosLeitor2 = i32("BITS_SEGUNDOS_LEITOR_2");
    p.BitsDadosLeitor2 = i32("BITS_DADOS_LEITOR_2");
    p.BitsParadaLeitor2 = real("BITS_PARADA_LEITOR_2");
    p.ParidadeLeitor2 = paridade("PARIDADE_LEITOR_2");
    p.ControleFluxoLeitor2 = fluxo("CONTROLE_FLUXO_LEITOR_2");
    // This column starts with ENV_, not ENVIAR_ as for the first reader, so its name cannot be
    // formed by adding _2.
    p.EnviarFeedBackLeitorSerial2 = i32("ENV_FEEDBACK_LEITOR_SERIAL_2");

    // The PH reader adds the position, size and decimals of the measurement within its text, and
    // has no feedback setting.
    p.PortaComunicacaoLeitorPH = maiusculo("PORTA_LEITOR_PH");
    p.TipoLeitorPH = texto("TIPO_LEITOR_PH");
    p.BitsSegundosLeitorPH = i32("BITS_SEGUNDOS_LEITOR_PH");
    p.BitsDadosLeitorPH = i32("BITS_DADOS_LEITOR_PH");
    p.BitsParadaLeitorPH = real("BITS_PARADA_LEITOR_PH");
    p.ParidadeLeitorPH = paridade("PARIDADE_LEITOR_PH");
    p.ControleFluxoLeitorPH = fluxo("CONTROLE_FLUXO_LEITOR_PH");
    p.TerminalPossuiLeitorPH = i32("UTILIZA_LEITOR_PH");
    p.StringInicioLeitorPH = texto("STRING_INICIO_LEITOR_PH");
    p.StringFimLeitorPH = texto("STRING_FIM_LEITOR_PH");
    p.TamanhoMedicaoPH = i32("TAMANHO_MEDICAO_PH");
    p.PosicaoInicioMedicaoPH = i32("POSICAO_INICIO_MEDICAO_PH");
    p.NumeroDecimaisMedicaoPH = i32("NUMERO_DECIMAIS_MEDICAO_PH");

    // Turned into a bool, while the two settings after it keep their number, so code using those
    // must compare values.
    p.UsaSpoolImpressaoEtiqueta = flag("USA_SPOOL_IMPRESSAO_ETIQUETA");
    p.TerminalSemPortaSerial = i32("TERMINAL_SEM_PORTA_SERIAL");
    p.utilizaRFID = i32("UTILIZA_RFID");

    p.EquipClasConfirmacaoAuto = flag("EQUIP_CLAS_CONFIRMACAO_AUTO");
    p.EquipClasCarcIniStr = texto("EQUIP_CLAS_CARC_INI_STR");
    p.EquipClasCarcFimStr = texto("EQUIP_CLAS_CARC_FIM_STR");
    p.EquipClasPortaComunicacao = maiusculo("EQUIP_CLAS_PORTA");
    p.EquipClasBitsSegundos = i32("EQUIP_CLAS_BITS_SEGUNDOS");
    p.EquipClasBitsDados = i32("EQUIP_CLAS_BITS_DADOS");
    p.EquipClasBitsParada = static_cast<double>(i32("EQUIP_CLAS_BITS_PARADA"));
    p.EquipClasParidade = paridade("EQUIP_CLAS_PARIDADE");
    p.EquipClasControleFluxo = fluxo("EQUIP_CLAS_CONTROLE_FLUXO");
    // For each of the three measures, a start position and a length, both held in 16 bits.
    p.PosicaoInicialToucinho = i16("EQUIP_CLAS_INICIO_TOUCINHO");
    p.TamanhoToucinho = i16("EQUIP_CLAS_TAMANHO_TOUCINHO");
    p.PosicaoInicialLombo = i16("EQUIP_CLAS_INICIO_LOMBO");
    p.TamanhoLombo = i16("EQUIP_CLAS_TAMANHO_LOMBO");
    p.PosicaoCarneMagra = i16("EQUIP_CLAS_INICIO_PCM");
    p.TamanhoCarneMagra = i16("EQUIP_CLAS_TAMANHO_PCM");

    p.ComandoLeituraPrix = i16("COMANDO_LEITURA_BALANCA");
    p.protocoloBalancaPrix = i16("PROTOCOLO_CAPTURA_PESO");
    p.trocarProdBalancaZerada = i16("TROCAR_PROD_BALANCA_ZERADA");
    // The same column also fills protocoloBalancaPrix, so the two fields are equal after a load; a
    // change to the column reaches both.
    p.protocoloCapturaPeso = i16("PROTOCOLO_CAPTURA_PESO");
    p.portaImpressora1 = texto("PORTA_IMPRESSORA_1");
    p.portaImpressora2 = texto("PORTA_IMPRESSORA_2");
    p.balancaComunicacao = texto("COMUNICACAO");
    p.balancaIP = texto("IP");
    // Cast to unsigned instead of going through i16: port 40000 stays 40000, where a signed 16-bit
    // value would turn it into -25536.
    p.balancaIpPorta = static_cast<uint16_t>(q.field_by_name("IP_PORTA").as_integer());
    p.terminalDIF = i16("TERMINAL_DIF");
    p.detectar_porta_serial = i16("DETECTAR_PORTA_SERIAL");
    // Both keys are read as real numbers and wrapped in core::Value, matching the 0.0 they default
    // to in the struct.
    p.id_parametro_balanca_item = core::Value(real("ID_PARAMETRO_BALANCA_ITEM"));
    p.id_parametro_balanca = core::Value(real("ID_PARAMETRO_BALANCA"));
    return p;
}

}  // namespace korva::peripherals
