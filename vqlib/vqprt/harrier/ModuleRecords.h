// The module records the Harrier state machines hand to their callbacks: module configuration,
// diagnosis data, identification, trend entries, data blocks and set ranges (one header each).
#pragma once

#include "vqlib/vqprt/harrier/DataBlock.h"
#include "vqlib/vqprt/harrier/ModuleConfiguration.h"
#include "vqlib/vqprt/harrier/ModuleDiagnosisData.h"
#include "vqlib/vqprt/harrier/ModuleIdentification.h"
#include "vqlib/vqprt/harrier/SetRange.h"
#include "vqlib/vqprt/harrier/TrendData.h"
