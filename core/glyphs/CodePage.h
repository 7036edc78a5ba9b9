#pragma once
// The Windows-1252 code page lives with the slot records, whose texts it encodes.
#include "slots/CodePage.h"
