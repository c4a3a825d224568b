// Itaú's return codes: the occurrences (note 17), the errors of tables 1 and 4 and the
// liquidation channels (note 28).
#include <map>
#include <string>

#include "banking/banks/cnab_341.h"

namespace korva::banking::banks {
namespace {

// Table 140 uses this short name for the rows where the bank only charges a fee, so changing it
// retypes all those occurrences at once.
constexpr TTipoOcorrencia kTarifa = toRetornoDebitoTarifas;
// retorno_341 gives this same value to a code the table does not hold. The type alone therefore
// cannot tell a listed code such as "21" from an unlisted one; only the text in
// MotivoRejeicaoComando can, since an unlisted code gets the "desconhecida" sentence there.
constexpr TTipoOcorrencia kOutra = toRetornoOutrasOcorrencias;

// The key is the two digits of columns 109-110, leading zero included. Each entry holds the type
// stored in the title, the text that opens the reason, and the table that explains the error
// columns. In motivo, 0 means no detail, kCanal341 reads the channel in 393-394, 6 cuts the errors
// in fours and other numbers cut them in pairs. Only tables 1 and 4 and the channels have texts
// here; an error from another table, say 3, is still listed, as "motivo não identificado (tabela 3
// do manual do Itaú)". The std::less<> comparator lets a string_view be looked up without building
// a string.
const std::map<std::string, Ocorrencia341, std::less<>> kOcorrencias = {
    {"02", {toRetornoRegistroConfirmado, "Entrada confirmada", 10}},
    {"03", {toRetornoRegistroRecusado, "Entrada rejeitada", 1}},
    {"04", {toRetornoAlteracaoDadosNovaEntrada, "Alteração de dados - nova entrada", 0}},
    {"05", {toRetornoAlteracaoDadosBaixa, "Alteração de dados - baixa", 0}},
    {"06", {toRetornoLiquidado, "Liquidação normal", kCanal341}},
    {"07", {toRetornoLiquidadoParcialmente, "Liquidação parcial", kCanal341}},
    {"08", {toRetornoLiquidadoEmCartorio, "Liquidação em cartório", kCanal341}},
    {"09", {toRetornoBaixado, "Baixa simples", 0}},
    {"10", {toRetornoBaixadoFrancoPagamento, "Baixa por ter sido liquidado", kCanal341}},
    {"11", {toRetornoTituloEmSer, "Em ser", 0}},
    {"12", {toRetornoAbatimentoConcedido, "Abatimento concedido", 0}},
    {"13", {toRetornoAbatimentoCancelado, "Abatimento cancelado", 0}},
    {"14", {toRetornoVencimentoAlterado, "Vencimento alterado", 0}},
    {"15", {toRetornoComandoRecusado, "Baixas rejeitadas", 4}},
    {"16", {toRetornoComandoRecusado, "Instruções rejeitadas", 3}},
    {"17", {toRetornoComandoRecusado, "Alteração de dados rejeitada", 2}},
    {"18",
     {toRetornoComandoRecusado, "Cobrança contratual - instruções rejeitadas ou pendentes", 5}},
    {"19",
     {toRetornoRecebimentoInstrucaoProtestar, "Confirma recebimento de instrução de protesto", 0}},
    {"20",
     {toRetornoRecebimentoInstrucaoSustarProtesto,
      "Confirma recebimento de instrução de sustação de protesto / tarifa", 0}},
    {"21", {kOutra, "Confirma recebimento de instrução de não protestar", 0}},
    {"23", {toRetornoEncaminhadoACartorio, "Título enviado a cartório / tarifa", 0}},
    {"24",
     {toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente,
      "Instrução de protesto rejeitada, sustada ou pendente", 7}},
    {"25", {kOutra, "Alegações do pagador", 6}},
    {"26", {kTarifa, "Tarifa de aviso de cobrança", 0}},
    {"27", {kTarifa, "Tarifa de extrato de posição", 0}},
    {"28", {kTarifa, "Tarifa de relação das liquidações", 0}},
    {"29", {kTarifa, "Tarifa de manutenção de títulos vencidos", 0}},
    {"30", {kTarifa, "Débito mensal de tarifas (entradas e baixas)", 0}},
    {"32", {toRetornoBaixaPorProtesto, "Baixa por ter sido protestado", 0}},
    {"33", {toRetornoDespesasProtesto, "Custas de protesto", 0}},
    {"34", {toRetornoDespesasSustacaoProtesto, "Custas de sustação", 0}},
    {"35", {toRetornoCustasCartorioDistribuidor, "Custas de cartório distribuidor", 0}},
    {"36", {toRetornoCustasEdital, "Custas de edital", 0}},
    {"37", {kTarifa, "Tarifa de emissão de boleto / envio de duplicata", 0}},
    {"38", {kTarifa, "Tarifa de instrução", 0}},
    {"39", {kTarifa, "Tarifa de ocorrências", 0}},
    {"40", {kTarifa, "Tarifa mensal de emissão de boleto", 0}},
    {"41", {kTarifa, "Débito mensal de tarifas - extrato de posição", 0}},
    {"42", {kTarifa, "Débito mensal de tarifas - outras instruções", 0}},
    {"43", {kTarifa, "Débito mensal de tarifas - manutenção de títulos vencidos", 0}},
    {"44", {kTarifa, "Débito mensal de tarifas - outras ocorrências", 0}},
    {"45", {kTarifa, "Débito mensal de tarifas - protesto", 0}},
    {"46", {kTarifa, "Débito mensal de tarifas - sustação de protesto", 0}},
    {"47", {toRetornoBaixado, "Baixa com transferência para desconto", 0}},
    {"48", {toRetornoDespesasSustacaoProtesto, "Custas de sustação judicial", 0}},
    {"51", {kTarifa, "Tarifa mensal - entradas de bancos correspondentes", 0}},
    {"52", {kTarifa, "Tarifa mensal - baixas", 0}},
    {"53", {kTarifa, "Tarifa mensal - baixas de bancos correspondentes", 0}},
    {"54", {kTarifa, "Tarifa mensal - liquidações", 0}},
    {"55", {kTarifa, "Tarifa mensal - liquidações de bancos correspondentes", 0}},
    {"56", {kTarifa, "Custas de irregularidade", 0}},
    {"57", {kOutra, "Instrução cancelada", 8}},
    {"59", {toRetornoLiquidadoPorConta, "Baixa por crédito em conta corrente", 0}},
    {"60", {toRetornoRegistroRecusado, "Entrada rejeitada - carnê", 1}},
    {"61", {kTarifa, "Tarifa de aviso de movimentação", 0}},
    {"62", {kTarifa, "Tarifa mensal de aviso de movimentação", 0}},
    {"63", {toRetornoProtestoSustado, "Título sustado judicialmente", 0}},
    {"64", {toRetornoRegistroConfirmado, "Entrada confirmada com rateio de crédito", 0}},
    {"65", {kOutra, "Pagamento com cheque - aguardando compensação", 0}},
    {"69", {toRetornoBaixaOuLiquidacaoEstornada, "Cheque devolvido", 9}},
    {"72", {kOutra, "Baixa por crédito sem título correspondente", 0}},
    {"73",
     {toRetornoRegistroConfirmado,
      "Confirmação de entrada na cobrança simples - não aceita na cobrança contratual", 0}},
    {"74", {toRetornoComandoRecusado, "Instrução de negativação rejeitada", 11}},
    {"75", {kOutra, "Confirmação de recebimento de instrução de negativação", 0}},
    {"77", {kOutra, "Confirmação de recebimento de instrução de exclusão de negativação", 0}},
    {"78", {kOutra, "Confirmação de recebimento de instrução de cancelamento de negativação", 0}},
    {"79", {kOutra, "Negativação - informativo", 12}},
    {"80", {kOutra, "Negativação - confirmação ou tarifa", 0}},
    {"81", {kOutra, "Negativação - confirmação ou tarifa", 0}},
    {"82", {kOutra, "Negativação - confirmação ou tarifa", 0}},
    {"83", {kOutra, "Negativação - confirmação ou tarifa", 0}},
    {"84", {kOutra, "Negativação - confirmação ou tarifa", 0}},
    {"85", {kTarifa, "Tarifa de cobrança ativa ou mensal de negativação", 0}},
    {"86", {kTarifa, "Tarifa de cobrança ativa ou mensal de negativação", 0}},
    {"87", {kTarifa, "Tarifa de cobrança ativa ou mensal de negativação", 0}},
    {"88", {kTarifa, "Tarifa de cobrança ativa ou mensal de negativação", 0}},
    {"89", {kTarifa, "Tarifa de cobrança ativa ou mensal de negativação", 0}},
    {"90", {kTarifa, "Tarifa de cobrança ativa ou mensal de negativação", 0}},
    {"91", {kTarifa, "Tarifa de cobrança ativa ou mensal de negativação", 0}},
    {"92", {kTarifa, "Tarifa de cobrança ativa ou mensal de negativação", 0}},
    {"93", {kTarifa, "Tarifa de cobrança ativa ou mensal de negativação", 0}},
    {"94", {kOutra, "Confirmação de recebimento de instrução de não negativar", 0}},
    {"95", {kOutra, "Baixa operacional - pagamento em processamento, não é liquidação", 0}},
};

// Table 1 (entry rejected); the ranges the manual groups share one text.
const char* erro_entrada(int c) {
    // The ranges are tested before the switch, so a case added below for a code inside one of them
    // would never be reached. Both ends are included: 52 and 57 return here, while 58 falls
    // through to nullptr.
    if (c >= 52 && c <= 57) return "Regra de banco correspondente não atendida";
    // The neighbours are handled apart: 68 has its own case below, and 88 and 89 have no text.
    if (c >= 69 && c <= 87) return "Regra do rateio de crédito não atendida";
    // This range stops at 96 because 97 shares its text with 90, 98 and 99 in the switch.
    if (c >= 93 && c <= 96) return "Endereço do pagador inválido";
    // The labels are plain numbers because motivo_341 has already turned the two characters into
    // an int: "03" arrives as 3 and "14" as 14.
    switch (c) {
        case 3:
            return "Agência cobradora não encontrada pelo CEP, ou CEP inválido";
        case 4:
            return "Sigla do estado inválida";
        case 5:
            return "Prazo da operação inválido";
        case 7:
            // The limit is only wording for the user; no amount is compared with it here, so
            // editing the text changes no behaviour.
            return "Valor do título maior que 10.000.000,00";
        case 8:
            return "Nome do pagador não informado ou deslocado";
        case 9:
            return "Agência encerrada";
        case 10:
            return "Logradouro não informado ou deslocado";
        case 11:
            return "CEP não numérico";
        case 12:
            return "Nome do sacador/avalista não informado";
        case 13:
            return "CEP incompatível com a sigla do estado";
        case 14:
            // With occurrence "03" and an error field starting "14", this text ends up in
            // MotivoRejeicaoComando as "03 Entrada rejeitada: 14 Nosso número já registrado ou
            // fora da faixa".
            return "Nosso número já registrado ou fora da faixa";
        case 15:
            return "Nosso número em duplicidade no mesmo arquivo";
        case 18:
            return "Data de entrada inválida para a carteira";
        case 19:
            return "Ocorrência inválida";
        case 21:
            return "Agência cobradora inválida";
        case 22:
            return "Carteira não permitida";
        case 27:
            return "CNPJ do beneficiário inapto";
        case 29:
            return "Categoria da conta inválida";
        case 30:
            return "Entradas bloqueadas";
        case 31:
            return "Agência/conta sem permissão de protesto";
        case 35:
            return "IOF maior que 5%";
        case 36:
            return "Quantidade de moeda incompatível com o valor";
        case 37:
            return "CPF/CNPJ do pagador inválido";
        case 42:
            // Code 42 covers only the number out of range, while 14 also covers one already
            // registered, so the two texts are kept distinct.
            return "Nosso número fora da faixa";
        case 44:
            return "Agência/conta migrada";
        case 60:
            return "Valor do abatimento inválido";
        case 61:
            return "Juros de mora maior que o permitido";
        case 62:
            return "Valor do desconto inválido";
        case 63:
            return "Desconto por dia de antecipação não permitido";
        case 64:
            return "Data de emissão inválida";
        case 65:
            return "Taxa do vendor inválida";
        case 66:
            return "Data de vencimento inválida";
        case 67:
            return "Valor do título ou quantidade de moeda inválido";
        case 68:
            return "Carteira inválida";
        // These four codes share one text although they are not consecutive: 91 and 92 have their
        // own cases and 93 to 96 were answered by the range above.
        case 90:
        case 97:
        case 98:
        case 99:
            return "Registro de mensagem inválido";
        case 91:
            return "DAC de agência/conta inválido";
        case 92:
            return "DAC de agência/conta/carteira/nosso número inválido";
        default:
            // A gap such as 6 or 88 is not an error. The null tells motivo to keep the code in the
            // list as "06 motivo não identificado" and to add the table number, so the user can
            // look it up in the bank's manual.
            return nullptr;
    }
}

// Table 4 (write-offs rejected).
const std::map<std::string, const char*, std::less<>> kTabela4 = {
    {"01", "Carteira ou nosso número não numérico"},
    {"04", "Nosso número em duplicidade no mesmo arquivo"},
    {"05", "Título já baixado ou liquidado"},
    {"06", "Título não registrado no sistema"},
    {"07", "Cobrança prazo curto - título não registrado no sistema"},
    {"08", "Título em floating"},
    {"10", "Título em garantia de empréstimo"},
    {"11", "Título pago por crédito em conta"},
};

// Channel keys mix letters and digits and are compared exactly, so "B1" is found and "b1" is not.
// motivo asks only when columns 393-394 are not blank; an unlisted channel is shown with its code
// and "motivo não identificado", without the table suffix that error codes get.
const std::map<std::string, const char*, std::less<>> kCanais = {
    {"AA", "Caixa eletrônico Itaú"},
    {"AC", "Cartório automatizado"},
    {"BC", "Bancos correspondentes"},
    {"BF", "Itaú Bankfone"},
    {"BL", "Itaú 30 Horas"},
    {"B0", "Outros bancos - off-line"},
    {"B1", "Outros bancos - código de barras"},
    {"B2", "Outros bancos - linha digitável"},
    {"B3", "Outros bancos - autoatendimento"},
    {"B4", "Outros bancos - casa lotérica"},
    {"B5", "Outros bancos - correspondente"},
    {"B6", "Outros bancos - telefone"},
    {"B7", "Outros bancos - troca de arquivos"},
    {"B8", "Outros bancos - pagamento acima de R$ 250.000,00"},
    {"CC", "Agência Itaú - cheque de outro banco"},
    {"CK", "SISPAG"},
    {"CP", "Agência Itaú - débito em conta, cheque Itaú ou dinheiro"},
    {"DG", "Captura off-line"},
    {"LC", "Cartório - pagamento em cheque"},
    {"Q0", "Agendamento"},
};

}  // namespace

// Returns a pointer into the constant table: the caller must not free it, and it stays valid
// because the map is never changed. An unlisted code such as "22" gives null, which retorno_341
// accepts: the title is still read, typed toRetornoOutrasOcorrencias, and motivo writes that the
// code is unknown. The code must keep its leading zero, since "6" would not match "06".
const Ocorrencia341* ocorrencia_341(std::string_view codigo) {
    auto it = kOcorrencias.find(codigo);
    return it == kOcorrencias.end() ? nullptr : &it->second;
}

// Finds the text for one code in the table named by the occurrence. The three sources differ in
// form: channels and table 4 are maps keyed by text, and table 1 is a function over numbers. The
// result is a string literal or null, so nobody owns it. To give texts to another table, add its
// branch here; motivo needs no change as long as its codes are two characters wide.
const char* motivo_341(int tabela, std::string_view codigo) {
    // The channel is handled apart because its codes may hold letters, which the numeric path for
    // table 1 would turn down.
    if (tabela == kCanal341) {
        auto it = kCanais.find(codigo);
        return it == kCanais.end() ? nullptr : it->second;
    }
    // Table 4 is matched as text, so the leading zero counts: "05" is found and "5" is not.
    if (tabela == 4) {
        auto it = kTabela4.find(codigo);
        return it == kTabela4.end() ? nullptr : it->second;
    }
    // The size is tested first so that both characters exist before they are read. The digit tests
    // then keep the number between 0 and 99; a half-blank pair such as "1 " goes to the null below
    // instead of becoming a wrong code.
    if (tabela == 1 && codigo.size() == 2 && codigo[0] >= '0' && codigo[0] <= '9' &&
        codigo[1] >= '0' && codigo[1] <= '9') {
        // For "14" this gives 1 * 10 + 4 = 14, and for "03" it gives 0 * 10 + 3 = 3.
        return erro_entrada((codigo[0] - '0') * 10 + (codigo[1] - '0'));
    }
    // Reached by the tables without texts here, among them table 6 with its four-digit codes, and
    // by a table 1 code that is not two digits.
    return nullptr;
}

}  // namespace korva::banking::banks
