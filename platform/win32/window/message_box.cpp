// MessageBoxA: the box's buttons follow its type; the display shows it and answers.
#include "win32/message_box.h"

#include "display/display.h"
#include "win32/cp936.h"
#include "win32/dialog.h"

namespace {

std::vector<qel::display::MessageBoxButton> ButtonsOf(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{"OK", IDOK}, {"Cancel", IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {{"Abort", IDABORT}, {"Retry", IDRETRY}, {"Ignore", IDIGNORE}};
    case MB_YESNOCANCEL:
        return {{"Yes", IDYES}, {"No", IDNO}, {"Cancel", IDCANCEL}};
    case MB_YESNO:
        return {{"Yes", IDYES}, {"No", IDNO}};
    case MB_RETRYCANCEL:
        return {{"Retry", IDRETRY}, {"Cancel", IDCANCEL}};
    default:
        return {{"OK", IDOK}};
    }
}

}  // namespace

int WINAPI MessageBoxA(HWND, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
    qel::display::MessageBoxRequest box;
    box.text = qel::Cp936ToUtf8(lpText ? lpText : "");
    box.caption = qel::Cp936ToUtf8(lpCaption ? lpCaption : "");
    box.buttons = ButtonsOf(uType);
    return qel::display::Current().ShowMessageBox(box);
}
