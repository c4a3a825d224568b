#pragma once
// What the routes that make a new box at weighing share: the refusal, the box's warehouse, its
// quarter-cut layout's language, its dates and the values every new box carries.
#include <string>

#include "shipping/station/weighing/grava_rastreabilidade.h"
#include "shipping/station/weighing/numero_caixa.h"
#include "shipping/station/weighing/partes_pesagem.h"
#include "shipping/station/weighing/pesagem_confirmada.h"

namespace korva::shipping {

namespace caixa_nova {

inline constexpr const char* kEnderecoInvalido = "Endereço do Almoxarifado Inválido!!";

// A refusal of a new box: the message, the weighing switch off with a scale file, the code
// emptied and the finisher told.
void Recusa(const PartesPesagem& p, const std::string& texto, int tamanho);
// The company of the load the station ships; the list's company when no load is current.
double EmpresaCarga();
// The warehouse of the station's address into codigo_almox; false when none.
bool AlmoxarifadoDoEndereco(const PartesPesagem& p);
// The box's warehouse: another firm's on the order when its category says so, else the
// station's.
void RegraAlmoxarifado(const PartesPesagem& partes, ParametrosRastreabilidade& p);
// The language of the quarter-cut layout; false when the layout is inactive (refused).
bool IdiomaQuarteio(const PartesPesagem& partes, ParametrosRastreabilidade& p);
// The production, validity and slaughter dates of the weighing; the validity days of
// `codigo_produto`, or of the product weighed when it is empty.
void Datas(const PartesPesagem& partes, ParametrosRastreabilidade& p, const PesagemConfirmada& v,
           const std::string& codigo_produto = {});
// What every new box of the weighing carries: its tares and the product weighed's label rule
// from the weighing, the rest from the station.
ParametrosRastreabilidade Comuns(const PartesPesagem& partes, const ParametroNumeroEtiqueta& pn,
                                 const PesagemConfirmada& v);
// The composed box the weighing replaces, when there is one.
void Composicao(const EstadoEstacao& s, ParametrosRastreabilidade& p, bool composto);
// "Q" for a box weighed by its traceability labels, else "P".
// "Ler Etiqueta" and the code are read as the box is made: the label and the refresh set them.
std::string FormaPesagem(const PartesPesagem& p, bool todas_etiquetas);

}  // namespace caixa_nova
}  // namespace korva::shipping
