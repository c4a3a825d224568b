// The station's seams: routines declared in their units' headers and defined here with what
// the station does today, nothing or the share of the course it has. A routine that gets its
// whole body moves to its unit's folder and leaves this file (shipping/station/README.md lists
// them).
#include "frame/lookups.h"
#include "platform/core/text.h"
#include "platform/db/field.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/mensagem_expedicao_novo.h"
#include "shipping/station/reading/processa_datasets.h"

namespace korva::shipping {

// --- weighing: the carcass lot --------------------------------------

}  // namespace korva::shipping
