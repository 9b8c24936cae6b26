// Must fail to compile: the euro sign is not in code page 866.
#include "platform/cp866.h"

using pc::operator""_cp;
constexpr pc::ShortString kBad = "5 €"_cp;
