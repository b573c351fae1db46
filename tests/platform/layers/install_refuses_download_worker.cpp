// Of transfer/ the installation sees the status snapshot alone, never the worker.
#include "transfer/DownLoadThread.h"
