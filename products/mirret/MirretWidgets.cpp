#include "MirretWidgets.h"
