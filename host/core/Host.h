#pragma once
// The host's core in one include: objects, components, transforms, time, routines, random
// numbers, the log, layers, resources, templates and scenes.
#include "host/core/Component.h"
#include "host/core/GameObject.h"
#include "host/core/LayerMask.h"
#include "host/core/Log.h"
#include "host/core/Random.h"
#include "host/core/Resources.h"
#include "host/core/Routine.h"
#include "host/core/SceneManager.h"
#include "host/core/Template.h"
#include "host/core/TextAsset.h"
#include "host/core/Time.h"
#include "host/core/Transform.h"
#include "host/core/TypeInfo.h"
#include "host/core/World.h"
#include "host/math/Math.h"
