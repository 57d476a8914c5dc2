#include "engine/ui/Text.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/Utf8.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kNarrowAdvance = 0.55f;  // em
constexpr float kLineHeight = 1.2f;      // em

bool IsSpace(char32_t cp) { return cp == ' ' || cp == '\t' || cp == 0x3000; }
}  // namespace

float Text::Advance(char32_t cp) const {
    const float em = static_cast<float>(_fontSize);
    if (utf8::IsZeroWidth(cp) || cp == '\n' || cp == '\r') return 0;
    if (utf8::IsWide(cp)) return em;
    return em * kNarrowAdvance;
}

float Text::MeasureWidth(std::string_view text) const {
    float w = 0;
    for (std::size_t i = 0; i < text.size();) {
        const utf8::CodePoint cp = utf8::DecodeAt(text, i);
        w += Advance(cp.value);
        i += cp.length;
    }
    return w;
}

TextLayoutResult Text::LayoutIn(float width, float height) const {
    TextLayoutResult result;
    result.lineHeight = static_cast<float>(_fontSize) * kLineHeight * _lineSpacing;
    if (!std::isfinite(width) || width < 0) width = 0;
    if (!std::isfinite(height) || height < 0) height = 0;
    const std::size_t maxLines =
        _clip ? static_cast<std::size_t>(std::floor(height / result.lineHeight + 1e-4f)) : static_cast<std::size_t>(-1);

    // Lines are collected as code points, then written back as UTF-8, so a line always holds
    // whole sequences.
    std::vector<utf8::CodePoint> line;
    float lineWidth = 0;
    std::size_t breakAt = 0;  // code points of `line` before the last break opportunity (0: none)
    float breakWidth = 0;
    bool lineCut = false;     // a no-wrap line was cut at the edge
    bool wrapped = false;     // the line began at a wrap: its leading spaces are dropped

    const auto emit = [&](std::size_t count, float w) {
        if (result.lines.size() >= maxLines) {
            result.truncated = true;
            return false;
        }
        TextLine out;
        out.width = w;
        for (std::size_t i = 0; i < count; ++i) utf8::Append(out.text, line[i].value);
        // Trailing spaces at a wrap take no room.
        while (!out.text.empty() && out.text.back() == ' ') {
            out.text.pop_back();
            out.width -= Advance(' ');
        }
        result.lines.push_back(std::move(out));
        return true;
    };

    const std::string_view text = _text;
    for (std::size_t i = 0; i <= text.size();) {
        const bool end = i == text.size();
        utf8::CodePoint cp{};
        if (!end) {
            cp = utf8::DecodeAt(text, i);
            i += cp.length;
        } else {
            ++i;
        }
        if (end || cp.value == '\n') {
            if (!emit(line.size(), lineWidth)) return result;
            line.clear();
            lineWidth = 0;
            breakAt = 0;
            breakWidth = 0;
            lineCut = false;
            wrapped = false;
            continue;
        }
        if (cp.value == '\r') continue;
        const float adv = Advance(cp.value);
        if (lineWidth + adv > width + 1e-3f && !line.empty()) {
            if (!_wrap) {
                if (_clip) {
                    lineCut = true;
                    result.truncated = true;
                    continue;  // drop the rest of this line up to the next hard break
                }
            } else {
                const std::size_t cut = breakAt > 0 ? breakAt : line.size();
                const float cutWidth = breakAt > 0 ? breakWidth : lineWidth;
                if (!emit(cut, cutWidth)) return result;
                line.erase(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(cut));
                lineWidth -= cutWidth;
                // Leading spaces of the new line are dropped.
                while (!line.empty() && IsSpace(line.front().value)) {
                    lineWidth -= Advance(line.front().value);
                    line.erase(line.begin());
                }
                if (lineWidth < 0) lineWidth = 0;
                breakAt = 0;
                breakWidth = 0;
                wrapped = line.empty();
            }
        }
        if (lineCut) continue;
        if (wrapped && IsSpace(cp.value)) continue;
        wrapped = false;
        // A break opportunity before a wide character...
        if (utf8::IsWide(cp.value) && !line.empty()) {
            breakAt = line.size();
            breakWidth = lineWidth;
        }
        line.push_back(cp);
        lineWidth += adv;
        // ...and after a space or a wide character.
        if (IsSpace(cp.value) || utf8::IsWide(cp.value)) {
            breakAt = line.size();
            breakWidth = lineWidth;
        }
    }
    return result;
}

TextLayoutResult Text::LayoutInRect() const {
    const RectTransform* rt = GetRectTransform();
    if (!rt) return LayoutIn(1e9f, 1e9f);
    Rect r;
    UIFrame f;
    rt->Resolve(r, f);
    return LayoutIn(r.width, r.height);
}

}  // namespace engine
