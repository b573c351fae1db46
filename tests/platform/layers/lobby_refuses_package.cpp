// A host sees the public interface and shared/, never the package layer.
#include "package/Package.h"
