// The screen's DPI and the integer scaling the windows apply for it.
// The player does its own scaling (Qt's automatic scaling is switched off at
// start), so every design size in pixels goes through ScaleDPI.
#pragma once

class QScreen;

constexpr int DesignDPI = 96;

// Rounded a * b / c with a 64-bit intermediate, halves away from zero;
// 0 when c is 0.
int MulDiv(int a, int b, int c);

// The DPI the windows are scaled for; 96 means no scaling.
int ScreenDPI();
// Sets ScreenDPI; done once at start, before any window exists (tests
// inject other values the same way).
void SetScreenDPI(int dpi);

// The DPI of the given screen: the smaller of its logical horizontal and
// vertical DPI (what the desktop's scaling setting asks for), or its
// physical pixels per inch when no logical value is known.
int DetectScreenDPI(const QScreen &screen);

// A design size in pixels at ScreenDPI.
int ScaleDPI(int designPixels);
