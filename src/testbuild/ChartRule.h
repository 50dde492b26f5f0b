#pragma once
// The geometry of the chart of correct-answer letters (RysujSlupki): one green bar per letter
// A … up to the largest variant count of the test's types, its letter under it, and the two
// dotted lines drawn on the picture behind: the base at 0 and the top of the tallest bar.
//
//   ChartLayout c = chartLayout(counts, maksDyst, panel1.height(), image1.width());
//   for (const ChartBar &b : c.bars) { … b.bar, b.label, b.count … }
#include <QLine>
#include <QPoint>
#include <QRect>
#include <array>
#include <vector>

namespace pyt::testbuild {

struct ChartBar {
    QRect bar;    // left q × 13 + 4, width 9, height b, standing on 13 + h + 4
    QRect label;  // left q × 13 + 5, top 13 + h + 4, height 2 (the letter's caption)
    int count = 0;
    char letter = 'A';
};

struct ChartLayout {
    std::vector<ChartBar> bars;
    int tallest = -1;       // index of the last bar with the greatest height; -1 when none
    QLine baseLine, topLine;
    QPoint zeroText, countText;  // where "0" and the tallest bar's count are written
};

// count × h / maximum rounded to the nearest integer, halves to the even one.
int roundHalfEven(int numerator, int denominator);

// counts[l]: tasks with letter l + 1 in their key; letters: how many bars (MaksDyst, at most 10).
ChartLayout chartLayout(const std::array<int, 10> &counts, int letters, int panelHeight, int imageWidth);

}
