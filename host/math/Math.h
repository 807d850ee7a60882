#pragma once
// Everything in host/math at once.
#include "host/math/Bounds.h"
#include "host/math/Color.h"
#include "host/math/Mathf.h"
#include "host/math/Matrix4x4.h"
#include "host/math/Quaternion.h"
#include "host/math/Vector2.h"
#include "host/math/Vector3.h"
