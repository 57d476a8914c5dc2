/*
 * Shows a long list with few cells: Init sizes the content and fills a window of lines, and scroll
 * events then slide that window. UpdateWindow does the sliding: it first parks the cells whose
 * index left the range, then fills the indices that have no cell, so a cell parked in a pass can
 * serve again in the same pass. Awake connects the scroll event and OnDestroy disconnects it;
 * moves are ignored until Init has set a first line. The geometry setters only store values, so a
 * change reaches the content and the cells in use at the next Init.
 */
#include "engine/ui/UIDynamic.h"

#include "engine/Engine.h"
#include "engine/ui/UIDynamicAnim.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Infinity passes a bare v > 0, so finiteness is tested as well; NaN fails both.
bool PositiveFinite(float v) { return std::isfinite(v) && v > 0; }
}  // namespace

// --- set-up -------------------------------------------------------------------------------------

bool UIDynamic::Refuse(std::string_view field, std::string_view reason) {
    // Answers false so that a setter can log and leave in one return statement, before it has
    // stored anything.
    GetEngine().GetLog().Error("UIDynamic on '{}': {}: {}; the value is left unchanged", GetObject().Path(), field, reason);
    return false;
}

bool UIDynamic::SetMaxPerLine(int n) {
    // The value divides indices and record counts later on, so 0 must not get in.
    if (n < 1) return Refuse("maxPerLine", fmt::format("{} cells per line; at least 1 is needed", n));
    _maxPerLine = n;
    return true;
}

bool UIDynamic::SetCellSize(float width, float height) {
    if (!PositiveFinite(width)) return Refuse("cellWidth", fmt::format("{} is no size; it must be above 0", width));
    if (!PositiveFinite(height)) return Refuse("cellHeight", fmt::format("{} is no size; it must be above 0", height));
    // The new size is tested against the spacing already stored, because their sum is the divisor
    // that turns a scroll position into a line. With a spacing of -50, a width of 40 would give a
    // pitch of -10 and is refused.
    if (!(width + _widthSpace > 0) || !(height + _hegithSpace > 0))
        return Refuse("cellWidth", "cell size plus spacing must stay above 0");
    _cellWidth = width;
    _cellHeight = height;
    return true;
}

bool UIDynamic::SetSpacing(float width, float height) {
    // Negative spacing is allowed as long as the pitch stays positive: 200 wide with -50 makes
    // cells overlap at a pitch of 150. Both axes are checked before either is stored, so a refusal
    // never leaves half a change.
    if (!std::isfinite(width) || !(_cellWidth + width > 0))
        return Refuse("widthSpace", fmt::format("{} leaves no room between cells", width));
    if (!std::isfinite(height) || !(_cellHeight + height > 0))
        return Refuse("hegithSpace", fmt::format("{} leaves no room between cells", height));
    _widthSpace = width;
    _hegithSpace = height;
    return true;
}

bool UIDynamic::SetViewCount(int lines) {
    if (lines < 1) return Refuse("viewCount", fmt::format("{} lines; at least 1 is needed", lines));
    _viewCount = lines;
    return true;
}

void UIDynamic::SetScrollRect(ScrollRect* s) {
    _scrollRect = s;
    if (Awoken()) Awake();  // follow the new one's moves
}

void UIDynamic::Awake() {
    ScrollRect* s = _scrollRect.Get();
    // SetScrollRect calls this again, so a live subscription to the same rect is kept rather than
    // doubled. The rect subscribed to is remembered apart from _scrollRect, which already names
    // the new one by the time the old one must be released.
    if (s == _subscribedTo.Get() && _valueChanged) return;
    if (ScrollRect* old = _subscribedTo.Get()) old->onValueChanged.Unsubscribe(_valueChanged);
    _valueChanged = {};
    _subscribedTo = s;
    // The handler holds a bare this, so the subscription must end before the component does;
    // OnDestroy sees to that.
    if (s) _valueChanged = s->onValueChanged.Subscribe([this](Vector2 p) { OnValueChanged(p); });
}

void UIDynamic::OnDestroy() {
    if (ScrollRect* s = _subscribedTo.Get()) s->onValueChanged.Unsubscribe(_valueChanged);
    _valueChanged = {};
}

// Init repeats this order of tests when it words its layout message, so the two must change
// together.
std::string UIDynamic::MissingReference() const {
    if (!_scrollRect.Get()) return "动态容器UIDynamic:ScrollRect == null";
    if (!_content.Get()) return "动态容器UIDynamic:content == null";
    if (!_goItemPrefab) return "动态容器UIDynamic:goItemPrefab == null";
    return {};
}

// --- geometry -----------------------------------------------------------------------------------

Vector2 UIDynamic::GetLocalPositionByIndex(int index) const {
    // Integer division truncates toward zero, so index -1 lands one place before the first.
    const int major = index / _maxPerLine;
    // With 3 per line, index 7 gives major 2 and minor 1; index -1 gives 0 and -1.
    const int minor = index - major * _maxPerLine;
    const float px = _cellWidth + _widthSpace;
    const float py = _cellHeight + _hegithSpace;
    if (_arrangement == Arrangement::Vertical) return {px * static_cast<float>(minor), -py * static_cast<float>(major)};
    return {px * static_cast<float>(major), -py * static_cast<float>(minor)};
}

// Distance from one line to the next along the scroll direction. It is used as a divisor; the size
// and spacing setters keep it above 0.
float UIDynamic::Pitch() const {
    return _arrangement == Arrangement::Vertical ? _cellHeight + _hegithSpace : _cellWidth + _widthSpace;
}

// Without a viewport the answer is 0, and the whole content length then counts as scrollable.
float UIDynamic::ViewSize() const {
    const ScrollRect* s = _scrollRect.Get();
    const RectTransform* vp = s ? s->Viewport() : nullptr;
    if (!vp) return 0;
    Rect r;
    UIFrame f;
    vp->Resolve(r, f);
    return _arrangement == Arrangement::Vertical ? r.height : r.width;
}

void UIDynamic::SetUpdateContentSize() {
    RectTransform* ct = _content.Get();
    // Rounds up: 10 records at 3 per line make (10 + 2) / 3 = 4 lines. The sum is done in long
    // long because a count near int's limit would overflow.
    const long long lines = (static_cast<long long>(_dataCount) + _maxPerLine - 1) / _maxPerLine;
    const bool vertical = _arrangement == Arrangement::Vertical;
    const float cell = vertical ? _cellHeight : _cellWidth;
    const float space = vertical ? _hegithSpace : _widthSpace;
    // Spacing lies only between lines: 4 lines of 200 with a spacing of 10 take 800 + 30 = 830. An
    // empty list has size 0, not minus one spacing.
    const float size = static_cast<float>(lines) * cell + static_cast<float>(std::max(lines - 1, 0LL)) * space;
    // The size the anchors give is the parent's share; SizeDelta adds the rest.
    float anchorShare = 0;
    if (const RectTransform* parent = ct->ParentRect()) {
        Rect pr;
        UIFrame pf;
        parent->Resolve(pr, pf);
        // Stretched over a parent 600 high, a content of 830 needs a delta of 230; with both
        // anchors at one height the share is 0 and the delta is the full 830.
        anchorShare = vertical ? pr.height * (ct->AnchorMax().y - ct->AnchorMin().y)
                               : pr.width * (ct->AnchorMax().x - ct->AnchorMin().x);
    }
    Vector2 sd = ct->SizeDelta();
    (vertical ? sd.y : sd.x) = size - anchorShare;
    ct->SetSizeDelta(sd);

    const float view = ViewSize();
    Vector2 pos = ct->AnchoredPosition();
    if (vertical) {
        // For a size of 830 in a view of 600 the limit is 230 here and -230 in the horizontal
        // branch, since content moves up or left as the list advances.
        _maxAnchorPos = std::max(size - view, 0.0f);
        if (pos.y > _maxAnchorPos) pos.y = _maxAnchorPos;  // shorter now: pulled back to the end
    } else {
        _maxAnchorPos = std::min(view - size, 0.0f);
        if (pos.x < _maxAnchorPos) pos.x = _maxAnchorPos;
    }
    ct->SetAnchoredPosition(pos);
}

int UIDynamic::GetCurScrollPerLineIndex() const {
    const RectTransform* ct = _content.Get();
    if (!ct) return 0;
    const Vector2 pos = ct->AnchoredPosition();
    float along;
    // Positions beyond either end count as that end. The bounds are in order only while
    // _maxAnchorPos belongs to the current arrangement, which SetUpdateContentSize establishes.
    if (_arrangement == Arrangement::Vertical) along = std::clamp(pos.y, 0.0f, _maxAnchorPos);
    else along = std::fabs(std::clamp(pos.x, _maxAnchorPos, 0.0f));
    // A float beyond int's range does not convert: the first line is capped at the last one.
    const float line = std::floor(along / Pitch());
    const long long lines = (static_cast<long long>(_dataCount) + _maxPerLine - 1) / _maxPerLine;
    return static_cast<int>(std::clamp<long long>(line < 2e9f ? static_cast<long long>(line) : lines, 0, std::max(lines - 1, 0LL)));
}

// --- the window -----------------------------------------------------------------------------

void UIDynamic::Init(int dataCount) {
    if (!_layoutError.empty()) return;  // said once, when the layout was read
    if (const std::string missing = MissingReference(); !missing.empty()) {
        Log& log = GetEngine().GetLog();
        log.Error("异常:请检测<" + GetObject().Name() +
                  ">对象上UIWarpContent对应ScrollRect、Content、GoItemPrefab 是否存在值....");
        log.Error(missing);
        if (!_layoutSource.empty())
            log.Error("{}: UIDynamic on '{}': {}; the list stays empty", _layoutSource, GetObject().Path(),
                      !_scrollRect.Get() ? "\"scrollRect\" names no ScrollRect"
                      : !_content.Get()  ? "\"content\" names no RectTransform"
                      : _goItemPrefabPath.empty() ? "\"goItemPrefab\" is not given"
                                                  : "\"goItemPrefab\" names no prefab: '" + _goItemPrefabPath + "'");
        return;
    }
    dataCount = std::max(dataCount, 0);
    const bool first = _curScrollPerLineIndex < 0;
    // Compared before _dataCount is overwritten on the next line.
    const bool shrank = dataCount < _dataCount;
    _dataCount = dataCount;
    SetUpdateContentSize();
    int firstLine = 0;
    // A shorter list may have had its content pulled back, so the line is read from the position
    // again; otherwise the current line still holds.
    if (!first) firstLine = shrank ? GetCurScrollPerLineIndex() : _curScrollPerLineIndex;
    // Stored before the window is filled, so that callbacks run from there already see the new
    // line.
    _curScrollPerLineIndex = firstLine;
    UpdateWindow(firstLine, !first);
}

void UIDynamic::OnValueChanged(Vector2) {
    if (_curScrollPerLineIndex < 0) return;  // not shown yet
    const int line = GetCurScrollPerLineIndex();
    // Moves within one line leave the window as it is, so most of a slow scroll costs no cell
    // work.
    if (line == _curScrollPerLineIndex) return;
    _curScrollPerLineIndex = line;
    UpdateWindow(line, false);
}

void UIDynamic::UpdateWindow(int firstLine, bool refreshKept) {
    const long long from = static_cast<long long>(firstLine) * _maxPerLine;
    const long long to = std::min(static_cast<long long>(_viewCount + firstLine) * _maxPerLine,
                                  static_cast<long long>(_dataCount));
    // Runs backwards because entries are erased on the way: an erase at i shifts only the entries
    // already visited.
    for (std::size_t i = _listItem.size(); i-- > 0;) {
        if (i >= _listItem.size()) continue;  // a CollectItem callback rebuilt the list
        UIDynamicItem* cell = _listItem[i].Get();
        if (!cell) {
            _listItem.erase(_listItem.begin() + static_cast<std::ptrdiff_t>(i));  // destroyed by someone else
            continue;
        }
        if (cell->DataIndex < from || cell->DataIndex >= to) CollectOne(*cell);
    }
    for (long long i = from; i < to; ++i) {
        const int index = static_cast<int>(i);
        if (UIDynamicItem* kept = IsExistDataByDataIndex(index)) {
            // A plain scroll leaves kept cells alone. A repeated Init places and fills them again,
            // as the geometry or the records behind the same indices may have changed.
            if (refreshKept) {
                Place(*kept, GetLocalPositionByIndex(index));
                CallUpdateItem(*kept);
            }
            continue;
        }
        // The rest of the window stays empty after a failure, and later passes stop here too until
        // SetItemPrefab clears the flag.
        if (_templateFailed || !CreateItem(index)) return;  // the template failed: said already
    }
}

UIDynamicItem* UIDynamic::IsExistDataByDataIndex(int dataIndex) const {
    for (const auto& ref : _listItem)
        if (UIDynamicItem* c = ref.Get(); c && c->DataIndex == dataIndex) return c;
    return nullptr;
}

void UIDynamic::Place(UIDynamicItem& cell, Vector2 at) {
    if (auto* rt = cell.GetComponent<RectTransform>()) rt->SetAnchoredPosition(at);
}

UIDynamicItem* UIDynamic::CreateItem(int dataIndex) {
    UIDynamicItem* cell = nullptr;
    // Parked cells destroyed meanwhile resolve to null and are dropped until a live one turns up
    // or the queue is empty.
    while (!cell && !_unUseItem.empty()) {
        cell = _unUseItem.front().Get();  // the oldest parked one
        _unUseItem.pop_front();
    }
    if (!cell) {
        RectTransform* ct = _content.Get();
        auto built = _goItemPrefab->Instantiate(GetScene(), &ct->GetObject());
        if (!built) {
            // The same template fails the same way every time: said once, the list stays as it is.
            _templateFailed = true;
            GetEngine().GetLog().Error("UIDynamic on '{}': the cell template failed: {}; no more cells are made",
                                       GetObject().Path(), built.Error());
            return nullptr;
        }
        SceneObject* o = built.Value();
        o->SetLayer(ct->GetObject().Layer());
        auto* rt = o->GetComponent<RectTransform>();
        if (!rt) rt = o->AddComponent<RectTransform>();
        // Place gives offsets from the content's top-left corner, so whatever anchors and pivot
        // the template has are replaced.
        rt->SetAnchors({0, 1}, {0, 1});
        rt->SetPivot({0, 1});
        cell = o->GetComponent<UIDynamicItem>();
        if (!cell) cell = o->AddComponent<UIDynamicItem>();
        // Numbered only when built: a reused cell keeps its number while its DataIndex changes.
        cell->ItemIndex = _itemIndex++;
    }
    cell->DataIndex = dataIndex;
    Place(*cell, GetLocalPositionByIndex(dataIndex));
    cell->GetObject().SetName(fmt::format("{:05d}", dataIndex));
    cell->GetObject().SetActive(true);
    // Listed before the update callback runs, so the callback can already find this cell by its
    // data index.
    _listItem.emplace_back(cell);
    CallUpdateItem(*cell);
    return cell;
}

void UIDynamic::CollectOne(UIDynamicItem& cell) {
    // Saved first, since CollectItem is told the index the cell showed, not -1.
    const int showed = cell.DataIndex;
    cell.DataIndex = -1;
    cell.GetObject().SetName("collectItem");
    std::erase_if(_listItem, [&](const ObjectRef<UIDynamicItem>& r) { return r.Get() == &cell; });
    _unUseItem.emplace_back(&cell);
    Place(cell, {-(_cellWidth + _widthSpace), _cellHeight + _hegithSpace});
    cell.GetObject().SetActive(false);
    // Called last, when the cell is already off the list and parked: the callback may call Init,
    // which can change both containers.
    if (CollectItem) CollectItem(cell.GetObject(), showed);
}

void UIDynamic::CallUpdateItem(UIDynamicItem& cell) {
    if (UpdateItem) UpdateItem(cell.GetObject(), cell.DataIndex);
    if (UpdateItem2) UpdateItem2(cell.GetObject(), cell.DataIndex, cell.ItemIndex);
}

void UIDynamic::SetIndexInSightSmoothly(int index, float duration, std::function<void(UIDynamicItem*)> callback) {
    UIDynamicAnim* anim = GetComponent<UIDynamicAnim>();
    // The added component needs no link to this list: without one set it looks for the UIDynamic
    // on its own object.
    if (!anim) anim = GetObject().AddComponent<UIDynamicAnim>();
    anim->SetIndexInSightSmoothly(index, duration, std::move(callback));
}

}  // namespace engine
