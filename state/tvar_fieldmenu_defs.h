#pragma once
// The constant option lists of the Preferences dialog's combo boxes, shared
// with the plotting code. A preference stores the 1-based position of the
// chosen item; the code list of the same position (where there is one) is
// what the drawing uses. Texts are given without the blank padding of their
// item width, except the contour level counts, which are right-aligned in
// five characters.

#include <array>
#include <string_view>

namespace tvar_fieldmenu_defs {

// Fonts (item width 15) and their graphics font codes.
inline constexpr std::array<std::string_view, 4> FontList{"Courier", "Helvetica/Arial",
                                                          "Times Roman", "Symbol"};
inline constexpr std::array<int, 4> FontCode{101, 102, 103, 104};

// Title and x-label justification (item width 6) and their codes.
inline constexpr std::array<std::string_view, 4> JustifyList{"-none-", "Left", "Centre", "Right"};
inline constexpr std::array<std::string_view, 4> JustifyCode{"N", "L", "C", "R"};

// Y-label positions (item width 9) and their codes.
inline constexpr std::array<std::string_view, 10> LabelPosList{
    "-none-",    "Top/Vert",  "Top/Rot-",  "Top/Rot+",  "Cent/Vert",
    "Cent/Rot-", "Cent/Rot+", "Bott/Vert", "Bott/Rot-", "Bott/Rot+"};
inline constexpr std::array<std::string_view, 10> LabelPosCode{"--", "TV", "TR", "T9", "CV",
                                                               "CR", "C9", "BV", "BR", "B9"};

// Text styles (item width 9) and their bits: 1 bold, 2 italic, 4 underline,
// 8 opaque.
inline constexpr std::array<std::string_view, 9> TextStyleList{
    "Normal", "Bold", "Italic", "Underline", "Opaque", "B+I", "B+I+U", "I+U", "B+U"};
inline constexpr std::array<int, 9> TextStyleCode{0, 1, 2, 4, 8, 3, 7, 6, 5};

// Legend positions (item width 9).
inline constexpr std::array<std::string_view, 4> LegendList{"No leyend", "In left", "In right",
                                                            "Out right"};
inline constexpr std::array<int, 4> LegendCode{1, 2, 3, 4};

// Markers (item width 8): marker kind and symbol code of each.
inline constexpr std::array<std::string_view, 8> MarkerList{
    "-none-", "circle", "custom1", "custom2", "custom3", "custom4", "custom5", "custom6"};
inline constexpr std::array<int, 8> MarkerKind{0, 4, 4, 4, 4, 4, 4, 4};
inline constexpr std::array<int, 8> MarkerSymbol{0, 221, 222, 223, 224, 225, 226, 227};
// The same after an "all rows" item.
inline constexpr std::array<std::string_view, 9> AllMarkerList{"--------", "-none-",  "circle",
                                                               "custom1",  "custom2", "custom3",
                                                               "custom4",  "custom5", "custom6"};

// Line types (item width 10).
inline constexpr std::array<std::string_view, 6> LineTypeList{"-None-", "Solid",   "Dotted",
                                                              "Dashed", "DotDash", "DotDotDash"};
inline constexpr std::array<std::string_view, 7> AllLineTypeList{
    "------", "-None-", "Solid", "Dotted", "Dashed", "DotDash", "DotDotDash"};

// Line widths (item width 3).
inline constexpr std::array<std::string_view, 5> WidthList{"1", "2", "3", "4", "5"};
inline constexpr std::array<std::string_view, 6> AllWidthList{"---", "1", "2", "3", "4", "5"};

// Contour styles (item width 30) and level counts (item width 5).
inline constexpr std::array<std::string_view, 5> ContourTypeList{
    "Line base - fine", "Line base - gross", "Fill base - granulated", "Fill base - smooth",
    "Fill custom - granulated"};
inline constexpr std::array<std::string_view, 5> ContourLevelList{"    4", "    8", "   12",
                                                                  "   16", "   20"};

}  // namespace tvar_fieldmenu_defs
