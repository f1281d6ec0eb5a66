/* Has Windows' own loader and GDI draw one icon or cursor of a file onto a plain background,
 * and writes what came out, so that a script can compare it with the expected alpha blend.
 *
 *   draw_icon.exe FILE.ico|FILE.cur W H BGCOLOR OUT.txt
 *
 * BGCOLOR is RRGGBB. OUT.txt gets one RRGGBB per pixel, a row per line. For a cursor the
 * hotspot is printed as "hotspot X Y". Built with x86_64-w64-mingw32-gcc; run under Wine. */

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

static int fail(const char* what)
{
    fprintf(stderr, "draw_icon: %s (error %lu)\n", what, (unsigned long)GetLastError());
    return 1;
}

static int parseSide(const char* text, int* out)
{
    char* end = NULL;
    long v = strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || v < 1 || v > 1024)
        return 0;
    *out = (int)v;
    return 1;
}

static int endsWith(const char* text, const char* tail)
{
    size_t n = strlen(text), m = strlen(tail);
    return n >= m && _stricmp(text + n - m, tail) == 0;
}

int main(int argc, char** argv)
{
    if (argc != 6) {
        fprintf(stderr, "usage: draw_icon.exe FILE.ico|FILE.cur W H BGCOLOR OUT.txt\n");
        return 2;
    }
    const char* file = argv[1];
    int w = 0, h = 0;
    if (!parseSide(argv[2], &w) || !parseSide(argv[3], &h)) {
        fprintf(stderr, "draw_icon: bad size %s x %s\n", argv[2], argv[3]);
        return 2;
    }
    char* end = NULL;
    unsigned long bg = strtoul(argv[4], &end, 16);
    if (strlen(argv[4]) != 6 || *end != '\0') {
        fprintf(stderr, "draw_icon: bad background colour %s (use RRGGBB)\n", argv[4]);
        return 2;
    }
    const int cursor = endsWith(file, ".cur");

    wchar_t path[MAX_PATH];
    if (!MultiByteToWideChar(CP_ACP, 0, file, -1, path, MAX_PATH))
        return fail("the file name does not convert");
    HICON icon = (HICON)LoadImageW(NULL, path, cursor ? IMAGE_CURSOR : IMAGE_ICON, w, h, LR_LOADFROMFILE);
    if (!icon)
        return fail("LoadImageW found no image");

    BITMAPINFO info;
    memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h; /* top-down */
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = NULL;
    HDC dc = CreateCompatibleDC(NULL);
    if (!dc)
        return fail("CreateCompatibleDC");
    HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    if (!dib || !bits)
        return fail("CreateDIBSection");
    HGDIOBJ old = SelectObject(dc, dib);

    /* The DIB holds B, G, R, unused from the lowest byte up: 0x00RRGGBB. */
    DWORD* px = (DWORD*)bits;
    for (int i = 0; i < w * h; ++i)
        px[i] = (DWORD)(bg & 0xFFFFFF);
    if (!DrawIconEx(dc, 0, 0, icon, w, h, 0, NULL, DI_NORMAL))
        return fail("DrawIconEx");
    GdiFlush();

    FILE* out = fopen(argv[5], "w");
    if (!out)
        return fail("cannot open the output");
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            fprintf(out, x ? " %06lX" : "%06lX", (unsigned long)(px[y * w + x] & 0xFFFFFF));
        fputc('\n', out);
    }
    if (fclose(out) != 0)
        return fail("cannot write the output");

    if (cursor) {
        ICONINFO ii;
        if (!GetIconInfo(icon, &ii))
            return fail("GetIconInfo");
        printf("hotspot %lu %lu\n", (unsigned long)ii.xHotspot, (unsigned long)ii.yHotspot);
        if (ii.hbmColor)
            DeleteObject(ii.hbmColor);
        if (ii.hbmMask)
            DeleteObject(ii.hbmMask);
    }

    SelectObject(dc, old);
    DeleteObject(dib);
    DeleteDC(dc);
    if (cursor)
        DestroyCursor((HCURSOR)icon);
    else
        DestroyIcon(icon);
    return 0;
}
