// The installation stands below the service.
#include "service/ArrayTemplate.h"
