#pragma once
// A higher layer may include a lower one.
#include "base/low.h"
