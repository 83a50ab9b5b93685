#include "framework/identifiers/ChainIds.h"
