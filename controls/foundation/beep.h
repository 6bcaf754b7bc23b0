// The family's beep is the platform's; kept so that the family's sources
// may go on including it from here.
#pragma once

#include "platform/ui/core/beep.h"
