// Texts of identifiers and columns from the resource library txtres. Internal
// to ZORSTD.
#pragma once

#include "zor/istring.h"

namespace zor {

// The text of one resource of txtres; "" when there is none.
IString resourceText(unsigned long id);

}  // namespace zor
