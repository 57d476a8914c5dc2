#pragma once
// HostAdView: what the desktop host's ads look like, as real widgets on their own root object
// "HostAd" with a canvas sorted above every game canvas. The host creates it the first time an
// ad or the banner shows and keeps it in step with its HostAdPlayer at the start of every
// frame and after every change.
//
// The view is built in every mode, headless included, where the renderer simply draws nothing:
// the card's full-screen backdrop takes every press (the game below sees the pointer over UI and
// gets no touches, as under a phone's full-screen ad) and the script's clicks reach its buttons,
// in a window and headless alike.
//
//   HostAd                     Canvas 1080 x 1920 matched by width, SortOrder kSortOrder
//     Banner                   the bottom strip, kBannerHeight high, a Button
//       Txt_Banner
//     Card                     full screen, opaque, takes every press
//       Txt_Kind               "AD  Rewarded video" / "AD  Interstitial video"
//       Img_Video              the "video": a 16:9 panel with the placement's name
//         Txt_Placement
//         Img_Track            its progress bar along the bottom edge
//           Img_Progress       filled as far as the countdown has run
//       Txt_Countdown          "Reward in 3 s" / "Closes in 2 s"
//       Txt_Hint
//       Btn_Close              top right, a Button
//         Txt_Close
//
// The card is drawn after the banner, so a full-screen ad covers the banner as on a phone.

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectRef.h"

#include <string_view>

namespace engine {
class Image;
class Scene;
class Text;
}  // namespace engine

class HostAdPlayer;

class HostAdView : public engine::Component {
public:
    using Component::Component;

    static constexpr std::string_view kObjectName = "HostAd";
    // Above every game canvas (theirs are at 0).
    static constexpr int kSortOrder = 1000;
    // Height of the banner strip in canvas units of the 1080 x 1920 reference canvas matched by
    // width: a 50 dp phone banner (a 1080 px wide phone is 360 dp wide, so 3 px a dp). The
    // game's HUD leaves that room at the bottom of the screen.
    static constexpr float kBannerHeight = 150;

    // A new root object kObjectName carrying the canvas and the view with its widgets, all
    // hidden until Show says otherwise.
    static HostAdView* Create(engine::Scene& scene);

    // Shows the banner and the card as `ads` has them at game time `now`.
    void Show(const HostAdPlayer& ads, double now);

    // Raised by a press on the card's close button / on the banner.
    engine::Event<> OnClosePressed;
    engine::Event<> OnBannerPressed;

private:
    // Made here rather than in Awake, so the widgets are there even when the scene is not
    // waking new components (while a prefab is being built).
    void Build();

    engine::ObjectRef<engine::SceneObject> _banner;
    engine::ObjectRef<engine::SceneObject> _card;
    engine::ObjectRef<engine::Text> _kind;
    engine::ObjectRef<engine::Text> _placement;
    engine::ObjectRef<engine::Image> _progress;
    engine::ObjectRef<engine::Text> _countdown;
    engine::ObjectRef<engine::Text> _hint;
};
