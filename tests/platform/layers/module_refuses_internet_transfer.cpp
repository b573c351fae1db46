// A module source sees the framework's public headers, never the internet layer's transfer.
#include "afx/internet_transfer.h"
