/*
 * Turns a log of drawing calls into a list of steps and paints that list onto an image.
 * PlainPageOf does the text parsing once and keeps rectangles, Qt alignment flags and font
 * indexes; PaintPlainPage then replays the steps in their logged order without looking at the log
 * again. Fonts are shared between steps through their index in the page, so steps mean nothing
 * apart from the page that holds them. Fonts are measured and drawn here, so a Qt GUI application
 * must exist first.
 */
#pragma once
// A page as a report drew it, painted again with QPainter alone: the clears,
// boxes and texts a recording device logged, read before timing, so that a
// floor draws the same cells without the program's device in between.
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>

#include <cstdio>
#include <string>
#include <vector>

#include "draw/device.h"

namespace terva::bench {

// The kind decides which fields count: Clear uses none, Box the rectangle, TextIn all of them, and
// TextAt the rectangle's corner, the text and the font.
struct PlainStep {
    enum Kind { Clear, Box, TextIn, TextAt } kind = Clear;
    QRect rect;
    QString text;
    int align = 0;
    std::size_t font = 0;
};

// Entry i of fonts and of ascents describes the same font, so both must grow together.
struct PlainPage {
    std::vector<PlainStep> steps;
    std::vector<QFont> fonts;
    std::vector<int> ascents;
};

namespace plain_page_detail {

// From "1,2 font=Arial/13/400 flags=5" the key " font=" gives "Arial/13/400". With no space after
// the value, substr takes the rest; a missing key gives an empty string.
inline std::string Between(const std::string& args, const std::string& key) {
    const auto at = args.find(key);
    if (at == std::string::npos) return {};
    const auto from = at + key.size();
    return args.substr(from, args.find(' ', from) - from);
}

// A font logged as face/pixels/weight, kept once.
inline std::size_t FontOf(PlainPage& page, std::vector<std::string>& seen, const std::string& args) {
    const std::string spec = Between(args, " font=");
    for (std::size_t i = 0; i < seen.size(); ++i) {
        if (seen[i] == spec) return i;
    }
    char face[128] = {};
    int pixels = 13, weight = 400;
    std::sscanf(spec.c_str(), "%127[^/]/%d/%d", face, &pixels, &weight);
    QFont font(QString::fromUtf8(face));
    font.setPixelSize(pixels > 0 ? pixels : 1);
    font.setWeight(weight >= 600 ? QFont::Bold : QFont::Normal);
    seen.push_back(spec);
    page.fonts.push_back(font);
    page.ascents.push_back(QFontMetrics(font).ascent());
    return seen.size() - 1;
}

inline QString Quoted(const std::string& args) {
    const auto open = args.find('"');
    if (open == std::string::npos) return {};
    return QString::fromStdString(args.substr(open + 1, args.find('"', open + 1) - open - 1));
}

}  // namespace plain_page_detail

inline PlainPage PlainPageOf(const std::vector<draw::DeviceCall>& calls) {
    using namespace plain_page_detail;
    PlainPage page;
    std::vector<std::string> seen;
    for (const draw::DeviceCall& call : calls) {
        PlainStep step;
        int l = 0, t = 0, r = 0, b = 0;
        if (call.op == "Clear") {
            step.kind = PlainStep::Clear;
        } else if (call.op == "LineBox" && std::sscanf(call.args.c_str(), "%d,%d-%d,%d", &l, &t, &r, &b) == 4) {
            step.kind = PlainStep::Box;
            // A one-pixel pen draws a QRect one pixel wider and higher than its size. For l = 10
            // and r = 50 the width 39 puts the edges on columns 10 and 49, leaving 50 outside.
            step.rect = QRect(l, t, r - l - 1, b - t - 1);
        } else if (call.op == "DrawText" && std::sscanf(call.args.c_str(), "%d,%d-%d,%d", &l, &t, &r, &b) == 4) {
            step.kind = PlainStep::TextIn;
            step.rect = QRect(l, t, r - l, b - t);
            step.text = Quoted(call.args);
            // The leading zero makes missing flags read as 0, where stoi would throw on an empty
            // string; the number is still read as decimal.
            const int flags = std::stoi("0" + Between(call.args, " flags="));
            const int across = (flags & draw::DtRight)    ? Qt::AlignRight
                               : (flags & draw::DtCenter) ? Qt::AlignHCenter
                                                          : Qt::AlignLeft;
            step.align = across | ((flags & draw::DtWordBreak) ? Qt::TextWordWrap : 0);
            step.font = FontOf(page, seen, call.args);
        } else if ((call.op == "TextOut" || call.op == "Print") &&
                   std::sscanf(call.args.c_str(), "%d,%d", &l, &t) == 2) {
            step.kind = PlainStep::TextAt;
            step.rect = QRect(l, t, 0, 0);
            step.text = Quoted(call.args);
            step.font = FontOf(page, seen, call.args);
        } else {
            continue;
        }
        page.steps.push_back(std::move(step));
    }
    return page;
}

inline void PaintPlainPage(QImage& image, const PlainPage& page) {
    QPainter p(&image);
    // Starts at an index no font has, so the first text sets its font; after that setFont runs
    // only on a change.
    std::size_t font = page.fonts.size();
    auto use = [&](std::size_t f) {
        if (f != font) p.setFont(page.fonts[font = f]);
    };
    for (const PlainStep& s : page.steps) {
        switch (s.kind) {
            case PlainStep::Clear: p.fillRect(image.rect(), Qt::white); break;
            case PlainStep::Box: p.drawRect(s.rect); break;
            case PlainStep::TextIn:
                use(s.font);
                p.drawText(s.rect, s.align, s.text);
                break;
            case PlainStep::TextAt:
                use(s.font);
                // QPainter places this text by its baseline, so the ascent is added to the logged
                // top: 100 with an ascent of 12 draws at 112.
                p.drawText(s.rect.left(), s.rect.top() + page.ascents[s.font], s.text);
                break;
        }
    }
}

}  // namespace terva::bench
