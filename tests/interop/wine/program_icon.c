/* Asks Windows' shell (Wine's) for a program's icon as Explorer does, and prints what it got.
 *
 *   program_icon.exe PROGRAM.exe
 *
 * Prints "groups N" (ExtractIconExW's count of icon groups), then for the large (32 x 32) and
 * the small (16 x 16) icon of the first group "large|small W H" and one line per row of
 * RRGGBBAA pixels, top row first. Built with x86_64-w64-mingw32-gcc; run under Wine. */

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <shellapi.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int fail(const char* what)
{
    fprintf(stderr, "program_icon: %s (error %lu)\n", what, (unsigned long)GetLastError());
    return 1;
}

static int printIcon(const char* name, HICON icon)
{
    ICONINFO info;
    if (!GetIconInfo(icon, &info))
        return fail("GetIconInfo");
    BITMAP bm;
    if (!info.hbmColor || !GetObjectW(info.hbmColor, sizeof bm, &bm))
        return fail("the icon has no colour bitmap");
    const int w = bm.bmWidth, h = bm.bmHeight;
    BITMAPINFO bi;
    memset(&bi, 0, sizeof bi);
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h; /* top-down */
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    unsigned char* px = malloc((size_t)w * h * 4);
    if (!px)
        return fail("out of memory");
    HDC dc = GetDC(NULL);
    if (GetDIBits(dc, info.hbmColor, 0, (UINT)h, px, &bi, DIB_RGB_COLORS) != h)
        return fail("GetDIBits");
    ReleaseDC(NULL, dc);
    printf("%s %d %d\n", name, w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = px + 4 * ((size_t)y * w + x);
            printf("%02X%02X%02X%02X%s", p[2], p[1], p[0], p[3], x + 1 < w ? " " : "\n");
        }
    }
    free(px);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return 0;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: program_icon.exe PROGRAM.exe\n");
        return 2;
    }
    wchar_t path[MAX_PATH];
    if (!MultiByteToWideChar(CP_ACP, 0, argv[1], -1, path, MAX_PATH))
        return fail("the file name does not convert");
    const UINT groups = ExtractIconExW(path, -1, NULL, NULL, 0);
    printf("groups %u\n", groups);
    HICON large = NULL, small = NULL;
    if (ExtractIconExW(path, 0, &large, &small, 1) == 0 || !large || !small)
        return fail("ExtractIconExW gave no icon");
    const int failed = printIcon("large", large) || printIcon("small", small);
    DestroyIcon(large);
    DestroyIcon(small);
    return failed;
}
