// The framework's core classes may not see its window classes.
#include "afx/cwnd.h"
