// The worker uses nothing of the module but the request record, the rules and internal/.
#include "package/Package.h"
