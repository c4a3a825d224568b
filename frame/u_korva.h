#pragma once
// The shared routine library: every routine of U_KORVA.
#include "frame/clausula_in.h"
#include "frame/dataset_routines.h"
#include "frame/integracao.h"
#include "frame/log_etiqueta.h"
#include "frame/lookups.h"
#include "frame/pesagem.h"
#include "frame/sefaz.h"
#include "frame/terminal.h"
#include "frame/text_routines.h"
