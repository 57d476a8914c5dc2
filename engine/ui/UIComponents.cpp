/*
 * Registers the UI component classes under the names prefabs use, most of them with a reader that
 * copies fields from PrefabFields into a component. The readers are lambdas inside one function
 * that the widget classes befriend, so they can set private members directly without going through
 * setters that raise events. Values with a limited range are usually read into a local seeded with
 * the component's current value, checked, and stored only when they pass. Bad data is reported
 * through PrefabFields together with the field name, except in the dynamic list's own checks,
 * which log and remember the first reason. Visual state that depends on several fields, such as a
 * checkmark or a slider fill, is left to the component's Awake.
 */
#include "engine/ui/UIComponents.h"

#include "engine/Engine.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIDynamic.h"
#include "engine/ui/UIDynamicAnim.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace engine {

namespace {

// Matches a string field against a table of names and writes the paired value. E is deduced from
// `out` alone, because the nested braces at the call sites take no part in deduction; that is why
// callers can pass a bare {{"Name", Value}, ...} list.
template <typename E>
void ReadEnum(PrefabFields& f, std::string_view field, E& out, std::initializer_list<std::pair<std::string_view, E>> names) {
    const auto& j = f.Raw(field);
    // A null field is not an error: `out` keeps the value the component already had.
    if (j.is_null()) return;
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        // The comparison is exact, so case matters: "simple" does not match "Simple".
        for (const auto& [name, value] : names)
            if (s == name) {
                out = value;
                return;
            }
    }
    // Reached for an unknown name and also for a value that is not a string. The message is built
    // from the same table, so it stays right when a name is added.
    std::string list;
    for (const auto& [name, value] : names) list += (list.empty() ? "" : ", ") + std::string(name);
    f.Error(field, "expected one of " + list);
}

// Returns 0..15, or -1 for a character that is not a hex digit; ReadColor relies on the negative
// value to reject the string.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// [r, g, b(, a)] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
void ReadColor(PrefabFields& f, std::string_view field, Color& out) {
    const auto& j = f.Raw(field);
    if (j.is_null()) return;
    // Anything but a string goes to the ordinary Color reader, which handles the array form.
    if (!j.is_string()) return f.Read(field, out);
    const std::string s = j.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return f.Error(field, "expected \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]");
    // Alpha starts at 1, so the six-digit form, which never writes ch[3], gives an opaque colour.
    float ch[4] = {1, 1, 1, 1};
    // i is the offset of a digit pair after the '#', and i / 2 its channel. "#FF8000" has size 7,
    // so i takes 0, 2 and 4 and yields 1, 128/255 (about 0.502) and 0; the nine-character form
    // adds i = 6 for alpha.
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
        const int hi = HexDigit(s[i + 1]), lo = i + 2 < s.size() ? HexDigit(s[i + 2]) : -1;
        if (hi < 0 || lo < 0) return f.Error(field, "expected \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]");
        ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    // Assigned only after all pairs have parsed, so a bad digit late in the string cannot leave a
    // half-changed colour.
    out = {ch[0], ch[1], ch[2], ch[3]};
}

// Both ends count as inside. A NaN fails the comparisons and is therefore outside.
bool InUnit(Vector2 v) { return v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1; }

// Anchors and pivot as fractions of a rect, with y growing upwards (the top presets use y = 1).
// Equal min and max on an axis pin to a point; 0 and 1 stretch along it.
struct AnchorPreset {
    std::string_view name;
    Vector2 min, max, pivot;
};
// TopStretch, for example, spans x from 0 to 1 while both y anchors are 1, so it follows the
// parent's top edge; its pivot (0.5, 1) lies in the middle of that edge. The error text for a bad
// anchor lists these names in this order.
constexpr AnchorPreset kPresets[] = {
    {"TopLeft", {0, 1}, {0, 1}, {0, 1}},          {"Top", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}},
    {"TopRight", {1, 1}, {1, 1}, {1, 1}},         {"Left", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}},
    {"Center", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}}, {"Right", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}},
    {"BottomLeft", {0, 0}, {0, 0}, {0, 0}},       {"Bottom", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}},
    {"BottomRight", {1, 0}, {1, 0}, {1, 0}},      {"Stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}},
    {"TopStretch", {0, 1}, {1, 1}, {0.5f, 1}},    {"BottomStretch", {0, 0}, {1, 0}, {0.5f, 0}},
    {"MiddleStretch", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}}, {"LeftStretch", {0, 0}, {0, 1}, {0, 0.5f}},
    {"RightStretch", {1, 0}, {1, 1}, {1, 0.5f}},
};

}  // namespace

// Call this once per registry, since a name can be taken only once. The registered names and the
// field names inside the readers are the prefab format: renaming one here stops existing prefabs
// from matching it.
void RegisterUIComponents(ComponentRegistry& r) {
    const auto readRectTransform = [](RectTransform& c, PrefabFields& f) {
        // "Anchor": a preset name setting both anchors and the pivot; explicit fields win.
        if (const auto& j = f.Raw("Anchor"); !j.is_null()) {
            bool found = false;
            if (j.is_string())
                for (const auto& p : kPresets)
                    if (j.get<std::string>() == p.name) {
                        // Stored in the component at once, so the reads below start from the
                        // preset. "TopStretch" with an explicit Pivot keeps the preset's anchors
                        // and changes only the pivot.
                        c._anchorMin = p.min;
                        c._anchorMax = p.max;
                        c._pivot = p.pivot;
                        found = true;
                    }
            if (!found) {
                std::string list;
                for (const auto& p : kPresets) list += (list.empty() ? "" : ", ") + std::string(p.name);
                f.Error("Anchor", "bad anchor: expected one of " + list);
            }
        }
        // Seeded from the preset or the defaults, so a prefab may give just one of the two
        // corners.
        Vector2 min = c._anchorMin, max = c._anchorMax;
        f.Read("AnchorMin", min);
        f.Read("AnchorMax", max);
        // The corners are checked as a pair after both reads, and at most one error is reported.
        // Anchor "Center" with AnchorMin [0.6, 0.5] fails the last test, because the maximum x is
        // still 0.5.
        if (!InUnit(min)) f.Error("AnchorMin", "bad anchor: each value must lie in 0..1");
        else if (!InUnit(max)) f.Error("AnchorMax", "bad anchor: each value must lie in 0..1");
        else if (min.x > max.x || min.y > max.y) f.Error("AnchorMax", "bad anchor: AnchorMax must not lie below AnchorMin");
        c._anchorMin = min;
        c._anchorMax = max;
        f.Read("Pivot", c._pivot);
        f.Read("AnchoredPosition", c._anchoredPosition);
        f.Read("SizeDelta", c._sizeDelta);
    };

    // Shared by Image, RawImage and Text. Being static, it can be used inside their lambdas
    // without a capture.
    static const auto readGraphic = [](Graphic& g, PrefabFields& f) {
        ReadColor(f, "Color", g._color);
        f.Read("RaycastTarget", g._raycastTarget);
    };


    // Registration only fails for a name taken twice, which a fresh registry never has.
    (void)r.Register<Canvas>("Canvas", [](Canvas& c, PrefabFields& f) {
        Vector2 ref = c._referenceResolution;
        f.Read("ReferenceResolution", ref);
        if (ref.x <= 0 || ref.y <= 0) f.Error("ReferenceResolution", "expected a positive width and height");
        else c._referenceResolution = ref;
        float match = c._match;
        f.Read("MatchWidthOrHeight", match);
        // Written as a negated range test so that NaN is rejected too; match < 0 || match > 1
        // would let it through. The same form is used for other ranges below.
        if (!(match >= 0 && match <= 1)) f.Error("MatchWidthOrHeight", "expected a number in 0..1");
        else c._match = match;
        f.Read("SortOrder", c._sortOrder);
    });
    (void)r.Register<RectTransform>("RectTransform", readRectTransform);
    (void)r.Register<Image>("Image", [](Image& c, PrefabFields& f) {
        readGraphic(c, f);
        f.Read("Sprite", c._sprite);
        ReadEnum(f, "Type", c._type, {{"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced}, {"Filled", ImageType::Filled}});
        ReadEnum(f, "FillMethod", c._fillMethod,
                 {{"Horizontal", FillMethod::Horizontal}, {"Vertical", FillMethod::Vertical}, {"Radial360", FillMethod::Radial360}});
        f.Read("FillOrigin", c._fillOrigin);
        if (c._fillOrigin < 0 || c._fillOrigin > 3) f.Error("FillOrigin", "expected 0..3");
        f.Read("FillClockwise", c._fillClockwise);
        float amount = c._fillAmount;
        f.Read("FillAmount", amount);
        c.SetFillAmount(amount);
        float radius = c._cornerRadius;
        f.Read("CornerRadius", radius);
        if (radius < 0) f.Error("CornerRadius", "expected a radius of 0 or more");
        c.SetCornerRadius(radius);
        std::vector<float> border;
        f.Read("Border", border);
        // An empty list counts as no border given and leaves the current one alone.
        if (!border.empty()) {
            if (border.size() != 4) f.Error("Border", "expected [left, bottom, right, top] in sprite pixels");
            else if (std::any_of(border.begin(), border.end(), [](float v) { return !(v >= 0) || !std::isfinite(v); }))
                f.Error("Border", "expected sizes of 0 or more");
            else c.SetBorder({border[0], border[1], border[2], border[3]});
        }
        float ppu = c._pixelsPerUnit;
        f.Read("PixelsPerUnit", ppu);
        if (!(ppu > 0) || !std::isfinite(ppu)) f.Error("PixelsPerUnit", "expected a number above 0");
        else c.SetPixelsPerUnit(ppu);
    });
    (void)r.Register<RawImage>("RawImage", [](RawImage& c, PrefabFields& f) {
        readGraphic(c, f);
        f.Read("Texture", c._texture);
        std::vector<float> uv;
        f.Read("UvRect", uv);
        if (!uv.empty()) {
            if (uv.size() != 4) f.Error("UvRect", "expected [x, y, width, height]");
            else c._uvRect = {uv[0], uv[1], uv[2], uv[3]};
        }
    });
    (void)r.Register<Text>("Text", [](Text& c, PrefabFields& f) {
        readGraphic(c, f);
        f.Read("Text", c._text);
        int size = c._fontSize;
        f.Read("FontSize", size);
        // Stricter than SetFontSize, which quietly raises small values to 1: here a size outside
        // the range is reported and the current size stays.
        if (size < 1 || size > 1000) f.Error("FontSize", "expected 1..1000");
        else c._fontSize = size;
        ReadEnum(f, "Alignment", c._alignment,
                 {{"UpperLeft", TextAnchor::UpperLeft}, {"UpperCenter", TextAnchor::UpperCenter},
                  {"UpperRight", TextAnchor::UpperRight}, {"MiddleLeft", TextAnchor::MiddleLeft},
                  {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
                  {"LowerLeft", TextAnchor::LowerLeft}, {"LowerCenter", TextAnchor::LowerCenter},
                  {"LowerRight", TextAnchor::LowerRight}});
        f.Read("Wrap", c._wrap);
        f.Read("Clip", c._clip);
        float spacing = c._lineSpacing;
        f.Read("LineSpacing", spacing);
        // The setter turns zero, negative and non-finite spacing into 1. LayoutIn divides the box
        // height by the line height, so the spacing must not become 0.
        c.SetLineSpacing(spacing);
        f.Read("Bold", c._bold);
        float outline = c._outlineWidth;
        f.Read("OutlineWidth", outline);
        // Negative or non-finite widths become 0, meaning no outline, without an error.
        c.SetOutlineWidth(outline);
        ReadColor(f, "OutlineColor", c._outlineColor);
    });
    (void)r.Register<Button>("Button", [](Button& c, PrefabFields& f) { f.Read("Interactable", c._interactable); });
    (void)r.Register<Toggle>("Toggle", [](Toggle& c, PrefabFields& f) {
        f.Read("Interactable", c._interactable);
        // Set directly, so loading raises no onValueChanged and does not switch off other toggles
        // in the group. Awake later shows or hides the checkmark to match.
        f.Read("IsOn", c._isOn);
        f.ReadComponent("Group", c._group);
        f.ReadObject("Checkmark", c._checkmark);
    });
    (void)r.Register<ToggleGroup>("ToggleGroup", [](ToggleGroup& c, PrefabFields& f) { f.Read("AllowSwitchOff", c._allowSwitchOff); });
    (void)r.Register<Slider>("Slider", [](Slider& c, PrefabFields& f) {
        f.Read("Interactable", c._interactable);
        float v = c._value;
        f.Read("Value", v);
        // Unlike SetValue, which clamps, a prefab value such as 1.5 is reported and not stored.
        // Writing the field directly also raises no event; Awake places the fill and handle once
        // their references have been read.
        if (!(v >= 0 && v <= 1)) f.Error("Value", "expected a number in 0..1");
        else c._value = v;
        ReadEnum(f, "Direction", c._direction,
                 {{"LeftToRight", SliderDirection::LeftToRight}, {"RightToLeft", SliderDirection::RightToLeft},
                  {"BottomToTop", SliderDirection::BottomToTop}, {"TopToBottom", SliderDirection::TopToBottom}});
        f.ReadComponent("FillRect", c._fillRect);
        f.ReadComponent("HandleRect", c._handleRect);
    });
    (void)r.Register<ScrollRect>("ScrollRect", [](ScrollRect& c, PrefabFields& f) {
        f.ReadComponent("Content", c._content);
        f.ReadComponent("Viewport", c._viewport);
        f.Read("Horizontal", c._horizontal);
        f.Read("Vertical", c._vertical);
        f.Read("Inertia", c._inertia);
        float rate = c._decelerationRate;
        f.Read("DecelerationRate", rate);
        if (!(rate >= 0 && rate <= 1)) f.Error("DecelerationRate", "expected a number in 0..1");
        else c._decelerationRate = rate;
        ReadEnum(f, "MovementType", c._movement, {{"Clamped", ScrollMovement::Clamped}, {"Elastic", ScrollMovement::Elastic}});
        float elasticity = c._elasticity;
        f.Read("Elasticity", elasticity);
        // Zero is refused here, while ScrollSensitivity below accepts it.
        if (!(elasticity > 0) || !std::isfinite(elasticity)) f.Error("Elasticity", "expected seconds above 0");
        else c._elasticity = elasticity;
        float sensitivity = c._scrollSensitivity;
        f.Read("ScrollSensitivity", sensitivity);
        if (!(sensitivity >= 0) || !std::isfinite(sensitivity)) f.Error("ScrollSensitivity", "expected canvas units of 0 or more");
        else c._scrollSensitivity = sensitivity;
    });
    (void)r.Register<UIDynamic>("UIDynamic", [](UIDynamic& c, PrefabFields& f) {
        c._layoutSource = f.Source();
        // A value the list cannot lay out is said here, once, with its place; the list then
        // stays empty and the rest of the screen works.
        const auto refuse = [&](std::string_view field, const std::string& reason) {
            // The first refusal wins: later ones neither replace the stored reason nor log again.
            if (!c._layoutError.empty()) return;
            c._layoutError = reason;
            c.GetEngine().GetLog().Error("{}: {}: {}; the list stays empty", f.Source(), f.PathOf(field), reason);
        };
        ReadEnum(f, "arrangement", c._arrangement,
                 {{"Horizontal", UIDynamic::Arrangement::Horizontal}, {"Vertical", UIDynamic::Arrangement::Vertical}});
        int perLine = c._maxPerLine;
        f.Read("maxPerLine", perLine);
        // Goes through refuse, not f.Error, so the reason is kept in the component as well as
        // logged.
        if (perLine < 1) refuse("maxPerLine", "expected at least 1 cell per line");
        else c._maxPerLine = perLine;
        // The four sizes are checked together and stored together or not at all, so the cell size
        // and spacing always belong to the same accepted set.
        float w = c._cellWidth, h = c._cellHeight, ws = c._widthSpace, hs = c._hegithSpace;
        f.Read("cellWidth", w);
        f.Read("cellHeight", h);
        f.Read("widthSpace", ws);
        f.Read("hegithSpace", hs);
        // Spacing may be negative so that cells overlap, but the step from one cell to the next
        // must stay positive: width 100 with spacing -30 steps by 70, while -100 would step by 0
        // and is refused.
        if (!(w > 0) || !std::isfinite(w)) refuse("cellWidth", "expected a width above 0");
        else if (!(h > 0) || !std::isfinite(h)) refuse("cellHeight", "expected a height above 0");
        else if (!std::isfinite(ws) || !(w + ws > 0)) refuse("widthSpace", "cellWidth plus widthSpace must stay above 0");
        else if (!std::isfinite(hs) || !(h + hs > 0)) refuse("hegithSpace", "cellHeight plus hegithSpace must stay above 0");
        else {
            c._cellWidth = w;
            c._cellHeight = h;
            c._widthSpace = ws;
            c._hegithSpace = hs;
        }
        int view = c._viewCount;
        f.Read("viewCount", view);
        if (view < 1) refuse("viewCount", "expected at least 1 line kept alive");
        else c._viewCount = view;
        f.ReadComponent("scrollRect", c._scrollRect);
        f.ReadComponent("content", c._content);
        f.Read("goItemPrefab", c._goItemPrefabPath);
        // The prefab is requested while the fields are being read, and only when a path was given.
        if (!c._goItemPrefabPath.empty()) c._goItemPrefab = c.GetEngine().GetResources().LoadPrefab(c._goItemPrefabPath);
    });
    (void)r.Register<UIDynamicItem>("UIDynamicItem");
    (void)r.Register<UIDynamicAnim>("UIDynamicAnim",
                                    [](UIDynamicAnim& c, PrefabFields& f) { f.ReadComponent("UIDynamicComp", c._list); });
    (void)r.Register<RectMask>("RectMask");
    (void)r.Register<Animator>("Animator", [](Animator& c, PrefabFields& f) {
        f.Read("DefaultState", c._defaultState);
        const auto& states = f.Raw("States");
        if (states.is_null()) {
            // With no states at all, a named default cannot be found, so it is reported before
            // leaving.
            if (!c._defaultState.empty()) f.Error("DefaultState", "no state named '" + c._defaultState + "'");
            return;
        }
        if (!states.is_array()) return f.Error("States", "expected an array of states");
        for (std::size_t i = 0; i < states.size(); ++i) {
            const auto& s = states[i];
            // Error paths use the array index, such as "States/2/scale", because a faulty entry
            // may have no name.
            const std::string where = "States/" + std::to_string(i);
            if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
                f.Error(where, "a state needs a \"name\" string");
                continue;
            }
            AnimatorState st;
            st.name = s["name"].get<std::string>();
            // Cleared by num and vec when a key is present but malformed; a missing key leaves it
            // true. A state with a cleared flag is not added.
            bool ok = true;
            // Returns true only when a finite number was written to `out`, so a false result
            // covers both a missing key and a bad one; only the bad one is reported.
            const auto num = [&](const char* key, float& out) {
                if (!s.contains(key)) return false;
                if (!s[key].is_number() || !std::isfinite(s[key].get<double>())) {
                    f.Error(where + "/" + key, "expected a number");
                    ok = false;
                    return false;
                }
                out = s[key].get<float>();
                return true;
            };
            // An absent key leaves the optional empty, which keeps "not given" distinct from a
            // given [0, 0, 0].
            const auto vec = [&](const char* key, std::optional<Vector3>& out) {
                if (!s.contains(key)) return;
                const auto& a = s[key];
                if (!a.is_array() || a.size() != 3 || !a[0].is_number() || !a[1].is_number() || !a[2].is_number()) {
                    f.Error(where + "/" + key, "expected [x, y, z]");
                    ok = false;
                    return;
                }
                out = Vector3(a[0].get<float>(), a[1].get<float>(), a[2].get<float>());
            };
            vec("fromScale", st.fromScale);
            vec("scale", st.scale);
            vec("fromOffset", st.fromOffset);
            vec("offset", st.offset);
            // Scratch shared by the calls below. It still holds the previous number when num
            // returns false, so read it only after a true result.
            float v = 0;
            if (num("fromRotation", v)) st.fromRotation = v;
            if (num("rotation", v)) st.rotation = v;
            if (num("duration", v)) st.duration = v;
            if (num("delay", v)) {
                // A negative delay is reported but does not drop the state; it is added with a
                // delay of 0.
                if (v < 0) f.Error(where + "/delay", "expected 0 or more seconds");
                st.delay = v < 0 ? 0 : v;
            }
            if (s.contains("loops")) {
                // Whole means an integer in the JSON: 2 is accepted, 2.0 is not. A bad loops, yoyo
                // or ease value keeps that member's default and the state is still added.
                if (s["loops"].is_number_integer()) st.loops = s["loops"].get<int>();
                else f.Error(where + "/loops", "expected a whole number (-1: forever)");
            }
            if (s.contains("yoyo")) {
                if (s["yoyo"].is_boolean()) st.yoyo = s["yoyo"].get<bool>();
                else f.Error(where + "/yoyo", "expected true or false");
            }
            if (s.contains("ease")) {
                // A value that is not a string becomes nullopt, so it ends in the same error as an
                // unknown name.
                auto e = s["ease"].is_string() ? EaseFromName(s["ease"].get<std::string>()) : std::nullopt;
                if (e) st.ease = *e;
                else f.Error(where + "/ease", "unknown ease");
            }
            if (ok) c.AddState(std::move(st));
        }
        // Checked after the loop because the default may name any entry, including the last. A
        // state dropped above for a bad number does not count as defined.
        if (!c._defaultState.empty() && !c.FindState(c._defaultState))
            f.Error("DefaultState", "no state named '" + c._defaultState + "'");
    });
}

}  // namespace engine
