// The internet classes may not see the framework's window classes.
#include "afx/dc.h"
