#pragma once
// The private print server now lives with the shared test support.
#include "support/ui/cups_daemon.h"
