// The progress window's interface and texts live with the engine; printing uses them from here.
#pragma once
#include "core/progress.h"
