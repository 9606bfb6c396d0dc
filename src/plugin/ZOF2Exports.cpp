// The plug-in's exported entry points. Each format adapter adds its entry here;
// everything else in the library stays hidden.
#include "foundation/ZQ_Foundation.h"
