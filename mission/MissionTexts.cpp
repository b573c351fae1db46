#include "mission/MissionTexts.h"

const char* const kMissionBusyNotice = "友情提示：最多同时下载两款游戏，请耐心等待。";
const char* const kMissionFinishedNotice = "恭喜，游戏下载并安装完毕。请点击进入房间开始游戏。";
