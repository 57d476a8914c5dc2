#pragma once
// Text: a UTF-8 string with size, colour and alignment.
//
// Until the renderer brings real glyph shaping, text is measured with a simple metrics model:
// wide characters (CJK, kana, hangul, fullwidth forms, emoji) advance one em (FontSize canvas
// units), zero-width marks nothing, everything else 0.55 em; a line is 1.2 em * LineSpacing
// tall. Wrapping breaks after spaces and around wide characters, else between code points;
// clipping drops whole code points, never part of a UTF-8 sequence. Malformed bytes show as
// U+FFFD. Any length and any bytes are safe.

#include "engine/render/TextAnchor.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"

#include <string>
#include <vector>

namespace engine {

class ComponentRegistry;
void RegisterUIComponents(ComponentRegistry& registry);

// Where the text block sits in its rect: engine/render/TextAnchor.h.

struct TextLine {
    std::string text;  // well-formed UTF-8
    float width = 0;   // canvas units
};

struct TextLayoutResult {
    std::vector<TextLine> lines;
    float lineHeight = 0;
    bool truncated = false;  // something did not fit and was clipped
};

class Text : public Graphic {
    friend void RegisterUIComponents(ComponentRegistry& registry);  // the layout readers
public:
    explicit Text(SceneObject& owner) : Graphic(owner) { _raycastTarget = false; }

    // The string as given (any bytes); the layout sanitises what it shows.
    const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    // Em size in canvas units; at least 1.
    int FontSize() const { return _fontSize; }
    void SetFontSize(int size) { _fontSize = size < 1 ? 1 : size; }
    TextAnchor Alignment() const { return _alignment; }
    void SetAlignment(TextAnchor a) { _alignment = a; }
    // Wrap lines at the rect's width (else lines run on and, with Clip, are cut at the edge).
    bool Wrap() const { return _wrap; }
    void SetWrap(bool on) { _wrap = on; }
    // Drop what falls outside the rect (else it overflows and is drawn anyway).
    bool Clip() const { return _clip; }
    void SetClip(bool on) { _clip = on; }
    float LineSpacing() const { return _lineSpacing; }
    void SetLineSpacing(float s) { _lineSpacing = s > 0 && std::isfinite(s) ? s : 1; }
    bool Bold() const { return _bold; }
    void SetBold(bool b) { _bold = b; }
    // Outline width in canvas units (0: none) and colour.
    float OutlineWidth() const { return _outlineWidth; }
    void SetOutlineWidth(float w) { _outlineWidth = w > 0 && std::isfinite(w) ? w : 0; }
    const Color& OutlineColor() const { return _outlineColor; }
    void SetOutlineColor(const Color& c) { _outlineColor = c; }

    // Advance of one code point at this font size (canvas units).
    float Advance(char32_t cp) const;
    // Width of `text` on one line.
    float MeasureWidth(std::string_view text) const;
    // Lays the text out in a box of `width` x `height` canvas units.
    TextLayoutResult LayoutIn(float width, float height) const;
    // Lays it out in its own rect (what the renderer draws).
    TextLayoutResult LayoutInRect() const;

private:
    std::string _text;
    int _fontSize = 40;
    TextAnchor _alignment = TextAnchor::MiddleCenter;
    bool _wrap = true;
    bool _clip = true;
    float _lineSpacing = 1;
    bool _bold = false;
    float _outlineWidth = 0;
    Color _outlineColor = Color::Black();
};

}  // namespace engine
