#include "life/random.h"

std::uint32_t RandomState = 0;
