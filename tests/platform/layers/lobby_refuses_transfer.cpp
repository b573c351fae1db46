// A host sees the public interface and shared/, never the worker.
#include "transfer/DownLoadStatus.h"
