#pragma once
// A lowest-layer header that reaches up: the layer check must refuse it.
#include "runtime/high.h"
