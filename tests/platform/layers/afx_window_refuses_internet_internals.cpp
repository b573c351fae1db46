// The internet layer's receiving ring stays private to it.
#include "receive_ring.h"
