// The flat record functions of the configuration database: declared with the library's whole C face in
// db/KWDB8.h.
#pragma once
#include "db/KWDB8.h"
