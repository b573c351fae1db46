// A host sees the public interface and shared/, never the installation.
#include "install/ConcludeDownLoad.h"
