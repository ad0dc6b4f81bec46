#include "vx_pathmap.h"
