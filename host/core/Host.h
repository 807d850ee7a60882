#pragma once
// The host's core in one include: objects, components, transforms, time, routines, random
// numbers and the log.
#include "host/core/Component.h"
#include "host/core/GameObject.h"
#include "host/core/Log.h"
#include "host/core/Random.h"
#include "host/core/Routine.h"
#include "host/core/Time.h"
#include "host/core/Transform.h"
#include "host/core/TypeInfo.h"
#include "host/core/World.h"
#include "host/math/Math.h"
