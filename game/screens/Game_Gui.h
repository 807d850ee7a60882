#pragma once
// The battle screen's record lives with the other screen records.
#include "game/screens/Screens.h"
