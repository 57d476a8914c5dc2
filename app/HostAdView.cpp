/*
 * Builds the ad widgets once and then mirrors a HostAdPlayer's state into them. Create makes the
 * root object and canvas, and Build hangs the banner and the card below it, both hidden, keeping
 * references to the parts that change. Show reads the player and updates only those parts. Presses
 * travel the other way: the buttons raise the view's two events, and the view itself never changes
 * the player.
 */
#include "app/HostAdView.h"

#include "app/HostAdPlayer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <fmt/format.h>

#include <cmath>
#include <string>

namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vector2;

// Takes channels of 0 to 255 and scales them to 0..1, so an alpha of 56 becomes about 0.22.
constexpr Color Rgb(int r, int g, int b, int a = 255) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
            static_cast<float>(a) / 255.0f};
}

// The card's look (canvas units).
constexpr Color kBackdrop = Rgb(14, 17, 22);
constexpr Color kVideo = Rgb(47, 111, 222);
constexpr Color kBadge = Rgb(255, 200, 61);
constexpr Color kCloseFill = Rgb(255, 255, 255, 56);
constexpr Color kHintText = Rgb(154, 163, 173);
constexpr Color kBannerFill = Rgb(246, 247, 249);
constexpr Color kBannerText = Rgb(51, 55, 61);
constexpr float kMargin = 40;
constexpr float kCloseSize = 150;  // the close button: easy to hit with a thumb

// The defaults centre a 100 x 100 widget in its parent. Where the two anchors differ on an axis,
// the size is added to the span between them: 0 fills the span and -60 leaves the widget 60 units
// shorter than it.
struct Place {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 position{0, 0};
    Vector2 size{100, 100};
};

// The transform is added and placed before the caller adds an image, text or button to the object.
SceneObject* Widget(engine::Scene& scene, SceneObject* parent, const char* name, const Place& p) {
    SceneObject* o = scene.CreateObject(name, parent);
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->SetAnchors(p.anchorMin, p.anchorMax);
    rt->SetPivot(p.pivot);
    rt->SetAnchoredPosition(p.position);
    rt->SetSizeDelta(p.size);
    return o;
}

// Images take no presses unless asked to. The banner, the card and the close button ask; badges,
// the video panel and the progress bar are decoration.
engine::Image* Fill(SceneObject* o, Color color, float corner = 0, bool takesHits = false) {
    auto* image = o->AddComponent<engine::Image>();
    image->SetColor(color);
    image->SetCornerRadius(corner);
    image->SetRaycastTarget(takesHits);
    return image;
}

// Leaves the text unset: fixed labels chain SetText, while the changing ones are stored and
// written by Show.
engine::Text* Label(SceneObject* o, int size, Color color, bool bold, engine::TextAnchor alignment) {
    auto* text = o->AddComponent<engine::Text>();
    text->SetFontSize(size);
    text->SetColor(color);
    text->SetBold(bold);
    text->SetAlignment(alignment);
    return text;
}

// Whole seconds left as a countdown shows them: 2.4 s reads 3.
int CountdownSeconds(double remaining) { return static_cast<int>(std::ceil(remaining - 1e-6)); }

}  // namespace

HostAdView* HostAdView::Create(engine::Scene& scene) {
    SceneObject* root = scene.CreateObject(std::string(kObjectName));
    auto* rt = root->AddComponent<engine::RectTransform>();
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->SetReferenceResolution({1080, 1920});
    // 0 matches by width, so the screen is 1080 units wide whatever its shape, and only the height
    // in units varies. In a 540 px wide window the 150 unit banner is 75 px high. That is why
    // widgets are anchored to an edge or the centre.
    canvas->SetMatchWidthOrHeight(0);
    canvas->SetSortOrder(kSortOrder);
    auto* view = root->AddComponent<HostAdView>();
    view->Build();
    return view;
}

// Runs once, from Create. A second run would add a second set of widgets and leave the first
// without references.
void HostAdView::Build() {
    engine::Scene& scene = GetScene();
    SceneObject* root = &GetObject();
    const Vector2 stretch[2] = {{0, 0}, {1, 1}};

    // The banner: a full-width strip on the bottom edge.
    SceneObject* banner = Widget(scene, root, "Banner",
                                 {.anchorMin = {0, 0}, .anchorMax = {1, 0}, .pivot = {0.5f, 0}, .size = {0, kBannerHeight}});
    Fill(banner, kBannerFill, 0, true);
    // The handler captures `this`, which relies on the view living as long as its buttons; they
    // sit below the same root object.
    banner->AddComponent<engine::Button>()->onClick.Subscribe([this] { OnBannerPressed.Invoke(); });
    SceneObject* top = Widget(scene, banner, "Img_Edge",
                              {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1}, .size = {0, 4}});
    Fill(top, Rgb(208, 212, 218));
    SceneObject* badge = Widget(scene, banner, "Img_Badge",
                                {.anchorMin = {0, 0.5f}, .anchorMax = {0, 0.5f}, .pivot = {0, 0.5f},
                                 .position = {kMargin, 0}, .size = {110, 70}});
    Fill(badge, kBadge, 12);
    Label(Widget(scene, badge, "Txt_Badge", {.anchorMin = stretch[0], .anchorMax = stretch[1], .size = {0, 0}}), 44,
          Color::Black(), true, engine::TextAnchor::MiddleCenter)
        ->SetText("AD");
    // Clears the badge on the left: at 1080 wide the text is 820 wide and centred at 630, so it
    // spans 220 to 1040. The badge ends at 150.
    Label(Widget(scene, banner, "Txt_Banner",
                 {.anchorMin = stretch[0], .anchorMax = stretch[1], .position = {90, 0}, .size = {-260, 0}}),
          44, kBannerText, false, engine::TextAnchor::MiddleLeft)
        ->SetText("Sample banner - tap to open");
    banner->SetActive(false);
    _banner = banner;

    // The card: opaque, full screen, over the banner; it takes every press.
    SceneObject* card = Widget(scene, root, "Card", {.anchorMin = stretch[0], .anchorMax = stretch[1], .size = {0, 0}});
    Fill(card, kBackdrop, 0, true);
    // Its centre lies 115 units below the top edge (80 + 70 / 2), level with the close button's
    // (40 + 150 / 2). Changing one offset alone breaks that line.
    SceneObject* kindBadge = Widget(scene, card, "Img_Badge",
                                    {.anchorMin = {0, 1}, .anchorMax = {0, 1}, .pivot = {0, 1},
                                     .position = {kMargin, -kMargin - 40}, .size = {110, 70}});
    Fill(kindBadge, kBadge, 12);
    Label(Widget(scene, kindBadge, "Txt_Badge", {.anchorMin = stretch[0], .anchorMax = stretch[1], .size = {0, 0}}), 44,
          Color::Black(), true, engine::TextAnchor::MiddleCenter)
        ->SetText("AD");
    // Starts at 180, which is 30 past the badge, and ends at 780, short of the close button's left
    // edge at 890.
    _kind = Label(Widget(scene, card, "Txt_Kind",
                         {.anchorMin = {0, 1}, .anchorMax = {0, 1}, .pivot = {0, 1},
                          .position = {kMargin + 140, -kMargin - 40}, .size = {600, 70}}),
                  52, Color::White(), true, engine::TextAnchor::MiddleLeft);

    SceneObject* video = Widget(scene, card, "Img_Video", {.position = {0, 120}, .size = {1000, 562}});
    Fill(video, kVideo, 28);
    _placement = Label(Widget(scene, video, "Txt_Placement",
                              {.anchorMin = stretch[0], .anchorMax = stretch[1], .size = {-60, -60}}),
                       120, Color::White(), true, engine::TextAnchor::MiddleCenter);
    // 36 units in from both sides and from the bottom: 1000 - 72 leaves a bar 928 wide.
    SceneObject* track = Widget(scene, video, "Img_Track",
                                {.anchorMin = {0, 0}, .anchorMax = {1, 0}, .pivot = {0.5f, 0},
                                 .position = {0, 36}, .size = {-72, 14}});
    Fill(track, Rgb(255, 255, 255, 70), 7);
    engine::Image* progress =
        Fill(Widget(scene, track, "Img_Progress", {.anchorMin = stretch[0], .anchorMax = stretch[1], .size = {0, 0}}),
             Color::White(), 7);
    // A filled image draws just a fraction of its width, so Show sets one number and resizes
    // nothing: 0.5 paints 464 of the 928 units.
    progress->SetType(engine::ImageType::Filled);
    progress->SetFillMethod(engine::FillMethod::Horizontal);
    progress->SetFillAmount(0);
    _progress = progress;
    // Offsets are from the card's centre. The video's lower edge is at -161, this line spans -235
    // to -345 and the hint begins at -360, so a taller text box would overlap its neighbour.
    _countdown = Label(Widget(scene, card, "Txt_Countdown", {.position = {0, -290}, .size = {1000, 110}}), 76,
                       Color::White(), true, engine::TextAnchor::MiddleCenter);
    _hint = Label(Widget(scene, card, "Txt_Hint", {.position = {0, -400}, .size = {1000, 80}}), 44, kHintText, false,
                  engine::TextAnchor::MiddleCenter);

    SceneObject* close = Widget(scene, card, "Btn_Close",
                                {.anchorMin = {1, 1}, .anchorMax = {1, 1}, .pivot = {1, 1},
                                 .position = {-kMargin, -kMargin}, .size = {kCloseSize, kCloseSize}});
    // A corner radius of half the side turns the square into a disc.
    Fill(close, kCloseFill, kCloseSize / 2, true);
    close->AddComponent<engine::Button>()->onClick.Subscribe([this] { OnClosePressed.Invoke(); });
    Label(Widget(scene, close, "Txt_Close", {.anchorMin = stretch[0], .anchorMax = stretch[1], .size = {0, 0}}), 96,
          Color::White(), true, engine::TextAnchor::MiddleCenter)
        ->SetText("\u00D7");
    card->SetActive(false);
    _card = card;
}

// Can be called repeatedly: active states are written only when they differ, and the rest is set
// afresh from `ads`. Each reference is tested before use, so a missing label is skipped and the
// others still update.
void HostAdView::Show(const HostAdPlayer& ads, double now) {
    if (SceneObject* banner = _banner.Get(); banner && banner->ActiveSelf() != ads.BannerOpen())
        banner->SetActive(ads.BannerOpen());
    SceneObject* card = _card.Get();
    if (!card) return;
    const auto& shown = ads.Card();
    if (card->ActiveSelf() != shown.has_value()) card->SetActive(shown.has_value());
    // A hidden card keeps its old texts; they are rewritten in the same call that shows the next
    // one.
    if (!shown) return;
    const bool reward = shown->kind == HostAdKind::Reward;
    // Rounds up with a small allowance: 2.4 reads 3, but 2.0000001, a rounding leftover, reads 2.
    const int seconds = CountdownSeconds(ads.Remaining(now));
    if (engine::Text* t = _kind.Get()) t->SetText(reward ? "Rewarded video" : "Interstitial video");
    if (engine::Text* t = _placement.Get()) t->SetText(shown->placement);
    // Follows the countdown, not the card's own end, so a video set to close half way disappears
    // with the bar near 0.5.
    if (engine::Image* p = _progress.Get()) p->SetFillAmount(static_cast<float>(ads.Progress(now)));
    if (engine::Text* t = _countdown.Get())
        t->SetText(reward ? fmt::format("Reward in {} s", seconds) : fmt::format("Closes in {} s", seconds));
    if (engine::Text* t = _hint.Get())
        t->SetText(reward ? "Close it now and the reward is lost" : "The ad closes by itself");
}
