#pragma once
// Colour values as the program stores them: 0x00BBGGRR for a fixed colour, or
// 0x80000000 | index for a system colour that follows the widget's palette.
#include <QColor>
#include <QPalette>
#include <cstdint>

namespace reelvane {

using TColor = std::uint32_t;

constexpr TColor RGB(int r, int g, int b) {
    return TColor(r & 0xFF) | (TColor(g & 0xFF) << 8) | (TColor(b & 0xFF) << 16);
}

inline constexpr TColor kSystemColorFlag = 0x80000000u;
inline constexpr TColor clWindow = kSystemColorFlag | 5;
inline constexpr TColor clBtnFace = kSystemColorFlag | 15;
inline constexpr TColor clBtnShadow = kSystemColorFlag | 16;
inline constexpr TColor clBtnHighlight = kSystemColorFlag | 20;

inline constexpr TColor clBlack = RGB(0, 0, 0);
inline constexpr TColor clWhite = RGB(255, 255, 255);
inline constexpr TColor clNavy = RGB(0, 0, 128);
inline constexpr TColor clGray = RGB(128, 128, 128);
inline constexpr TColor clYellow = RGB(255, 255, 0);

// Resolves a colour value to a real colour; system colours go through `palette`.
QColor ToQColor(TColor color, const QPalette& palette);

// The classic button-face palette every window of the program uses.
QPalette ClassicPalette();

} // namespace reelvane
