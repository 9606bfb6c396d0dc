#pragma once
// zq_foundation: log and formatter, tracked memory, object tree, strings, codecs,
// scanner, data-folder lookup, file-system helpers and file views.
#include "foundation/ZQ_ArgList.h"
#include "foundation/ZQ_Assert.h"
#include "foundation/ZQ_Format.h"
#include "foundation/ZQ_Log.h"
#include "foundation/ZQ_MemoryRecord.h"
#include "foundation/ZQ_Numeric.h"
#include "foundation/ZQ_Object.h"
#include "foundation/ZQ_ObjectHost.h"
#include "foundation/ZQ_Point.h"
#include "foundation/ZQ_Random.h"
#include "foundation/ZQ_Scanner.h"
#include "foundation/ZQ_Simd.h"
#include "foundation/ZQ_String.h"
#include "foundation/ZQ_ThreadName.h"
#include "foundation/ZQ_Tree.h"
