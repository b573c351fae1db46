// Another layer's internal headers stay private to it.
#include "gdi_dc.h"
