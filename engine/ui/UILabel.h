// A text widget: line height is the local Y scale, glyph widths scale with local X.
#pragma once
#include <string>
#include <vector>

#include "engine/ui/UIWidget.h"

namespace engine {

class UIFont;

class UILabel : public UIWidget {
public:
    enum class Alignment { Left, Center, Right };

    std::string text;
    std::string font;  // font table name; empty: fixed advances
    Alignment alignment = Alignment::Left;
    float lineWidth = 0;   // UI units; 0: no wrapping
    int maxLineCount = 0;  // 0: no limit
    bool multiLine = true;
    bool supportEncoding = true;  // "[RRGGBB]" and "[-]" colour codes

    template <class V>
    void Fields(V& v) {
        UIWidget::Fields(v);
        v("text", text);
        v("font", font);
        v("alignment", alignment);
        v("lineWidth", lineWidth);
        v("maxLineCount", maxLineCount);
        v("multiLine", multiLine);
        v("supportEncoding", supportEncoding);
    }

    void SetText(std::string value) { text = std::move(value); }

    // In line heights: x the widest printed line, y the number of printed lines. Valid while inactive.
    Vector2 relativeSize() const override;
    // relativeSize times the local scale.
    Vector2 printedSize() const { return localSize(); }
    int lineCount() const { return static_cast<int>(Layout().lines.size()); }
    // The printed lines, colour codes kept, wrapping applied.
    const std::vector<std::string>& printedLines() const { return Layout().lines; }
    // Left edge of each line in line heights, measured from the left of the widest line.
    std::vector<float> lineOffsets() const;

    // Text without colour codes.
    static std::string StripCodes(std::string_view text);
    // Width of text in line heights, codes skipped.
    static float MeasureWidth(std::string_view text, const UIFont& font, bool encoding);
    // Length of a colour code starting at i ("[RRGGBB]" 8, "[-]" 3), 0 if none.
    static size_t CodeLength(std::string_view text, size_t i);

private:
    struct LayoutCache {
        std::string text, font;
        float scaleX = -1, lineWidth = -1;
        int maxLines = -1;
        bool multiLine = true, encoding = true;
        std::vector<std::string> lines;
        std::vector<float> widths;
        float maxWidth = 0;
    };
    const LayoutCache& Layout() const;
    mutable LayoutCache cache_;
};

}  // namespace engine

ENGINE_ENUM(engine::UILabel::Alignment, {"Left", 0}, {"Center", 1}, {"Right", 2});
