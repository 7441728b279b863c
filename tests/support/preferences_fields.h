/*
 * Flattens a preferences record into a list of name and text pairs, written in one fixed order
 * whatever the values. Two records therefore give lists of equal length whose entries match index
 * by index. A member added to the record goes unnoticed by such a comparison until it gets an
 * entry here.
 */
#pragma once
// Every field of the preferences record as (name, value) text, so that a
// comparison of two records names the fields that differ.

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "state/tvar_param_global.h"

inline std::vector<std::pair<std::string, std::string>> fields_of(
    const tvar_param_global::Preferences& p) {
  std::vector<std::pair<std::string, std::string>> out;
  // Each value passes through a fresh stream with default formatting, so a floating-point value
  // keeps six significant digits: 0.12345678 becomes 0.123457.
  auto add = [&](const std::string& name, const auto& v) {
    std::ostringstream s;
    s << v;
    out.emplace_back(name, s.str());
  };
// The member's own spelling becomes its name, so F(TitleFont) adds "TitleFont" with p.TitleFont;
// it relies on the local add and p, hence the #undef after the last use.
#define F(x) add(#x, p.x)
  // Names count from 1 while the array counts from 0: ProfStyle[0] gives "ProfStyle1.LineColour",
  // ProfStyle[11] "ProfStyle12.LineColour".
  for (int k = 0; k < 12; ++k) {
    const tvar_param_global::PlotStyle& s = p.ProfStyle[k];
    std::string n = "ProfStyle" + std::to_string(k + 1) + ".";
    add(n + "LineColour", s.LineColour);
    add(n + "LineType", s.LineType);
    add(n + "LineWidth", s.LineWidth);
    add(n + "MarkerColour", s.MarkerColour);
    add(n + "MarkerType", s.MarkerType);
    add(n + "MarkerSize", s.MarkerSize);
    add(n + "MarkerMatch", s.MarkerMatch);
  }
  F(TitleSingle);
  F(TitleMulti);
  F(G2dBackColour);
  F(G2dForeColour);
  F(TitlePos);
  F(XLabelPos);
  F(YLabelPos);
  F(TitleColour);
  F(XLabelColour);
  F(YLabelColour);
  F(TitleFont);
  F(XLabelFont);
  F(YLabelFont);
  F(TitleStyle);
  F(XLabelStyle);
  F(YLabelStyle);
  F(TitleSize);
  F(XLabelSize);
  F(YLabelSize);
  F(XScaleFormat);
  F(YScaleFormat);
  F(XScaleColour);
  F(YScaleColour);
  F(XScaleFont);
  F(YScaleFont);
  F(XScaleStyle);
  F(YScaleStyle);
  F(XScaleSize);
  F(YScaleSize);
  F(LegendPos);
  F(LegendFont);
  F(LegendStyle);
  F(LegendSize);
  F(YcalcColour);
  F(YdifColour);
  F(ReflColour);
  F(YcalcLine);
  F(YdifLine);
  F(YcalcWidth);
  F(YdifWidth);
  F(ReflWidth);
  F(YcalcMarker);
  F(YdifMarker);
  F(YcalcMarkerSize);
  F(YdifMarkerSize);
  F(LiveRefl);
  F(ShowExclReg);
  F(ExclRegColour);
  F(ExclMatchFore);
  F(IgnoreExclSides);
  F(HideNegative);
  F(ContTitle);
  F(ContBackColour);
  F(ContForeColour);
  F(ContMinZColour);
  F(ContMaxZColour);
  F(ContType);
  F(ContLevels);
  F(ContGranularity);
  F(G3dTitle);
  F(G3dBackColour);
  F(SurfTitle);
  F(SurfBackColour);
  F(SurfLatticeColour);
  F(SurfMinZColour);
  F(SurfMaxZColour);
  F(SurfType);
  F(QvBackColour);
  F(QvForeColour);
  F(QvExclFillColour);
  F(QvHideExcl);
  F(QvFont);
#undef F
  // Numbered from 1 as well, ending with ContLevelColour[19] as "ContLevelColour20".
  for (int k = 0; k < 20; ++k) add("ContLevelColour" + std::to_string(k + 1), p.ContLevelColour[k]);
  return out;
}
