// The registry's internals stay beside its sources: the window layer cannot reach them.
#include "registry_store.h"
