// Writes the program icon's 32 x 32 image as a PNG for the desktop menu (dist/posvia.png).
#include <QImage>
#include <cstdio>

#include "kernel/WinBase.h"
#include "res/resource.h"
#include "user/WindowCore.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    HICON icon = LoadIconW(GetModuleHandleW(NULL), MAKEINTRESOURCE(IDR_MAINFRAME));
    const ce::IconImage* image = ce::GetIconImage(icon, 32);
    // Without a 32-pixel image nothing is written and the exit status is 1.
    if (!image) {
        return 1;
    }
    QImage out(image->width, image->height, QImage::Format_ARGB32);
    for (int y = 0; y < image->height; y++) {
        for (int x = 0; x < image->width; x++) {
            // Pixels are stored row by row, so in a 32-wide image x 2, y 1 is entry 34. The
            // transparent colour becomes alpha 0 and other colours turn opaque; the channels are
            // split because COLORREF and QRgb order them differently.
            COLORREF c = image->pixels[y * image->width + x];
            out.setPixel(x, y,
                         c == image->transparent ? qRgba(0, 0, 0, 0)
                                                 : qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
        }
    }
    return out.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
