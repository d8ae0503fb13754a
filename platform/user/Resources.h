// The program's resources: res/ registers its dialog templates and icons here during static
// initialisation, as a resource compiler would have linked them in.
#pragma once

#include <vector>

#include "user/WinUser.h"

namespace ce {

// The registry is function-local: the order of static initialisers across files is unspecified.
void RegisterDialogResource(int id, const DLGTEMPLATE_DATA* tmpl);
const DLGTEMPLATE_DATA* FindDialogResource(int id);
struct IconImage {
    int width;
    int height;
    const COLORREF* pixels; // width * height, 0x00BBGGRR, top row first
    COLORREF transparent;   // pixels of this value are not drawn
};
void RegisterIconResource(int id, std::vector<IconImage> images);
// The image of an icon closest to a size, NULL for an unknown icon.
const IconImage* GetIconImage(HICON icon, int size);

} // namespace ce
