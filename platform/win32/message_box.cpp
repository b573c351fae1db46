// MessageBoxA: the display shows the box and answers it.
#include "win32/message_box.h"

#include "display/display.h"
#include "win32/cp936.h"

int WINAPI MessageBoxA(HWND, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
    std::string text = qel::Cp936ToUtf8(lpText ? lpText : "");
    std::string caption = qel::Cp936ToUtf8(lpCaption ? lpCaption : "");
    return qel::display::Current().ShowMessageBox(text, caption, uType);
}
