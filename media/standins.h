// Media services used by start-up, shutdown and the main loop before the
// media platform provides them. Each is replaced in place when it arrives.
#pragma once

#include "media/display.h"
#include "media/input.h"
#include "media/media_files.h"
