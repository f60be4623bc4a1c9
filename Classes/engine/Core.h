#pragma once
// The engine core in one include: objects, containers, log, clock,
// scheduler, files, notifications and audio.
#include "engine/Array.h"
#include "engine/Audio.h"
#include "engine/Boxed.h"
#include "engine/Clock.h"
#include "engine/Dictionary.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Ref.h"
#include "engine/Scheduler.h"
