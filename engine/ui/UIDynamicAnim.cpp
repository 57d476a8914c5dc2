/*
 * Brings the line of one record into view and hands over its cell after a set time. A request
 * starts a timer that ends in Fire and, only if the line is not wholly in sight, a tween of the
 * scroll rect's normalised position with the same length. The timer is set before the early
 * returns, so the callback does not depend on whether anything has to move. A new request or
 * OnDisable ends both.
 */
#include "engine/ui/UIDynamicAnim.h"

#include "engine/Engine.h"
#include "engine/ui/UIDynamic.h"

#include <algorithm>
#include <cmath>

namespace engine {

UIDynamic* UIDynamicAnim::UIDynamicComp() const {
    if (UIDynamic* l = _list.Get()) return l;
    return GetComponent<UIDynamic>();
}

bool UIDynamicAnim::Pending() const { return GetEngine().GetTasks().IsInvoking(_timer); }

void UIDynamicAnim::SetIndexInSightSmoothly(int index, float duration, std::function<void(UIDynamicItem*)> callback) {
    Tasks& tasks = GetEngine().GetTasks();
    _callback = std::move(callback);
    tasks.Cancel(_timer);
    // Killed without completing: the view stays where it got to, and the new scroll starts from
    // there.
    _tween.Kill();
    if (!std::isfinite(duration) || duration < 0) duration = 0;
    _timer = tasks.Invoke(*this, duration, [this, index] { Fire(index); }, "UIDynamicAnim");

    UIDynamic* list = UIDynamicComp();
    ScrollRect* scroll = list ? list->GetScrollRect() : nullptr;
    RectTransform* content = list ? list->Content() : nullptr;
    // The scroll range divides the offset below, so a range of 0 must leave here.
    if (!scroll || !content || list->MaxAnchorPos() == 0 || index < 0) return;
    const bool vertical = list->GetArrangement() == UIDynamic::Arrangement::Vertical;
    const float pitch = vertical ? list->CellHeight() + list->HeightSpace() : list->CellWidth() + list->WidthSpace();
    const float cell = vertical ? list->CellHeight() : list->CellWidth();
    const RectTransform* vp = scroll->Viewport();
    Rect vr;
    UIFrame vf;
    vp->Resolve(vr, vf);
    const float view = vertical ? vr.height : vr.width;
    const float range = std::fabs(list->MaxAnchorPos());
    // How far the content is scrolled now, 0 at the start.
    const float now = std::clamp(vertical ? content->AnchoredPosition().y : -content->AnchoredPosition().x, 0.0f, range);
    const float lineStart = static_cast<float>(index / list->MaxPerLine()) * pitch;
    float offset;
    if (lineStart < now) offset = lineStart;                                 // above: to the start
    else if (lineStart + cell > now + view) offset = lineStart + pitch - view;  // below: to the end
    else return;                                                             // wholly in sight
    // The pitch counts a spacing that the content lacks after its last line: with 4 such lines the
    // range is 230, and 240 is cut to it.
    offset = std::clamp(offset, 0.0f, range);
    // Normalised: vertical 1 is the top, horizontal 0 the left end.
    const float target = vertical ? 1 - offset / range : offset / range;
    const Vector2 start = scroll->NormalizedPosition();
    const float from = vertical ? start.y : start.x;
    ObjectRef<ScrollRect> scrollRef(scroll);
    scroll->StopMovement();
    _tween = GetEngine()
                 .GetTweens()
                 .Float(from, target, duration,
                        [scrollRef, vertical](float v) {
                            ScrollRect* s = scrollRef.Get();
                            if (!s) return;
                            // Read afresh at each step so that only the scrolled axis is written.
                            Vector2 p = s->NormalizedPosition();
                            (vertical ? p.y : p.x) = v;
                            s->SetNormalizedPosition(p);
                        })
                 .SetTarget(*this);
}

void UIDynamicAnim::Fire(int index) {
    _timer = {};
    // The timer and the scroll share their length, but calls run before tweens in a frame:
    // land the scroll first, so the window holds the cell the callback asks for.
    _tween.Kill(true);
    // Emptied before the call, because the callback may make a new request, whose own callback
    // must not be wiped afterwards.
    auto cb = std::move(_callback);
    _callback = nullptr;
    if (!cb) return;
    UIDynamic* list = UIDynamicComp();
    cb(list ? list->IsExistDataByDataIndex(index) : nullptr);
}

void UIDynamicAnim::OnDisable() {
    GetEngine().GetTasks().Cancel(_timer);
    _timer = {};
    _tween.Kill();
    _callback = nullptr;
}

}  // namespace engine
