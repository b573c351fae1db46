// The skin library: skinned dialogs and buttons, and PNG images.
#pragma once

#include "skin/png_image.h"
#include "skin/skin_button.h"
#include "skin/skin_dialog.h"
#include "skin/skin_wnd_object.h"
