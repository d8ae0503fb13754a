#include "mfc/CStatic.h"
