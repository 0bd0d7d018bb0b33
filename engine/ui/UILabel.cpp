/*
 * Breaks a label's text into printed lines and measures them in line heights, with colour codes
 * taking no width. Layout splits the text at newlines, lets Wrapper fit each paragraph to the
 * width, and caches the lines with the inputs they came from. relativeSize and lineOffsets both go
 * through Layout, so they see current values without an explicit update step.
 */
#include "engine/ui/UILabel.h"

#include "engine/core/Transform.h"
#include "engine/text/Utf.h"
#include "engine/ui/UIFont.h"

namespace engine {

ENGINE_COMPONENT(UILabel);

namespace {
bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
}  // namespace

// Gives the length in bytes of a colour code starting at i, or 0 for ordinary text. "[-]" gives 3
// and "[ff0000]" gives 8, while "[ff00]" gives 0 and is printed as it stands.
size_t UILabel::CodeLength(std::string_view s, size_t i) {
    if (i >= s.size() || s[i] != '[') return 0;
    if (i + 2 < s.size() && s[i + 1] == '-' && s[i + 2] == ']') return 3;
    if (i + 7 < s.size() && s[i + 7] == ']') {
        for (size_t k = 1; k <= 6; ++k)
            if (!IsHex(s[i + k])) return 0;
        return 8;
    }
    return 0;
}

std::string UILabel::StripCodes(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size();) {
        if (size_t n = CodeLength(s, i)) {
            i += n;
            continue;
        }
        out += s[i++];
    }
    return out;
}

// At 0.5 per character, "[ff0000]Hi" measures 1 with encoding on, and 5 with it off, when all ten
// characters count.
float UILabel::MeasureWidth(std::string_view s, const UIFont& font, bool encoding) {
    float w = 0;
    for (size_t i = 0; i < s.size();) {
        if (encoding)
            if (size_t n = CodeLength(s, i)) {
                i += n;
                continue;
            }
        w += font.Advance(DecodeUtf8(s, i));
    }
    return w;
}

namespace {
// Fills lines and widths in step: Push adds one entry to each, so an index means the same line in
// both.
struct Wrapper {
    const UIFont& font;
    bool encoding;
    float maxWidth;  // <= 0: unlimited
    std::vector<std::string>& lines;
    std::vector<float>& widths;

    float Width(std::string_view s) const { return UILabel::MeasureWidth(s, font, encoding); }

    void Push(std::string line) {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        // Measured after the trailing spaces are gone, so they don't shift centred or
        // right-aligned lines.
        widths.push_back(Width(line));
        lines.push_back(std::move(line));
    }

    // Splits a word wider than a line into pieces that fit, codes travelling with their glyphs.
    void BreakWord(std::string_view word, std::string& line, float& width) {
        for (size_t i = 0; i < word.size();) {
            size_t n = encoding ? UILabel::CodeLength(word, i) : 0;
            if (n) {
                line.append(word.substr(i, n));
                i += n;
                continue;
            }
            size_t start = i;
            float adv = font.Advance(DecodeUtf8(word, i));
            // The test for width > 0 puts at least one glyph on a line even if it is wider than
            // the limit. With a limit of 1.2 and advances of 0.5, "abcde" pushes "ab" and "cd" and
            // leaves "e" in line for the caller to continue.
            if (width > 0 && width + adv > maxWidth) {
                Push(std::move(line));
                line.clear();
                width = 0;
            }
            line.append(word.substr(start, i - start));
            width += adv;
        }
    }

    void Paragraph(std::string_view p) {
        if (maxWidth <= 0) {
            Push(std::string(p));
            return;
        }
        std::string line;
        float width = 0;
        float space = font.Advance(U' ');
        size_t i = 0;
        bool first = true;
        // The bound includes p.size() so that an empty paragraph still goes through once and
        // yields an empty line. Repeated spaces give empty words, which keep their spaces within a
        // line.
        while (i <= p.size()) {
            size_t end = p.find(' ', i);
            if (end == std::string_view::npos) end = p.size();
            std::string_view word = p.substr(i, end - i);
            float ww = Width(word);
            if (first) {
                if (ww > maxWidth)
                    BreakWord(word, line, width);
                else
                    line.append(word), width = ww;
                first = false;
            } else if (width + space + ww <= maxWidth) {
                line += ' ';
                line.append(word);
                width += space + ww;
            } else {
                Push(std::move(line));
                line.clear();
                width = 0;
                if (ww > maxWidth)
                    BreakWord(word, line, width);
                else
                    line.append(word), width = ww;
            }
            i = end + 1;
        }
        Push(std::move(line));
    }
};
}  // namespace

const UILabel::LayoutCache& UILabel::Layout() const {
    float scaleX = transform()->localScale().x;
    LayoutCache& c = cache_;
    // Each input that affects the layout must be both compared here and copied below, or a change
    // to it would leave old lines in place.
    if (c.text == text && c.font == font && c.scaleX == scaleX && c.lineWidth == lineWidth &&
        c.maxLines == maxLineCount && c.multiLine == multiLine && c.encoding == supportEncoding)
        return c;
    c.text = text, c.font = font, c.scaleX = scaleX, c.lineWidth = lineWidth;
    c.maxLines = maxLineCount, c.multiLine = multiLine, c.encoding = supportEncoding;
    c.lines.clear();
    c.widths.clear();
    c.maxWidth = 0;
    if (!text.empty()) {
        // Converts the limit into line heights: a lineWidth of 200 at scale 20 allows 10. Zero
        // means no wrapping.
        float maxWidth = (lineWidth > 0 && scaleX > 0) ? lineWidth / scaleX : 0;
        Wrapper w{UIFont::Find(font), supportEncoding, maxWidth, c.lines, c.widths};
        std::string_view all = text;
        // Declared outside the block because all may point into it until the loop below is done.
        std::string joined;
        if (!multiLine) {
            joined = text;
            for (char& ch : joined)
                if (ch == '\n') ch = ' ';
            all = joined;
        }
        size_t i = 0;
        while (true) {
            size_t nl = all.find('\n', i);
            w.Paragraph(all.substr(i, nl == std::string_view::npos ? std::string_view::npos : nl - i));
            if (nl == std::string_view::npos) break;
            i = nl + 1;
        }
        int limit = multiLine ? maxLineCount : 1;
        // Cut before the widest line is sought, so dropped lines don't widen the label.
        if (limit > 0 && static_cast<int>(c.lines.size()) > limit) {
            c.lines.resize(limit);
            c.widths.resize(limit);
        }
        for (float lw : c.widths) c.maxWidth = std::max(c.maxWidth, lw);
    }
    return c;
}

Vector2 UILabel::relativeSize() const {
    const LayoutCache& c = Layout();
    return {c.maxWidth, static_cast<float>(c.lines.size())};
}

std::vector<float> UILabel::lineOffsets() const {
    const LayoutCache& c = Layout();
    std::vector<float> out;
    for (float w : c.widths) {
        // The room left beside the widest line: widths of 4 and 2.5 leave the second 1.5, so it
        // starts at 0.75 when centred and at 1.5 when right-aligned.
        float slack = c.maxWidth - w;
        out.push_back(alignment == Alignment::Left     ? 0
                      : alignment == Alignment::Center ? slack * 0.5f
                                                       : slack);
    }
    return out;
}

}  // namespace engine
