#pragma once
#include "data/seasons/seasons.h"
