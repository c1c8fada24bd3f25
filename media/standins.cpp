#include "media/standins.h"
