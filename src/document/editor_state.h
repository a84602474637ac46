// The identity constants under their former header, for code that still includes it; new code
// includes document/identity.h.
#pragma once

#include "document/identity.h"
#include "document/key_table.h"
