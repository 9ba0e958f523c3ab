#pragma once
// The smallest, median and largest of a benchmark's samples, as "min-median-max" in `format`
// (three numbers), or "-" when there is none.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

inline std::string Spread(std::vector<double> values, const char* format) {
  if (values.empty()) return "-";
  std::sort(values.begin(), values.end());
  char text[96];
  std::snprintf(text, sizeof text, format, values.front(), values[values.size() / 2], values.back());
  return text;
}
