#include "install/InstallTexts.h"

// QEL_INSTALL_SITE is the build setting of the same name: the site that offers the
// installation files.
const char* const kInstallErrorText = "安装过程出现错误，请到网站 " QEL_INSTALL_SITE " 下载相应的安装文件";
const char* const kUpdateFinishedText = "下载更新已经完成，请重新登陆...";
const char* const kDownLoadedFileReplacedText = "下载的文件已被另一个文件替换";
