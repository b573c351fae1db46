/*
 * Defines two constant texts, which get external linkage from the header's extern declarations.
 */
#include "service/ServiceTexts.h"

const char* const kServiceCreateFailedText = "创建失败";
const char* const kServiceQueryFailedText = "接口查询失败";
