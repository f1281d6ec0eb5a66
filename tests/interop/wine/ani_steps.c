/* Has Windows' own loader (Wine's) load an animated cursor and draw each of its steps, and
 * prints what it saw, so that a script can compare it with the frames the file was made of.
 *
 *   ani_steps.exe FILE.ani SIDE
 *
 * Prints "steps N" and then, for each step, "step I rate R colour RRGGBB": the step's display
 * rate in jiffies as GetCursorFrameInfo gives it and the colour DrawIconEx draws at the middle
 * of a SIDE x SIDE cell on white. Built with x86_64-w64-mingw32-gcc; run under Wine. */

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

/* Exported by user32 but in no header: the frame of a step and the step count. */
typedef HCURSOR(WINAPI* FrameInfo)(HCURSOR, DWORD, DWORD, DWORD*, DWORD*);

static int fail(const char* what)
{
    fprintf(stderr, "ani_steps: %s (error %lu)\n", what, (unsigned long)GetLastError());
    return 1;
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: ani_steps.exe FILE.ani SIDE\n");
        return 2;
    }
    const int side = atoi(argv[2]);
    if (side < 1 || side > 256) {
        fprintf(stderr, "ani_steps: bad side %s\n", argv[2]);
        return 2;
    }
    wchar_t path[MAX_PATH];
    if (!MultiByteToWideChar(CP_ACP, 0, argv[1], -1, path, MAX_PATH))
        return fail("bad file name");

    HCURSOR cursor = (HCURSOR)LoadImageW(NULL, path, IMAGE_CURSOR, side, side, LR_LOADFROMFILE);
    if (!cursor)
        return fail("LoadImageW refused the file");

    FrameInfo frameInfo = (FrameInfo)(void*)GetProcAddress(GetModuleHandleA("user32.dll"), "GetCursorFrameInfo");
    if (!frameInfo)
        return fail("user32 has no GetCursorFrameInfo");
    DWORD rate = 0, steps = 0;
    if (!frameInfo(cursor, 0, 0, &rate, &steps))
        return fail("GetCursorFrameInfo failed for step 0");
    printf("steps %lu\n", (unsigned long)steps);

    HDC screen = GetDC(NULL);
    HDC dc = CreateCompatibleDC(screen);
    BITMAPINFO info = {0};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = side;
    info.bmiHeader.biHeight = -side;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = NULL;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, NULL, 0);
    if (!bitmap || !bits)
        return fail("CreateDIBSection failed");
    SelectObject(dc, bitmap);
    const DWORD* pixels = (const DWORD*)bits;

    for (DWORD step = 0; step < steps; ++step) {
        DWORD stepRate = 0, count = 0;
        if (!frameInfo(cursor, 0, step, &stepRate, &count))
            return fail("GetCursorFrameInfo failed for a step");
        RECT all = {0, 0, side, side};
        FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
        if (!DrawIconEx(dc, 0, 0, cursor, side, side, (UINT)step, NULL, DI_NORMAL))
            return fail("DrawIconEx failed for a step");
        GdiFlush();
        const DWORD p = pixels[(side / 2) * side + side / 2];
        printf("step %lu rate %lu colour %02X%02X%02X\n", (unsigned long)step, (unsigned long)stepRate,
               (unsigned)((p >> 16) & 0xFF), (unsigned)((p >> 8) & 0xFF), (unsigned)(p & 0xFF));
    }
    DeleteDC(dc);
    ReleaseDC(NULL, screen);
    DestroyCursor(cursor);
    return 0;
}
