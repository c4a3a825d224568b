#pragma once
// What a screen includes to reach the shared routine library, as the original's screens named
// the unit U_KORVA: every routine of it, the data module and the database name "Data_Base".
#include "frame/clausula_in.h"
#include "frame/data_base.h"
#include "frame/data_module.h"
#include "frame/dataset_routines.h"
#include "frame/integracao.h"
#include "frame/log_etiqueta.h"
#include "frame/lookups.h"
#include "frame/pesagem.h"
#include "frame/sefaz.h"
#include "frame/terminal.h"
#include "frame/text_routines.h"
